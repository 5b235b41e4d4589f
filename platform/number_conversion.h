// The standard conversion of a text to a 32-bit integer.
#ifndef TARVOSE_PLATFORM_NUMBER_CONVERSION_H_
#define TARVOSE_PLATFORM_NUMBER_CONVERSION_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvo {

// Accepts the whole text only: leading blanks (code 32), then an optional
// "+" or "-" and decimal digits, or a "$" and hexadecimal digits of either
// case; nothing may follow the digits. Decimal values run from -2147483647
// to 2147483647; a hexadecimal value must fit 32 bits and its bits are taken
// as a signed value. Anything else gives no value.
std::optional<std::int32_t> StandardToInt(std::string_view text);

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_NUMBER_CONVERSION_H_
