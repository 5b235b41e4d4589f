// The system's font configuration, read on a thread of its own while the
// program starts up.
//
// Where Qt finds its fonts through fontconfig, the first font that any
// control measures or paints waits for fontconfig to read its
// configuration files and font caches: the longest single step before the
// window's first frame. Read ahead, it is ready by the time the first
// control needs it. Elsewhere both calls do nothing.
#ifndef TARVOSE_WIZARD_FONT_WARM_UP_H_
#define TARVOSE_WIZARD_FONT_WARM_UP_H_

namespace tarvo {

// Starts reading the font configuration (once per process); call it from
// the main thread before the window is made.
void StartFontWarmUp();
// Waits until that reading has ended; at once when it never started. The
// first font used before then would read the configuration a second time.
void WaitForFontWarmUp();

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_FONT_WARM_UP_H_
