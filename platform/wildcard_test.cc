#include "platform/wildcard.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(WildcardTest, Matches) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "noext", true},
      {"*.bsp", "q3dm1.bsp", true},
      {"*.bsp", "q3dm1.bsp.bak", false},
      {"q3dm?.bsp", "q3dm7.bsp", true},
      {"q3dm?.bsp", "q3dm17.bsp", false},
      {"*dm*", "q3dm17", true},
      {"*.pk3", "pak0.PK3", false},
      {"a*b*c", "aXbYbZc", true},
      {"exact", "exact", true},
      {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
  }
}

}  // namespace
}  // namespace tarvo
