#include "bsp/shader_record.h"

#include "common/text.h"

namespace tarvo {

ShaderRecord ShaderRecord::Decode(std::string_view bytes) {
  ShaderRecord r;
  r.name = std::string(bytes.substr(0, kShaderNameSize));
  r.surface_flags = LE4ToInt(bytes.substr(64, 4));
  r.contents = LE4ToInt(bytes.substr(68, 4));
  return r;
}

std::string ShaderKey(std::string_view name_bytes) {
  // Compilers leave stale bytes behind the terminating NUL; the game stops
  // reading at it, and so do we.
  std::size_t nul = name_bytes.find('\0');
  if (nul != std::string_view::npos) name_bytes = name_bytes.substr(0, nul);
  return TrimChars(name_bytes, std::string_view(" \0", 2));
}

}  // namespace tarvo
