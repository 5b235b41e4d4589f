#include "wizard/command_line.h"

#include "common/info_request.h"
#include "game/quake3.h"
#include "platform/paths.h"
#include "platform/text_compare.h"
#include "wizard/project_info.h"

namespace tarvo {

std::optional<std::string> InfoText(const std::vector<std::string>& arguments) {
  switch (FindInfoRequest(arguments)) {
    case InfoRequest::kHelp:
      return std::string(
          "Usage: tarvose2 [map.bsp] [/DEBUG]\n"
          "\n"
          "Gives the textures of a compiled Quake III map their materials.\n"
          "  map.bsp      opens the wizard on this map (wildcards allowed)\n"
          "  /DEBUG       writes the run log tarvose2.log when the window closes\n"
          "  --help, -h   prints this text\n"
          "  --version    prints the program's name and version\n");
    case InfoRequest::kVersion:
      return std::string("tarvose2 (") + kApplicationTitle + ") " + TARVOSE_VERSION + "\n";
    case InfoRequest::kNone:
      break;
  }
  return std::nullopt;
}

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
    if (!IsMapFileName(path)) return std::nullopt;
    return path;
  }
  return std::nullopt;
}

}  // namespace tarvo
