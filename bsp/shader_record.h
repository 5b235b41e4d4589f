// The 72-byte record of the textures lump.
#ifndef TARVOSE_BSP_SHADER_RECORD_H_
#define TARVOSE_BSP_SHADER_RECORD_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo {

constexpr std::size_t kShaderNameSize = 64;
constexpr std::size_t kShaderRecordSize = 72;
constexpr std::int32_t kContentsSolid = 1;

struct ShaderRecord {
  std::string name;  // the 64 name bytes exactly as stored
  std::int32_t surface_flags = 0;
  std::int32_t contents = 0;

  // `bytes` holds at least kShaderRecordSize bytes.
  static ShaderRecord Decode(std::string_view bytes);
};

// The name the game reads: the bytes up to the first NUL, cut at "//",
// with spaces and NULs removed from both ends.
std::string ShaderKey(std::string_view name_bytes);

}  // namespace tarvo

#endif  // TARVOSE_BSP_SHADER_RECORD_H_
