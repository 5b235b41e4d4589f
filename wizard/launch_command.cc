#include "wizard/launch_command.h"

#include <algorithm>

#include "platform/paths.h"
#include "wizard/launcher.h"

namespace tarvo {

namespace {

LaunchCommand CommandFor(const std::string& program_path, std::vector<std::string> arguments) {
  LaunchCommand command;
  command.program = program_path;
  command.program_file = FileNamePart(program_path);
  command.working_folder = WorkingFolderOf(program_path);
  for (const std::string& argument : arguments) {
    command.parameters += " " + argument;
  }
  command.arguments = std::move(arguments);
  return command;
}

}  // namespace

std::string WorkingFolderOf(std::string_view path) {
  std::string folder = FolderPart(path);
  if (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) {
    folder.pop_back();
  }
  return folder;
}

LaunchCommand CompilerCommand(const std::string& compiler_path, const std::string& options,
                              const std::string& map_path) {
  std::vector<std::string> arguments;
  std::size_t pos = 0;
  while ((pos = options.find_first_not_of(" \t", pos)) != std::string::npos) {
    const std::size_t end = std::min(options.find_first_of(" \t", pos), options.size());
    arguments.push_back(options.substr(pos, end - pos));
    pos = end;
  }
  arguments.push_back("-bsp2aas");
  arguments.push_back(map_path);
  return CommandFor(compiler_path, std::move(arguments));
}

LaunchCommand GameCommand(const std::string& game_path, const std::string& mod_folder,
                          const std::string& map_name) {
  return CommandFor(game_path,
                    {"+set", "sv_pure", "0", "+set", "fs_game", mod_folder, "+devmap", map_name});
}

std::string RunningLogLine(const LaunchCommand& command) {
  return "> Running \"" + command.program_file + " " + command.parameters + "\" in dir " +
         command.working_folder + "...";
}

std::string ResultLogLine(int result) {
  return (result > kStartFailedLimit ? "  Result: ok (" : "  Result: ERROR (") +
         std::to_string(result) + ")";
}

std::string MapNameOf(std::string_view map_path) {
  return ChangeFileExt(FileNamePart(map_path), "");
}

}  // namespace tarvo
