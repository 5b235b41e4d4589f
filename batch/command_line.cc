#include "batch/command_line.h"

#include "common/paths.h"
#include "platform/text_compare.h"

namespace tarvo {
namespace {

constexpr const char* kTitle = "Tarvo Surface Editor Extension";
constexpr const char* kVersion = "v1.3";
constexpr const char* kCredit = "Batch surface flag updater for map-compiling scripts";
constexpr const char* kContact = "surface-editor@tarvo.example.org";

}  // namespace

bool IsAbsoluteMapPath(const std::string& arg) {
  std::size_t colon = arg.find(':');
  std::size_t slash = arg.find('/', 1);
  return slash != std::string::npos && slash < colon;
}

RunSettings ParseCommandLine(const std::vector<std::string>& args,
                             const std::string& program_folder,
                             std::ostream& out) {
  out << "\n" << kTitle << " " << kVersion << "\n" << kCredit << "\n("
      << kContact << ")\n\n\n";

  RunSettings settings;
  settings.LibraryFile = program_folder + "tarvose.lib";
  settings.SurfaceParmFile = program_folder + "surfaceflags.ini";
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
