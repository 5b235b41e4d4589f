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

void PrintHelp(const std::string& program_name, const DefaultFiles& defaults,
               std::ostream& out) {
  out << "Usage: \n"
      << UsageLine(program_name) << "\n\n"
      << "Applies the texture library to the surface flags of the map.\n"
         "  /lib:FILE     the texture library, by default\n"
         "                "
      << defaults.LibraryFile << "\n"
      << "  /surf:FILE    the surface definitions, by default\n"
         "                "
      << defaults.SurfaceParmFile << "\n"
      << "  /pause        waits for Enter before the program ends\n"
         "  /debug        lists the materials, the library and every texture of the map\n"
         "  --help, -h    prints this text\n"
         "  --version     prints the program's name and version\n"
         "\n"
         "Exit codes:\n"
         "  0  the map was updated (also after --help and --version)\n"
         "  1  an unexpected failure (\"*** Failure: \"); the map is left as it was\n"
         "  2  a reported error (\"*** Error: \" or an invalid map), before any change\n";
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

RunSettings ParseCommandLine(const std::vector<std::string>& args,
                             const DefaultFiles& defaults, std::ostream& out) {
  out << "\n" << kTitle << " " << kVersion << "\n" << kCredit << "\n("
      << kContact << ")\n\n\n";

  RunSettings settings;
  settings.LibraryFile = defaults.LibraryFile;
  settings.SurfaceParmFile = defaults.SurfaceParmFile;
  for (const std::string& arg : args) {
    if (arg.empty()) continue;
    if (arg[0] != '/' || IsAbsoluteMapPath(arg)) {
      settings.MapFile = ChangeFileExt(arg, ".bsp");
      continue;
    }
    std::string rest = arg.substr(1);
    std::size_t colon = rest.find(':');
    if (colon != std::string::npos) {
      if (colon + 1 == rest.size()) continue;
      std::string key = UpperAscii(rest.substr(0, colon));
      std::string value = rest.substr(colon + 1);
      if (key == "LIB") settings.LibraryFile = value;
      if (key == "SURF") settings.SurfaceParmFile = value;
      continue;
    }
    std::string word = UpperAscii(rest);
    if (word == "DEBUG") {
      settings.DebugMode = true;
      out << "* Debugging mode on\n";
    } else if (word == "PAUSE") {
      settings.PauseAtEnd = true;
    }
  }
  return settings;
}

}  // namespace tarvo
