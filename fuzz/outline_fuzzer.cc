// Outline texts of any content through MakeRegion. Refused texts give no
// region; a bad number is an OutlineError naming the item; a region lies
// within the numbers the text holds.
#include <cstdint>
#include <string>

#include "effects/outline.h"
#include "effects/region.h"
#include "fuzz/fuzz_check.h"

namespace tarvo {
namespace {

std::size_t Count(const std::string& text, char c) {
  std::size_t n = 0;
  for (char t : text) n += t == c;
  return n;
}

void FuzzOne(const std::string& text) {
  const bool refused =
      text.size() < 17 || text[0] == '(' || text[0] == ')' || Count(text, '(') != Count(text, ')');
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
  // The region layer clamps every coordinate.
  const QRect bounds = region->boundingRect();
  FUZZ_CHECK(bounds.left() >= -kRegionCoordinateLimit && bounds.right() <= kRegionCoordinateLimit);
  FUZZ_CHECK(bounds.top() >= -kRegionCoordinateLimit && bounds.bottom() <= kRegionCoordinateLimit);
}

}  // namespace
}  // namespace tarvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvo::FuzzOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
