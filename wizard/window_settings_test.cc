// The settings file and the run log as the window reads and writes them,
// and the command line.
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "effects/fade.h"
#include "wizard/wizard_test_support.h"

namespace tarvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST_F(WizardTest, WithoutSettingsTheStartValuesAreWritten) {
  Start();
  ASSERT_TRUE(CloseWindow());
  EXPECT_EQ(ReadFile(Bin("tarvose2.ini")),
            ";Configuration file for Tarvo Surface Editor\r\n"
            ";Made by the Tarvo mapping team\r\n"
            ";Contact: surface-editor@tarvo.example.org\r\n"
            "\r\n"
            "[General]\r\n"
            "\r\n"
            "PathToQuake3=[Click Browse...]\r\n"
            "PathToBspc=[Click Browse...]\r\n"
            "BspcOptions=\r\n"
            "LastMap=[Click Browse...]\r\n"
            "EnableFading=1\r\n"
            "UpdateAAS=0\r\n"
            "LoadMap=1\r\n"
            "SaveUndefinedToLib=0\r\n"
            "LoadUndefinedFromLib=0\r\n");
  // No log without /DEBUG.
  EXPECT_FALSE(std::filesystem::exists(Bin("tarvose2.log")));
}

TEST_F(WizardTest, SettingsReachTheControlsAndComeBackUnchanged) {
  const std::string game = MakeGameInstallation(dir.File("game/"));
  const std::string written =
      ";Configuration file for Tarvo Surface Editor\r\n"
      ";Made by the Tarvo mapping team\r\n"
      ";Contact: surface-editor@tarvo.example.org\r\n"
      "\r\n"
      "[General]\r\n"
      "\r\n"
      "PathToQuake3=" +
      game +
      "\r\n"
      "PathToBspc=/opt/tools/bspc\r\n"
      "BspcOptions=-forcesidesvisible  -optimize\r\n"
      "LastMap=/maps/a b.bsp\r\n"
      "EnableFading=0\r\n"
      "UpdateAAS=1\r\n"
      "LoadMap=0\r\n"
      "SaveUndefinedToLib=1\r\n"
      "LoadUndefinedFromLib=1\r\n";
  WriteFile(Bin("tarvose2.ini"), written);
  WizardWindow& f = Start();
  EXPECT_EQ(Control<QLineEdit>("txtQuake3Exe")->text().toStdString(), game);
  EXPECT_EQ(Control<QLineEdit>("txtBspcExe")->text(), "/opt/tools/bspc");
  EXPECT_EQ(Control<QLineEdit>("txtMapName")->text(), "/maps/a b.bsp");
  EXPECT_FALSE(form->Model().settings().EnableFading);
  EXPECT_TRUE(f.Model().settings().UpdateAAS);
  EXPECT_FALSE(Control<QComboBox>("cmbModList")->isEnabled());
  EXPECT_TRUE(f.Model().settings().SaveUndefinedToLib);
  EXPECT_TRUE(f.Model().settings().LoadUndefinedFromLib);
  // The toggles show their states.
  const QImage on = Control<QLabel>("img_on")->pixmap().toImage();
  const QImage off = Control<QLabel>("img_off")->pixmap().toImage();
  EXPECT_EQ(Control<SpeedButton>("btnToggleFading")->Glyph().toImage(), off);
  EXPECT_EQ(Control<SpeedButton>("btnToggleRunBspc")->Glyph().toImage(), on);
  EXPECT_EQ(Control<SpeedButton>("btnToggleRunQ3")->Glyph().toImage(), off);
  EXPECT_EQ(Control<SpeedButton>("btnTglSaveNone")->Glyph().toImage(), on);
  EXPECT_EQ(Control<SpeedButton>("btnTglLoadNone")->Glyph().toImage(), on);
  ASSERT_TRUE(CloseWindow());
  EXPECT_EQ(ReadFile(Bin("tarvose2.ini")), written);
}

struct SwitchCase {
  const char* line;
  bool fading, update_aas, load_map;
};

class SwitchReadTest : public WizardTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchReadTest, OnlyTheValueOneIsOn) {
  const SwitchCase& c = GetParam();
  WriteFile(Bin("tarvose2.ini"), std::string("[General]\r\n") + c.line + "\r\n");
  WizardWindow& f = Start();
  EXPECT_EQ(form->Model().settings().EnableFading, c.fading);
  EXPECT_EQ(f.Model().settings().UpdateAAS, c.update_aas);
  EXPECT_EQ(Control<QComboBox>("cmbModList")->isEnabled(), c.load_map);
}

INSTANTIATE_TEST_SUITE_P(Lines, SwitchReadTest,
                         ::testing::Values(SwitchCase{"LoadMap=2", true, false, false},
                                           SwitchCase{"LoadMap=yes", true, false, true},
                                           SwitchCase{"EnableFading=", true, false, true},
                                           SwitchCase{"EnableFading=yes", true, false, true},
                                           SwitchCase{"EnableFading=0", false, false, true},
                                           SwitchCase{"UpdateAAS=yes", true, false, true},
                                           SwitchCase{"UpdateAAS=0x1", true, true, true},
                                           SwitchCase{"UpdateAAS=$1", true, true, true},
                                           SwitchCase{"updateaas = 1", true, true, true},
                                           SwitchCase{"UpdateAAS=-1", true, false, true}));

TEST_F(WizardTest, ASettingsFileWithoutPathsGivesTheirDefaults) {
  WriteFile(Bin("tarvose2.ini"), "[General]\r\nUpdateAAS=1\r\n");
  Start();
  EXPECT_EQ(Control<QLineEdit>("txtQuake3Exe")->text(),
            "C:\\Program Files\\Quake III Arena\\quake3.exe");
  EXPECT_EQ(Control<QLineEdit>("txtBspcExe")->text(), "[Click Browse...]");
  EXPECT_EQ(Control<QLineEdit>("txtMapName")->text(), "[Click Browse...]");
}

class CommandLineTest : public WizardTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.File("maps/dir.BSP"));
    WriteFile(dir.File("maps/.hidden.BSP"), "x");
    WriteFile(dir.File("maps/readme.txt"), "x");
    WriteFile(dir.File("maps/q3dm1.BSP"), "x");
  }
};

TEST_F(CommandLineTest, AWildcardNamesTheFirstVisibleMap) {
  arguments = {dir.File("maps/*.BSP")};
  Start();
  EXPECT_EQ(Control<QLineEdit>("txtMapName")->text().toStdString(), dir.File("maps/q3dm1.BSP"));
}

TEST_F(CommandLineTest, ARelativeMapIsTakenInTheCurrentFolder) {
  arguments = {"maps/q3dm1.BSP", "/debug"};
  WizardWindow& f = Start();
  EXPECT_EQ(Control<QLineEdit>("txtMapName")->text().toStdString(), dir.File("maps/q3dm1.BSP"));
  EXPECT_TRUE(f.Model().log().debug);
}

struct IgnoredMapCase {
  const char* name;
  const char* argument;
};

class IgnoredMapTest : public CommandLineTest,
                       public ::testing::WithParamInterface<IgnoredMapCase> {};

TEST_P(IgnoredMapTest, LeavesThePlaceholder) {
  arguments = {dir.File(GetParam().argument)};
  Start();
  EXPECT_EQ(Control<QLineEdit>("txtMapName")->text(), "[Click Browse...]");
}

INSTANTIATE_TEST_SUITE_P(Arguments, IgnoredMapTest,
                         ::testing::Values(IgnoredMapCase{"Missing", "maps/none.bsp"},
                                           IgnoredMapCase{"Hidden", "maps/.hidden.BSP"},
                                           IgnoredMapCase{"Folder", "maps/dir.BSP"},
                                           IgnoredMapCase{"NotAMap", "maps/readme.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLineTest, TheCommandLineMapWinsOverTheLastOne) {
  arguments = {dir.File("maps/q3dm1.BSP")};
  WriteFile(Bin("tarvose2.ini"), "[General]\r\nLastMap=/last/one.bsp\r\n");
  Start();
  EXPECT_EQ(Control<QLineEdit>("txtMapName")->text().toStdString(), dir.File("maps/q3dm1.BSP"));
  form.reset();
  // An argument that names no map leaves the last one.
  arguments = {dir.File("maps/readme.txt")};
  Start();
  EXPECT_EQ(Control<QLineEdit>("txtMapName")->text(), "/last/one.bsp");
  form.reset();
  // Without a map argument, a file without "LastMap" gives the placeholder.
  arguments.clear();
  WriteFile(Bin("tarvose2.ini"), "[General]\r\nUpdateAAS=1\r\n");
  Start();
  EXPECT_EQ(Control<QLineEdit>("txtMapName")->text(), "[Click Browse...]");
}

TEST_F(CommandLineTest, DebugIsTheFirstOrTheSecondArgument) {
  struct Case {
    std::vector<std::string> arguments;
    bool debug;
    bool map;
  } cases[] = {
      {{"/DEBUG"}, true, false},
      {{"/Debug", dir.File("maps/q3dm1.BSP")}, true, false},
      {{dir.File("maps/q3dm1.BSP"), "/debug"}, true, true},
      {{"x", "y", "/DEBUG"}, false, false},
      {{"/DEBUGX"}, false, false},
  };
  for (const Case& c : cases) {
    arguments = c.arguments;
    WizardWindow& f = Start();
    EXPECT_EQ(f.Model().log().debug, c.debug) << c.arguments[0];
    EXPECT_EQ(Control<QLineEdit>("txtMapName")->text() != "[Click Browse...]", c.map)
        << c.arguments[0];
    form.reset();
  }
}

TEST_F(WizardTest, DebugModeWritesTheLogAtClose) {
  arguments = {"/DEBUG"};
  WriteFile(Bin("tarvose2.ini"), "[General]\r\n");
  Start();
  ASSERT_TRUE(CloseWindow());
  std::vector<std::string> log = Lines(ReadFile(Bin("tarvose2.log")));
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0], "> Log file for Tarvo Surface Editor");
  EXPECT_THAT(log[1], StartsWith("  Started at "));
  EXPECT_GT(log[1].size(), std::string("  Started at ").size());
  EXPECT_EQ(log[2], "> Loading settings...");
  EXPECT_EQ(log[3], "> Saving settings...");
  EXPECT_THAT(log[4], StartsWith("> Closing log at "));
}

TEST_F(WizardTest, ARefusedCloseWritesNeitherFile) {
  arguments = {"/DEBUG"};
  InstallGame();
  Start();
  ProcessMap(WriteSampleMap(dir.File("m1.bsp")));
  PickMaterialOfFirstRow(1);
  const std::string settings = ReadFile(Bin("tarvose2.ini"));
  dialogs.confirm_answers = {true, false};
  EXPECT_FALSE(CloseWindow());
  EXPECT_EQ(ReadFile(Bin("tarvose2.ini")), settings);
  EXPECT_FALSE(std::filesystem::exists(Bin("tarvose2.log")));
  EXPECT_TRUE(CloseWindow());
  const std::vector<std::string> log = Lines(ReadFile(Bin("tarvose2.log")));
  EXPECT_EQ(std::count(log.begin(), log.end(), "> Saving settings..."), 1);
  EXPECT_NE(ReadFile(Bin("tarvose2.ini")), settings);
}

TEST_F(WizardTest, TheLogIsNamedAfterTheExecutableInAnyFolder) {
  // A "." in a folder name is no extension.
  std::filesystem::create_directories(dir.File("tools.d"));
  WriteFile(dir.File("tools.d/surfaceflags.ini"), kDefinitions);
  arguments = {"/debug"};
  WizardContext context{env,       dir.File("tools.d/tarvose2-beta"),
                        arguments, dialogs,
                        launcher,  [] { return 32; },
                        Home(),    user_folders};
  {
    WizardWindow f(context);
    ASSERT_TRUE(f.close());
  }
  EXPECT_TRUE(std::filesystem::exists(dir.File("tools.d/tarvose2-beta.log")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("tools.d/tarvose2.ini")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("tools.log")));
}

TEST_F(WizardTest, AFileThatCannotBeWrittenIsReportedAndTheWindowStillCloses) {
  arguments = {"/DEBUG"};
  // Folders where the two files should go.
  std::filesystem::create_directories(Bin("tarvose2.ini"));
  std::filesystem::create_directories(Bin("tarvose2.log"));
  Start();
  EXPECT_TRUE(CloseWindow());
  ASSERT_EQ(dialogs.errors.size(), 2u);
  EXPECT_TRUE(dialogs.errors[0].contains(QString::fromStdString(Bin("tarvose2.ini"))));
  EXPECT_TRUE(dialogs.errors[1].contains(QString::fromStdString(Bin("tarvose2.log"))));
}

}  // namespace
}  // namespace tarvo::testing
