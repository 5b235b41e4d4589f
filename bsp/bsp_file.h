// The outer layout of a compiled map: "IBSP", version 46, 17 lumps.
#ifndef TARVOSE_BSP_BSP_FILE_H_
#define TARVOSE_BSP_BSP_FILE_H_

#include <array>
#include <cstdint>
#include <string>

#include "platform/env.h"

namespace tarvo {

constexpr std::int64_t kBspHeaderSize = 144;
constexpr std::int32_t kBspVersion = 46;
constexpr int kLumpCount = 17;
constexpr int kTexturesLump = 1;

struct LumpEntry {
  std::int32_t offset = 0;
  std::int32_t length = 0;
};
using LumpDirectory = std::array<LumpEntry, kLumpCount>;

// Results of LoadBSP.
enum BspStatusCode : std::int32_t {
  kBspNotLoaded = -1,
  kBspLoaded = 0,
  kBspTooShort = 1,
  kBspNoIdString = 2,
  kBspWrongVersion = 3,
};

// The result of the last header load: BspStatus, and the directory of the
// last file whose header was valid.
struct BspState {
  std::int32_t BspStatus = kBspNotLoaded;
  LumpDirectory Directory{};
};

// "No .bsp file loaded", "BSP loaded successfully", ... for -1 to 3.
const char* BspStatusText(std::int32_t status);
extern const std::array<const char*, kLumpCount> LumpNames;

// Reads `count` bytes at the file's position; past the end is an IoError.
std::string ReadChars(File& file, std::size_t count);

// Checks the header of the map at `path` and sets state.BspStatus; on
// success also state.Directory. The file is opened as the updater opens it
// (OpenMode::kReadBeforeReplace), so a read-only map is refused with an
// IoError.
void LoadBSP(Env& env, const std::string& path, BspState& state);
// The same for a map that is open already.
void LoadBSP(File& file, BspState& state);

// Reads the header from an open map. Returns the status; fills `directory`
// only when the header is valid.
std::int32_t ReadBspHeader(File& file, LumpDirectory& directory);

}  // namespace tarvo

#endif  // TARVOSE_BSP_BSP_FILE_H_
