// A small text language for window outlines: shapes (ELLIPSE, RECTANGLE,
// ROUNDRECT, POLYGON) chained by the operators AND, OR, DIFF and XOR, as in
//   "Rectangle(0,0,100,100) DIFF Ellipse(10,10,50,50)".
#ifndef TARVOSE_EFFECTS_OUTLINE_H_
#define TARVOSE_EFFECTS_OUTLINE_H_

#include <QRegion>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvo {

// The outline of the wizard's window: a polygon of 30 points inside its
// 520 x 290 background picture.
inline constexpr char WindowOutline[] =
    "Polygon(0, 26, 13, 0, 109, 0, 113, 6, 115, 0, 210, 0, 213, 6, 216, 0, "
    "312, 0, 315, 6, 318, 0, 407, 0, 421, 28, 456, 28, 460, 24, 500, 24, "
    "520, 45, 520, 100, 516, 104, 516, 220, 520, 224, 520, 275, 505, 290, "
    "272, 290, 268, 286, 94, 286, 90, 290, 32, 290, 0, 258, 0, 28, "
    "Alternate)";

// An item of a shape that is not a number; what() says
// "'<item>' is not a valid integer value".
class OutlineError : public std::runtime_error {
 public:
  explicit OutlineError(std::string item);
  const std::string& item() const { return item_; }

 private:
  std::string item_;
};

// The region an outline text describes. No region when the text is
// refused (shorter than 17 characters, starting with "(" or ")", or with
// unequal numbers of "(" and ")") or names no known shape. Unknown shapes
// are skipped; a POLYGON uses at most its first 32 points, and one without
// points is skipped too. Throws OutlineError for an item that is not a
// number.
std::optional<QRegion> MakeRegion(std::string_view description);

// Occurrences of `part` in `text`, each cut out before the next search from
// the left. An empty `part` occurs 0 times.
std::size_t CountOf(std::string_view part, std::string_view text);

// `text` without its space characters (other white space stays).
std::string RemoveSpaces(std::string_view text);

}  // namespace tarvo

#endif  // TARVOSE_EFFECTS_OUTLINE_H_
