#include "game/console_words.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(ConsoleWordProblemTest, NamesTheCharacterAndWhatTheConsoleMakesOfIt) {
  struct Case {
    std::string word;
    const char* problem;
  } cases[] = {
      {"q3dm17", ""},
      {"my map-2.final", ""},  // blanks are quoted by the engine
      {"", ""},
      {"a+b", "it holds \"+\", which starts a new console command"},
      {"m;quit", "it holds \";\", which ends a console command"},
      {"say\"hi", "it holds a double quote, which the console takes as a quote"},
      {"m\n", "it holds the control character 10, which the console does not keep"},
      {std::string("m\0x", 3), "it holds the control character 0, which the console does not keep"},
      {"m\x7f", "it holds the control character 127, which the console does not keep"},
      {"\xe9t\xe9", ""},  // accented letters of the code page
      {";a+b", "it holds \";\", which ends a console command"},  // the first one
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConsoleWordProblem(c.word), c.problem) << c.word;
  }
}

}  // namespace
}  // namespace tarvo
