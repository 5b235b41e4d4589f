#include "wizard/pending_action.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(FindPendingActionTest, FollowsTheStateTable) {
  struct Case {
    bool update_aas, aas_built, game_usable, game_started;
    PendingAction action;
  } cases[] = {
      {true, false, true, false, PendingAction::kRebuildAas},
      {true, false, false, true, PendingAction::kRebuildAas},
      {false, false, true, false, PendingAction::kStartGame},
      {true, true, true, false, PendingAction::kStartGame},
      {false, true, true, true, PendingAction::kNone},
      {true, true, true, true, PendingAction::kNone},
      {false, false, false, false, PendingAction::kNone},
      {true, true, false, false, PendingAction::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindPendingAction(c.update_aas, c.aas_built, c.game_usable, c.game_started), c.action)
        << c.update_aas << c.aas_built << c.game_usable << c.game_started;
  }
}

TEST(EndStep3TextTest, PutsTheMapAndTheModIn) {
  EXPECT_EQ(EndStep3Text(PendingAction::kRebuildAas, "m1", "Tarvo"),
            "Your map has been updated. Click Next to update the m1.aas file...");
  EXPECT_EQ(EndStep3Text(PendingAction::kStartGame, "m1", "Standard Q3"),
            "Your map has been updated. Click Next to run \"Standard Q3\"...");
  EXPECT_EQ(EndStep3Text(PendingAction::kNone, "m1", "Tarvo"),
            "Your map has been updated to include the new surface flags. Click Next...");
  // The map name goes in first: a placeholder inside it is replaced too.
  EXPECT_EQ(EndStep3Text(PendingAction::kRebuildAas, "%modname%", "x"),
            "Your map has been updated. Click Next to update the x.aas file...");
}

}  // namespace
}  // namespace tarvo
