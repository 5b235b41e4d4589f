// Step 3, "Update": writing the materials into the map, then starting the
// map compiler to rebuild the map's .aas file and the game on the map, as
// the two toggles ask, one press of Next each, and back to Step 1.
#ifndef TARVOSE_WIZARD_UPDATE_PAGE_H_
#define TARVOSE_WIZARD_UPDATE_PAGE_H_

#include <cstdint>

#include "wizard/wizard_page.h"

class QComboBox;

namespace tarvo {

class SkinLabel;
class SpeedButton;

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
  void WriteMap();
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
  // The mods' generation the box shows.
  std::uint64_t shown_mods_ = 0;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_UPDATE_PAGE_H_
