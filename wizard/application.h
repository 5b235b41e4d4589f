// What the wizard's programs set up on the application object before they
// open the window.
#ifndef TARVOSE_WIZARD_APPLICATION_H_
#define TARVOSE_WIZARD_APPLICATION_H_

namespace tarvo {

// The application's name is "Tarvo Surface Editor" (the task bar shows it)
// and its style Fusion, with the focus frame on whichever control has the
// focus (focus_frame_style.h). No display name is set: the desktop would append
// it to the title of every dialog ("Locate bspc.exe... — Tarvo Surface
// Editor"), and the titles are to show as given.
void SetUpApplication();

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_APPLICATION_H_
