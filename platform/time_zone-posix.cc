#include <stdlib.h>
#include <time.h>

#include "platform/time_zone.h"

namespace tarvo {

void SettleTimeZone() {
  if (getenv("TZ") == nullptr) setenv("TZ", ":/etc/localtime", 0);
  tzset();
}

}  // namespace tarvo
