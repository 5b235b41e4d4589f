#include "surface/material_map.h"

#include "platform/number_conversion.h"

namespace tarvo {
namespace {

// The lists hold decimal texts written by LoadSurfaceParms; they are read
// back on every call.
std::int32_t ValueOf(std::string_view text) { return StandardToInt(text).value_or(0); }

std::int32_t MaskOf(const SurfaceParms& parms, std::size_t index) {
  return ValueOf(StringList::ValueOf(parms.MaterialList[index]));
}

// 32-bit wrapping arithmetic on flags words.
std::int32_t Add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t Subtract(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Position of the entry name + "=" + the value of `name`, or -1: the first
// entry of the name itself when there is one. Only a name holding "=",
// which no entry's name does, can still equal a whole entry: "a=b" finds
// "a=b=" (value "b=").
int EntryIndexOf(const StringList& materials, std::string_view name) {
  int index = materials.IndexOfName(name);
  if (index >= 0 || name.find('=') == std::string_view::npos) return index;
  return materials.IndexOf(std::string(name) + "=");
}

}  // namespace

std::int32_t PowerOfTwo(std::uint8_t n) {
  return n >= 32 ? 0 : static_cast<std::int32_t>(std::uint32_t{1} << n);
}

std::uint8_t MaterialIndexOf(const SurfaceParms& parms, std::string_view name) {
  const StringList& materials = parms.MaterialList;
  auto index = static_cast<std::uint8_t>(EntryIndexOf(materials, name));  // -1 gives 255
  if (static_cast<std::int64_t>(index) > static_cast<std::int64_t>(materials.size()) - 1) {
    return static_cast<std::uint8_t>(parms.DefaultMaterialIndex);
  }
  return index;
}

std::uint8_t MaterialFromFlags(const SurfaceParms& parms, std::int32_t flags) {
  std::int32_t mask = 0;
  for (std::size_t i = 0; i < parms.FlagList.size() && i < 32; ++i) {
    if ((flags & ValueOf(parms.FlagList[i])) != 0) {
      mask = Add(mask, PowerOfTwo(static_cast<std::uint8_t>(i)));
    }
  }
  for (std::size_t i = parms.MaterialList.size(); i-- > 1;) {
    if (MaskOf(parms, i) == mask) return static_cast<std::uint8_t>(i);
  }
  return 0;
}

std::int32_t ApplyMaterial(const SurfaceParms& parms, std::int32_t flags,
                           std::string_view material) {
  if (parms.MaterialList.empty()) return flags;
  std::size_t index = MaterialIndexOf(parms, material);
  // A fallback index outside the list (no material of value 0 and an odd
  // DefaultMaterialIndex) applies no material bits.
  std::int32_t mask = index < parms.MaterialList.size() ? MaskOf(parms, index) : 0;
  for (const std::string& flag : parms.FlagList) {
    std::int32_t value = ValueOf(flag);
    if ((flags & value) != 0) flags = Subtract(flags, value);
  }
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < parms.FlagList.size() && i < 32; ++i) {
    if ((static_cast<std::uint32_t>(mask) >> i) & 1u) {
      sum = Add(sum, ValueOf(parms.FlagList[i]));
    }
  }
  return Add(flags, sum);
}

}  // namespace tarvo
