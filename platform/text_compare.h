// The two comparisons without regard to case that the system uses.
//
// "Ascii" folds only the letters a to z. "Ansi" folds every letter of the
// Windows-1252 code page (a to z and the accented letters), as the
// name=value lists compare names.
#ifndef TARVOSE_PLATFORM_TEXT_COMPARE_H_
#define TARVOSE_PLATFORM_TEXT_COMPARE_H_

#include <string>
#include <string_view>

namespace tarvo {

char UpperAscii(char c);
std::string UpperAscii(std::string_view text);
bool SameTextAscii(std::string_view a, std::string_view b);

// The lower-case form of a Windows-1252 character.
unsigned char LowerAnsi(unsigned char c);
// The text with every letter in lower case: equal for texts that
// SameTextAnsi finds equal, so it can key a hash map.
std::string LowerAnsi(std::string_view text);
// Negative, zero or positive as `a` sorts before, equal to or after `b`,
// letters compared without regard to case.
int CompareTextAnsi(std::string_view a, std::string_view b);
bool SameTextAnsi(std::string_view a, std::string_view b);
// A hash of the lower-case form: equal for texts that SameTextAnsi finds
// equal, without making that form.
std::size_t HashTextAnsi(std::string_view text);

// Hash and equality for unordered containers keyed by texts in any case;
// they look up any string_view without making a string of it.
struct TextAnsiHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return HashTextAnsi(text); }
};
struct SameTextAnsiEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return SameTextAnsi(a, b); }
};

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_TEXT_COMPARE_H_
