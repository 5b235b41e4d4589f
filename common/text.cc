#include "common/text.h"

#include "platform/number_conversion.h"
#include "platform/text_compare.h"

namespace tarvo {

std::int32_t LE4ToInt(std::string_view bytes) {
  if (bytes.size() == 4) {  // the usual case, without the loop
    auto byte = [&](std::size_t i) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    return static_cast<std::int32_t>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
  }
  if (bytes.size() > 4) bytes = bytes.substr(bytes.size() - 4);
  std::uint32_t value = 0;
  // The last byte is the most significant; missing bytes in front are 0.
  std::size_t shift = 32 - 8 * bytes.size();
  for (unsigned char b : bytes) {
    value |= static_cast<std::uint32_t>(b) << shift;
    shift += 8;
  }
  return static_cast<std::int32_t>(value);
}

std::string IntToLE4(std::int32_t value) {
  std::uint32_t v = static_cast<std::uint32_t>(value);
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i)
    out[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

std::int32_t BaseToInt(std::string_view digits, std::uint8_t base) {
  static constexpr std::string_view kDigitAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::uint32_t sum = 0;
  std::uint32_t power = 1;
  for (std::size_t i = digits.size(); i-- > 0;) {
    std::size_t at = kDigitAlphabet.find(UpperAscii(digits[i]));
    std::uint32_t digit = at == std::string_view::npos ? 0xFFFFFFFFu  // -1
                                                       : static_cast<std::uint32_t>(at);
    sum += digit * power;
    power *= base;
  }
  return static_cast<std::int32_t>(sum);
}

std::int32_t StrToNum(std::string_view text) {
  if (text.empty()) return 0;
  if (text[0] == '$') return BaseToInt(UpperAscii(text.substr(1)), 16);
  if (auto value = StandardToInt(text)) return *value;
  // Not reached by the callers, which test IsNumber first: the value of the
  // digits before the first character that does not fit, without the sign.
  std::size_t i = text.find_first_not_of(" +-");
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
  }
  return static_cast<std::int32_t>(value);
}

bool IsNumber(std::string_view text, bool allow_hex) {
  if (text.empty()) return false;
  if (text[0] != '$') return StandardToInt(text).has_value();
  if (!allow_hex) return false;
  return text.size() > 1 && TrimChars(text.substr(1), "0123456789ABCDEF").empty();
}

std::string TrimChars(std::string_view text, std::string_view set) {
  return std::string(TrimCharsView(text, set));
}

std::string_view TrimCharsView(std::string_view text, std::string_view set) {
  std::size_t comment = text.find("//");
  if (comment != std::string_view::npos) text = text.substr(0, comment);
  std::size_t begin = 0, end = text.size();
  while (begin < end && set.find(text[begin]) != std::string_view::npos) ++begin;
  while (end > begin && set.find(text[end - 1]) != std::string_view::npos) --end;
  return text.substr(begin, end - begin);
}

std::string ReplaceAll(std::string_view text, std::string_view placeholder,
                       std::string_view value) {
  if (placeholder.empty()) return std::string(text);
  std::string out;
  std::size_t pos = 0;
  for (std::size_t at; (at = text.find(placeholder, pos)) != std::string_view::npos;) {
    out.append(text.substr(pos, at - pos));
    out.append(value);
    pos = at + placeholder.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::string StripColorCodes(std::string_view text) {
  // Each "^" goes with the character after it, whatever that is (a "^"
  // too), in one pass.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^') {
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace tarvo
