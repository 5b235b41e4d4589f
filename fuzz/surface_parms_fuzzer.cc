// Definitions files of any content through the ini reader and
// LoadSurfaceParms, then the mapping functions over what they gave. The
// lists must hold only what the mapping can read back, and for flags that
// are distinct single bits a material must replace exactly the managed bits.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/ini_file.h"
#include "platform/text_compare.h"
#include "surface/material_map.h"
#include "surface/surface_parms.h"
#include "testing/memory_env.h"

namespace tarvo {
namespace {

// The value of a decimal text as the lists store it: an optional "-" and
// digits without leading zeros, -2147483647 to 2147483647.
bool ListValue(const std::string& text, std::int32_t* value) {
  std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
  if (i == text.size() || text.size() - i > 10) return false;
  if (text[i] == '0' && text.size() != i + 1) return false;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  if (text[0] == '-') v = -v;
  if (v < -2147483647 || v > 2147483647 || text == "-0") return false;
  *value = static_cast<std::int32_t>(v);
  return true;
}

void FuzzOne(const std::string& text) {
  MemoryEnv env;
  env.PutFile("surfaceflags.ini", text);
  SurfaceParms parms;
  LoadSurfaceParms(env, "surfaceflags.ini", parms);

  // A Count that the file gives is an upper bound for either list.
  IniFile ini = IniFile::Load(env, "surfaceflags.ini");
  std::int64_t flag_count = ini.ReadInteger("Flags", "Count", 0);
  FUZZ_CHECK(static_cast<std::int64_t>(parms.FlagList.size()) <=
             std::max<std::int64_t>(flag_count, 0));
  std::int64_t material_count = ini.ReadInteger("Materials", "Count", 0);
  FUZZ_CHECK(static_cast<std::int64_t>(parms.MaterialList.size()) <=
             std::max<std::int64_t>(material_count, 0));
  FUZZ_CHECK(parms.MaterialList.size() <= 255);

  std::uint32_t managed = 0;
  bool single_bits = true;
  for (const std::string& flag : parms.FlagList) {
    std::int32_t value;
    FUZZ_CHECK(ListValue(flag, &value));
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    if ((bits & (bits - 1)) != 0 || (bits & managed) != 0) single_bits = false;
    managed |= bits;
  }
  for (std::size_t i = 0; i < parms.MaterialList.size(); ++i) {
    const std::string& entry = parms.MaterialList[i];
    // Names cannot hold "=": the entry's value starts at its first one.
    FUZZ_CHECK(parms.MaterialList.Name(i).size() == entry.rfind('='));
    std::int32_t value;
    FUZZ_CHECK(ListValue(std::string(StringList::ValueOf(entry)), &value));
    for (std::size_t j = 0; j < i; ++j) {
      FUZZ_CHECK(!SameTextAnsi(parms.MaterialList.Name(i), parms.MaterialList.Name(j)));
    }
  }
  const std::size_t materials = parms.MaterialList.size();
  FUZZ_CHECK(parms.DefaultMaterialIndex >= 0);
  FUZZ_CHECK(materials == 0 ? parms.DefaultMaterialIndex == 0
                            : static_cast<std::size_t>(parms.DefaultMaterialIndex) < materials);

  // The mapping over flag words made of the input's bytes.
  for (std::size_t at = 0; at + 4 <= text.size() && at < 64; at += 4) {
    std::int32_t flags = 0;
    for (int i = 0; i < 4; ++i) {
      flags = static_cast<std::int32_t>(
          (static_cast<std::uint32_t>(flags) << 8) |
          static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]));
    }
    std::uint8_t from_flags = MaterialFromFlags(parms, flags);
    FUZZ_CHECK(from_flags == 0 || from_flags < materials);
    for (std::size_t m = 0; m < materials; ++m) {
      const std::string name = parms.MaterialList.Name(m);
      std::int32_t applied = ApplyMaterial(parms, flags, name);
      FUZZ_CHECK(MaterialIndexOf(parms, name) == m);
      if (!single_bits) continue;
      // Unmanaged bits pass; the managed ones are those the material
      // selects; applying it again changes nothing.
      std::uint32_t selected = 0;
      std::int32_t mask;
      ListValue(std::string(StringList::ValueOf(parms.MaterialList[m])), &mask);
      for (std::size_t i = 0; i < parms.FlagList.size() && i < 32; ++i) {
        std::int32_t bit;
        ListValue(parms.FlagList[i], &bit);
        if ((static_cast<std::uint32_t>(mask) >> i) & 1u)
          selected |= static_cast<std::uint32_t>(bit);
      }
      std::uint32_t a = static_cast<std::uint32_t>(applied);
      FUZZ_CHECK((a & ~managed) == (static_cast<std::uint32_t>(flags) & ~managed));
      FUZZ_CHECK((a & managed) == selected);
      FUZZ_CHECK(ApplyMaterial(parms, applied, name) == applied);
    }
  }
}

}  // namespace
}  // namespace tarvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvo::FuzzOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
