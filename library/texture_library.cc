#include "library/texture_library.h"

#include <vector>

#include "common/text.h"
#include "platform/line_reader.h"
#include "platform/text_compare.h"
#include "platform/text_file.h"

namespace tarvo {
namespace {

// True when `material` is the undefined material's name (a to z folded).
bool IsUndefined(const SurfaceParms& parms, std::string_view material) {
  return !parms.MaterialList.empty() &&
         SameTextAscii(material, parms.DefaultMaterialName());
}

// A name that holds a line end or the end-of-text character would break
// the file for every entry after it.
bool Writable(std::string_view name) {
  return name.find_first_of("\r\n\x1A") == std::string_view::npos;
}

}  // namespace

void ReadTextureLibrary(Env& env, const std::string& path, StringList& list,
                        bool keep_undefined, const SurfaceParms& parms,
                        const LibraryObserver& observer) {
  if (!env.FileExists(path)) return;
  LineReader reader(env, path);
  std::string line;
  while (reader.Next(&line)) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == line.size()) continue;
    std::string name = TrimChars(std::string_view(line).substr(0, eq), " ");
    std::string value = TrimChars(std::string_view(line).substr(eq + 1), " ");
    if (name.empty() && value.empty()) continue;
    if (!keep_undefined && IsUndefined(parms, value)) continue;
    // An empty value removes what earlier lines said of the texture.
    list.SetValue(name, value);
    if (observer) observer(name, value);
  }
  reader.Close();
}

bool LoadFromLibrary(Env& env, const std::string& path, RowList& rows,
                     bool load_undefined, const SurfaceParms& parms) {
  StringList library;
  ReadTextureLibrary(env, path, library, load_undefined, parms);
  bool overlaid = false;
  for (std::size_t i = 0; i < rows.Count(); ++i) {
    std::string value = library.Value(rows.Texture(i));
    if (value.empty() || parms.MaterialList.IndexOfName(value) < 0) continue;
    rows.SetMaterial(i, value);
    overlaid = true;
  }
  return overlaid;
}

void WriteTextureLibrary(Env& env, const std::string& path, const RowList& rows,
                         bool load_undefined, bool save_undefined,
                         const SurfaceParms& parms) {
  StringList library;
  ReadTextureLibrary(env, path, library, load_undefined, parms);
  for (std::size_t i = 0; i < rows.Count(); ++i) {
    std::string material = rows.Material(i);
    if (!save_undefined && IsUndefined(parms, material)) continue;
    library.SetValue(rows.Texture(i), material);
  }
  library.Sort();

  std::vector<std::string> lines;
  for (const std::string& entry : library.items()) {
    std::string name(StringList::NameOf(entry));
    std::string value = library.Value(name);
    if (!save_undefined && IsUndefined(parms, value)) continue;
    if (!Writable(name)) continue;
    lines.push_back(name + " = " + value);
  }
  WriteTextFile(env, path, lines);
}

}  // namespace tarvo
