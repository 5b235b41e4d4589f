#include "wizard/wizard_page.h"

#include "wizard/make_controls.h"

namespace tarvo {

WizardPage::WizardPage(PageHost& host, WizardModel& model, const char* page_name,
                       const char* background_name)
    : host_(host), model_(model) {
  setObjectName(page_name);
  background_ = MakePageBackground(this, background_name);
}

void WizardPage::ShowToggle(SpeedButton* toggle, bool on) const {
  toggle->ShowToggle(on, host_.ToggleGlyph(on));
}

}  // namespace tarvo
