// Text and number helpers shared by both programs.
//
// A text is a byte string in the Windows-1252 code page; every function is
// pure and none reports an error. "Upper-casing" here folds only a to z.
#ifndef TARVOSE_COMMON_TEXT_H_
#define TARVOSE_COMMON_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo {

// The little-endian value of the last four bytes (fewer bytes read as if
// zero bytes stood in front). The empty text gives 0.
std::int32_t LE4ToInt(std::string_view bytes);
// The four bytes of `value`, least significant first.
std::string IntToLE4(std::int32_t value);

// "$" followed by digits: BaseToInt of the upper-cased digits in base 16.
// Otherwise the standard conversion (0 for the empty text).
std::int32_t StrToNum(std::string_view text);
// Sum of digit value x base^k over the characters, k = 0 for the last, the
// digit value being the index in "0-9A-Z" (or -1); wraps modulo 2^32.
std::int32_t BaseToInt(std::string_view digits, std::uint8_t base);
// The standard conversion accepts the whole text; a text starting with "$"
// is a number only with `allow_hex`, and only when the rest, cut at "//",
// holds nothing but "0-9A-F" and at least one of them.
bool IsNumber(std::string_view text, bool allow_hex);

// Cuts the text at its first "//", then removes bytes of `set` from both
// ends.
std::string TrimChars(std::string_view text, std::string_view set);
// The same, as a part of `text`.
std::string_view TrimCharsView(std::string_view text, std::string_view set);
// Replaces every occurrence of `placeholder`, left to right, never scanning
// an inserted value again. An empty placeholder changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view placeholder, std::string_view value);
// Removes each "^" with the character after it, from the left.
std::string StripColorCodes(std::string_view text);

}  // namespace tarvo

#endif  // TARVOSE_COMMON_TEXT_H_
