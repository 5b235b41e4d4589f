// Runs tarvose_mini as a process: its exact output, exit code, and the map
// bytes after the run.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/fixtures.h"
#include "testing/map_builder.h"
#include "testing/process.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::kDefinitions;
using testing::Le32;
using testing::MapBuilder;

constexpr std::int32_t kBit20 = 1 << 20, kBit21 = 1 << 21;

const char* const kBanner = testing::kBatchBanner;

const char* const kUsage = testing::kBatchUsage;

// A folder holding a copy of the program beside its data files, so that
// the default paths (the program's own folder) point into the test.
class BatchProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(TARVOSE_MINI_PATH, Program());
    testing::WriteFile(dir_.File("surfaceflags.ini"), kDefinitions);
    testing::WriteFile(dir_.File("tarvose.lib"),
                       "textures/base/wall = Wood\r\nTEXTURES/BASE/FLOOR = Metal\r\n");
    builder_.Texture("textures/base/wall", kBit20 | 4)
        .Texture("textures/base/floor", 0)
        .Texture("textures/base/sky", kBit21, 0)
        .CompilerMarker("compiled by a test")
        .Order({16, 1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    testing::WriteFile(Map(), builder_.Build());
  }

  std::string Program() const { return dir_.File("tarvose_mini"); }
  std::string Map() const { return dir_.File("maps/m1.bsp"); }
  testing::ProcessResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    return testing::RunProcess(Program(), args, input, dir_.path());
  }
  std::string FlagsUpdated() const {
    std::string bytes = builder_.Build();
    std::size_t t = builder_.TexturesOffset();
    testing::SetRecordFlags(bytes, t, 0, kBit21 | 4);
    testing::SetRecordFlags(bytes, t, 1, kBit20);
    return bytes;
  }

  testing::TempDir dir_;
  MapBuilder builder_;
  bool made_maps_ = std::filesystem::create_directory(dir_.File("maps"));
};

TEST_F(BatchProcessTest, UpdatesTheMapAndSaysSo) {
  testing::ProcessResult r = Run({"maps/m1"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.output, std::string(kBanner) + "> Using surface flags from " +
                          dir_.File("surfaceflags.ini") +
                          "\n"
                          "  3 materials defined\n"
                          "> Using library " +
                          dir_.File("tarvose.lib") +
                          "\n"
                          "  2 texture(s) loaded\n"
                          "> Loading map maps/m1.bsp\n"
                          "  3 texture(s) in map\n"
                          "> Updating map... done (2 texture(s) updated)\n"
                          "\n\n");
  EXPECT_EQ(testing::ReadFile(Map()), FlagsUpdated());
}

// A map whose ending differs in case (made on Windows) is the map the name
// means when no map of the name with ".bsp" lies there.
TEST_F(BatchProcessTest, AMapWhoseEndingDiffersInCaseIsFound) {
  struct Case {
    std::vector<std::string> files;  // in maps/, each a copy of the map
    std::string typed;
    std::string updated;                // the file updated; empty: none, the map not found
    bool case_sensitive_names = false;  // only where names differ by case
  };
  const Case cases[] = {
      {{"w1.BSP"}, "maps/w1.BSP", "w1.BSP"},
      {{"w2.Bsp"}, "maps/w2", "w2.Bsp"},
      {{"w3.bsp", "w3.BSP"}, "maps/w3.BSP", "w3.bsp", true},
      {{"w4.BSP", "w4.bSp"}, "maps/w4.bsp", "w4.BSP", true},
      {{"W5.BSP"}, "maps/w5", "", true},
      {{"w6.BSP.old", "w6.bs"}, "maps/w6", ""},
  };
  const std::string old_map = testing::ReadFile(Map());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
#ifdef _WIN32
    if (c.case_sensitive_names) continue;
#endif
    for (const std::string& file : c.files) testing::WriteFile(dir_.File("maps/" + file), old_map);
    const std::string typed_bsp = std::filesystem::path(c.typed).replace_extension(".bsp").string();
    testing::ProcessResult r = Run({c.typed});
    if (c.updated.empty()) {
      EXPECT_EQ(r.exit_code, 2);
      EXPECT_NE(r.output.find("*** Error: Map file not found (" + typed_bsp + ")"),
                std::string::npos)
          << r.output;
    } else {
      EXPECT_EQ(r.exit_code, 0) << r.output;
#ifdef _WIN32
      // The name as typed finds the file there.
      const std::string shown = typed_bsp;
#else
      const std::string shown = "maps/" + c.updated;
#endif
      EXPECT_NE(r.output.find("> Loading map " + shown + "\n"), std::string::npos) << r.output;
    }
    for (const std::string& file : c.files) {
      EXPECT_EQ(testing::ReadFile(dir_.File("maps/" + file)),
                file == c.updated ? FlagsUpdated() : old_map)
          << file;
    }
  }
}

TEST_F(BatchProcessTest, NamesTheBotFileThatNoLongerMatchesTheMap) {
  testing::WriteFile(dir_.File("nothing.lib"), "textures/other = Wood\r\n");
  std::filesystem::create_directory(dir_.File("my maps"));
  testing::WriteFile(dir_.File("my maps/m2.bsp"), builder_.Build());
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<const char*> aas_files;
    std::string after_done;
    bool updated_before = false;  // the map has the library's flags already
  } cases[] = {
      {"present",
       {"maps/m1"},
       {"maps/m1.aas"},
       "  maps/m1.aas is out of date now; rebuild it with: bspc -bsp2aas maps/m1.bsp\n"},
      {"absent", {"maps/m1"}, {"maps/m2.aas", "maps/m1.bsp.aas"}, ""},
      {"no texture updated", {"maps/m1", "/lib:nothing.lib"}, {"maps/m1.aas"}, ""},
      // The map as the library has it already: not rewritten, the bot file
      // still fits.
      {"no word changed", {"maps/m1"}, {"maps/m1.aas"}, "", true},
      {"blank in the path",
       {"my maps/m2"},
       {"my maps/m2.aas"},
       "  my maps/m2.aas is out of date now; rebuild it with: bspc -bsp2aas \"my maps/m2.bsp\"\n"},
  };
  for (const Case& c : cases) {
    for (const char* aas : c.aas_files) testing::WriteFile(dir_.File(aas), "EAAS");
    testing::WriteFile(Map(), c.updated_before ? FlagsUpdated() : builder_.Build());
    testing::ProcessResult r = Run(c.args);
    EXPECT_EQ(r.exit_code, 0) << c.name;
    const std::size_t done = r.output.find("> Updating map... done (");
    ASSERT_NE(done, std::string::npos) << c.name << r.output;
    const std::size_t end = r.output.find('\n', done);
    EXPECT_EQ(r.output.substr(end + 1), c.after_done + "\n\n") << c.name;
    for (const char* aas : c.aas_files) std::filesystem::remove(dir_.File(aas));
  }
}

TEST_F(BatchProcessTest, DebugModeListsEverything) {
  testing::WriteFile(dir_.File("other.lib"),
                     "textures/base/wall = Wood\r\nignored line\r\nTextures/Base/Wall=Stone\r\n");
  testing::ProcessResult r = Run({"/debug", Map(), "/lib:other.lib", "/pause"}, "\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.output, std::string(kBanner) +
                          "* Debugging mode on\n"
                          "> Using surface flags from " +
                          dir_.File("surfaceflags.ini") +
                          "\n"
                          "  - Undefined = 0\n  - Metal = 1\n  - Wood = 2\n"
                          "  3 materials defined\n"
                          "> Using library other.lib\n"
                          "  - textures/base/wall = Wood\n"
                          "  - Textures/Base/Wall = Stone\n"
                          "  1 texture(s) loaded\n"
                          "> Loading map " +
                          Map() +
                          "\n"
                          "  3 texture(s) in map\n"
                          "> Updating map... \n"
                          "  - textures/base/wall *\n"
                          "  - textures/base/floor\n"
                          "  - textures/base/sky\n"
                          "  (copy of the map " +
                          testing::CopyWayIn(dir_.path()) +
                          ")\n"
                          "done (1 texture(s) updated)\n"
                          "\n\nPress [Enter] to continue...\n\n");
  // "Stone" is no material: the undefined one clears the managed bits.
  std::string expected = builder_.Build();
  testing::SetRecordFlags(expected, builder_.TexturesOffset(), 0, 4);
  EXPECT_EQ(testing::ReadFile(Map()), expected);
}

TEST_F(BatchProcessTest, ReportedErrorsPrintTheUsageAndExitWithTwo) {
  testing::WriteFile(dir_.File("short.bsp"), "IBSP");
  std::filesystem::create_directory(dir_.File("folder.bsp"));
  testing::WriteFile(dir_.File("empty.lib"), "no entries\r\n=x\r\n");
  testing::WriteFile(dir_.File("none.ini"), "[Materials]\r\nCount=1\r\nMaterial1.Value=x\r\n");
  const std::string map_lines =
      "> Using surface flags from " + dir_.File("surfaceflags.ini") + "\n  3 materials defined\n";
  struct Case {
    std::vector<std::string> args;
    std::string after_banner;
  } cases[] = {
      {{}, "*** Error: Not enough parameters (0)\n"},
      {{"missing"}, "*** Error: Map file not found (missing.bsp)\n"},
      {{"folder.bsp"}, "*** Error: Map file not found (folder.bsp)\n"},  // no file
      {{"/debug", "--"}, "* Debugging mode on\n*** Error: Map file not found ()\n"},
      {{"/pause:x", "/debugx", "maps/m1"},
       "*** Error: Unknown switch (/pause:x)\n*** Error: Unknown switch (/debugx)\n"},
      {{"maps/m1", "/surf:absent.ini"},
       "> Using surface flags from absent.ini\n"
       "*** Error: Surfaceparm file not found (absent.ini)\n"},
      {{"maps/m1", "/surf:none.ini", "/debug"},
       "* Debugging mode on\n> Using surface flags from none.ini\n"
       "*** Error: No materials defined in none.ini\n"},
      {{"maps/m1", "/lib:absent.lib"},
       map_lines + "> Using library absent.lib\n"
                   "*** Error: Library file not found (absent.lib)\n"},
      {{"maps/m1", "/lib:empty.lib"},
       map_lines + "> Using library empty.lib\n  0 texture(s) loaded\n"
                   "*** Error: Empty libray (empty.lib)\n"},
      {{"/debug", "short"},
       "* Debugging mode on\n> Using surface flags from " + dir_.File("surfaceflags.ini") +
           "\n  - Undefined = 0\n  - Metal = 1\n  - Wood = 2\n  3 materials defined\n"
           "> Using library " +
           dir_.File("tarvose.lib") +
           "\n  - textures/base/wall = Wood\n"
           "  - TEXTURES/BASE/FLOOR = Metal\n  2 texture(s) loaded\n"
           "> Loading map short.bsp\n  Invalid .BSP file (size<144) - /debug\n"},
  };
  for (const Case& c : cases) {
    testing::ProcessResult r = Run(c.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.output, kBanner + c.after_banner + kUsage + "\n")
        << (c.args.empty() ? "(none)" : c.args[0]);
  }
  EXPECT_EQ(testing::ReadFile(Map()), builder_.Build());
}

TEST_F(BatchProcessTest, PauseWaitsForEnterAfterAReportedError) {
  testing::ProcessResult r = Run({"/pause"}, "\n");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.output, std::string(kBanner) + "*** Error: Map file not found ()\n" + kUsage +
                          "\nPress [Enter] to continue...\n\n");
}

// What a calling script sees: 0 after an update and after --help or
// --version, 2 after each reported error, 1 after an unanticipated failure.
TEST_F(BatchProcessTest, ExitCodesTellScriptsWhatHappened) {
  // The program's own version, then the release's.
  const std::string version_line =
      "tarvose_mini (Tarvo Surface Editor Extension) v1.3, Tarvo Surface Editor " TARVOSE_VERSION
      "\n";
  std::string broken = builder_.Build();
  broken.replace(20, 4, Le32(72 * 1000));  // the records run past the end
  testing::WriteFile(dir_.File("broken.bsp"), broken);
  testing::WriteFile(dir_.File("short.bsp"), "IBSP");
  testing::WriteFile(dir_.File("empty.lib"), "no entries\r\n");
  testing::WriteFile(dir_.File("none.ini"), "[Materials]\r\nCount=0\r\n");
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string output;  // a piece of what it prints
  } cases[] = {
      {{"maps/m1"}, 0, "> Updating map... done (2 texture(s) updated)\n"},
      {{"--help"}, 0, "Usage: \ntarvose_mini <mapname.bsp> [/lib:libname.lib]"},
      {{"-h"}, 0, "  2  a reported error"},
      {{"maps/m1", "--version"}, 0, version_line},
      {{}, 2, "*** Error: Not enough parameters (0)\n"},
      {{"/pause", "/debug"}, 2, "*** Error: Map file not found ()\n"},
      {{"maps/absent"}, 2, "*** Error: Map file not found (maps/absent.bsp)\n"},
      {{"maps/m1", "/surf:absent.ini"}, 2, "*** Error: Surfaceparm file not found ("},
      {{"maps/m1", "/surf:none.ini"}, 2, "*** Error: No materials defined in none.ini\n"},
      {{"maps/m1", "/lib:absent.lib"}, 2, "*** Error: Library file not found ("},
      {{"maps/m1", "/lib:empty.lib"}, 2, "*** Error: Empty libray (empty.lib)\n"},
      {{"short"}, 2, "  Invalid .BSP file (size<144) - short\n"},
      {{"broken"}, 1, "\n*** Failure: "},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    testing::WriteFile(Map(), builder_.Build());
    testing::ProcessResult r = Run(c.args, "\n");
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
    EXPECT_NE(r.output.find(c.output), std::string::npos) << r.output;
  }
  // The requests are answered before anything else: no banner, no update.
  testing::WriteFile(Map(), builder_.Build());
  testing::ProcessResult r = Run({"maps/m1", "--version"});
  EXPECT_EQ(r.output, version_line);
  EXPECT_EQ(testing::ReadFile(Map()), builder_.Build());
  EXPECT_EQ(Run({"-h", "maps/m1"}).output.find("Tarvo Surface Editor Extension v1.3"),
            std::string::npos);
  EXPECT_EQ(testing::ReadFile(Map()), builder_.Build());
}

TEST_F(BatchProcessTest, UnanticipatedFailureLeavesTheMapUntouched) {
  std::string broken = builder_.Build();
  broken.replace(20, 4, Le32(72 * 1000));  // the records run past the end
  testing::WriteFile(Map(), broken);
  testing::ProcessResult r = Run({"maps/m1.bsp", "/pause"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.output.find("> Updating map... \n*** Failure: "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("runs past the end of the file"), std::string::npos);
  EXPECT_EQ(r.output.find("Usage"), std::string::npos);
  EXPECT_EQ(r.output.find("Press [Enter]"), std::string::npos);
  EXPECT_EQ(testing::ReadFile(Map()), broken);
}

}  // namespace
}  // namespace tarvo
