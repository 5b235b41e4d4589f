// Test support of the map edits: the definitions most of their tests use.
#ifndef TARVOSE_MAPEDIT_TEST_PARMS_H_
#define TARVOSE_MAPEDIT_TEST_PARMS_H_

#include "surface/surface_parms.h"

namespace tarvo {

// Two flags (bits 20 and 21) and the materials None (0), Metal (1) and
// Wood (2).
inline SurfaceParms MetalAndWoodParms() {
  SurfaceParms p;
  p.FlagList = {"1048576", "2097152"};
  p.MaterialList.SetValue("None", "0");
  p.MaterialList.SetValue("Metal", "1");
  p.MaterialList.SetValue("Wood", "2");
  return p;
}

}  // namespace tarvo

#endif  // TARVOSE_MAPEDIT_TEST_PARMS_H_
