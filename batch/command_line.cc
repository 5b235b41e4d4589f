#include "batch/command_line.h"

#include "platform/paths.h"
#include "platform/text_compare.h"

namespace tarvo {
namespace {

constexpr const char* kTitle = "Tarvo Surface Editor Extension";
constexpr const char* kVersion = "v1.3";
constexpr const char* kCredit = "Batch surface flag updater for map-compiling scripts";
constexpr const char* kContact = "surface-editor@tarvo.example.org";

}  // namespace

std::string UsageLine(const std::string& program_name) {
  return program_name + " <mapname.bsp> [/lib:libname.lib] [/surf:surfacename.ini] [/pause]";
}

void PrintHelp(const std::string& program_name, const DefaultFiles& defaults, std::ostream& out) {
  out << "Usage: \n"
      << UsageLine(program_name) << "\n\n"
      << "Applies the texture library to the surface flags of each map, in the order\n"
         "given (the definitions and the library are read once).\n"
         "  /lib:FILE, --lib FILE, --lib=FILE\n"
         "                the texture library, by default\n"
         "                "
      << defaults.LibraryFile << "\n"
      << "  /surf:FILE, --surf FILE, --surf=FILE\n"
         "                the surface definitions, by default\n"
         "                "
      << defaults.SurfaceParmFile << "\n"
      << "  /pause, --pause\n"
         "                waits for Enter before the program ends\n"
         "  /debug, --debug\n"
         "                lists the materials, the library and every texture of the map\n"
         "  /dryrun, --dry-run\n"
         "                lists as /debug does and which textures would change; writes\n"
         "                no map\n"
         "  /check, --check\n"
         "                writes no map and prints only a line for each map that would\n"
         "                change (with --debug or --dry-run, what --dry-run prints)\n"
         "  --            ends the switches: every argument after it is a map\n"
         "  --help, -h    prints this text\n"
         "  --version     prints the program's name and version\n"
         "A map whose flags are already those of the library is not rewritten.\n"
         "\n"
         "Exit codes (of several maps, the worst: 2, then 1, then 3, then 0):\n"
         "  0  every map was updated or needed no change (also after --help and\n"
         "     --version)\n"
         "  1  an unexpected failure (\"*** Failure: \"); that map is left as it was\n"
         "  2  a reported error (\"*** Error: \" or an invalid map), before any change\n"
         "     to that map; an unknown switch, before any map is read\n"
         "  3  --check: at least one map would change\n";
}

void PrintVersion(std::ostream& out) {
  // The program's own version, then the release it came with (the one its
  // package and manual page carry).
  out << "tarvose_mini (" << kTitle << ") " << kVersion << ", Tarvo Surface Editor "
      << TARVOSE_VERSION << "\n";
}

bool IsAbsoluteMapPath(const std::string& arg) {
#ifdef _WIN32
  // Windows paths begin with a drive or "\\"; "/" always starts a switch.
  (void)arg;
  return false;
#else
  std::size_t colon = arg.find(':');
  std::size_t slash = arg.find('/', 1);
  return slash != std::string::npos && slash < colon;
#endif
}

std::vector<std::string> SwitchArguments(const std::vector<std::string>& args) {
  std::vector<std::string> before;
  for (const std::string& arg : args) {
    if (arg == "--") break;
    before.push_back(arg);
  }
  return before;
}

namespace {

// Reads the arguments in order; the lines the banner is followed by go to
// `notes`.
class ArgumentReader {
 public:
  ArgumentReader(const std::vector<std::string>& args, RunSettings& settings,
                 std::vector<const char*>& notes)
      : args_(args), settings_(settings), notes_(notes) {}

  void ReadAll() {
    bool maps_only = false;
    for (next_ = 0; next_ < args_.size();) {
      const std::string& arg = args_[next_++];
      if (arg.empty()) continue;
      if (maps_only) {
        AddMap(arg);
      } else if (arg == "--") {
        maps_only = true;
      } else if (arg[0] == '-') {
        ReadDashSwitch(arg);
      } else if (arg[0] == '/' && !IsAbsoluteMapPath(arg)) {
        ReadSlashSwitch(arg);
      } else {
        AddMap(arg);
      }
    }
  }

 private:
  void AddMap(const std::string& arg) { settings_.MapFiles.push_back(ChangeFileExt(arg, ".bsp")); }

  void Unknown(const std::string& arg) {
    settings_.Mistakes.push_back("Unknown switch (" + arg + ")");
  }

  // Sets `file` to `value`; an empty value is a mistake, never the default.
  void SetFile(std::string& file, const std::string& value, const std::string& arg) {
    if (value.empty()) {
      settings_.Mistakes.push_back("No file name after the switch (" + arg + ")");
    } else {
      file = value;
    }
  }

  void Debug() {
    settings_.DebugMode = true;
    notes_.push_back("* Debugging mode on");
  }
  void DryRun() {
    settings_.DryRun = true;
    notes_.push_back("* Dry run: no map is written");
  }

  // "--lib FILE", "--lib=FILE", "--surf ...", "--debug", "--pause",
  // "--dry-run", "--check", as GNU programs spell them (case counts).
  void ReadDashSwitch(const std::string& arg) {
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (name == "--lib" || name == "--surf") {
      std::string& file = name == "--lib" ? settings_.LibraryFile : settings_.SurfaceParmFile;
      if (equals != std::string::npos) {
        SetFile(file, arg.substr(equals + 1), arg);
      } else if (next_ < args_.size()) {
        SetFile(file, args_[next_++], arg);
      } else {
        SetFile(file, "", arg);
      }
      return;
    }
    if (equals != std::string::npos) return Unknown(arg);
    if (arg == "--debug") return Debug();
    if (arg == "--pause") {
      settings_.PauseAtEnd = true;
      return;
    }
    if (arg == "--dry-run") return DryRun();
    if (arg == "--check") {
      settings_.CheckOnly = true;
      return;
    }
    Unknown(arg);
  }

  // "/lib:FILE", "/surf:FILE", "/debug", "/pause", "/dryrun", "/check",
  // the keys in any case; further colons stay in the value.
  void ReadSlashSwitch(const std::string& arg) {
    const std::string rest = arg.substr(1);
    const std::size_t colon = rest.find(':');
    if (colon != std::string::npos) {
      const std::string key = UpperAscii(rest.substr(0, colon));
      const std::string value = rest.substr(colon + 1);
      if (key == "LIB") return SetFile(settings_.LibraryFile, value, arg);
      if (key == "SURF") return SetFile(settings_.SurfaceParmFile, value, arg);
      return Unknown(arg);
    }
    const std::string word = UpperAscii(rest);
    if (word == "DEBUG") return Debug();
    if (word == "PAUSE") {
      settings_.PauseAtEnd = true;
      return;
    }
    if (word == "DRYRUN") return DryRun();
    if (word == "CHECK") {
      settings_.CheckOnly = true;
      return;
    }
    Unknown(arg);
  }

  const std::vector<std::string>& args_;
  RunSettings& settings_;
  std::vector<const char*>& notes_;
  std::size_t next_ = 0;
};

}  // namespace

RunSettings ParseCommandLine(const std::vector<std::string>& args, const DefaultFiles& defaults,
                             std::ostream& out) {
  RunSettings settings;
  settings.LibraryFile = defaults.LibraryFile;
  settings.SurfaceParmFile = defaults.SurfaceParmFile;
  std::vector<const char*> notes;
  ArgumentReader(args, settings, notes).ReadAll();
  if (settings.Quiet()) return settings;
  out << "\n" << kTitle << " " << kVersion << "\n" << kCredit << "\n(" << kContact << ")\n\n\n";
  for (const char* note : notes) out << note << "\n";
  return settings;
}

}  // namespace tarvo
