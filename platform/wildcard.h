// File-name patterns with "*" and "?".
#ifndef TARVOSE_PLATFORM_WILDCARD_H_
#define TARVOSE_PLATFORM_WILDCARD_H_

#include <string_view>

namespace tarvo {

// True when `name` matches `pattern`: "*" stands for any run of characters,
// "?" for exactly one, every other character for itself (case matters, as
// file names on this system). "*.*" matches every name, also one without a
// dot, as the file search of the desktop systems does.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

bool HasWildcard(std::string_view text);

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_WILDCARD_H_
