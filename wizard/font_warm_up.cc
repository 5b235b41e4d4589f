#include "wizard/font_warm_up.h"

#include <future>

#ifdef TARVOSE_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace tarvo {

namespace {

// The one reading of the process, started and waited for on the main
// thread only.
std::future<void>& WarmUp() {
  static std::future<void> warm_up;
  return warm_up;
}

}  // namespace

void StartFontWarmUp() {
#ifdef TARVOSE_HAVE_FONTCONFIG
  std::future<void>& warm_up = WarmUp();
  if (warm_up.valid()) return;
  // FcInit loads the configuration that every later fontconfig call (Qt's
  // among them) uses; it is safe to call from any thread.
  warm_up = std::async(std::launch::async, [] { FcInit(); });
#endif
}

void WaitForFontWarmUp() {
  std::future<void>& warm_up = WarmUp();
  if (warm_up.valid()) warm_up.get();
}

}  // namespace tarvo
