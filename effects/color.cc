#include "effects/color.h"

namespace tarvo {
namespace {

std::int32_t Wrap(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

int Channel(Color color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

// from + (to - from) * step / steps in 32-bit arithmetic that wraps, the
// division truncating toward zero.
int BlendChannel(int from, int to, std::int32_t step, std::int32_t steps) {
  std::int32_t product = Wrap(std::int64_t{to - from} * step);
  // Divided in 64 bits, -2^31 / -1 wraps like every other result.
  std::int32_t quotient = Wrap(std::int64_t{product} / steps);
  return Wrap(std::int64_t{from} + quotient);
}

}  // namespace

Color PackRGB(int r, int g, int b) {
  auto byte = [](int v) { return static_cast<Color>(v) & 0xFF; };
  return byte(r) | byte(g) << 8 | byte(b) << 16;
}

Color BlendColor(Color from, Color to, std::int32_t step, std::int32_t steps) {
  if (steps == 0) return to;
  return PackRGB(BlendChannel(Channel(from, 0), Channel(to, 0), step, steps),
                 BlendChannel(Channel(from, 8), Channel(to, 8), step, steps),
                 BlendChannel(Channel(from, 16), Channel(to, 16), step, steps));
}

}  // namespace tarvo
