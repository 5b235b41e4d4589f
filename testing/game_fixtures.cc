#include "testing/game_fixtures.h"

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "testing/temp_dir.h"

namespace tarvo::testing {
namespace {

std::string Str(std::string_view text) { return std::string(text); }

FixtureFile Program(std::string path) {
  return {std::move(path), std::string(kElfHeader) + "engine", kProgramMode};
}

FixtureFile Script(std::string path, std::string text) {
  return {std::move(path), std::move(text), kProgramMode};
}

FixtureFile Data(std::string path, std::string content = "PK\x05\x06") {
  return {std::move(path), std::move(content)};
}

// The upstream archive of ioquake3 unpacked in <root>/opt/quake3.
GameLayout UpstreamQuake3(std::string_view root, std::string name) {
  const std::string game = Str(root) + "/opt/quake3/";
  return {std::move(name),
          game + "ioquake3.x86_64",
          Str(root) + "/home/mapper",
          {Program(game + "ioquake3.x86_64"), Program(game + "ioq3ded.x86_64"),
           Data(game + "renderer_opengl2_x86_64.so",
                "\x7f"
                "ELF"),
           Data(game + "baseq3/pak0.pk3"), Data(game + "baseq3/pak8.pk3"),
           Data(game + "mymod/zz_mymod.pk3"), Data(game + "mymod/description.txt", "^1My ^7Mod\n"),
           Data(game + "maps/readme.txt", "no archive here\n")}};
}

}  // namespace

std::string DebianOpenArenaWrapper(std::string_view binary, std::string_view base_path,
                                   std::string_view engine_folder) {
  const bool server = binary == "ioq3ded";
  return "#!/bin/sh\n"
         "\n"
         "# quake3 or quake3-server or whatever\n"
         "IOQ3SELF=openarena" +
         Str(server ? "-server" : "") +
         "\n"
         "# \"server\" or \"client\"\n"
         "IOQ3ROLE=" +
         Str(server ? "server" : "client") +
         "\n"
         "# ioquake3 or ioq3ded\n"
         "IOQ3BINARY=" +
         Str(binary) +
         "\n"
         "FS_BASEPATH=" +
         Str(base_path) +
         "\n"
         "\n"
         "ENGINE=\"" +
         Str(engine_folder) +
         "/${IOQ3BINARY}\"\n"
         "\n"
         "DEBUGGER=\"$OPENARENA_DEBUGGER\"\n"
         "\n"
         "# we're a standalone game\n"
         "CVARS=\"+set com_basegame baseoa\"\n"
         "CVARS=\"$CVARS +set fs_basepath $FS_BASEPATH\"\n"
         "CVARS=\"$CVARS +set com_homepath .openarena\"\n"
         "CVARS=\"$CVARS +set com_legacyprotocol 71\"\n"
         "CVARS=\"$CVARS +set com_protocol 71\"\n"
         "CVARS=\"$CVARS +set sv_master1 dpmaster.deathmask.net\"\n"
         "CVARS=\"$CVARS +set cl_motd 0\"\n"
         "#CVARS=\"$CVARS +set com_gamename Quake3Arena\"\n"
         "\n"
         "QUIET=0\n"
         "\n"
         "EXCUSE=\"\\\n"
         "OpenArena ${IOQ3ROLE} wrapper for Debian\\n\\\n"
         "\\n\\\n"
         "Usage: ${IOQ3SELF} [OPTION]...\\n\\\n"
         "  +<internal command>\\tPass commands to the engine\\n\"\n"
         "\n"
         "while [ \"$1\" != \"\" ]; do\n"
         "  case \"$1\" in\n"
         "    -h|--help)\n"
         "      echo ${EXCUSE}\n"
         "      exit 0\n"
         "      ;;\n"
         "    -q|--quiet)\n"
         "      CVARS=\"$CVARS +set ttycon 0\"\n"
         "      QUIET=1\n"
         "      ;;\n"
         "    *)\n"
         "      break\n"
         "      ;;\n"
         "  esac\n"
         "  shift\n"
         "done\n"
         "\n"
         "if test \"z$QUIET\" = z1; then\n"
         "  exec >/dev/null 2>&1;\n"
         "fi\n"
         "\n"
         "if test -n \"$OPENARENA_BACKTRACE\"; then\n"
         "  exec gdb -return-child-result -batch -ex run -ex 'thread apply all bt full' "
         "-ex kill -ex quit --args ${ENGINE} ${CVARS} \"$@\"\n"
         "else\n"
         "  exec ${DEBUGGER} ${ENGINE} ${CVARS} \"$@\"\n"
         "fi\n";
}

std::string DebianQuake3Wrapper(std::string_view base_path, std::string_view engine_folder) {
  return "#!/bin/sh\n"
         "IOQ3SELF=quake3\n"
         "IOQ3BINARY=ioquake3\n"
         "ENGINE=\"" +
         Str(engine_folder) +
         "/${IOQ3BINARY}\"\n"
         "DEBUGGER=\"$QUAKE3_DEBUGGER\"\n"
         "CVARS=\"+set fs_basepath " +
         Str(base_path) +
         "\"\n"
         "if test -n \"$QUAKE3_BACKTRACE\"; then\n"
         "  exec gdb -batch -ex run --args ${ENGINE} ${CVARS} \"$@\"\n"
         "else\n"
         "  exec ${DEBUGGER} ${ENGINE} ${CVARS} \"$@\"\n"
         "fi\n";
}

std::vector<GameLayout> GameLayouts(std::string_view root) {
  const std::string r = Str(root);
  const std::string home = r + "/home/mapper";
  const std::string engine_folder = r + "/usr/lib/ioquake3";
  // The engine package: the engine and the game code libraries, no data.
  const std::vector<FixtureFile> engine_package = {Program(engine_folder + "/ioquake3"),
                                                   Program(engine_folder + "/ioq3ded"),
                                                   Data(engine_folder + "/baseq3/cgamex86_64.so",
                                                        "\x7f"
                                                        "ELF"),
                                                   Data(engine_folder + "/missionpack/uix86_64.so",
                                                        "\x7f"
                                                        "ELF")};
  std::vector<GameLayout> layouts;

  layouts.push_back(UpstreamQuake3(root, "upstream ioquake3"));

  GameLayout debian_engine{"debian ioquake3", engine_folder + "/ioquake3", home, engine_package};
  debian_engine.files.push_back(Data(home + "/.q3a/baseq3/pak0.pk3"));
  debian_engine.files.push_back(Data(home + "/.q3a/baseq3/q3config.cfg", "seta name mapper\n"));
  debian_engine.files.push_back(Data(home + "/.q3a/tarvo/zz_tarvo.pk3"));
  layouts.push_back(debian_engine);

  const std::string share = r + "/usr/share/games/quake3";
  GameLayout debian_quake3{"debian quake3", r + "/usr/games/quake3", home, engine_package};
  debian_quake3.files.push_back(
      Script(r + "/usr/games/quake3", DebianQuake3Wrapper(share, engine_folder)));
  debian_quake3.files.push_back(Data(share + "/baseq3/pak0.pk3"));
  debian_quake3.files.push_back(Data(share + "/baseq3/pak1.pk3"));
  layouts.push_back(debian_quake3);

  const std::string oa = r + "/opt/openarena";
  layouts.push_back({"upstream openarena",
                     oa + "/openarena.x86_64",
                     home,
                     {Program(oa + "/openarena.x86_64"), Program(oa + "/oa_ded.x86_64"),
                      Data(oa + "/baseoa/pak0.pk3"), Data(oa + "/baseoa/pak6-patch088.pk3"),
                      Data(oa + "/missionpack/mp-pak0.pk3")}});

  const std::string lib = r + "/usr/lib/openarena";
  GameLayout debian_oa{"debian openarena", r + "/usr/games/openarena", home, engine_package};
  debian_oa.files.push_back(
      Script(r + "/usr/games/openarena", DebianOpenArenaWrapper("ioquake3", lib, engine_folder)));
  debian_oa.files.push_back(
      Script(r + "/usr/games/openarena-server",
             DebianOpenArenaWrapper("ioq3ded", r + "/usr/lib/openarena-server", engine_folder)));
  for (const char* file :
       {"/baseoa/pak0.pk3", "/baseoa/pak1-maps.pk3", "/missionpack/mp-pak0.pk3"}) {
    debian_oa.files.push_back(Data(lib + file));
  }
  debian_oa.files.push_back(Data(lib + "/baseoa/pak0/cgamex86_64.so",
                                 "\x7f"
                                 "ELF"));
  debian_oa.files.push_back(Data(home + "/.openarena/baseoa/q3config.cfg", "seta name mapper\n"));
  debian_oa.files.push_back(Data(home + "/.openarena/tarvo/zz_tarvo.pk3"));
  debian_oa.files.push_back(
      Data(home + "/.openarena/tarvo/description.txt", "^3Tarvo ^7Surfaces\r\n"));
  layouts.push_back(debian_oa);

  GameLayout upper = UpstreamQuake3(root, "upper-case archives");
  upper.files.push_back(Data(r + "/opt/quake3/loud/ZZ_LOUD.PK3"));
  upper.files.push_back(Data(r + "/opt/quake3/loud/Description.TXT", "Loud\n"));
  layouts.push_back(upper);

  GameLayout in_home = UpstreamQuake3(root, "mod in home path");
  in_home.files.push_back(Data(home + "/.q3a/homemod/homemod.pk3"));
  in_home.files.push_back(Data(home + "/.q3a/mymod/description.txt", "^2Home ^7Copy\n"));
  in_home.files.push_back(Data(home + "/.q3a/mymod/maps/m1.bsp", "IBSP"));
  layouts.push_back(in_home);
  return layouts;
}

GameLayout GameLayoutNamed(std::string_view name, std::string_view root) {
  for (GameLayout& layout : GameLayouts(root)) {
    if (layout.name == name) return layout;
  }
  throw std::invalid_argument("no game layout named " + Str(name));
}

void InstallOnDisk(const GameLayout& layout) {
  for (const FixtureFile& file : layout.files) {
    std::filesystem::create_directories(std::filesystem::path(file.path).parent_path());
    WriteFile(file.path, file.content);
    ::chmod(file.path.c_str(), static_cast<mode_t>(file.mode));
  }
  std::filesystem::create_directories(layout.home);
}

}  // namespace tarvo::testing
