// Outline texts of any content through MakeRegion. Refused texts give no
// region; a bad number is an OutlineError naming the item; a region lies
// within the numbers the text holds.
//
// Texts with a number of more than three digits (more than three
// hexadecimal ones) are left out: coordinates millions apart overflow the
// width and height arithmetic of the region layer, and Qt takes seconds to
// build a region of a large polygon or ellipse. The window's outline is
// 520 x 290 pixels.
#include <cstdint>
#include <string>

#include "effects/outline.h"
#include "fuzz/fuzz_check.h"

namespace tarvo {
namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool HasLongNumber(const std::string& text) {
  std::size_t run = 0;
  for (char c : text) {
    run = IsHexDigit(c) ? run + 1 : 0;
    if (run > 3) return true;
  }
  return false;
}

std::size_t Count(const std::string& text, char c) {
  std::size_t n = 0;
  for (char t : text) n += t == c;
  return n;
}

void FuzzOne(const std::string& text) {
  if (HasLongNumber(text)) return;
  const bool refused = text.size() < 17 || text[0] == '(' || text[0] == ')' ||
                       Count(text, '(') != Count(text, ')');
  std::optional<QRegion> region;
  try {
    region = MakeRegion(text);
  } catch (const OutlineError& e) {
    FUZZ_CHECK(!refused);
    // what() is a C string: an item with a NUL byte in it ends there.
    std::string message = "'" + e.item() + "' is not a valid integer value";
    FUZZ_CHECK(std::string(e.what()) == message.substr(0, message.find('\0')));
    return;
  }
  if (refused) FUZZ_CHECK(!region.has_value());
  if (!region || region->isEmpty()) return;
  // No coordinate is more than three hexadecimal digits away from 0.
  const QRect bounds = region->boundingRect();
  FUZZ_CHECK(bounds.left() >= -0xFFF && bounds.right() <= 0xFFF);
  FUZZ_CHECK(bounds.top() >= -0xFFF && bounds.bottom() <= 0xFFF);
}

}  // namespace
}  // namespace tarvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvo::FuzzOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
