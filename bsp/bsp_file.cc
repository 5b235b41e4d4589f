#include "bsp/bsp_file.h"

#include "common/text.h"
#include "platform/env.h"

namespace tarvo {

const std::array<const char*, kLumpCount> LumpNames = {
    "Entities",    "Textures", "Planes",    "Nodes",      "Leafs",    "LeafFaces",
    "LeafBrushes", "Models",   "Brushes",   "Brushsides", "Vertices", "Meshverts",
    "Effects",     "Faces",    "Lightmaps", "Lightvols",  "Visdata"};

const char* BspStatusText(std::int32_t status) {
  static const char* const kTexts[] = {
      "No .bsp file loaded",
      "BSP loaded successfully",
      "Invalid .BSP file (size<144)",
      "Invalid .bsp file (id string not found)",
      "Invalid .bsp file (wrong version)",
  };
  if (status < -1 || status > 3) return "";
  return kTexts[status + 1];
}

std::string ReadChars(File& file, std::size_t count) {
  std::string bytes(count, '\0');
  ReadExactly(file, bytes.data(), count);
  return bytes;
}

std::int32_t ReadBspHeader(File& file, LumpDirectory& directory) {
  file.Seek(0);
  if (file.Size() < kBspHeaderSize) return kBspTooShort;
  // The whole header in one read: magic, version, then the directory.
  char header[kBspHeaderSize];
  ReadExactly(file, header, sizeof header);
  const std::string_view bytes(header, sizeof header);
  if (bytes.substr(0, 4) != "IBSP") return kBspNoIdString;
  if (LE4ToInt(bytes.substr(4, 4)) != kBspVersion) return kBspWrongVersion;
  for (int i = 0; i < kLumpCount; ++i) {
    std::string_view entry = bytes.substr(8 + 8 * static_cast<std::size_t>(i), 8);
    directory[static_cast<std::size_t>(i)] = {LE4ToInt(entry.substr(0, 4)),
                                              LE4ToInt(entry.substr(4, 4))};
  }
  return kBspLoaded;
}

void LoadBSP(Env& env, const std::string& path, BspState& state) {
  std::unique_ptr<File> file = env.Open(path, OpenMode::kReadBeforeReplace);
  LoadBSP(*file, state);
  file->Close();
}

void LoadBSP(File& file, BspState& state) {
  LumpDirectory directory{};
  std::int32_t status = ReadBspHeader(file, directory);
  state.BspStatus = status;
  if (status == kBspLoaded) state.Directory = directory;
}

}  // namespace tarvo
