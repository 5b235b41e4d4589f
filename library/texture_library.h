// The texture library tarvose.lib: lines "texture = material".
#ifndef TARVOSE_LIBRARY_TEXTURE_LIBRARY_H_
#define TARVOSE_LIBRARY_TEXTURE_LIBRARY_H_

#include <functional>
#include <string>
#include <string_view>

#include "library/library_list.h"
#include "platform/env.h"
#include "surface/surface_parms.h"
#include "surface/texture_materials.h"

namespace tarvo {

// Told about every line that sets an entry: the name and the value.
using LibraryObserver = std::function<void(std::string_view name, std::string_view value)>;

// Adds the entries of the library at `path` to `list` (nothing when the
// file does not exist). Unless `keep_undefined`, lines whose material is the
// undefined one are skipped. `observer` may be empty. The list holds the
// file's text, which its entries point into.
void ReadTextureLibrary(Env& env, const std::string& path, LibraryList& list, bool keep_undefined,
                        const SurfaceParms& parms, const LibraryObserver& observer = {});

// Overlays the library's materials onto the rows; true when at least one
// row had a usable entry.
bool LoadFromLibrary(Env& env, const std::string& path, TextureMaterials& rows, bool load_undefined,
                     const SurfaceParms& parms);

// Merges the rows into the library and rewrites it, sorted.
void WriteTextureLibrary(Env& env, const std::string& path, const TextureMaterials& rows,
                         bool load_undefined, bool save_undefined, const SurfaceParms& parms);

}  // namespace tarvo

#endif  // TARVOSE_LIBRARY_TEXTURE_LIBRARY_H_
