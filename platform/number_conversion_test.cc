#include "platform/number_conversion.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(NumberConversionTest, AcceptsTheStandardSyntaxOnly) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"42", 42},
      {"   42", 42},
      {"+7", 7},
      {"-17", -17},
      {"2147483647", 2147483647},
      {"-2147483647", -2147483647},
      {"2147483648", std::nullopt},
      {"-2147483648", std::nullopt},
      {"$ff", 255},
      {"$FFFFFFFF", -1},
      {"$000000001", 1},
      {"$100000000", std::nullopt},
      {"-$10", std::nullopt},
      {"$", std::nullopt},
      {"12 ", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"0x10", std::nullopt},
      {"1e3", std::nullopt},
      {"\t1", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StandardToInt(c.text), c.value) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace tarvo
