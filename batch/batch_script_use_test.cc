// tarvose_mini as build scripts use it: several maps in one run, switches
// checked, a look without a write (--dry-run, --check) and no write when
// nothing changes. Each map's bytes, file (inode) and modification time are
// compared before and after the run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>

#include "platform/env.h"
#include "testing/fixtures.h"
#include "testing/map_builder.h"
#include "testing/process.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::Le32;
using testing::MapBuilder;

constexpr std::int32_t kBit20 = 1 << 20, kBit21 = 1 << 21;

const char* const kBanner = testing::kBatchBanner;

const char* const kUsage = testing::kBatchUsage;

// A map's content with the file that holds it and when it was last written.
struct FileState {
  std::string bytes;
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t mtime_ns = 0;
  bool SameFile(const FileState& other) const {
    return device == other.device && inode == other.inode && mtime_ns == other.mtime_ns;
  }
};

FileState StateOf(const std::string& path) {
  FileState state;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return state;
  state.bytes = testing::ReadFile(path);
  state.device = st.st_dev;
  state.inode = st.st_ino;
  state.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return state;
}

MapBuilder Builder() {
  MapBuilder builder;
  builder.Texture("tex/wall", kBit20 | 4).Texture("tex/floor", 0).Texture("tex/sky", kBit21, 0);
  return builder;
}

// The map before and after the library "tex/wall = Wood, tex/floor = Metal".
const std::string kOld = Builder().Build();
const std::string kNew = [] {
  std::string bytes = kOld;
  const std::size_t t = Builder().TexturesOffset();
  testing::SetRecordFlags(bytes, t, 0, kBit21 | 4);
  testing::SetRecordFlags(bytes, t, 1, kBit20);
  return bytes;
}();

// The records past the end of the file: a failure when it is read.
const std::string kCut = [] {
  std::string bytes = kOld;
  bytes.replace(20, 4, Le32(72 * 1000));
  return bytes;
}();

class BatchScriptUseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(TARVOSE_MINI_PATH, dir_.File("tarvose_mini"));
    testing::WriteFile(dir_.File("surfaceflags.ini"), testing::kDefinitions);
    testing::WriteFile(dir_.File("tarvose.lib"), "tex/wall = Wood\r\nTEX/FLOOR = Metal\r\n");
    testing::WriteFile(dir_.File("other.lib"), "tex/sky = Metal\r\n");
    std::filesystem::create_directory(dir_.File("maps"));
  }

  // Writes the maps afresh: "a" and "locked" need the library, "b" has
  // it, "short" is too short for a header, "cut" ends inside its textures.
  void WriteMaps() {
    for (auto [name, bytes] : std::map<std::string, std::string>{{"a", kOld},
                                                                 {"b", kNew},
                                                                 {"short", "IBSP"},
                                                                 {"cut", kCut},
                                                                 {"locked", kOld},
                                                                 {"-odd", kOld}}) {
      std::filesystem::remove(dir_.File("maps/" + name + ".bsp"));
      testing::WriteFile(dir_.File("maps/" + name + ".bsp"), bytes);
    }
    // Made long enough ago that a rewrite shows in the time too.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.File("maps"))) {
      std::filesystem::last_write_time(
          entry.path(), std::filesystem::last_write_time(entry.path()) - std::chrono::hours(1));
    }
  }

  std::map<std::string, FileState> States() const {
    std::map<std::string, FileState> states;
    for (const std::string& name : testing::NamesIn(dir_.File("maps"))) {
      states[name] = StateOf(dir_.File("maps/" + name));
    }
    return states;
  }

  // Holds the lock of the map `name` in maps/, as an update running there
  // would.
  std::unique_ptr<File> LockOf(const std::string& name) const {
    std::unique_ptr<File> lock =
        Env::Default().OpenFolder(dir_.File("maps"), FolderLinks::kAny)->OpenLockOf(name);
    EXPECT_TRUE(lock->TryLockExclusive());
    return lock;
  }

  testing::ProcessResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    return testing::RunProcess(dir_.File("tarvose_mini"), args, input, dir_.path());
  }

  std::string Head() const {
    return std::string(kBanner) + "> Using surface flags from " + dir_.File("surfaceflags.ini") +
           "\n  3 materials defined\n> Using library " + dir_.File("tarvose.lib") +
           "\n  2 texture(s) loaded\n";
  }

  testing::TempDir dir_;
};

// One table of command lines: the exit code, the whole output (after the
// lines of the definitions and the library, which come once) and which
// maps are rewritten. Every other map keeps its bytes, file and time.
TEST_F(BatchScriptUseTest, CommandLines) {
  const std::string locked_failure =
      "\n*** Failure: update 'maps/locked.bsp': the map is locked by another program, "
      "one that holds it open (tried for 5 seconds)\n";
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string output;  // "HEAD" at its start stands for Head()
    std::vector<std::string> rewritten;
  } cases[] = {
      // Several maps: each its own lines, named; a failed map does not stop
      // the others, and the worst code counts.
      {{"maps/a", "maps/none", "maps/short", "maps/locked", "maps/b"},
       2,
       "HEAD"
       "> Loading map maps/a.bsp\n  3 texture(s) in map\n"
       "> Updating map maps/a.bsp... done (maps/a.bsp: 2 texture(s) updated)\n"
       "*** Error: Map file not found (maps/none.bsp)\n"
       "> Loading map maps/short.bsp\n  Invalid .BSP file (size<144) - maps/short.bsp\n"
       "> Loading map maps/locked.bsp\n  3 texture(s) in map\n"
       "> Updating map maps/locked.bsp... " +
           locked_failure +
           "> Loading map maps/b.bsp\n  3 texture(s) in map\n"
           "> Updating map maps/b.bsp... done (maps/b.bsp: nothing changed, map not rewritten)\n"
           "\n\n",
       {"a.bsp"}},
      {{"maps/cut", "maps/a", "/debug"},
       1,
       std::string(kBanner) + "* Debugging mode on\n> Using surface flags from " +
           dir_.File("surfaceflags.ini") +
           "\n  - Undefined = 0\n  - Metal = 1\n  - Wood = 2\n  3 materials defined\n"
           "> Using library " +
           dir_.File("tarvose.lib") +
           "\n  - tex/wall = Wood\n  - TEX/FLOOR = Metal\n  2 texture(s) loaded\n"
           "> Loading map maps/cut.bsp\n  1000 texture(s) in map\n"
           "> Updating map maps/cut.bsp... \n\n*** Failure: read textures of 'maps/cut.bsp': the "
           "textures lump (1000 records from offset " +
           std::to_string(Builder().TexturesOffset()) + ") runs past the end of the file (" +
           std::to_string(kCut.size()) +
           " bytes)\n"
           "> Loading map maps/a.bsp\n  3 texture(s) in map\n"
           "> Updating map maps/a.bsp... \n  - tex/wall *\n  - tex/floor *\n  - tex/sky\n"
           "  (copy of the map " +
           testing::CopyWayIn(dir_.File("maps")) +
           ")\n"
           "done (maps/a.bsp: 2 texture(s) updated)\n\n\n",
       {"a.bsp"}},
      {{"maps/none", "maps/a"},
       2,
       "HEAD*** Error: Map file not found (maps/none.bsp)\n"
       "> Loading map maps/a.bsp\n  3 texture(s) in map\n"
       "> Updating map maps/a.bsp... done (maps/a.bsp: 2 texture(s) updated)\n\n\n",
       {"a.bsp"}},
      // One map: the lines as they always were, but nothing is written when
      // nothing changes.
      {{"maps/b"},
       0,
       "HEAD> Loading map maps/b.bsp\n  3 texture(s) in map\n"
       "> Updating map... done (nothing changed, map not rewritten)\n\n\n",
       {}},
      {{"maps/b", "/debug"},
       0,
       std::string(kBanner) + "* Debugging mode on\n> Using surface flags from " +
           dir_.File("surfaceflags.ini") +
           "\n  - Undefined = 0\n  - Metal = 1\n  - Wood = 2\n  3 materials defined\n"
           "> Using library " +
           dir_.File("tarvose.lib") +
           "\n  - tex/wall = Wood\n  - TEX/FLOOR = Metal\n  2 texture(s) loaded\n"
           "> Loading map maps/b.bsp\n  3 texture(s) in map\n"
           "> Updating map... \n  - tex/wall *\n  - tex/floor *\n  - tex/sky\n"
           "done (nothing changed, map not rewritten)\n\n\n",
       {}},
      // A look without a write.
      {{"--dry-run", "maps/a", "maps/b"},
       0,
       std::string(kBanner) + "* Dry run: no map is written\n> Using surface flags from " +
           dir_.File("surfaceflags.ini") +
           "\n  - Undefined = 0\n  - Metal = 1\n  - Wood = 2\n  3 materials defined\n"
           "> Using library " +
           dir_.File("tarvose.lib") +
           "\n  - tex/wall = Wood\n  - TEX/FLOOR = Metal\n  2 texture(s) loaded\n"
           "> Loading map maps/a.bsp\n  3 texture(s) in map\n"
           "> Checking map maps/a.bsp... \n"
           "  - tex/wall * (flags $00100004 would become $00200004)\n"
           "  - tex/floor * (flags $00000000 would become $00100000)\n"
           "  - tex/sky\n"
           "done (maps/a.bsp: 2 texture(s) would change)\n"
           "> Loading map maps/b.bsp\n  3 texture(s) in map\n"
           "> Checking map maps/b.bsp... \n  - tex/wall *\n  - tex/floor *\n  - tex/sky\n"
           "done (maps/b.bsp: nothing would change)\n\n\n",
       {}},
      {{"--check", "maps/a", "maps/b", "maps/-odd"},
       3,
       "maps/a.bsp: 2 texture(s) would change\nmaps/-odd.bsp: 2 texture(s) would change\n",
       {}},
      {{"--check", "maps/b"}, 0, "", {}},
      {{"--check", "maps/b", "maps/none", "maps/a"},
       2,
       "*** Error: Map file not found (maps/none.bsp)\nmaps/a.bsp: 2 texture(s) would change\n",
       {}},
      {{"--check", "maps/a", "maps/cut"},
       1,
       "maps/a.bsp: 2 texture(s) would change\n*** Failure: read textures of 'maps/cut.bsp': "
       "the textures lump (1000 records from offset " +
           std::to_string(Builder().TexturesOffset()) + ") runs past the end of the file (" +
           std::to_string(kCut.size()) + " bytes)\n",
       {}},
      // One map's header error names the first argument, as it always did.
      {{"--check", "maps/short"}, 2, "  Invalid .BSP file (size<144) - --check\n", {}},
      {{"maps/short", "--check"}, 2, "  Invalid .BSP file (size<144) - maps/short\n", {}},
      // Unknown switches: named, nothing read or written.
      {{"maps/a", "--libb=my.lib", "/libb:x", "-x"},
       2,
       std::string(kBanner) +
           "*** Error: Unknown switch (--libb=my.lib)\n*** Error: Unknown switch (/libb:x)\n"
           "*** Error: Unknown switch (-x)\n" +
           kUsage + "\n",
       {}},
      {{"-odd", "maps/a"},
       2,
       std::string(kBanner) + "*** Error: Unknown switch (-odd)\n" + kUsage + "\n",
       {}},
      {{"maps/a", "--lib"},
       2,
       std::string(kBanner) + "*** Error: No file name after the switch (--lib)\n" + kUsage + "\n",
       {}},
      {{"--check", "maps/a", "/lib:"}, 2, "*** Error: No file name after the switch (/lib:)\n", {}},
      // "--" ends the switches.
      {{"--", "maps/-odd"},
       0,
       "HEAD> Loading map maps/-odd.bsp\n  3 texture(s) in map\n"
       "> Updating map... done (2 texture(s) updated)\n\n\n",
       {"-odd.bsp"}},
      {{"--", "--help"},
       2,
       std::string(kBanner) + "*** Error: Map file not found (--help.bsp)\n" + kUsage + "\n",
       {}},
      {{"maps/a", "--", "--lib=other.lib"},
       2,
       "HEAD> Loading map maps/a.bsp\n  3 texture(s) in map\n"
       "> Updating map maps/a.bsp... done (maps/a.bsp: 2 texture(s) updated)\n"
       "*** Error: Map file not found (--lib=other.bsp)\n\n\n",
       {"a.bsp"}},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    WriteMaps();
    const std::map<std::string, FileState> before = States();
    // "locked" is locked by another update the whole time.
    std::unique_ptr<File> lock = LockOf("locked.bsp");
    testing::ProcessResult r = Run(c.args);
    lock.reset();
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
    std::string expected = c.output;
    if (expected.rfind("HEAD", 0) == 0) expected = Head() + expected.substr(4);
    EXPECT_EQ(r.output, expected);
    const std::map<std::string, FileState> after = States();
    ASSERT_EQ(before.size(), after.size()) << "a file made or removed in maps/";
    for (const auto& [name, state] : before) {
      SCOPED_TRACE(name);
      const FileState& now = after.at(name);
      if (std::find(c.rewritten.begin(), c.rewritten.end(), name) != c.rewritten.end()) {
        EXPECT_TRUE(now.bytes == kNew);
        EXPECT_FALSE(now.SameFile(state));
      } else {
        EXPECT_TRUE(now.bytes == state.bytes);
        EXPECT_TRUE(now.SameFile(state)) << "rewritten";
      }
    }
  }
}

// A dry run of a map that is locked, with a library that changes it, and
// --check with --debug on a map that needs nothing: what --dry-run prints.
TEST_F(BatchScriptUseTest, ADryRunNeitherWaitsForTheLockNorWrites) {
  WriteMaps();
  const FileState before = StateOf(dir_.File("maps/locked.bsp"));
  std::unique_ptr<File> lock = LockOf("locked.bsp");
  testing::ProcessResult r = Run({"/dryrun", "maps/locked", "/lib:other.lib"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.output,
            std::string(kBanner) + "* Dry run: no map is written\n> Using surface flags from " +
                dir_.File("surfaceflags.ini") +
                "\n  - Undefined = 0\n  - Metal = 1\n  - Wood = 2\n  3 materials defined\n"
                "> Using library other.lib\n  - tex/sky = Metal\n  1 texture(s) loaded\n"
                "> Loading map maps/locked.bsp\n  3 texture(s) in map\n"
                "> Checking map... \n  - tex/wall\n  - tex/floor\n"
                "  - tex/sky * (flags $00200000 would become $00100000)\n"
                "done (1 texture(s) would change)\n\n\n");
  EXPECT_TRUE(StateOf(dir_.File("maps/locked.bsp")).SameFile(before));
  lock.reset();

  r = Run({"--check", "--debug", "maps/b"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.output.find("* Debugging mode on\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("> Checking map... \n  - tex/wall *\n  - tex/floor *\n  - tex/sky\n"
                          "done (nothing would change)\n\n\n"),
            std::string::npos)
      << r.output;
  r = Run({"--check", "/debug", "maps/a"});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(r.output.find("done (2 texture(s) would change)\n\n\n"), std::string::npos) << r.output;
}

// Each long spelling does what its "/" spelling does: the same output, the
// same code, the same map afterwards.
TEST_F(BatchScriptUseTest, LongSpellingsAreTheSwitchesOfOldSpelling) {
  struct Pair {
    std::vector<std::string> long_form, slash_form;
  } pairs[] = {
      {{"--lib", "other.lib", "maps/a"}, {"/lib:other.lib", "maps/a"}},
      {{"--lib=other.lib", "maps/a"}, {"/LIB:other.lib", "maps/a"}},
      {{"maps/a", "--surf", "surfaceflags.ini"}, {"maps/a", "/surf:surfaceflags.ini"}},
      {{"maps/a", "--surf=surfaceflags.ini"}, {"maps/a", "/Surf:surfaceflags.ini"}},
      {{"--debug", "maps/a"}, {"/debug", "maps/a"}},
      {{"maps/a", "--pause"}, {"maps/a", "/pause"}},
      {{"--dry-run", "maps/a", "maps/b"}, {"/dryrun", "maps/a", "maps/b"}},
      {{"--check", "maps/a", "maps/b"}, {"/check", "maps/a", "maps/b"}},
      {{"--lib", "absent.lib", "maps/a"}, {"/lib:absent.lib", "maps/a"}},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.slash_form[0] + " " + p.slash_form[1]);
    WriteMaps();
    testing::ProcessResult long_run = Run(p.long_form, "\n");
    const std::string long_map = testing::ReadFile(dir_.File("maps/a.bsp"));
    WriteMaps();
    testing::ProcessResult slash_run = Run(p.slash_form, "\n");
    EXPECT_EQ(long_run.exit_code, slash_run.exit_code);
    EXPECT_EQ(long_run.output, slash_run.output);
    EXPECT_TRUE(long_map == testing::ReadFile(dir_.File("maps/a.bsp")));
  }
  // And they do something: the library and the pause are those asked for.
  WriteMaps();
  testing::ProcessResult r = Run({"--lib", "other.lib", "--pause", "maps/a"}, "\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.output.find("> Using library other.lib\n  1 texture(s) loaded\n"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Press [Enter] to continue..."), std::string::npos);
}

// The bot file beside a map that the run left alone still fits it: no line
// about it.
TEST_F(BatchScriptUseTest, NoBotFileLineWhenNothingChanged) {
  WriteMaps();
  testing::WriteFile(dir_.File("maps/a.aas"), "EAAS");
  testing::WriteFile(dir_.File("maps/b.aas"), "EAAS");
  testing::ProcessResult r = Run({"maps/a", "maps/b"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.output.find("done (maps/a.bsp: 2 texture(s) updated)\n"
                          "  maps/a.aas is out of date now; rebuild it with: bspc -bsp2aas "
                          "maps/a.bsp\n> Loading map maps/b.bsp\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("b.aas"), std::string::npos) << r.output;
  // A second run finds nothing to change in either.
  r = Run({"maps/a", "maps/b"});
  EXPECT_EQ(r.output.find(".aas"), std::string::npos) << r.output;
}

#ifdef TARVOSE_MAKE_PATH
// A map pack's check in a Makefile: make stops at the first map whose
// flags drifted from the library, and goes through once all are fixed.
TEST_F(BatchScriptUseTest, AMakefileStopsAtTheFirstDrift) {
  std::filesystem::create_directories(dir_.File("pack/maps"));
  testing::WriteFile(
      dir_.File("pack/Makefile"),
      "MAPS := $(sort $(wildcard maps/*.bsp))\n"
      "check: $(MAPS:.bsp=.checked)\n"
      "%.checked: %.bsp\n"
      "\t$(TARVOSE_MINI) --check --lib=../tarvose.lib --surf=../surfaceflags.ini $<\n"
      "\ttouch $@\n");
  testing::WriteFile(dir_.File("pack/maps/m1.bsp"), kNew);
  testing::WriteFile(dir_.File("pack/maps/m2.bsp"), kOld);
  testing::WriteFile(dir_.File("pack/maps/m3.bsp"), kOld);
  auto make = [&] {
    return testing::RunProcess(
        TARVOSE_MAKE_PATH, {"--no-print-directory", "TARVOSE_MINI=" + dir_.File("tarvose_mini")},
        "", dir_.File("pack"));
  };
  auto checked = [&](const char* name) {
    return std::filesystem::exists(dir_.File("pack/maps/") + name + ".checked");
  };

  testing::ProcessResult r = make();
  EXPECT_NE(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("maps/m2.bsp: 2 texture(s) would change\n"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Error 3"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("m3.bsp:"), std::string::npos) << r.output;
  EXPECT_TRUE(checked("m1"));
  EXPECT_FALSE(checked("m2"));
  EXPECT_FALSE(checked("m3"));
  EXPECT_TRUE(testing::ReadFile(dir_.File("pack/maps/m2.bsp")) == kOld);

  // The map maker updates that map; the next drift stops make.
  EXPECT_EQ(testing::RunProcess(dir_.File("tarvose_mini"),
                                {"--lib=tarvose.lib", "--surf=surfaceflags.ini", "pack/maps/m2"},
                                "", dir_.path())
                .exit_code,
            0);
  r = make();
  EXPECT_NE(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("maps/m3.bsp: 2 texture(s) would change\n"), std::string::npos)
      << r.output;
  EXPECT_TRUE(checked("m2"));
  EXPECT_FALSE(checked("m3"));

  EXPECT_EQ(testing::RunProcess(dir_.File("tarvose_mini"),
                                {"--lib=tarvose.lib", "--surf=surfaceflags.ini", "pack/maps/m3"},
                                "", dir_.path())
                .exit_code,
            0);
  r = make();
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(checked("m3"));
}
#endif

}  // namespace
}  // namespace tarvo
