// Turns a map's textures lump into rows of solid textures.
#ifndef TARVOSE_MAPEDIT_TEXTURE_LISTING_H_
#define TARVOSE_MAPEDIT_TEXTURE_LISTING_H_

#include <string>

#include "bsp/bsp_file.h"
#include "mapedit/map_fingerprint.h"
#include "platform/env.h"
#include "surface/surface_parms.h"
#include "surface/texture_materials.h"

namespace tarvo {

// LoadBSP, then, when the header is valid, empties `rows` and appends one
// row per solid record not named "noshader": its key and the material that
// its surface flags stand for. A bad header leaves the rows alone. With
// `fingerprint`, a map that loads is fingerprinted through the same open
// file, so that the fingerprint is that of the map listed.
void ListMapTextures(Env& env, const std::string& path, const SurfaceParms& parms, BspState& state,
                     TextureMaterials& rows, MapFingerprint* fingerprint = nullptr);

}  // namespace tarvo

#endif  // TARVOSE_MAPEDIT_TEXTURE_LISTING_H_
