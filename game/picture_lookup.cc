#include "game/picture_lookup.h"

#include <vector>

#include "game/loose_files.h"
#include "game/texture_name.h"

namespace tarvo {
namespace {

// The picture names that stand for `texture` (a clean name), in order.
std::optional<std::vector<std::string>> PictureNames(const TextureIndex& index,
                                                     const std::string& texture) {
  std::vector<std::string> names;
  auto shader = index.shaders.find(NameKey(texture));
  if (shader != index.shaders.end()) {
    if (!shader->second.complete) return std::nullopt;
    for (const std::string* image : {&shader->second.editor_image, &shader->second.stage_image}) {
      if (image->empty()) continue;
      if (std::optional<std::string> clean = CleanTextureName(*image)) names.push_back(*clean);
    }
  }
  names.push_back(texture);
  return names;
}

std::optional<PictureFile> FindFile(LooseFiles& loose, const TextureIndex& index,
                                    const std::string& name) {
  const std::string key = NameKey(name);
  for (const GameFolderIndex& folder : index.folders) {
    if (std::optional<std::string> path = loose.Find(folder.folder, name)) {
      return PictureFile{name, {*path, ""}};
    }
    auto archived = folder.files.find(key);
    if (archived != folder.files.end()) {
      return PictureFile{name, {folder.archives[archived->second.archive], archived->second.name}};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureFile> FindPicture(Env& env, const TextureIndex& index,
                                       std::string_view texture) {
  const std::optional<std::string> clean = CleanTextureName(texture);
  if (!clean) return std::nullopt;
  const std::optional<std::vector<std::string>> names = PictureNames(index, *clean);
  if (!names) return std::nullopt;
  LooseFiles loose(env);
  for (const std::string& name : *names) {
    for (const std::string& file_name : PictureFileNames(name)) {
      if (std::optional<PictureFile> found = FindFile(loose, index, file_name)) return found;
    }
  }
  return std::nullopt;
}

}  // namespace tarvo
