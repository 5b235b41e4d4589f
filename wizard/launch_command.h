// The command lines of the two programs that Step 3 starts: the map
// compiler, which rebuilds a map's bot-navigation file, and the game.
#ifndef TARVOSE_WIZARD_LAUNCH_COMMAND_H_
#define TARVOSE_WIZARD_LAUNCH_COMMAND_H_

#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

struct LaunchCommand {
  // The path that is run.
  std::string program;
  // Its file-name part, as the log shows it.
  std::string program_file;
  // Handed to the program one by one, never joined and split again.
  std::vector<std::string> arguments;
  // The arguments as one text for the log, each behind a blank.
  std::string parameters;
  std::string working_folder;
};

// The folder part of `path`; a trailing separator is dropped when the
// folder part is longer than 3 characters ("C:\" and "/" keep theirs).
std::string WorkingFolderOf(std::string_view path);

// "<compiler> <options> -bsp2aas <map path>" in the compiler's folder;
// `options` (such as "-forcesidesvisible -optimize") become one argument
// per blank-separated word.
LaunchCommand CompilerCommand(const std::string& compiler_path, const std::string& options,
                              const std::string& map_path);
// "<game> +set sv_pure 0 +set fs_game <mod> +devmap <map>" in the game's
// folder.
LaunchCommand GameCommand(const std::string& game_path, const std::string& mod_folder,
                          const std::string& map_name);

// "> Running "<program file> <parameters>" in dir <working folder>..."
std::string RunningLogLine(const LaunchCommand& command);
// "  Result: ok (<n>)" or "  Result: ERROR (<n>)".
std::string ResultLogLine(int result);

// A map's name for messages: its file name without folder and extension.
std::string MapNameOf(std::string_view map_path);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_LAUNCH_COMMAND_H_
