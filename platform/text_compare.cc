#include "platform/text_compare.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace tarvo {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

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
    case 0x8A:
      return 0x9A;  // Š
    case 0x8C:
      return 0x9C;  // Œ
    case 0x8E:
      return 0x9E;  // Ž
    case 0x9F:
      return 0xFF;  // Ÿ
    default:
      return c;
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

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The folded form of the eight bytes at `p`. A word of ASCII bytes only
// (most texture names) is folded in a few steps at once: its bytes from A
// to Z, and no others, get 0x20 added. Any other word takes the table,
// byte by byte.
std::uint64_t FoldedWord(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  if ((word & kHighBits) == 0) {
    // Adding to bytes below 0x80 carries into no other byte: the high bit
    // of each sum tells whether the byte is at least 'A', or above 'Z'.
    const std::uint64_t from_a = (word + (0x80 - 'A') * kEveryByte) & kHighBits;
    const std::uint64_t above_z = (word + (0x7F - 'Z') * kEveryByte) & kHighBits;
    return word | ((from_a & ~above_z) >> 2);
  }
  std::uint64_t folded = 0;
  for (int k = 0; k < 8; ++k) folded |= std::uint64_t{kLower.of[p[k]]} << (8 * k);
  return folded;
}

}  // namespace

unsigned char LowerAnsi(unsigned char c) { return kLower.of[c]; }

std::string LowerAnsi(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(LowerAnsi(static_cast<unsigned char>(c)));
  return out;
}

int CompareTextAnsi(std::string_view a, std::string_view b) {
  const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
  const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  std::size_t i = 0;
  // Eight bytes at a time: texts that sort next to each other share long
  // beginnings ("textures/base_wall/..."), equal bytes need no folding.
  for (; i + 8 <= n; i += 8) {
    std::uint64_t wa, wb;
    std::memcpy(&wa, pa + i, 8);
    std::memcpy(&wb, pb + i, 8);
    if (wa == wb) continue;
    const std::uint64_t fa = FoldedWord(pa + i), fb = FoldedWord(pb + i);
    if (fa == fb) continue;
    const int shift = std::countr_zero(fa ^ fb) & ~7;  // the first byte that differs
    return static_cast<int>((fa >> shift) & 0xFF) - static_cast<int>((fb >> shift) & 0xFF);
  }
  for (; i < n; ++i) {
    int ca = kLower.of[pa[i]];
    int cb = kLower.of[pb[i]];
    if (ca != cb) return ca - cb;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool SameTextAnsi(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareTextAnsi(a, b) == 0;
}

std::size_t HashTextAnsi(std::string_view text) {
  // Eight folded bytes at a time, each word mixed in by a multiply: a few
  // steps for a texture name where a byte at a time takes dozens. The
  // length starts it, so that texts differing in trailing zero bytes differ.
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  std::uint64_t hash = 0x9E3779B97F4A7C15ull * (static_cast<std::uint64_t>(n) + 1);
  auto mix = [&hash](std::uint64_t word) {
    hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 31;
  };
  const unsigned char* const begin = p;
  for (; n >= 8; p += 8, n -= 8) mix(FoldedWord(p));
  if (n > 0 && p - begin >= 8) {
    // The last eight bytes, some of them hashed already: texts of one
    // length take the same bytes.
    mix(FoldedWord(p + n - 8));
  } else if (n > 0) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < n; ++k) word |= std::uint64_t{kLower.of[p[k]]} << (8 * k);
    mix(word);
  }
  // Every bit of the result depends on every byte: tables take the low
  // bits for their slots.
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDull;
  hash ^= hash >> 33;
  return static_cast<std::size_t>(hash);
}

}  // namespace tarvo
