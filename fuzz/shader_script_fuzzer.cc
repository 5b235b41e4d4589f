// Shader scripts of any content through ReadShaderScript and the index:
// only the last shader may be incomplete, a body needs its braces, "$"
// images are never taken, and every shader with a clean name is indexed.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "game/shader_script.h"
#include "game/texture_index.h"
#include "game/texture_name.h"
#include "testing/memory_env.h"

namespace tarvo {
namespace {

std::size_t Count(const std::string& text, char c) {
  std::size_t n = 0;
  for (char t : text) n += t == c;
  return n;
}

void FuzzOne(const std::string& text) {
  const std::vector<ShaderPictures> shaders = ReadShaderScript(text);
  std::size_t complete = 0;
  for (std::size_t i = 0; i < shaders.size(); ++i) {
    const ShaderPictures& s = shaders[i];
    FUZZ_CHECK(!s.name.empty());
    FUZZ_CHECK(s.complete || i + 1 == shaders.size());
    FUZZ_CHECK(s.stage_image.empty() || s.stage_image.front() != '$');
    complete += s.complete;
  }
  FUZZ_CHECK(shaders.size() <= Count(text, '{'));
  FUZZ_CHECK(complete <= Count(text, '}'));

  MemoryEnv env;
  env.AddFolder("/game/baseq3/scripts");
  env.PutFile("/game/baseq3/scripts/fuzz.shader", text);
  const TextureIndex index = BuildTextureIndex(env, {"/game/baseq3/"});
  for (const ShaderPictures& s : shaders) {
    const std::optional<std::string> clean = CleanTextureName(s.name);
    if (clean) FUZZ_CHECK(index.shaders.count(NameKey(*clean)) == 1);
  }
}

}  // namespace
}  // namespace tarvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvo::FuzzOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
