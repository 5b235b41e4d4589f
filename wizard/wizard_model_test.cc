// The model on its own, without a widget: page rules, progress, sorting,
// the mod of a map, and the settings and command line it takes in.
#include "wizard/wizard_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/io_error.h"
#include "platform/paths.h"
#include "testing/fault_env.h"
#include "testing/game_fixtures.h"
#include "testing/map_builder.h"
#include "testing/memory_env.h"
#include "wizard/model_settings.h"

namespace tarvo {
namespace {

using ::testing::ElementsAre;

// Byte order: enough to see the rows move.
int PlainOrder(std::string_view a, std::string_view b) { return a.compare(b); }

std::vector<std::string> Column(const WizardModel& model, int column) {
  std::vector<std::string> cells;
  for (const TextureMaterial& row : model.rows().All()) {
    cells.push_back(column == kTextureColumn ? row.texture : row.material);
  }
  return cells;
}

// Three flags (bits 20 to 22) and the materials Undefined (0), Metal (1),
// Wood (2) and Stone (4).
constexpr char kDefinitions[] =
    "[Flags]\r\nCount=3\r\n[Materials]\r\nCount=4\r\n"
    "Material1.Name=Undefined\r\nMaterial1.Value=0\r\n"
    "Material2.Name=Metal\r\nMaterial2.Value=1\r\n"
    "Material3.Name=Wood\r\nMaterial3.Value=2\r\n"
    "Material4.Name=Stone\r\nMaterial4.Value=4\r\n";

// A model with the definitions above and the map /maps/m1.bsp of
// `textures` (name and material value each) chosen; "/maps/bad.bsp" is no
// map.
class ModelWithMap {
 public:
  explicit ModelWithMap(std::vector<std::pair<std::string, int>> textures = {{"t1", 1}}) {
    env.AddFolder("/maps");
    env.PutFile("/defs.ini", kDefinitions);
    env.PutFile("/maps/bad.bsp", "x");
    testing::MapBuilder map;
    for (const auto& [name, material] : textures) map.Texture(name, material << 20);
    env.PutFile("/maps/m1.bsp", map.Build());
    model.LoadDefinitions(env, "/defs.ini");
    model.ChooseMap("/maps/m1.bsp");
  }

  // The map processed, or processed and written.
  WizardModel& Processed() {
    model.ProcessMap(env);
    return model;
  }
  WizardModel& Written() {
    Processed().WriteMap(env, {});
    return model;
  }

  MemoryEnv env;
  WizardModel model{PlainOrder};
};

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
    ModelWithMap fixture;
    if (c.map == MapProgress::kProcessed) fixture.Processed();
    if (c.map == MapProgress::kWritten) fixture.Written();
    const WizardModel& model = fixture.model;
    ASSERT_EQ(model.progress().map, c.map);
    EXPECT_TRUE(model.MayShow(Page::kImport));
    EXPECT_EQ(model.MayShow(Page::kEdit), c.step2);
    EXPECT_EQ(model.MayShow(Page::kUpdate), c.step3);
    EXPECT_TRUE(model.MayShow(Page::kMisc));
  }
}

TEST(WizardModelTest, ProcessingStartsTheFollowUpsAgain) {
  ModelWithMap fixture;
  WizardModel& model = fixture.Written();
  model.MarkCompilerStarted();
  model.MarkGameStarted();
  model.SetMaterial(0, "Wood");
  EXPECT_EQ(model.progress(), (Progress{MapProgress::kWritten, true, true, true}));
  model.ProcessMap(fixture.env);
  EXPECT_EQ(model.progress(), (Progress{MapProgress::kProcessed, false, false, false}));
  model.SetMaterial(0, "Wood");
  EXPECT_TRUE(model.progress().list_changed);
  model.WriteMap(fixture.env, {});
  EXPECT_EQ(model.progress(), (Progress{MapProgress::kWritten, false, false, false}));
  // A map that does not load leaves the progress as it was.
  model.ChooseMap("/maps/bad.bsp");
  model.ProcessMap(fixture.env);
  EXPECT_GT(model.bsp().BspStatus, kBspLoaded);
  EXPECT_EQ(model.progress(), (Progress{MapProgress::kWritten, false, false, false}));
}

TEST(WizardModelTest, TheLibraryChangesTheListOnlyWhenItGivesAMaterial) {
  ModelWithMap fixture({{"t1", 1}, {"t2", 2}});
  WizardModel& model = fixture.Processed();
  fixture.env.PutFile("/lib", "t9 = Stone\r\n");
  model.OverlayLibrary(fixture.env, "/lib");
  EXPECT_FALSE(model.progress().list_changed);
  fixture.env.PutFile("/lib", "t2 = Stone\r\n");
  model.OverlayLibrary(fixture.env, "/lib");
  EXPECT_TRUE(model.progress().list_changed);
  EXPECT_THAT(Column(model, kMaterialColumn), ElementsAre("Metal", "Stone"));
  model.UpdateLibrary(fixture.env, "/lib");
  EXPECT_EQ(fixture.env.GetFile("/lib"), "t1 = Metal\r\nt2 = Stone\r\n");
}

// Undo and redo follow the rows through a sort; the list is changed
// exactly while the rows differ from the map as last processed or written,
// by the edits; an edit after an undo drops what could have been redone.
TEST(WizardModelTest, MaterialEditsAreUndoneAndRedoneAndTheListFollows) {
  ModelWithMap fixture({{"t1", 1}, {"t2", 2}, {"t3", 4}});
  WizardModel& model = fixture.Processed();
  ASSERT_THAT(Column(model, kMaterialColumn), ElementsAre("Metal", "Wood", "Stone"));
  EXPECT_FALSE(model.UndoMaterials());
  model.SetMaterials({0, 2}, "Wood");
  EXPECT_TRUE(model.progress().list_changed);
  // t3, t2, t1 after the sort: the undo still finds t1 and t3.
  model.SortBy(kTextureColumn, true);
  ASSERT_THAT(Column(model, kTextureColumn), ElementsAre("t3", "t2", "t1"));
  EXPECT_TRUE(model.UndoMaterials());
  EXPECT_THAT(Column(model, kMaterialColumn), ElementsAre("Stone", "Wood", "Metal"));
  EXPECT_FALSE(model.progress().list_changed);
  EXPECT_TRUE(model.CanRedoMaterials());
  EXPECT_TRUE(model.RedoMaterials());
  EXPECT_THAT(Column(model, kMaterialColumn), ElementsAre("Wood", "Wood", "Wood"));
  EXPECT_TRUE(model.progress().list_changed);
  // A write makes this the saved state.
  model.WriteMap(fixture.env, {});
  EXPECT_FALSE(model.progress().list_changed);
  EXPECT_TRUE(model.UndoMaterials());
  EXPECT_TRUE(model.progress().list_changed);
  // A new edit after the undo: the written state cannot come back by the
  // edits, and what was undone cannot be redone.
  model.SetMaterials({1}, "Stone");
  EXPECT_FALSE(model.CanRedoMaterials());
  EXPECT_TRUE(model.UndoMaterials());
  EXPECT_TRUE(model.progress().list_changed);
  // Processing anew forgets the edits.
  model.ProcessMap(fixture.env);
  EXPECT_FALSE(model.CanUndoMaterials());
  EXPECT_FALSE(model.progress().list_changed);
}

TEST(WizardModelTest, ChoosingAMapLeavesAWrittenMapWritten) {
  for (MapProgress before : {MapProgress::kFresh, MapProgress::kProcessed, MapProgress::kWritten}) {
    ModelWithMap fixture;
    if (before == MapProgress::kProcessed) fixture.Processed();
    if (before == MapProgress::kWritten) fixture.Written();
    WizardModel& model = fixture.model;
    model.ChooseMap("/maps/m2.bsp");
    EXPECT_EQ(model.settings().LastMap, "/maps/m2.bsp");
    EXPECT_EQ(model.bsp().BspStatus, kBspLoaded);
    EXPECT_EQ(model.progress().map,
              before == MapProgress::kWritten ? MapProgress::kWritten : MapProgress::kFresh);
  }
  // The status of a map that did not load is reset by the next choice.
  ModelWithMap fixture;
  fixture.model.ChooseMap("/maps/bad.bsp");
  fixture.model.ProcessMap(fixture.env);
  ASSERT_GT(fixture.model.bsp().BspStatus, kBspLoaded);
  fixture.model.ChooseMap("/maps/m2.bsp");
  EXPECT_EQ(fixture.model.bsp().BspStatus, kBspLoaded);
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
    ModelWithMap fixture;
    WizardModel& model = fixture.Processed();
    // The start values: no .aas update, the game loaded, offered.
    if (c.update_aas) model.Toggle(&WizardSettings::UpdateAAS);
    if (!c.load_map) model.Toggle(&WizardSettings::LoadMap);
    // Without mods Step 3 offers no game.
    if (!c.offered) model.OfferGame();
    if (c.aas_built) model.MarkCompilerStarted();
    if (c.game_started) model.MarkGameStarted();
    ASSERT_EQ(model.settings().UpdateAAS, c.update_aas);
    ASSERT_EQ(model.settings().LoadMap, c.load_map);
    ASSERT_EQ(model.game_offered(), c.offered);
    EXPECT_EQ(model.NextLaunch(), c.next);
    // Pending only once the map is written.
    EXPECT_FALSE(model.LaunchPending());
    model.WriteMap(fixture.env, {});
    EXPECT_EQ(model.LaunchPending(), c.next != PendingAction::kNone);
  }
}

TEST(WizardModelTest, EachColumnComesBackInTheDirectionItHad) {
  ModelWithMap fixture({{"b", 2}, {"a", 4}, {"c", 1}});
  WizardModel& model = fixture.Processed();
  struct Step {
    int column;
    int texture_direction, material_direction;
    std::vector<std::string> textures;
  } steps[] = {
      {kTextureColumn, -1, -1, {"c", "b", "a"}},  {kTextureColumn, +1, -1, {"a", "b", "c"}},
      {kMaterialColumn, -1, +1, {"c", "a", "b"}}, {kMaterialColumn, -1, -1, {"b", "a", "c"}},
      {kTextureColumn, +1, +1, {"a", "b", "c"}},
  };
  for (const Step& s : steps) {
    model.SortBy(s.column, true);
    EXPECT_EQ(model.sort().column, s.column);
    EXPECT_EQ(model.sort().texture_direction, s.texture_direction);
    EXPECT_EQ(model.sort().material_direction, s.material_direction);
    EXPECT_EQ(Column(model, kTextureColumn), s.textures);
  }
  // Without reversing, the sort column keeps its direction.
  model.SortBy(kTextureColumn, false);
  EXPECT_EQ(model.sort().texture_direction, +1);
}

TEST(WizardModelTest, SortingTellsWhereEveryRowWent) {
  ModelWithMap fixture({{"t1", 2}, {"t2", 1}, {"t3", 2}, {"t4", 1}});
  WizardModel& model = fixture.Processed();
  ASSERT_THAT(Column(model, kMaterialColumn), ElementsAre("Wood", "Metal", "Wood", "Metal"));
  const std::uint64_t generation = model.rows_generation();
  // Equal materials keep their order.
  EXPECT_THAT(model.SortBy(kMaterialColumn, true), ElementsAre(2, 0, 3, 1));
  EXPECT_THAT(Column(model, kTextureColumn), ElementsAre("t2", "t4", "t1", "t3"));
  EXPECT_EQ(model.rows_generation(), generation);
  model.SetMaterial(0, "Metal");
  EXPECT_EQ(model.rows_generation(), generation);
  model.ClearRows();
  EXPECT_NE(model.rows_generation(), generation);
  EXPECT_EQ(model.rows().Count(), 0u);
  // Listed anew, the rows are new; a map that does not load keeps them.
  const std::uint64_t cleared = model.rows_generation();
  model.ProcessMap(fixture.env);
  EXPECT_NE(model.rows_generation(), cleared);
  const std::uint64_t listed = model.rows_generation();
  model.ChooseMap("/maps/bad.bsp");
  model.ProcessMap(fixture.env);
  EXPECT_EQ(model.rows_generation(), listed);
  EXPECT_EQ(model.rows().Count(), 4u);
}

TEST(WizardModelTest, TheModOfAMapIsTheModOfItsFolder) {
  ModList mods;
  mods.Add("Standard Q3=baseq3");
  mods.Add("Tarvo Surfaces=tarvo");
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
    EXPECT_EQ(ModForMap(mods, c.map, ""), c.mod) << c.map;
  }
  EXPECT_EQ(ModForMap(mods, "/elsewhere/maps/m1.bsp", "tarvo"), 1);
  mods.Clear();
  mods.Add("Tarvo Surfaces=tarvo");
  EXPECT_EQ(ModForMap(mods, "/elsewhere/maps/m1.bsp", ""), -1);
}

TEST(WizardModelTest, TheGameGivesTheModsAndTheFallbackMod) {
  MemoryEnv env;
  for (const testing::FixtureFile& file : testing::GameLayoutNamed("debian openarena").files) {
    env.AddFolder(NormalPath(FolderPart(file.path)));
    env.PutFile(file.path, file.content, file.mode);
  }
  WizardModel model(PlainOrder);
  model.SetHomeFolder("/home/mapper");
  const std::uint64_t generation = model.mods_generation();
  model.UseGame(env, model.FindGame(env, "/usr/games/openarena"));
  EXPECT_TRUE(model.game().usable());
  EXPECT_THAT(model.mods().items(),
              ElementsAre("baseoa=baseoa", "missionpack=missionpack", "Tarvo Surfaces=tarvo"));
  EXPECT_EQ(model.mods_generation(), generation + 1);
  EXPECT_EQ(model.ModFolderAt(2), "tarvo");
  EXPECT_EQ(model.ModFolderAt(3), "");
  EXPECT_EQ(model.ModFolderAt(-1), "");
  EXPECT_EQ(model.chosen_mod(), 0);
  model.ChooseMap("/home/mapper/.openarena/tarvo/maps/m1.bsp");
  EXPECT_EQ(model.ModForMap(), 2);
  model.OfferGame();
  EXPECT_TRUE(model.game_offered());
  EXPECT_EQ(model.chosen_mod(), 2);
  EXPECT_EQ(model.ChosenModFolder(), "tarvo");
  model.ChooseMap("/home/mapper/work/m1.bsp");
  EXPECT_EQ(model.ModForMap(), 0);  // the base game
  // An unusable game has no mods.
  model.UseGame(env, model.FindGame(env, "/usr/games/openarena-server"));
  EXPECT_FALSE(model.game().usable());
  EXPECT_TRUE(model.mods().empty());
  EXPECT_EQ(model.chosen_mod(), -1);
  model.OfferGame();
  EXPECT_FALSE(model.game_offered());
  EXPECT_EQ(model.mods_generation(), generation + 2);
}

class ModelSettingsTest : public ::testing::Test {
 protected:
  ModelSettingsTest() {
    env.AddFolder("/bin");
    env.AddFolder("/maps");
    env.PutFile("/maps/m1.bsp", "x");
  }

  void Load(std::vector<std::string> arguments) {
    LoadSettings(env, "/bin/tarvose2.ini", StartCommand{std::move(arguments), "/", "12:00:00"},
                 model);
  }

  MemoryEnv env;
  WizardModel model{PlainOrder};
};

TEST_F(ModelSettingsTest, WithoutAFileTheStartValuesAndTheCommandLineMapHold) {
  Load({"/maps/m1.bsp", "/debug"});
  WizardSettings expected;
  expected.LastMap = "/maps/m1.bsp";
  EXPECT_EQ(model.settings(), expected);
  EXPECT_TRUE(model.log().debug);
  EXPECT_THAT(model.log().lines,
              ElementsAre("> Log file for Tarvo Surface Editor", "  Started at 12:00:00"));
}

TEST_F(ModelSettingsTest, TheCommandLineMapWinsOverTheFilesAndTheFileComesBackUnchanged) {
  env.PutFile("/bin/tarvose2.ini",
              "[General]\r\nPathToQuake3=/q3/quake3\r\nLastMap=/last.bsp\r\n"
              "UpdateAAS=1\r\nLoadMap=0\r\nEnableFading=0\r\n");
  Load({"/maps/m1.bsp"});
  EXPECT_EQ(model.settings().LastMap, "/maps/m1.bsp");
  // Without a map there, or with one that names no map, "LastMap" holds.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/debug", "/maps/m1.bsp"}, {}, {"/maps/none.bsp"}}) {
    Load(arguments);
    EXPECT_EQ(model.settings().LastMap, "/last.bsp");
  }
  EXPECT_EQ(model.settings().PathToQuake3, "/q3/quake3");
  EXPECT_TRUE(model.settings().UpdateAAS);
  EXPECT_FALSE(model.settings().LoadMap);
  EXPECT_FALSE(model.settings().EnableFading);
  EXPECT_FALSE(model.log().debug);
  const WizardSettings read = model.settings();
  SaveSettings(env, "/bin/tarvose2.ini", model);
  WizardModel again(PlainOrder);
  LoadSettings(env, "/bin/tarvose2.ini", StartCommand{{}, "/", ""}, again);
  EXPECT_EQ(again.settings(), read);
}

// The game and the compiler named relative to the settings file stay the
// same programs when the wizard later runs them from another folder.
TEST_F(ModelSettingsTest, RelativeProgramPathsAreReadInTheFilesFolder) {
  env.PutFile("/bin/tarvose2.ini",
              "[General]\r\nPathToQuake3=q3/quake3\r\nPathToBspc=../tools/bspc\r\n");
  Load({});
  EXPECT_EQ(model.settings().PathToQuake3, "/bin/q3/quake3");
  EXPECT_EQ(model.settings().PathToBspc, "/bin/../tools/bspc");
  env.PutFile("/bin/tarvose2.ini",
              "[General]\r\nPathToQuake3=/opt/q3/quake3\r\nPathToBspc=[Click Browse...]\r\n");
  Load({});
  EXPECT_EQ(model.settings().PathToQuake3, "/opt/q3/quake3");
  EXPECT_EQ(model.settings().PathToBspc, "[Click Browse...]");
  // A settings file named relative to the current folder.
  env.PutFile("tarvose2.ini", "[General]\r\nPathToBspc=bspc\r\n");
  LoadSettings(env, "tarvose2.ini", StartCommand{{}, "/home/me/", ""}, model);
  EXPECT_EQ(model.settings().PathToBspc, "/home/me/bspc");
  EXPECT_EQ(model.settings().PathToQuake3, kDefaultQuake3Path);  // the default as it is
}

TEST_F(ModelSettingsTest, AFileThatCouldNotBeReadIsKeptAtClose) {
  const std::string text = "[General]\r\nPathToQuake3=/q3/quake3\r\n";
  env.PutFile("/bin/tarvose2.ini", text);
  FaultEnv faults(env);
  faults.FailAt(FaultPoint::kOpen, 1);
  EXPECT_THROW(LoadSettings(faults, "/bin/tarvose2.ini", StartCommand{{}, "/", ""}, model),
               IoError);
  EXPECT_TRUE(model.settings_unreadable());
  try {
    SaveSettings(env, "/bin/tarvose2.ini", model);
    FAIL() << "saved over the unread file";
  } catch (const IoError& e) {
    EXPECT_NE(e.message().find("kept as it is"), std::string::npos) << e.what();
  }
  EXPECT_EQ(env.GetFile("/bin/tarvose2.ini"), text);
  EXPECT_EQ(env.FilePaths().size(), 2u);  // the map and the settings
}

// The write leaves alone a map that another program changed since it was
// processed, unless told to write it anyway; the work takes the rows as
// they were when it was made.
TEST(WizardModelTest, AMapChangedSinceItWasProcessedIsWrittenOnlyWhenToldTo) {
  ModelWithMap fixture({{"t1", 1}, {"t2", 2}});
  WizardModel& model = fixture.Processed();
  model.SetMaterial(0, "Stone");
  StringList library;
  library.Add("t2=Metal");
  ASSERT_EQ(UpdateMapFlags(fixture.env, "/maps/m1.bsp", library, model.parms(), {}), 1);
  const std::optional<std::string> batch_written = fixture.env.GetFile("/maps/m1.bsp");
  EXPECT_THROW(model.WriteMap(fixture.env, {}), MapChangedSinceProcessed);
  EXPECT_EQ(fixture.env.GetFile("/maps/m1.bsp"), batch_written);
  EXPECT_EQ(model.progress().map, MapProgress::kProcessed);
  std::function<void()> anyway = model.MapWrite(fixture.env, {}, false);
  model.SetMaterial(0, "Wood");
  anyway();
  model.MarkWritten();
  EXPECT_EQ(fixture.env.GetFile("/maps/m1.bsp"),
            testing::MapBuilder().Texture("t1", 4 << 20).Texture("t2", 2 << 20).Build());
  EXPECT_EQ(model.progress().map, MapProgress::kWritten);
}

}  // namespace
}  // namespace tarvo
