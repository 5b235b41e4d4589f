// Step 1, "Import": choosing a map and processing it, which lists its
// solid textures with the materials their flags stand for.
#ifndef TARVOSE_WIZARD_IMPORT_PAGE_H_
#define TARVOSE_WIZARD_IMPORT_PAGE_H_

#include "wizard/wizard_page.h"

class QLineEdit;

namespace tarvo {

class SkinLabel;
class SpeedButton;

class ImportPage : public WizardPage {
 public:
  ImportPage(PageHost& host, WizardModel& model);

  // Step 2 once the map is processed; until then Process.
  void Next() override;
  void ShowModel() override;
  std::vector<QWidget*> FocusOrder() const override;

 private:
  // Both do nothing unless this page is shown.
  void ChooseMap();
  void Process();

  SkinLabel* map_label_;
  SkinLabel* processed_caption_;
  SpeedButton* browse_button_;
  SpeedButton* process_button_;
  QLineEdit* map_path_edit_;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_IMPORT_PAGE_H_
