// Writes new surface flags into a map without recompiling it.
#ifndef TARVOSE_BSP_MAP_UPDATER_H_
#define TARVOSE_BSP_MAP_UPDATER_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/row_list.h"
#include "platform/env.h"
#include "platform/string_list.h"
#include "surface/surface_parms.h"

namespace tarvo {

// Temporary files in the map's folder, one name per program.
constexpr const char* kWizardTempName = "$tarvose2$.tmp";
constexpr const char* kBatchTempName = "$tarvose$.tmp";

// Told about every record in file order: its key and whether it got a
// material.
using RecordObserver = std::function<void(std::string_view key, bool updated)>;

// The material of the first row whose texture equals the record's key (any
// case) is applied; records without a row keep their flags.
void UpdateMapFlags(Env& env, const std::string& path, const RowList& rows,
                    const SurfaceParms& parms);

// The material that `library` gives the record's key is applied (a name
// that no material has gives the undefined one); returns how many records
// got one. `observer` may be empty.
std::int32_t UpdateMapFlags(Env& env, const std::string& path,
                            const StringList& library,
                            const SurfaceParms& parms,
                            const RecordObserver& observer);

}  // namespace tarvo

#endif  // TARVOSE_BSP_MAP_UPDATER_H_
