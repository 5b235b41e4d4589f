#include "wizard/shortened_path.h"

namespace tarvo {

std::string ShortenedPath(std::string_view path) {
  constexpr std::size_t kTail = 18;
  if (path.size() <= kTail) return std::string(path);
  std::string_view tail = path.substr(path.size() - kTail);
  std::size_t separator = tail.find_first_of("\\/");
  if (separator != std::string_view::npos) tail = tail.substr(separator);
  return std::string(path.substr(0, 3)) + "..." + std::string(tail);
}

}  // namespace tarvo
