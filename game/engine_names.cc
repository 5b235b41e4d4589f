#include "game/engine_names.h"

#include <string>

#include "platform/text_compare.h"

namespace tarvo {
namespace {

bool IsArchitecture(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// `name` is `stem` alone or followed by "." and an architecture.
bool IsProgramOf(std::string_view name, std::string_view stem) {
  if (!name.starts_with(stem)) return false;
  std::string_view rest = name.substr(stem.size());
  return rest.empty() || (rest[0] == '.' && IsArchitecture(rest.substr(1)));
}

}  // namespace

EngineKind EngineKindOf(std::string_view file_name) {
  const std::string name = UpperAscii(file_name);
  if (name == "QUAKE3.EXE" || name == "QUAKE3" || IsProgramOf(name, "IOQUAKE3")) {
    return EngineKind::kQuake3;
  }
  if (IsProgramOf(name, "OPENARENA")) return EngineKind::kOpenArena;
  if (IsProgramOf(name, "IOQ3DED") || IsProgramOf(name, "OA_DED")) {
    return EngineKind::kDedicatedServer;
  }
  return EngineKind::kNone;
}

}  // namespace tarvo
