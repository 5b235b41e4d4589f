// Texts of any content through IsNumber, StrToNum and BaseToInt, against a
// plain model of the number rules written here:
//   - a text not starting with "$": leading blanks (code 32), then either
//     an optional sign and decimal digits (-2147483647 to 2147483647, as
//     many leading zeros as wanted), or "$" and hexadecimal digits of
//     either case whose value fits 32 bits; nothing after the digits;
//   - a text starting with "$" (only when hexadecimal is allowed): the rest
//     cut at "//" holds upper-case hexadecimal digits only, and the text is
//     more than the "$"; its value is the rest upper-cased, each character
//     worth its place in 0-9A-Z (others -1), in base 16 modulo 2^32.
// Also the 4-byte little-endian codec, both ways.
#include <cstdint>
#include <optional>
#include <string>

#include "common/text.h"
#include "fuzz/fuzz_check.h"

namespace tarvo {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of a text of the first kind, or none.
std::optional<std::int32_t> Standard(const std::string& text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return std::nullopt;
  if (text[i] == '$') {
    std::string digits = text.substr(i + 1);
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
      if (HexValue(c) < 0) return std::nullopt;
      value = value * 16 + static_cast<std::uint64_t>(HexValue(c));
      if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }
  bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  std::string digits = text.substr(i);
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 2147483647) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

bool DollarForm(const std::string& text) {
  if (text.size() < 2) return false;
  std::string rest = text.substr(1);
  rest = rest.substr(0, rest.find("//"));
  for (char c : rest) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

std::int32_t Base(const std::string& digits, std::uint32_t base) {
  std::uint32_t sum = 0, power = 1;
  for (std::size_t i = digits.size(); i-- > 0;) {
    char c = digits[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::uint32_t digit = c >= '0' && c <= '9'   ? static_cast<std::uint32_t>(c - '0')
                          : c >= 'A' && c <= 'Z' ? static_cast<std::uint32_t>(c - 'A' + 10)
                                                 : 0xFFFFFFFFu;
    sum += digit * power;
    power *= base;
  }
  return static_cast<std::int32_t>(sum);
}

void FuzzOne(const std::string& text) {
  const bool dollar = !text.empty() && text[0] == '$';
  const std::optional<std::int32_t> standard = dollar ? std::nullopt : Standard(text);
  FUZZ_CHECK(IsNumber(text, false) == (!dollar && standard.has_value()));
  const bool number = dollar ? DollarForm(text) : standard.has_value();
  FUZZ_CHECK(IsNumber(text, true) == number);
  if (text.empty()) FUZZ_CHECK(StrToNum(text) == 0);
  if (number) {
    FUZZ_CHECK(StrToNum(text) == (dollar ? Base(text.substr(1), 16) : *standard));
  }
  FUZZ_CHECK(BaseToInt(text, 16) == Base(text, 16));
  FUZZ_CHECK(BaseToInt(text, 10) == Base(text, 10));

  // The last four bytes, little-endian; fewer read as if zeros stood first.
  std::string last = text.size() > 4 ? text.substr(text.size() - 4) : text;
  std::uint32_t le = 0;
  for (std::size_t i = 0; i < last.size(); ++i) {
    le |= static_cast<std::uint32_t>(static_cast<unsigned char>(last[i]))
          << (8 * (4 - last.size() + i));
  }
  FUZZ_CHECK(LE4ToInt(text) == static_cast<std::int32_t>(le));
  FUZZ_CHECK(LE4ToInt(IntToLE4(static_cast<std::int32_t>(le))) == static_cast<std::int32_t>(le));
  FUZZ_CHECK(IntToLE4(static_cast<std::int32_t>(le)).size() == 4);
}

}  // namespace
}  // namespace tarvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvo::FuzzOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
