// Step 3, "Update": writing the materials into the map, then starting the
// map compiler to rebuild the map's .aas file and the game on the map, as
// the two toggles ask, one press of Next each, and back to Step 1.
#ifndef TARVOSE_WIZARD_UPDATE_PAGE_H_
#define TARVOSE_WIZARD_UPDATE_PAGE_H_

#include <cstdint>

#include "wizard/wizard_page.h"

class QComboBox;
class QPushButton;

namespace tarvo {

class SkinLabel;
class SpeedButton;

// What to do with a map that changed since it was processed.
enum class ChangedMapAnswer { kProcessAgain, kWriteAnyway, kCancel };

class UpdatePage : public WizardPage {
 public:
  UpdatePage(PageHost& host, WizardModel& model);

  // The first press writes the map; later ones carry out what is pending
  // (update_follow_ups.h).
  void Next() override;
  void Back() override { host_.ShowPage(Page::kEdit); }
  // Offers the game when there are mods, and picks the map's mod.
  void Opened() override;
  void ShowModel() override;
  std::vector<QWidget*> FocusOrder() const override;

 private:
  // Writes the map, off the window's thread; a map that another program
  // changed since it was processed is written only when the user says so.
  void WriteMap();
  // The write itself, the status line showing how far it has come and
  // when it waits for a map that another program holds.
  void WriteMapOffThread(bool check_unchanged);
  ChangedMapAnswer AskAboutChangedMap();
  // Lists the map as it is now and shows it on Step 2.
  void ProcessAgain();
  // The caption says what the next press of Next does.
  void ShowPendingAction();
  // Says when the map's .aas file beside it no longer matches (or will not
  // match) the map and the toggle to rebuild it is off.
  void ShowStaleAasNote();
  void CarryOutPendingAction();
  void ToggleRunGame();

  SkinLabel* hint_label_;
  SpeedButton* rebuild_aas_toggle_;
  SpeedButton* run_game_toggle_;
  QComboBox* mod_box_;
  SkinLabel* stale_aas_note_;
  SkinLabel* updated_caption_;
  // Shown while the write waits for a map that another program holds.
  SkinLabel* wait_note_;
  QPushButton* cancel_wait_button_;
  // The mods' generation the box shows.
  std::uint64_t shown_mods_ = 0;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_UPDATE_PAGE_H_
