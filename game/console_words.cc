#include "game/console_words.h"

#include <cstdio>

namespace tarvo {

std::string ConsoleWordProblem(std::string_view word) {
  for (char c : word) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (c == '+') return "it holds \"+\", which starts a new console command";
    if (c == ';') return "it holds \";\", which ends a console command";
    if (c == '"') return "it holds a double quote, which the console takes as a quote";
    if (b < 32 || b == 127) {
      char code[8];
      std::snprintf(code, sizeof code, "%u", static_cast<unsigned>(b));
      return std::string("it holds the control character ") + code +
             ", which the console does not keep";
    }
  }
  return {};
}

}  // namespace tarvo
