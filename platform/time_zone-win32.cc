#include "platform/time_zone.h"

namespace tarvo {

void SettleTimeZone() {}

}  // namespace tarvo
