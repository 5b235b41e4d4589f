#include "common/info_request.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(InfoRequestTest, TheFirstRequestWordDecides) {
  struct Case {
    std::vector<std::string> args;
    InfoRequest expected;
  } cases[] = {
      {{}, InfoRequest::kNone},
      {{"map.bsp", "/debug"}, InfoRequest::kNone},
      {{"--help"}, InfoRequest::kHelp},
      {{"-h"}, InfoRequest::kHelp},
      {{"--version"}, InfoRequest::kVersion},
      {{"map", "/pause", "--version", "-h"}, InfoRequest::kVersion},
      {{"-h", "--version"}, InfoRequest::kHelp},
      // Only the exact words: anything else stays a map or a switch.
      {{"--HELP", "-H", "--help=x", "-help", "--versions", "/help"}, InfoRequest::kNone},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(FindInfoRequest(c.args), c.expected) << joined;
  }
}

}  // namespace
}  // namespace tarvo
