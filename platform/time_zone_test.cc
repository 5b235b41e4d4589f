#include "platform/time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "testing/scoped_variable.h"

namespace tarvo {
namespace {

std::tm LocalTime(std::time_t t) {
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

TEST(SettleTimeZoneTest, AnUnsetZoneBecomesTheSystemsOwnAndASetOneStays) {
  const std::time_t moments[] = {0, 1700000000, 1720000000};
  {
    testing::ScopedVariable unset("TZ", std::nullopt);
    tzset();
    std::tm before[3];
    for (int i = 0; i < 3; ++i) before[i] = LocalTime(moments[i]);
    SettleTimeZone();
    ASSERT_NE(std::getenv("TZ"), nullptr);
    EXPECT_STREQ(std::getenv("TZ"), ":/etc/localtime");
    for (int i = 0; i < 3; ++i) {  // the same zone as before
      const std::tm after = LocalTime(moments[i]);
      EXPECT_EQ(after.tm_hour, before[i].tm_hour) << moments[i];
      EXPECT_EQ(after.tm_gmtoff, before[i].tm_gmtoff) << moments[i];
    }
  }
  {
    testing::ScopedVariable set("TZ", "Asia/Kolkata");
    SettleTimeZone();
    EXPECT_STREQ(std::getenv("TZ"), "Asia/Kolkata");
  }
  tzset();
}

}  // namespace
}  // namespace tarvo
