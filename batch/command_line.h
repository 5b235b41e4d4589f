// The command line of the batch updater.
#ifndef TARVOSE_BATCH_COMMAND_LINE_H_
#define TARVOSE_BATCH_COMMAND_LINE_H_

#include <ostream>
#include <string>
#include <vector>

namespace tarvo {

// What one run works on, set once from the command line.
struct RunSettings {
  // Every map argument in the order given, each with the extension ".bsp".
  std::vector<std::string> MapFiles;
  std::string LibraryFile;
  std::string SurfaceParmFile;
  bool DebugMode = false;
  bool PauseAtEnd = false;
  // "--dry-run", "/dryrun": lists what "/debug" lists and which textures
  // would change, and writes no map.
  bool DryRun = false;
  // "--check", "/check": writes no map, prints one line for each map that
  // would change and nothing else, and exits with code 3 when one would.
  bool CheckOnly = false;
  // One text for each argument that is no switch the program knows, or a
  // file switch without its file ("Unknown switch (-x)").
  std::vector<std::string> Mistakes;

  // True when no map may be written.
  bool LooksOnly() const { return DryRun || CheckOnly; }
  // True when the materials, the library and the records are listed.
  bool Lists() const { return DebugMode || DryRun; }
  // True when only the lines of maps that would change and errors are
  // printed: "--check" without "--debug" or "--dry-run".
  bool Quiet() const { return CheckOnly && !Lists(); }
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
void PrintHelp(const std::string& program_name, const DefaultFiles& defaults, std::ostream& out);

// The answer to "--version": the program's name and version, and the
// version of the release it belongs to.
void PrintVersion(std::ostream& out);

// Reads the arguments (program name not included) into settings that
// start from `defaults`, then, unless the settings are quiet, prints the
// banner and a line for each "/debug" ("* Debugging mode on") and each
// "--dry-run" in the order they came. Switches begin with "/" (any case)
// or "--" (GNU spellings, "--lib FILE" or "--lib=FILE"); everything after
// "--" is a map.
RunSettings ParseCommandLine(const std::vector<std::string>& args, const DefaultFiles& defaults,
                             std::ostream& out);

// The arguments in front of the first "--", where "--help" and the other
// requests count.
std::vector<std::string> SwitchArguments(const std::vector<std::string>& args);

}  // namespace tarvo

#endif  // TARVOSE_BATCH_COMMAND_LINE_H_
