// One line of a texture library: "texture = material".
#ifndef TARVOSE_LIBRARY_LIBRARY_LINE_H_
#define TARVOSE_LIBRARY_LIBRARY_LINE_H_

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "library/library_list.h"
#include "platform/text_compare.h"
#include "surface/surface_parms.h"

namespace tarvo {

// Tells the undefined material's name (a to z folded) from the others.
class UndefinedMaterial {
 public:
  explicit UndefinedMaterial(const SurfaceParms& parms)
      : defined_(!parms.MaterialList.empty()), name_(parms.DefaultMaterialName()) {}
  bool Is(std::string_view material) const { return defined_ && SameTextAscii(material, name_); }

 private:
  bool defined_;
  std::string name_;
};

// The parts of a line, inline: a library's lines are many and short.
namespace library_line {

// Where the first "//" of `text` starts; its size when it has none. Eight
// bytes are looked at in a few steps at once: texture names are full of
// single slashes, each of which would cost a search of its own.
inline std::size_t CommentStart(std::string_view text) {
  static_assert(std::endian::native == std::endian::little,
                "the first byte of a word is its lowest");
  constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const char* p = text.data();
  const std::size_t n = text.size();
  if (n < 8) {
    for (std::size_t i = 1; i < n; ++i) {
      if (p[i] == '/' && p[i - 1] == '/') return i - 1;
    }
    return n;
  }
  // The words from the start, then the last eight bytes (which may overlap
  // the word before: a pair there was found already).
  for (std::size_t i = 0;; i += 8) {
    if (i + 8 > n) i = n - 8;
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    const std::uint64_t x = word ^ ('/' * kEveryByte);
    // The high bit of each byte that is a slash (zero in x), and only of
    // those: no carry crosses a byte.
    const std::uint64_t slash = ~(((x & kLow7) + kLow7) | x | kLow7);
    if (slash != 0) {
      if (i > 0 && p[i - 1] == '/' && (slash & 0x80) != 0) return i - 1;
      const std::uint64_t pair = slash & (slash >> 8);  // a slash and the next
      if (pair != 0) return i + static_cast<std::size_t>(std::countr_zero(pair)) / 8;
    }
    if (i + 8 == n) return n;
  }
}

// TrimChars with the blank as the set: the text before its first "//",
// without blanks at either end.
inline std::string_view TrimBlanks(std::string_view text) {
  const char* p = text.data();
  std::size_t end = CommentStart(text);
  while (end > 0 && p[end - 1] == ' ') --end;
  std::size_t begin = 0;
  while (begin < end && p[begin] == ' ') ++begin;
  return text.substr(begin, end - begin);
}

}  // namespace library_line

// The entry that a line of a library sets: the text before its first "="
// and the text after it, each without blanks at either end and without a
// "//" comment. False for a line that sets none: one without "=", with
// nothing before or after it, or with blanks and comments on both sides.
// An empty value (only a comment after the "=") removes the entry. The
// views point into `line`.
inline bool ParseLibraryLine(std::string_view line, LibraryList::NameValue* entry) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos || eq == 0 || eq + 1 == line.size()) return false;
  entry->name = library_line::TrimBlanks(line.substr(0, eq));
  entry->value = library_line::TrimBlanks(line.substr(eq + 1));
  return !(entry->name.empty() && entry->value.empty());
}

}  // namespace tarvo

#endif  // TARVOSE_LIBRARY_LIBRARY_LINE_H_
