#include "platform/win32_text.h"

#include <cstdint>

namespace tarvo {
namespace {

// Windows-1252 from 0x80 to 0x9F; the five unassigned bytes keep their own
// value, as Windows' own conversion does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t FromCp1252(unsigned char c) {
  return c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : char16_t{c};
}

// The character of the UTF-8 sequence at text[i], and its length; length 0
// when no valid sequence (shortest form, no surrogate, at most U+10FFFF)
// starts there.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t* out) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  std::size_t length;
  char32_t value;
  if (lead < 0x80) {
    *out = lead;
    return 1;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    value = (value << 6) | (c & 0x3F);
  }
  constexpr char32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kShortest[length] || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) {
    return 0;
  }
  *out = value;
  return length;
}

}  // namespace

std::wstring WideFromText(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c;
    std::size_t length = DecodeUtf8(text, i, &c);
    if (length == 0) {
      wide.push_back(static_cast<wchar_t>(FromCp1252(static_cast<unsigned char>(text[i]))));
      ++i;
      continue;
    }
    i += length;
    if (c < 0x10000) {
      wide.push_back(static_cast<wchar_t>(c));
    } else {
      c -= 0x10000;
      wide.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
    }
  }
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = static_cast<char16_t>(text[i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() &&
        static_cast<char16_t>(text[i + 1]) >= 0xDC00 &&
        static_cast<char16_t>(text[i + 1]) < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(text[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::wstring LongPathForm(std::wstring_view full_path) {
  auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  const bool drive = full_path.size() >= 3 && full_path[1] == L':' && separator(full_path[2]) &&
                     ((full_path[0] >= L'A' && full_path[0] <= L'Z') ||
                      (full_path[0] >= L'a' && full_path[0] <= L'z'));
  const bool share = full_path.size() >= 3 && separator(full_path[0]) && separator(full_path[1]) &&
                     full_path[2] != L'?' && full_path[2] != L'.' && !separator(full_path[2]);
  // The form takes backslashes only: no "/" is read as a separator there.
  std::wstring path(full_path);
  if (!drive && !share) return path;
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return drive ? L"\\\\?\\" + path : L"\\\\?\\UNC\\" + path.substr(2);
}

}  // namespace tarvo
