// What a map was like when it was read, so that a later write can tell
// whether another program changed it in between (a batch update, an
// editor): which file it was, its size, its modification time and the
// surface flags of its textures records.
#ifndef TARVOSE_MAPEDIT_MAP_FINGERPRINT_H_
#define TARVOSE_MAPEDIT_MAP_FINGERPRINT_H_

#include <cstdint>
#include <vector>

#include "platform/env.h"

namespace tarvo {

struct MapFingerprint {
  FileIdentity identity;
  std::int64_t size = -1;
  std::int64_t modified = 0;
  // The surface-flags word of every record of the textures lump, in file
  // order; empty when the header is not that of a valid map.
  std::vector<std::int32_t> flags;

  bool operator==(const MapFingerprint&) const = default;
};

// The fingerprint of the open `map`, read through it (its position moves).
// A read failure is an IoError.
MapFingerprint FingerprintOf(File& map);

}  // namespace tarvo

#endif  // TARVOSE_MAPEDIT_MAP_FINGERPRINT_H_
