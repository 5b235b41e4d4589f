#include "platform/time_zone.h"

#include <stdlib.h>
#include <time.h>

namespace tarvo {

void SettleTimeZone() {
  if (getenv("TZ") == nullptr) setenv("TZ", ":/etc/localtime", 0);
  tzset();
}

}  // namespace tarvo
