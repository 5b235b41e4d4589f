#include "game/folder_search.h"

#include "platform/paths.h"
#include "platform/text_compare.h"

namespace tarvo {

std::string FindFileNoCase(Env& env, std::string_view folder, std::string_view name) {
  const std::string exact = JoinPath(folder, name);
  if (env.FileExists(exact)) return std::string(name);
  for (const DirEntry& entry : env.Find(JoinPath(folder, "*"))) {
    if (!entry.is_directory && SameTextAscii(entry.name, name)) {
      return entry.name;
    }
  }
  return {};
}

bool HoldsFileWithExtension(Env& env, std::string_view folder, std::string_view extension) {
  const std::string wanted = UpperAscii(extension);
  for (const DirEntry& entry : env.Find(JoinPath(folder, "*"))) {
    if (entry.is_directory || entry.name.size() < wanted.size()) continue;
    if (UpperAscii(entry.name).ends_with(wanted)) return true;
  }
  return false;
}

}  // namespace tarvo
