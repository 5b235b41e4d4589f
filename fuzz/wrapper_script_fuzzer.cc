// Shell scripts of any content as the game program: ReadWrapperScript must
// only ever name an engine by an engine's file name and give each setting
// its last value, and FindGameInstallation must come to a verdict that
// holds together (a usable installation has its paths and base game, and a
// map in the base game's maps folder is where the game looks).
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "game/engine_names.h"
#include "game/game_installation.h"
#include "game/wrapper_script.h"
#include "platform/paths.h"
#include "platform/text_compare.h"
#include "testing/memory_env.h"

namespace tarvo {
namespace {

void CheckScript(const std::string& text) {
  WrapperScript script = ReadWrapperScript(text, {{"HOME", "/h"}, {"0", "/g/bin/game"}});
  if (!script.engine.empty()) {
    FUZZ_CHECK(EngineKindOf(FileNamePart(script.engine)) != EngineKind::kNone);
  } else {
    FUZZ_CHECK(script.settings.empty());
  }
  for (const auto& [name, value] : script.settings) {
    std::string last;
    for (const auto& [other, other_value] : script.settings) {
      if (SameTextAscii(other, name)) last = other_value;
    }
    FUZZ_CHECK(script.Setting(name) == last);
  }
}

void CheckInstallation(const std::string& text) {
  MemoryEnv env;
  for (const char* folder :
       {"/g/bin", "/g/baseq3", "/g/baseoa", "/h/.q3a/baseq3", "/usr/lib/ioquake3"}) {
    env.AddFolder(folder);
  }
  env.PutFile("/g/bin/game", "#!/bin/sh\n" + text, 0755);
  env.PutFile("/g/baseq3/pak0.pk3", "");
  env.PutFile("/h/.q3a/baseq3/PAK0.pk3", "");
  env.PutFile("/usr/lib/ioquake3/ioquake3",
              "\x7f"
              "ELF",
              0755);
  GameInstallation installation = FindGameInstallation(env, "/g/bin/game", "/h");
  FUZZ_CHECK(installation.program == "/g/bin/game");
  if (!installation.usable()) return;
  FUZZ_CHECK(installation.wrapper);
  FUZZ_CHECK(!installation.base_game.empty() && !installation.base_path.empty());
  FUZZ_CHECK(MapIsWhereGameLooks(
      installation, installation.base_game,
      JoinPath(JoinPath(JoinPath(installation.base_path, installation.base_game), "maps"),
               "m.bsp")));
}

}  // namespace
}  // namespace tarvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  tarvo::CheckScript(text);
  tarvo::CheckInstallation(text);
  return 0;
}
