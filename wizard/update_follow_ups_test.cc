// Step 3's follow-ups on their own, without a widget or an event loop: the
// model, a file system in memory, and dialogs and a launcher that record.
#include "wizard/update_follow_ups.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/paths.h"
#include "testing/game_fixtures.h"
#include "testing/map_builder.h"
#include "testing/memory_env.h"
#include "wizard/wizard_test_support.h"

namespace tarvo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kDefinitions[] =
    "[Flags]\r\nCount=3\r\n[Materials]\r\nCount=2\r\n"
    "Material1.Name=Undefined\r\nMaterial1.Value=0\r\n"
    "Material2.Name=Metal\r\nMaterial2.Value=1\r\n";

// The upstream game installation below "/" with its home path in
// /home/mapper, the compiler /tools/bspc, and a written map.
class UpdateFollowUpsTest : public ::testing::Test {
 protected:
  UpdateFollowUpsTest() {
    for (const testing::FixtureFile& file : testing::GameLayoutNamed("upstream ioquake3").files) {
      env.AddFolder(NormalPath(FolderPart(file.path)));
      env.PutFile(file.path, file.content, file.mode);
    }
    env.AddFolder("/home/mapper");
    env.AddFolder("/work");
    env.AddFolder("/tools");
    env.PutFile("/tools/bspc", "#!/bin/sh\n", 0755);
    env.PutFile("/defs.ini", kDefinitions);
    model.SetHomeFolder("/home/mapper");
    model.LoadDefinitions(env, "/defs.ini");
    const std::string game = "/opt/quake3/ioquake3.x86_64";
    model.ChooseGame(env, game, model.FindGame(env, game));
    model.SetCompilerPath("/tools/bspc");
  }

  // The map `path` of one texture, processed and written, with Step 3
  // shown.
  void WriteMap(const std::string& path) {
    env.PutFile(path, testing::MapBuilder().Texture("t1", 1 << 20).Build());
    model.ChooseMap(path);
    model.ProcessMap(env);
    model.WriteMap(env, {});
    model.OfferGame();
  }

  FollowUpOutcome Next() { return CarryOutNextLaunch(model, {env, dialogs, launcher, nullptr}); }

  MemoryEnv env;
  testing::FakeDialogs dialogs;
  testing::FakeLauncher launcher;
  WizardModel model{[](std::string_view a, std::string_view b) { return a.compare(b); }};
};

TEST_F(UpdateFollowUpsTest, TheCompilerThenTheGameThenBackToTheStart) {
  model.Toggle(&WizardSettings::UpdateAAS);
  WriteMap("/opt/quake3/baseq3/maps/m1.bsp");
  ASSERT_TRUE(model.game().usable());
  EXPECT_EQ(Next(), FollowUpOutcome::kDone);
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0].program, "/tools/bspc");
  EXPECT_TRUE(model.progress().aas_built);
  EXPECT_EQ(Next(), FollowUpOutcome::kDone);
  ASSERT_EQ(launcher.starts.size(), 2u);
  EXPECT_EQ(launcher.starts[1].program, "/opt/quake3/ioquake3.x86_64");
  EXPECT_TRUE(model.progress().game_started);
  // The map lies where the game looks: nothing was asked.
  EXPECT_THAT(dialogs.questions, IsEmpty());
  EXPECT_EQ(Next(), FollowUpOutcome::kAllDone);
  EXPECT_EQ(model.rows().Count(), 0u);
  EXPECT_EQ(launcher.starts.size(), 2u);
}

TEST_F(UpdateFollowUpsTest, AMissingCompilerIsToBeChosenAndNothingStarts) {
  model.Toggle(&WizardSettings::UpdateAAS);
  model.SetCompilerPath("/tools/none");
  WriteMap("/opt/quake3/baseq3/maps/m1.bsp");
  EXPECT_EQ(Next(), FollowUpOutcome::kCompilerMissing);
  EXPECT_THAT(launcher.starts, IsEmpty());
  EXPECT_FALSE(model.progress().aas_built);
  EXPECT_EQ(model.NextLaunch(), PendingAction::kRebuildAas);
}

TEST_F(UpdateFollowUpsTest, ANameTheConsoleWouldCutUpIsRefusedAndCountsAsStarted) {
  WriteMap("/opt/quake3/baseq3/maps/m;1.bsp");
  EXPECT_EQ(Next(), FollowUpOutcome::kDone);
  EXPECT_THAT(launcher.starts, IsEmpty());
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].startsWith("The game cannot be started on the map \"m;1\""))
      << dialogs.errors[0].toStdString();
  EXPECT_TRUE(model.progress().game_started);
  EXPECT_EQ(model.log().lines.size(), 0u);  // no debug mode: nothing kept
  EXPECT_EQ(NameProblem("baseq3", "m1"), "");
  EXPECT_NE(NameProblem("base;q3", "m1").find("mod folder \"base;q3\""), std::string::npos);
}

TEST_F(UpdateFollowUpsTest, AMapElsewhereIsCopiedWhereTheGameLooksOnYesOnly) {
  const std::string target = "/home/mapper/.q3a/baseq3/maps/m1.bsp";
  for (bool yes : {false, true}) {
    WriteMap("/work/m1.bsp");
    dialogs.confirm_answers.push_back(yes);
    EXPECT_EQ(Next(), FollowUpOutcome::kDone);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].contains("Copy m1.bsp into /home/mapper/.q3a/baseq3/maps"))
        << dialogs.questions[0].toStdString();
    // The game starts either way; the folders are made for the copy.
    EXPECT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(env.GetFile(target).has_value(), yes);
    if (yes) {
      EXPECT_EQ(env.GetFile(target), env.GetFile("/work/m1.bsp"));
    }
    dialogs.questions.clear();
    launcher.starts.clear();
  }
}

// The copy of a map the game would not find, with and without a bot file
// beside it, with and without the bot file's rebuild, on Yes and on No.
struct CopyCase {
  const char* name;
  bool aas_beside;  // /work/m1.aas exists
  bool update_aas;  // the bot file is rebuilt
  bool yes;
  const char* copy_line;     // the question's second line
  bool aas_copied;           // the old bot file lies beside the copy
  const char* compiled_map;  // the map the compiler is given; empty: not started
};

void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.name; }

class MapCopyTest : public UpdateFollowUpsTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(MapCopyTest, TheBotFileGoesWithTheMapOrIsBuiltForTheCopy) {
  const CopyCase& c = GetParam();
  const std::string folder = "/home/mapper/.q3a/baseq3/maps";
  const std::string target = folder + "/m1.bsp";
  if (c.update_aas) model.Toggle(&WizardSettings::UpdateAAS);
  model.StartLog(true);
  WriteMap("/work/m1.bsp");
  if (c.aas_beside) env.PutFile("/work/m1.aas", "EAAS old");
  dialogs.confirm_answers.push_back(c.yes);
  FollowUpOutcome outcome = FollowUpOutcome::kDone;
  for (int press = 0; press < 4 && outcome == FollowUpOutcome::kDone; ++press) outcome = Next();
  EXPECT_EQ(outcome, FollowUpOutcome::kAllDone);
  // One question, asked before the first start.
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0].toStdString(),
            "The game looks for the map m1 only in the maps folder of the mod: "
            "/home/mapper/.q3a/baseq3/maps or /opt/quake3/baseq3/maps.\r" +
                std::string(c.copy_line));
  std::vector<std::string> programs;
  for (const auto& start : launcher.starts) programs.push_back(start.program);
  if (std::string(c.compiled_map).empty()) {
    EXPECT_THAT(programs, ElementsAre("/opt/quake3/ioquake3.x86_64"));
  } else {
    EXPECT_THAT(programs, ElementsAre("/tools/bspc", "/opt/quake3/ioquake3.x86_64"));
    EXPECT_EQ(launcher.starts[0].arguments.back(), c.compiled_map);
  }
  EXPECT_EQ(env.GetFile(target).has_value(), c.yes);
  if (c.yes) {
    EXPECT_EQ(env.GetFile(target), env.GetFile("/work/m1.bsp"));
    // Every folder made for the copy is readable as the user's own
    // folders are.
    for (const char* made : {"/home/mapper/.q3a", "/home/mapper/.q3a/baseq3", folder.c_str()}) {
      EXPECT_TRUE(env.SharedFolder(made)) << made;
    }
  }
  EXPECT_EQ(env.GetFile(folder + "/m1.aas"),
            c.aas_copied ? std::optional<std::string>("EAAS old") : std::nullopt);
  // The log names each file copied.
  std::vector<std::string> copies;
  for (const std::string& line : model.log().lines) {
    if (line.rfind("> Copying ", 0) == 0) copies.push_back(line);
  }
  std::vector<std::string> expected;
  if (c.yes) expected.push_back("> Copying /work/m1.bsp to " + target + "...");
  if (c.aas_copied) expected.push_back("> Copying /work/m1.aas to " + folder + "/m1.aas...");
  EXPECT_EQ(copies, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapCopyTest,
    ::testing::Values(
        CopyCase{"BotFileTakenAlong", true, false, true,
                 "Copy m1.bsp and its bot file m1.aas into /home/mapper/.q3a/baseq3/maps before "
                 "the game starts?\rNo starts the game without copying.",
                 true, ""},
        CopyCase{"NoBotFile", false, false, true,
                 "Copy m1.bsp into /home/mapper/.q3a/baseq3/maps before the game starts?\rNo "
                 "starts the game without copying.",
                 false, ""},
        CopyCase{"BotFileDeclined", true, false, false,
                 "Copy m1.bsp and its bot file m1.aas into /home/mapper/.q3a/baseq3/maps before "
                 "the game starts?\rNo starts the game without copying.",
                 false, ""},
        CopyCase{"RebuiltForTheCopy", true, true, true,
                 "Copy m1.bsp into /home/mapper/.q3a/baseq3/maps and build its bot file m1.aas "
                 "there before the game starts?\rNo starts the game without copying, its bot "
                 "file built beside m1.bsp.",
                 false, "/home/mapper/.q3a/baseq3/maps/m1.bsp"},
        CopyCase{"RebuiltBesideTheMapOnNo", false, true, false,
                 "Copy m1.bsp into /home/mapper/.q3a/baseq3/maps and build its bot file m1.aas "
                 "there before the game starts?\rNo starts the game without copying, its bot "
                 "file built beside m1.bsp.",
                 false, "/work/m1.bsp"}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// Files already in the maps folder are named in the question, and replaced.
TEST_F(UpdateFollowUpsTest, TheCopyNamesWhatItReplaces) {
  const std::string folder = "/home/mapper/.q3a/baseq3/maps";
  struct Case {
    bool map_there, aas_there;
    const char* replacing;  // empty: nothing named
  } cases[] = {
      {false, false, ""},
      {true, false, " (replacing the map there)"},
      {false, true, " (replacing the bot file there)"},
      {true, true, " (replacing the ones there)"},
  };
  env.AddFolder(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replacing);
    for (const char* name : {"/m1.bsp", "/m1.aas"}) {
      if (env.FileExists(folder + name)) env.Remove(folder + name);
    }
    if (c.map_there) env.PutFile(folder + "/m1.bsp", "old map");
    if (c.aas_there) env.PutFile(folder + "/m1.aas", "old aas");
    env.PutFile("/work/m1.aas", "EAAS new");
    WriteMap("/work/m1.bsp");
    dialogs.questions.clear();
    dialogs.confirm_answers.push_back(true);
    EXPECT_EQ(Next(), FollowUpOutcome::kDone);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].contains(
        QString::fromStdString("bot file m1.aas into " + folder + c.replacing + " before")))
        << dialogs.questions[0].toStdString();
    EXPECT_EQ(env.GetFile(folder + "/m1.bsp"), env.GetFile("/work/m1.bsp"));
    EXPECT_EQ(env.GetFile(folder + "/m1.aas"), "EAAS new");
    launcher.starts.clear();
  }
}

TEST_F(UpdateFollowUpsTest, ARefusedCommandIsLoggedAsAnErrorWithoutAStart) {
  model.StartLog(true);
  Launch(model, launcher, GameCommand("/opt/quake3/ioquake3.x86_64", "baseq3", "m1"), false);
  EXPECT_THAT(launcher.starts, IsEmpty());
  ASSERT_EQ(model.log().lines.size(), 2u);
  EXPECT_EQ(model.log().lines[1], "  Result: ERROR (13)");
  Launch(model, launcher, GameCommand("/opt/quake3/ioquake3.x86_64", "baseq3", "m1"), true);
  EXPECT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(model.log().lines[3], ResultLogLine(kStartOk));
}

}  // namespace
}  // namespace tarvo
