#include "platform/text_compare.h"

#include <cstdint>

namespace tarvo {

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

namespace {

constexpr unsigned char FoldAnsi(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  // Windows-1252: À..Þ pair with à..þ, except × (0xD7) which is no letter.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A: return 0x9A;  // Š
    case 0x8C: return 0x9C;  // Œ
    case 0x8E: return 0x9E;  // Ž
    case 0x9F: return 0xFF;  // Ÿ
    default: return c;
  }
}

// FoldAnsi of every byte, looked up: names are folded on every comparison
// and every hash.
struct LowerTable {
  unsigned char of[256];
  constexpr LowerTable() : of() {
    for (int c = 0; c < 256; ++c) of[c] = FoldAnsi(static_cast<unsigned char>(c));
  }
};
constexpr LowerTable kLower;

}  // namespace

unsigned char LowerAnsi(unsigned char c) { return kLower.of[c]; }

std::string LowerAnsi(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(LowerAnsi(static_cast<unsigned char>(c)));
  return out;
}

int CompareTextAnsi(std::string_view a, std::string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    int ca = kLower.of[static_cast<unsigned char>(a[i])];
    int cb = kLower.of[static_cast<unsigned char>(b[i])];
    if (ca != cb) return ca - cb;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool SameTextAnsi(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareTextAnsi(a, b) == 0;
}

std::size_t HashTextAnsi(std::string_view text) {
  // 64-bit FNV-1a over the folded bytes.
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) {
    hash ^= kLower.of[static_cast<unsigned char>(c)];
    hash *= 1099511628211ull;
  }
  return static_cast<std::size_t>(hash);
}

}  // namespace tarvo
