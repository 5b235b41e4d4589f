// The command line of the batch updater.
#ifndef TARVOSE_BATCH_COMMAND_LINE_H_
#define TARVOSE_BATCH_COMMAND_LINE_H_

#include <ostream>
#include <string>
#include <vector>

namespace tarvo {

// What one run works on, set once from the command line.
struct RunSettings {
  std::string MapFile;
  std::string LibraryFile;
  std::string SurfaceParmFile;
  bool DebugMode = false;
  bool PauseAtEnd = false;
};

// The files a run takes when its command line names none.
struct DefaultFiles {
  std::string LibraryFile;
  std::string SurfaceParmFile;
};

// True when `arg`, which begins with "/", is an absolute map path rather
// than a switch: no switch key holds a "/", so a second "/" before the
// first ":" (or anywhere, when there is no ":") makes it a path. Never on
// Windows, where no path begins with "/".
bool IsAbsoluteMapPath(const std::string& arg);

// "<program_name> <mapname.bsp> [/lib:libname.lib] [/surf:surfacename.ini]
// [/pause]", the line of the usage text that shows the arguments.
std::string UsageLine(const std::string& program_name);

// The answer to "--help": the usage text, what each switch does (with
// the default files) and the exit codes.
void PrintHelp(const std::string& program_name, const DefaultFiles& defaults,
               std::ostream& out);

// The answer to "--version": the program's name and version, and the
// version of the release it belongs to.
void PrintVersion(std::ostream& out);

// Prints the banner, then reads the arguments (program name not included)
// into settings that start from `defaults`. "/debug" prints "* Debugging
// mode on" where it stands.
RunSettings ParseCommandLine(const std::vector<std::string>& args,
                             const DefaultFiles& defaults, std::ostream& out);

}  // namespace tarvo

#endif  // TARVOSE_BATCH_COMMAND_LINE_H_
