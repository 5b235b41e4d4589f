// A walk through the wizard's pages that captures the screen at each one,
// for the documentation. It drives the window through its own buttons.
#ifndef TARVOSE_WIZARD_SCREENSHOT_TOUR_H_
#define TARVOSE_WIZARD_SCREENSHOT_TOUR_H_

#include <QString>

namespace tarvo {

class WizardWindow;

// Shows a plain backdrop behind the window (so its outline shows), then
// step by step: Step 1, the processed map, Step 2 with a row selected and
// with the material menu open, Step 3, the written map, and the Misc page.
// Each capture is a grab of the screen around the window, saved as a PNG
// in `folder`. The application quits after the last one.
void StartScreenshotTour(WizardWindow& form, const QString& folder);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_SCREENSHOT_TOUR_H_
