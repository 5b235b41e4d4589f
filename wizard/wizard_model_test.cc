// The model on its own, without a widget: page rules, progress, sorting,
// the mod of a map, and the settings and command line it takes in.
#include "wizard/wizard_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/paths.h"
#include "testing/fault_env.h"
#include "platform/io_error.h"
#include "testing/memory_env.h"
#include "testing/game_fixtures.h"
#include "wizard/model_settings.h"

namespace tarvo {
namespace {

using ::testing::ElementsAre;

// Byte order: enough to see the rows move.
int PlainOrder(std::string_view a, std::string_view b) { return a.compare(b); }

std::vector<std::string> Column(const WizardModel& model, int column) {
  std::vector<std::string> cells;
  for (const TextureRow& row : model.rows.All()) {
    cells.push_back(column == kTextureColumn ? row.texture : row.material);
  }
  return cells;
}

TEST(WizardModelTest, PagesFollowTheProgressOfTheMap) {
  struct Case {
    MapProgress map;
    bool step2, step3;
  } cases[] = {
      {MapProgress::kFresh, false, false},
      {MapProgress::kProcessed, true, true},
      {MapProgress::kWritten, false, true},
  };
  for (const Case& c : cases) {
    WizardModel model(PlainOrder);
    model.progress.map = c.map;
    EXPECT_TRUE(model.MayShow(kPageStep1));
    EXPECT_EQ(model.MayShow(kPageStep2), c.step2);
    EXPECT_EQ(model.MayShow(kPageStep3), c.step3);
    EXPECT_TRUE(model.MayShow(kPageOptions));
  }
}

TEST(WizardModelTest, ProcessingStartsTheFollowUpsAgain) {
  WizardModel model(PlainOrder);
  model.progress = {MapProgress::kWritten, true, true, true};
  model.MarkProcessed();
  EXPECT_EQ(model.progress, (Progress{MapProgress::kProcessed, false, false, false}));
  model.progress.list_changed = true;
  model.MarkWritten();
  EXPECT_EQ(model.progress, (Progress{MapProgress::kWritten, false, false, false}));
}

TEST(WizardModelTest, ChoosingAMapLeavesAWrittenMapWritten) {
  for (MapProgress before : {MapProgress::kFresh, MapProgress::kProcessed,
                             MapProgress::kWritten}) {
    WizardModel model(PlainOrder);
    model.progress.map = before;
    model.bsp.BspStatus = 2;
    model.ChooseMap("/maps/m2.bsp");
    EXPECT_EQ(model.settings.LastMap, "/maps/m2.bsp");
    EXPECT_EQ(model.bsp.BspStatus, kBspLoaded);
    EXPECT_EQ(model.progress.map,
              before == MapProgress::kWritten ? MapProgress::kWritten : MapProgress::kFresh);
  }
}

TEST(WizardModelTest, TheNextLaunchFollowsTheTogglesAndWhatWasDone) {
  struct Case {
    bool update_aas, aas_built, load_map, offered, game_started;
    PendingAction next;
  } cases[] = {
      {true, false, true, true, false, PendingAction::kRebuildAas},
      {true, true, true, true, false, PendingAction::kStartGame},
      {false, false, true, true, true, PendingAction::kNone},
      {false, false, true, false, false, PendingAction::kNone},
      {false, false, false, true, false, PendingAction::kNone},
  };
  for (const Case& c : cases) {
    WizardModel model(PlainOrder);
    model.settings.UpdateAAS = c.update_aas;
    model.settings.LoadMap = c.load_map;
    model.game_offered = c.offered;
    model.progress.aas_built = c.aas_built;
    model.progress.game_started = c.game_started;
    EXPECT_EQ(model.NextLaunch(), c.next);
    // Pending only once the map is written.
    EXPECT_FALSE(model.LaunchPending());
    model.progress.map = MapProgress::kWritten;
    EXPECT_EQ(model.LaunchPending(), c.next != PendingAction::kNone);
  }
}

TEST(WizardModelTest, EachColumnComesBackInTheDirectionItHad) {
  WizardModel model(PlainOrder);
  model.rows.Append("b", "Wood");
  model.rows.Append("a", "Stone");
  model.rows.Append("c", "Metal");
  struct Step {
    int column;
    int texture_direction, material_direction;
    std::vector<std::string> textures;
  } steps[] = {
      {kTextureColumn, -1, -1, {"c", "b", "a"}},
      {kTextureColumn, +1, -1, {"a", "b", "c"}},
      {kMaterialColumn, -1, +1, {"c", "a", "b"}},
      {kMaterialColumn, -1, -1, {"b", "a", "c"}},
      {kTextureColumn, +1, +1, {"a", "b", "c"}},
  };
  for (const Step& s : steps) {
    model.SortBy(s.column, true);
    EXPECT_EQ(model.sort.column, s.column);
    EXPECT_EQ(model.sort.texture_direction, s.texture_direction);
    EXPECT_EQ(model.sort.material_direction, s.material_direction);
    EXPECT_EQ(Column(model, kTextureColumn), s.textures);
  }
  // Without reversing, the sort column keeps its direction.
  model.SortBy(kTextureColumn, false);
  EXPECT_EQ(model.sort.texture_direction, +1);
}

TEST(WizardModelTest, SortingTellsWhereEveryRowWent) {
  WizardModel model(PlainOrder);
  for (const char* name : {"t1", "t2", "t3", "t4"}) model.rows.Append(name, "");
  model.rows.SetMaterial(0, "Wood");
  model.rows.SetMaterial(1, "Metal");
  model.rows.SetMaterial(2, "Wood");
  model.rows.SetMaterial(3, "Metal");
  const std::uint64_t generation = model.rows.Generation();
  // Equal materials keep their order.
  EXPECT_THAT(model.SortBy(kMaterialColumn, true), ElementsAre(2, 0, 3, 1));
  EXPECT_THAT(Column(model, kTextureColumn), ElementsAre("t2", "t4", "t1", "t3"));
  EXPECT_EQ(model.rows.Generation(), generation);
  model.rows.Clear();
  EXPECT_NE(model.rows.Generation(), generation);
}

TEST(WizardModelTest, TheModOfAMapIsTheModOfItsFolder) {
  WizardModel model(PlainOrder);
  model.mods.Add("Standard Q3=baseq3");
  model.mods.Add("Tarvo Surfaces=tarvo");
  struct Case {
    const char* map;
    int mod;
  } cases[] = {
      {"/q3/tarvo/maps/m1.bsp", 1},
      {"/q3/TARVO/maps/m1.bsp", 1},
      {"/q3/baseq3/maps/m1.bsp", 0},
      {"/elsewhere/maps/m1.bsp", 0},
      {"/m1.bsp", 0},
  };
  for (const Case& c : cases) {
    model.settings.LastMap = c.map;
    EXPECT_EQ(model.ModForMap(), c.mod) << c.map;
  }
  model.mods.Clear();
  model.mods.Add("Tarvo Surfaces=tarvo");
  model.settings.LastMap = "/elsewhere/maps/m1.bsp";
  EXPECT_EQ(model.ModForMap(), -1);
}

TEST(WizardModelTest, TheGameGivesTheModsAndTheFallbackMod) {
  MemoryEnv env;
  for (const testing::FixtureFile& file : testing::GameLayoutNamed("debian openarena").files) {
    env.AddFolder(NormalPath(FolderPart(file.path)));
    env.PutFile(file.path, file.content, file.mode);
  }
  WizardModel model(PlainOrder);
  model.home_folder = "/home/mapper";
  const std::uint64_t generation = model.mods_generation;
  model.UseGame(env, model.FindGame(env, "/usr/games/openarena"));
  EXPECT_TRUE(model.game.usable());
  EXPECT_THAT(model.mods.items(),
              ElementsAre("baseoa=baseoa", "missionpack=missionpack", "Tarvo Surfaces=tarvo"));
  EXPECT_EQ(model.mods_generation, generation + 1);
  EXPECT_EQ(model.ModFolderAt(2), "tarvo");
  EXPECT_EQ(model.ModFolderAt(3), "");
  EXPECT_EQ(model.ModFolderAt(-1), "");
  model.settings.LastMap = "/home/mapper/.openarena/tarvo/maps/m1.bsp";
  EXPECT_EQ(model.ModForMap(), 2);
  model.settings.LastMap = "/home/mapper/work/m1.bsp";
  EXPECT_EQ(model.ModForMap(), 0);  // the base game
  // An unusable game has no mods.
  model.UseGame(env, model.FindGame(env, "/usr/games/openarena-server"));
  EXPECT_FALSE(model.game.usable());
  EXPECT_TRUE(model.mods.empty());
  EXPECT_EQ(model.mods_generation, generation + 2);
}

class ModelSettingsTest : public ::testing::Test {
 protected:
  ModelSettingsTest() {
    env.AddFolder("/bin");
    env.AddFolder("/maps");
    env.PutFile("/maps/m1.bsp", "x");
  }

  void Load(std::vector<std::string> arguments) {
    LoadSettings(env, "/bin/tarvose2.ini",
                 StartCommand{std::move(arguments), "/", "12:00:00"}, model);
  }

  MemoryEnv env;
  WizardModel model{PlainOrder};
};

TEST_F(ModelSettingsTest, WithoutAFileTheStartValuesAndTheCommandLineMapHold) {
  Load({"/maps/m1.bsp", "/debug"});
  WizardSettings expected;
  expected.LastMap = "/maps/m1.bsp";
  EXPECT_EQ(model.settings, expected);
  EXPECT_TRUE(model.log.debug);
  EXPECT_THAT(model.log.lines, ElementsAre("> Log file for Tarvo Surface Editor",
                                           "  Started at 12:00:00"));
}

TEST_F(ModelSettingsTest, TheCommandLineMapWinsOverTheFilesAndTheFileComesBackUnchanged) {
  env.PutFile("/bin/tarvose2.ini",
              "[General]\r\nPathToQuake3=/q3/quake3\r\nLastMap=/last.bsp\r\n"
              "UpdateAAS=1\r\nLoadMap=0\r\nEnableFading=0\r\n");
  Load({"/maps/m1.bsp"});
  EXPECT_EQ(model.settings.LastMap, "/maps/m1.bsp");
  // Without a map there, or with one that names no map, "LastMap" holds.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/debug", "/maps/m1.bsp"}, {}, {"/maps/none.bsp"}}) {
    Load(arguments);
    EXPECT_EQ(model.settings.LastMap, "/last.bsp");
  }
  EXPECT_EQ(model.settings.PathToQuake3, "/q3/quake3");
  EXPECT_TRUE(model.settings.UpdateAAS);
  EXPECT_FALSE(model.settings.LoadMap);
  EXPECT_FALSE(model.settings.EnableFading);
  EXPECT_FALSE(model.log.debug);
  const WizardSettings read = model.settings;
  SaveSettings(env, "/bin/tarvose2.ini", model);
  WizardModel again(PlainOrder);
  LoadSettings(env, "/bin/tarvose2.ini", StartCommand{{}, "/", ""}, again);
  EXPECT_EQ(again.settings, read);
}

// The game and the compiler named relative to the settings file stay the
// same programs when the wizard later runs them from another folder.
TEST_F(ModelSettingsTest, RelativeProgramPathsAreReadInTheFilesFolder) {
  env.PutFile("/bin/tarvose2.ini",
              "[General]\r\nPathToQuake3=q3/quake3\r\nPathToBspc=../tools/bspc\r\n");
  Load({});
  EXPECT_EQ(model.settings.PathToQuake3, "/bin/q3/quake3");
  EXPECT_EQ(model.settings.PathToBspc, "/bin/../tools/bspc");
  env.PutFile("/bin/tarvose2.ini",
              "[General]\r\nPathToQuake3=/opt/q3/quake3\r\nPathToBspc=[Click Browse...]\r\n");
  Load({});
  EXPECT_EQ(model.settings.PathToQuake3, "/opt/q3/quake3");
  EXPECT_EQ(model.settings.PathToBspc, "[Click Browse...]");
  // A settings file named relative to the current folder.
  env.PutFile("tarvose2.ini", "[General]\r\nPathToBspc=bspc\r\n");
  LoadSettings(env, "tarvose2.ini", StartCommand{{}, "/home/me/", ""}, model);
  EXPECT_EQ(model.settings.PathToBspc, "/home/me/bspc");
  EXPECT_EQ(model.settings.PathToQuake3, kDefaultQuake3Path);  // the default as it is
}

TEST_F(ModelSettingsTest, AFileThatCouldNotBeReadIsKeptAtClose) {
  const std::string text = "[General]\r\nPathToQuake3=/q3/quake3\r\n";
  env.PutFile("/bin/tarvose2.ini", text);
  FaultEnv faults(env);
  faults.FailAt(FaultPoint::kOpen, 1);
  EXPECT_THROW(LoadSettings(faults, "/bin/tarvose2.ini", StartCommand{{}, "/", ""}, model),
               IoError);
  EXPECT_TRUE(model.settings_unreadable);
  try {
    SaveSettings(env, "/bin/tarvose2.ini", model);
    FAIL() << "saved over the unread file";
  } catch (const IoError& e) {
    EXPECT_NE(e.message().find("kept as it is"), std::string::npos) << e.what();
  }
  EXPECT_EQ(env.GetFile("/bin/tarvose2.ini"), text);
  EXPECT_EQ(env.FilePaths().size(), 2u);  // the map and the settings
}

}  // namespace
}  // namespace tarvo
