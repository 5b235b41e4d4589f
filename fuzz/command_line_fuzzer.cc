// Command lines of any content (arguments split at NUL bytes) through the
// batch updater's ParseCommandLine and IsAbsoluteMapPath, against a plain
// model of their rules written here: the maps in order, the "/" switches
// in any case, the "--" ones as GNU spells them, "--" ending them, and
// every other argument beginning with "-" or "/" a mistake named.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "batch/command_line.h"
#include "fuzz/fuzz_check.h"
#include "testing/fixtures.h"

namespace tarvo {
namespace {

const char* const kFolder = "/opt/tarvo/";
const char* const kBanner = testing::kBatchBanner;

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// An argument that begins with "/" names a map when a second "/" comes
// before its first ":", or anywhere when it has no ":".
bool ModelIsPath(const std::string& arg) {
  for (std::size_t i = 1; i < arg.size(); ++i) {
    if (arg[i] == ':') return false;
    if (arg[i] == '/') return true;
  }
  return false;
}

// The map name with ".bsp" in place of the extension of its file name: the
// part after the last "/" ("\" and ":" are characters of a name).
std::string ModelMapName(const std::string& arg) {
  std::size_t name = arg.rfind('/');
  name = name == std::string::npos ? 0 : name + 1;
  std::size_t dot = arg.rfind('.');
  if (dot == std::string::npos || dot < name) return arg + ".bsp";
  return arg.substr(0, dot) + ".bsp";
}

void FuzzOne(const std::string& text) {
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start <= text.size() && args.size() < 32) {
    std::size_t end = std::min(text.find('\0', start), text.size());
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }

  RunSettings model;
  model.LibraryFile = std::string(kFolder) + "tarvose.lib";
  model.SurfaceParmFile = std::string(kFolder) + "surfaceflags.ini";
  std::string notes;
  bool maps_only = false;
  auto set_file = [&](std::string& file, const std::string& value, const std::string& arg) {
    if (value.empty()) {
      model.Mistakes.push_back("No file name after the switch (" + arg + ")");
    } else {
      file = value;
    }
  };
  auto unknown = [&](const std::string& arg) {
    model.Mistakes.push_back("Unknown switch (" + arg + ")");
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.empty()) continue;
    if (!maps_only && arg == "--") {
      maps_only = true;
      continue;
    }
    if (!maps_only && arg[0] == '/') FUZZ_CHECK(IsAbsoluteMapPath(arg) == ModelIsPath(arg));
    if (maps_only || (arg[0] != '/' && arg[0] != '-') || (arg[0] == '/' && ModelIsPath(arg))) {
      model.MapFiles.push_back(ModelMapName(arg));
      continue;
    }
    if (arg[0] == '-') {
      if (arg == "--lib" || arg == "--surf") {
        std::string& file = arg == "--lib" ? model.LibraryFile : model.SurfaceParmFile;
        set_file(file, i + 1 < args.size() ? args[++i] : "", arg);
      } else if (arg.starts_with("--lib=")) {
        set_file(model.LibraryFile, arg.substr(6), arg);
      } else if (arg.starts_with("--surf=")) {
        set_file(model.SurfaceParmFile, arg.substr(7), arg);
      } else if (arg == "--debug") {
        model.DebugMode = true;
        notes += "* Debugging mode on\n";
      } else if (arg == "--pause") {
        model.PauseAtEnd = true;
      } else if (arg == "--dry-run") {
        model.DryRun = true;
        notes += "* Dry run: no map is written\n";
      } else if (arg == "--check") {
        model.CheckOnly = true;
      } else {
        unknown(arg);
      }
      continue;
    }
    std::string rest = arg.substr(1);
    std::size_t colon = rest.find(':');
    if (colon == std::string::npos) {
      const std::string word = Upper(rest);
      if (word == "DEBUG") {
        model.DebugMode = true;
        notes += "* Debugging mode on\n";
      } else if (word == "PAUSE") {
        model.PauseAtEnd = true;
      } else if (word == "DRYRUN") {
        model.DryRun = true;
        notes += "* Dry run: no map is written\n";
      } else if (word == "CHECK") {
        model.CheckOnly = true;
      } else {
        unknown(arg);
      }
    } else {
      std::string key = Upper(rest.substr(0, colon));
      if (key == "LIB") {
        set_file(model.LibraryFile, rest.substr(colon + 1), arg);
      } else if (key == "SURF") {
        set_file(model.SurfaceParmFile, rest.substr(colon + 1), arg);
      } else {
        unknown(arg);
      }
    }
  }
  // --check alone is quiet: no banner, no notes.
  const bool quiet = model.CheckOnly && !model.DebugMode && !model.DryRun;
  const std::string printed = quiet ? "" : kBanner + notes;

  std::ostringstream out;
  RunSettings settings = ParseCommandLine(
      args, {std::string(kFolder) + "tarvose.lib", std::string(kFolder) + "surfaceflags.ini"}, out);
  FUZZ_CHECK(out.str() == printed);
  FUZZ_CHECK(settings.MapFiles == model.MapFiles);
  FUZZ_CHECK(settings.LibraryFile == model.LibraryFile);
  FUZZ_CHECK(settings.SurfaceParmFile == model.SurfaceParmFile);
  FUZZ_CHECK(settings.DebugMode == model.DebugMode);
  FUZZ_CHECK(settings.PauseAtEnd == model.PauseAtEnd);
  FUZZ_CHECK(settings.DryRun == model.DryRun);
  FUZZ_CHECK(settings.CheckOnly == model.CheckOnly);
  FUZZ_CHECK(settings.Mistakes == model.Mistakes);
  FUZZ_CHECK(settings.Quiet() == quiet);
  FUZZ_CHECK(SwitchArguments(args).size() <= args.size());
}

}  // namespace
}  // namespace tarvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvo::FuzzOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
