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

TEST(InfoTextTest, HelpAndVersionBeforeAnyWindow) {
  struct Case {
    std::vector<std::string> arguments;
    std::string begins;  // empty: no text, the window opens
  } cases[] = {
      {{"--help"}, "Usage: tarvose2 [map.bsp] [/DEBUG]\n"},
      {{"map.bsp", "-h"}, "Usage: tarvose2 [map.bsp] [/DEBUG]\n"},
      {{"--version"}, std::string("tarvose2 (Tarvo Surface Editor) ") + TARVOSE_VERSION + "\n"},
      {{}, ""},
      {{"map.bsp", "/DEBUG"}, ""},
  };
  for (const Case& c : cases) {
    std::optional<std::string> text = InfoText(c.arguments);
    if (c.begins.empty()) {
      EXPECT_FALSE(text.has_value()) << *text;
    } else {
      ASSERT_TRUE(text.has_value()) << c.begins;
      EXPECT_EQ(text->substr(0, c.begins.size()), c.begins);
    }
  }
}

}  // namespace
}  // namespace tarvo
