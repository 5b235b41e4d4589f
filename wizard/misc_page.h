// The Misc page: where the game and the map compiler are, the fade and
// library switches, the version and the two links.
#ifndef TARVOSE_WIZARD_MISC_PAGE_H_
#define TARVOSE_WIZARD_MISC_PAGE_H_

#include <string>

#include "wizard/wizard_page.h"

class QFrame;
class QLineEdit;

namespace tarvo {

class SkinLabel;
class SpeedButton;

class MiscPage : public WizardPage {
 public:
  MiscPage(PageHost& host, WizardModel& model);

  // Back to Step 3 while a start is pending after the write, else Step 1.
  void Back() override;
  // The fade switch can be used only on a screen of more than 15 bits.
  void Opened() override;
  void ShowModel() override;
  std::vector<QWidget*> FocusOrder() const override;

 private:
  // Chooses the map compiler; does nothing unless this page is shown.
  void LocateCompiler();
  // A toggle of `setting`, its glyph right of its caption.
  SpeedButton* MakeSwitch(const char* name, const char* caption, const QRect& place,
                          bool WizardSettings::*setting);
  // Chooses and checks the game, and reads its mods; does nothing unless
  // this page is shown.
  void LocateGame();

  SkinLabel* project_link_;
  SkinLabel* beta_label_;
  SkinLabel* version_label_;
  SkinLabel* credit_link_;
  QFrame* separator_;
  SkinLabel* visual_heading_;
  SpeedButton* fade_toggle_;
  SkinLabel* library_heading_;
  SpeedButton* save_undefined_toggle_;
  SpeedButton* load_undefined_toggle_;
  SkinLabel* game_label_;
  QLineEdit* game_path_edit_;
  SpeedButton* game_browse_button_;
  // What the game program in use was found to be, or what the last one
  // chosen lacks.
  SkinLabel* game_found_label_;
  SkinLabel* compiler_label_;
  QLineEdit* compiler_path_edit_;
  SpeedButton* compiler_browse_button_;
  // Why the last game program chosen was refused; empty once one is taken.
  std::string rejected_game_;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_MISC_PAGE_H_
