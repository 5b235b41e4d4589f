// The whole road of a map with the real launcher: stand-ins for the map
// compiler and the game tell the test, through a named pipe, where they run
// and what they were given.
#include <sys/stat.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>
#include <filesystem>
#include <fstream>

#include "testing/map_builder.h"
#include "wizard/desktop_launcher.h"
#include "wizard/wizard_test_support.h"

namespace tarvo::testing {
namespace {

constexpr std::int32_t kMetal = 1 << 20, kStone = 1 << 22;

std::string MapBytes(std::int32_t wall) {
  MapBuilder map;
  map.Texture("textures/a/wall", wall).Texture("textures/a/trim", kMetal);
  return map.Build();
}

class LaunchEndToEndTest : public WizardTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkfifo(record.c_str(), 0600), 0);
    MakeGameInstallation(dir.File("game dir/"));
    game = dir.File("game dir/quake3");
    MakeRecordingProgram(game, record);
    std::filesystem::create_directories(dir.File("tools dir"));
    compiler = dir.File("tools dir/bspc");
    MakeRecordingProgram(compiler, record);
    map = WriteMapFile(dir.File("game dir/tarvo/maps/my map.bsp"), MapBytes(0));
  }

  void StartWizard(const std::string& with_compiler) {
    WriteFile(Bin("tarvose2.ini"), SettingsText(game, with_compiler, map, true));
    arguments = {"/DEBUG"};
    WizardContext context{env,           Bin("tarvose2"),   arguments, dialogs,
                          real_launcher, [] { return 32; }, Home(),    user_folders};
    form = std::make_unique<WizardWindow>(context);
    form->show();
    WaitForStart(*form);
  }

  // The line the started program wrote: its folder and its arguments.
  std::string Heard() {
    std::ifstream in(record);
    std::string line;
    std::getline(in, line);
    return line;
  }

  std::string record = dir.File("record");
  std::string game;
  std::string compiler;
  std::string map;
  DesktopLauncher real_launcher;
};

TEST_F(LaunchEndToEndTest, WriteThenCompilerThenGameThenBackToStep1) {
  StartWizard(compiler);
  Click(Control<SpeedButton>("btnProcess"));
  Click(Control<QPushButton>("btnNext"));
  PickMaterial(1, 3);  // the wall: Stone
  Click(Control<QPushButton>("btnNext"));
  ASSERT_EQ(ShownPage(), Page::kUpdate);

  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(ReadFile(map), MapBytes(kStone));

  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(Heard(), dir.File("tools dir") + " [-bsp2aas] [" + map + "]");

  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(Heard(), dir.File("game dir") +
                         " [+set] [sv_pure] [0] [+set] [fs_game] [tarvo] [+devmap] [my map]");

  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(ShownPage(), Page::kImport);
  EXPECT_EQ(ListRows(), 0);

  std::vector<std::string> results;
  for (const std::string& line : form->Model().log().lines) {
    if (line.rfind("  Result: ", 0) == 0) results.push_back(line);
  }
  EXPECT_THAT(results, ::testing::ElementsAre("  Result: ok (42)", "  Result: ok (42)"));
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(LaunchEndToEndTest, ACompilerThatCannotRunIsReportedInTheLogAndTheGameFollows) {
  const std::string broken = dir.File("tools dir/bspc.txt");
  WriteFile(broken, "not a program");
  ::chmod(broken.c_str(), 0644);
  StartWizard(broken);
  Click(Control<SpeedButton>("btnProcess"));
  for (int i = 0; i < 4; ++i) Click(Control<QPushButton>("btnNext"));  // Step 2, 3, write, compiler
  EXPECT_TRUE(form->Model().progress().aas_built);
  EXPECT_EQ(ShownPage(), Page::kUpdate);
  EXPECT_EQ(form->Model().log().lines.back(), "  Result: ERROR (5)");
  EXPECT_TRUE(dialogs.errors.empty());
  Click(Control<QPushButton>("btnNext"));
  EXPECT_EQ(Heard(), dir.File("game dir") +
                         " [+set] [sv_pure] [0] [+set] [fs_game] [tarvo] [+devmap] [my map]");
}

}  // namespace
}  // namespace tarvo::testing
