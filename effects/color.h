// Colours as the desktop system's colour word: red in bits 0 to 7, green in
// bits 8 to 15, blue in bits 16 to 23.
#ifndef TARVOSE_EFFECTS_COLOR_H_
#define TARVOSE_EFFECTS_COLOR_H_

#include <cstdint>

namespace tarvo {

using Color = std::uint32_t;

inline constexpr Color kBlack = 0x000000;
inline constexpr Color kWhite = 0xFFFFFF;

// r + 256 g + 65536 b, each value taken modulo 256.
Color PackRGB(int r, int g, int b);

// The colour at `step` of a fade of `steps` steps from `from` to `to`: per
// channel from + (to - from) * step / steps, truncated toward zero and
// taken modulo 256. With `steps` 0 the result is `to`, all 32 bits of it.
Color BlendColor(Color from, Color to, std::int32_t step, std::int32_t steps);

}  // namespace tarvo

#endif  // TARVOSE_EFFECTS_COLOR_H_
