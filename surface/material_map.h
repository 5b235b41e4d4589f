// Translations between a texture's surface-flags word and a material.
#ifndef TARVOSE_SURFACE_MATERIAL_MAP_H_
#define TARVOSE_SURFACE_MATERIAL_MAP_H_

#include <cstdint>
#include <string_view>

#include "surface/surface_parms.h"

namespace tarvo {

// 2^n in 32 bits: n = 31 gives -2147483648, n >= 32 gives 0.
std::int32_t PowerOfTwo(std::uint8_t n);
// Index of the material of that name (any case); DefaultMaterialIndex when
// there is none.
std::uint8_t MaterialIndexOf(const SurfaceParms& parms, std::string_view name);
// The highest index from 1 up whose mask equals the managed bits present in
// `flags`; 0 when none does.
std::uint8_t MaterialFromFlags(const SurfaceParms& parms, std::int32_t flags);
// `flags` with the managed bits cleared and those of the material set.
// Without any material the flags come back unchanged.
std::int32_t ApplyMaterial(const SurfaceParms& parms, std::int32_t flags,
                           std::string_view material);

}  // namespace tarvo

#endif  // TARVOSE_SURFACE_MATERIAL_MAP_H_
