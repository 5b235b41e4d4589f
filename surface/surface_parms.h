// The surface definitions: which surface-flag bits are managed and which
// named materials exist, read from surfaceflags.ini.
#ifndef TARVOSE_SURFACE_SURFACE_PARMS_H_
#define TARVOSE_SURFACE_SURFACE_PARMS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/string_list.h"

namespace tarvo {

// Each program holds one of these for the whole run, filled once at start.
struct SurfaceParms {
  // Decimal texts of the flag values; position i is selected by bit i of a
  // material value.
  std::vector<std::string> FlagList;
  // name=value entries, the value the decimal text of the material's mask;
  // names unique without regard to case. A material's index is its position.
  StringList MaterialList;
  // Index of the undefined (fallback) material, the one of value 0.
  std::int32_t DefaultMaterialIndex = 0;

  // The name of the undefined material; empty when there are no materials.
  std::string DefaultMaterialName() const;
};

// Appends the flags and materials of the definitions file at `path` (which
// must exist); entries without a valid number are left out silently.
void LoadSurfaceParms(Env& env, const std::string& path, SurfaceParms& parms);

}  // namespace tarvo

#endif  // TARVOSE_SURFACE_SURFACE_PARMS_H_
