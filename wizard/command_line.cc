#include "wizard/command_line.h"

#include "common/paths.h"
#include "common/quake3.h"
#include "platform/text_compare.h"

namespace tarvo {

bool DebugRequested(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size() && i < 2; ++i) {
    if (UpperAscii(arguments[i]) == "/DEBUG") return true;
  }
  return false;
}

std::optional<std::string> CommandLineMap(Env& env, const std::string& argument,
                                          const std::string& current_folder) {
  if (argument.empty()) return std::nullopt;
  std::string pattern = argument;
  if (pattern[0] != '/') pattern = current_folder + pattern;
  for (const DirEntry& entry : env.Find(pattern)) {
    if (entry.is_directory || entry.hidden) continue;
    std::string path = FolderPart(pattern) + entry.name;
    if (!IsFileKind(FileKindBSP, path)) return std::nullopt;
    return path;
  }
  return std::nullopt;
}

}  // namespace tarvo
