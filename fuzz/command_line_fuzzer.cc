// Command lines of any content (arguments split at NUL bytes) through the
// batch updater's ParseCommandLine and IsAbsoluteMapPath, against a plain
// model of their rules written here.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "batch/command_line.h"
#include "fuzz/fuzz_check.h"

namespace tarvo {
namespace {

const char* const kFolder = "/opt/tarvo/";
const char* const kBanner =
    "\nTarvo Surface Editor Extension v1.3\n"
    "Batch surface flag updater for map-compiling scripts\n"
    "(surface-editor@tarvo.example.org)\n\n\n";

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
  std::string printed = kBanner;
  for (const std::string& arg : args) {
    if (arg.empty()) continue;
    if (arg[0] == '/') FUZZ_CHECK(IsAbsoluteMapPath(arg) == ModelIsPath(arg));
    if (arg[0] != '/' || ModelIsPath(arg)) {
      model.MapFile = ModelMapName(arg);
      continue;
    }
    std::string rest = arg.substr(1);
    std::size_t colon = rest.find(':');
    if (colon == std::string::npos) {
      if (Upper(rest) == "DEBUG") {
        model.DebugMode = true;
        printed += "* Debugging mode on\n";
      }
      if (Upper(rest) == "PAUSE") model.PauseAtEnd = true;
    } else if (colon + 1 < rest.size()) {
      std::string key = Upper(rest.substr(0, colon));
      if (key == "LIB") model.LibraryFile = rest.substr(colon + 1);
      if (key == "SURF") model.SurfaceParmFile = rest.substr(colon + 1);
    }
  }

  std::ostringstream out;
  RunSettings settings = ParseCommandLine(
      args, {std::string(kFolder) + "tarvose.lib", std::string(kFolder) + "surfaceflags.ini"},
      out);
  FUZZ_CHECK(out.str() == printed);
  FUZZ_CHECK(settings.MapFile == model.MapFile);
  FUZZ_CHECK(settings.LibraryFile == model.LibraryFile);
  FUZZ_CHECK(settings.SurfaceParmFile == model.SurfaceParmFile);
  FUZZ_CHECK(settings.DebugMode == model.DebugMode);
  FUZZ_CHECK(settings.PauseAtEnd == model.PauseAtEnd);
}

}  // namespace
}  // namespace tarvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvo::FuzzOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
