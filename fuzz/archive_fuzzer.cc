// Archive files of any content through Pk3Archive and the index: an
// archive that opens lists its files, every read stays within its limit,
// and each picture it holds is found by its own name.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "game/picture_lookup.h"
#include "game/pk3_archive.h"
#include "game/texture_index.h"
#include "game/texture_name.h"
#include "testing/memory_env.h"

namespace tarvo {
namespace {

constexpr std::size_t kReadLimit = 1 << 16;
constexpr std::size_t kNamesRead = 8;

bool IsPictureName(const std::string& key) {
  for (const char* ending : {".tga", ".jpg", ".png"}) {
    const std::string e = ending;
    if (key.size() >= e.size() && key.compare(key.size() - e.size(), e.size(), e) == 0) {
      return true;
    }
  }
  return false;
}

void FuzzOne(const std::string& bytes) {
  MemoryEnv env;
  env.AddFolder("/game/baseq3");
  env.PutFile("/game/baseq3/pak0.pk3", bytes);
  std::unique_ptr<Pk3Archive> archive = Pk3Archive::Open(env, "/game/baseq3/pak0.pk3");
  const TextureIndex index = BuildTextureIndex(env, {"/game/baseq3/"});
  FUZZ_CHECK(index.folders.size() == 1);
  FUZZ_CHECK(index.folders[0].unreadable_archives == (archive ? 0u : 1u));
  if (!archive) return;

  const std::vector<std::string> names = archive->FileNames();
  FUZZ_CHECK(index.ArchivedFileCount() <= names.size());
  for (std::size_t i = 0; i < names.size() && i < kNamesRead; ++i) {
    FUZZ_CHECK(!names[i].empty() && names[i].back() != '/');
    const std::optional<std::string> content = archive->Read(names[i], kReadLimit);
    FUZZ_CHECK(!content || content->size() <= kReadLimit);

    const std::optional<std::string> clean = CleanTextureName(names[i]);
    if (!clean) continue;
    const std::string key = NameKey(*clean);
    FUZZ_CHECK(index.folders[0].files.count(key) == 1);
    if (!IsPictureName(key) || index.shaders.count(key) != 0) continue;
    const std::optional<PictureFile> found = FindPicture(env, index, *clean);
    FUZZ_CHECK(found.has_value());
    FUZZ_CHECK(found->file.path == "/game/baseq3/pak0.pk3");
    FUZZ_CHECK(NameKey(*CleanTextureName(found->file.archived)) == key);
  }
}

}  // namespace
}  // namespace tarvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvo::FuzzOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
