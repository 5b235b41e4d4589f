// Names that are handed to the game on its command line (a mod folder, a
// map) must stay one word of one command there: the engine joins its
// arguments into one console text and cuts it into commands at "+", ";"
// and line ends, and into words at double quotes.
#ifndef TARVOSE_GAME_CONSOLE_WORDS_H_
#define TARVOSE_GAME_CONSOLE_WORDS_H_

#include <string>
#include <string_view>

namespace tarvo {

// Empty when the game reads `word` as the one word it is; otherwise why
// not, for the user: the first character at fault ("+", ";", a double
// quote, a control character) and what the game makes of it.
std::string ConsoleWordProblem(std::string_view word);

}  // namespace tarvo

#endif  // TARVOSE_GAME_CONSOLE_WORDS_H_
