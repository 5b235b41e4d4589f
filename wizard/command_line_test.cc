#include "wizard/command_line.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(DebugRequestedTest, LooksAtTheFirstTwoArguments) {
  struct Case {
    std::vector<std::string> arguments;
    bool debug;
  } cases[] = {
      {{}, false},
      {{"/DEBUG"}, true},
      {{"/debug"}, true},
      {{"map.bsp", "/DeBuG"}, true},
      {{"a", "b", "/DEBUG"}, false},
      {{"-debug"}, false},
      {{"/DEBUG "}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DebugRequested(c.arguments), c.debug)
        << (c.arguments.empty() ? "" : c.arguments.back());
  }
}

}  // namespace
}  // namespace tarvo
