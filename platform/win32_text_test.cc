#include "platform/win32_text.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

struct TextCase {
  const char* what;
  std::string bytes;
  std::u16string wide;
};

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

TEST(WideFromTextTest, DecodesUtf8AndReadsOtherBytesAsWindows1252) {
  const TextCase cases[] = {
      {"ASCII", "maps\\m1.bsp", u"maps\\m1.bsp"},
      {"two-byte UTF-8", "caf\xC3\xA9", u"caf\u00E9"},
      {"three-byte UTF-8",
       "\xE2\x82\xAC"
       "5",
       u"\u20AC"
       "5"},
      {"four-byte UTF-8", "\xF0\x9F\x97\xBA", u"\U0001F5FA"},
      {"a lone 1252 letter", "caf\xE9", u"caf\u00E9"},
      {"1252 euro sign", "\x80", u"\u20AC"},
      {"unassigned 1252 byte", "\x81", u"\u0081"},
      {"cut-off sequence", "a\xC3", u"a\u00C3"},
      {"overlong form", "\xC0\xAF", u"\u00C0\u00AF"},
      {"encoded surrogate", "\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},
      {"zero byte", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(WideFromText(c.bytes), Wide(c.wide)) << c.what;
  }
}

TEST(Utf8FromWideTest, EncodesEveryPlaneAndReplacesLoneSurrogates) {
  const TextCase cases[] = {
      {"ASCII", "C:\\maps", u"C:\\maps"},
      {"Latin letter", "caf\xC3\xA9", u"caf\u00E9"},
      {"euro sign", "\xE2\x82\xAC", u"\u20AC"},
      {"surrogate pair", "\xF0\x9F\x97\xBA", u"\U0001F5FA"},
      {"lone high surrogate", "\xEF\xBF\xBDx", std::u16string{0xD83D, u'x'}},
      {"lone low surrogate", "\xEF\xBF\xBD", std::u16string{0xDDFA}},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(Utf8FromWide(Wide(c.wide)), c.bytes) << c.what;
  }
}

TEST(Utf8FromWideTest, RoundTripsThroughWideFromText) {
  const std::string text =
      "D:\\Karten\\\xC3\xBC"
      "ber \xE2\x82\xAC \xF0\x9F\x97\xBA.bsp";
  EXPECT_EQ(Utf8FromWide(WideFromText(text)), text);
}

TEST(LongPathFormTest, PrefixesDriveAndSharePathsAndLeavesTheRest) {
  const struct {
    const wchar_t* full;
    const wchar_t* form;
  } cases[] = {
      {LR"(C:\maps\m1.bsp)", LR"(\\?\C:\maps\m1.bsp)"},
      {LR"(z:/maps/m1.bsp)", LR"(\\?\z:\maps\m1.bsp)"},
      {LR"(\\server\share\m1.bsp)", LR"(\\?\UNC\server\share\m1.bsp)"},
      {LR"(//server/share/m1.bsp)", LR"(\\?\UNC\server\share\m1.bsp)"},
      // Device forms already: as they are.
      {LR"(\\?\C:\maps\m1.bsp)", LR"(\\?\C:\maps\m1.bsp)"},
      {LR"(\\?\UNC\server\share\m1.bsp)", LR"(\\?\UNC\server\share\m1.bsp)"},
      {LR"(\\.\pipe\x)", LR"(\\.\pipe\x)"},
      // Not full: left to the system.
      {LR"(maps\m1.bsp)", LR"(maps\m1.bsp)"},
      {LR"(C:m1.bsp)", LR"(C:m1.bsp)"},
      {LR"(\maps\m1.bsp)", LR"(\maps\m1.bsp)"},
      {LR"(1:\m1.bsp)", LR"(1:\m1.bsp)"},
      {L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LongPathForm(c.full), c.form) << Utf8FromWide(c.full);
  }
}

}  // namespace
}  // namespace tarvo
