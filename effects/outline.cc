#include "effects/outline.h"

#include <QPolygon>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "effects/region.h"
#include "platform/number_conversion.h"
#include "platform/text_compare.h"

namespace tarvo {
namespace {

// Shorter texts cannot hold a shape worth having.
constexpr std::size_t kMinDescriptionLength = 17;
// A POLYGON uses its first 32 points; numbers after the 64th are still
// checked but left out of the shape.
constexpr std::size_t kMaxPolygonPoints = 32;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::int32_t ToInt(const std::string& item) {
  std::optional<std::int32_t> value = StandardToInt(item);
  if (!value) throw OutlineError(item);
  return *value;
}

// Cuts the text before the next `delimiter` off the front of `rest`,
// together with the delimiter; without one, all of `rest`.
std::string TakeItem(std::string& rest, char delimiter) {
  std::size_t end = rest.find(delimiter);
  std::string item = rest.substr(0, end);
  rest.erase(0, end == std::string::npos ? end : end + 1);
  return item;
}

// `count` numbers: all but the last end at ",", the last at ")".
std::vector<std::int32_t> TakeNumbers(std::string& rest, int count) {
  std::vector<std::int32_t> numbers;
  for (int i = 0; i < count; ++i) {
    numbers.push_back(ToInt(TakeItem(rest, i + 1 < count ? ',' : ')')));
  }
  return numbers;
}

// The numbers up to the next ")" in pairs, then the fill word. No region
// for a polygon without points.
std::optional<QRegion> TakePolygon(std::string& rest) {
  std::size_t close = std::min(rest.find(')'), rest.size());
  auto commas = std::count(rest.begin(), rest.begin() + close, ',');
  std::vector<std::int32_t> numbers;
  for (decltype(commas) i = 0; i < commas; ++i) {
    numbers.push_back(ToInt(TakeItem(rest, ',')));
  }
  std::string fill = UpperAscii(RemoveSpaces(TakeItem(rest, ')')));

  std::size_t count = std::min(numbers.size() / 2, kMaxPolygonPoints);
  if (count == 0) return std::nullopt;
  QPolygon points;
  for (std::size_t i = 0; i < count; ++i) {
    points << QPoint(numbers[2 * i], numbers[2 * i + 1]);
  }
  return PolygonRegion(points, fill == "ALTERNATE" ? FillRule::kAlternate : FillRule::kWinding);
}

// Reads the items of the shape `name` (upper-cased) from `rest`, which
// starts after its "(", and makes its region. Anything that is no shape
// is skipped up to its ")" and gives no region.
std::optional<QRegion> TakeShape(const std::string& name, std::string& rest) {
  if (name == "ELLIPSE") {
    auto n = TakeNumbers(rest, 4);
    return EllipticRegion(n[0], n[1], n[2], n[3]);
  }
  if (name == "RECTANGLE") {
    auto n = TakeNumbers(rest, 4);
    return RectRegion(n[0], n[1], n[2], n[3]);
  }
  if (name == "ROUNDRECT") {
    auto n = TakeNumbers(rest, 6);
    return RoundRectRegion(n[0], n[1], n[2], n[3], n[4], n[5]);
  }
  if (name == "POLYGON") return TakePolygon(rest);
  TakeItem(rest, ')');
  return std::nullopt;
}

// `text` is upper-cased and without spaces; anything unknown unites.
CombineMode OperatorOf(std::string_view text) {
  if (text == "AND") return CombineMode::kAnd;
  if (text == "DIFF") return CombineMode::kDiff;
  if (text == "XOR") return CombineMode::kXor;
  return CombineMode::kOr;
}

bool Accepted(std::string_view description) {
  return description.size() >= kMinDescriptionLength && description[0] != '(' &&
         description[0] != ')' && CountOf("(", description) == CountOf(")", description);
}

}  // namespace

OutlineError::OutlineError(std::string item)
    : std::runtime_error("'" + item + "' is not a valid integer value"), item_(std::move(item)) {}

std::optional<QRegion> MakeRegion(std::string_view description) {
  if (!Accepted(description)) return std::nullopt;

  std::string rest(description);
  int taken = 0;
  std::optional<QRegion> result;
  for (std::size_t open; (open = rest.find('(')) != std::string::npos;) {
    std::size_t name_start = open;
    while (name_start > 0 && IsLetter(rest[name_start - 1])) --name_start;
    std::string name = UpperAscii(rest.substr(name_start, open - name_start));
    // The operator stands before the name, one separator between them.
    CombineMode mode = CombineMode::kOr;
    if (taken >= 1 && name_start > 0) {
      mode = OperatorOf(UpperAscii(RemoveSpaces(rest.substr(0, name_start - 1))));
    }
    rest.erase(0, open + 1);

    std::optional<QRegion> shape = TakeShape(name, rest);
    if (!shape) continue;
    result = taken == 0 ? *std::move(shape) : CombineRegions(*result, *shape, mode);
    ++taken;
  }
  return result;
}

std::size_t CountOf(std::string_view part, std::string_view text) {
  if (part.empty()) return 0;
  std::string rest(text);
  std::size_t count = 0;
  for (std::size_t at; (at = rest.find(part)) != std::string::npos; ++count) {
    rest.erase(at, part.size());
  }
  return count;
}

std::string RemoveSpaces(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c != ' ') result.push_back(c);
  }
  return result;
}

}  // namespace tarvo
