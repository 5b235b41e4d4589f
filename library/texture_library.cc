#include "library/texture_library.h"

#include <vector>

#include "common/text.h"
#include "platform/line_reader.h"
#include "platform/text_compare.h"
#include "platform/text_file.h"

namespace tarvo {
namespace {

// Tells the undefined material's name (a to z folded) from the others.
class UndefinedMaterial {
 public:
  explicit UndefinedMaterial(const SurfaceParms& parms)
      : defined_(!parms.MaterialList.empty()), name_(parms.DefaultMaterialName()) {}
  bool Is(std::string_view material) const {
    return defined_ && SameTextAscii(material, name_);
  }

 private:
  bool defined_;
  std::string name_;
};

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
  const UndefinedMaterial undefined(parms);
  LineReader reader(env, path);
  std::string line;
  while (reader.Next(&line)) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == line.size()) continue;
    std::string_view name = TrimCharsView(std::string_view(line).substr(0, eq), " ");
    std::string_view value = TrimCharsView(std::string_view(line).substr(eq + 1), " ");
    if (name.empty() && value.empty()) continue;
    if (!keep_undefined && undefined.Is(value)) continue;
    // An empty value removes what earlier lines said of the texture.
    list.SetValue(name, value);
    if (observer) observer(std::string(name), std::string(value));
  }
  reader.Close();
}

bool LoadFromLibrary(Env& env, const std::string& path, TextureMaterials& rows,
                     bool load_undefined, const SurfaceParms& parms) {
  StringList library;
  ReadTextureLibrary(env, path, library, load_undefined, parms);
  bool overlaid = false;
  for (std::size_t i = 0; i < rows.Count(); ++i) {
    const int entry = library.IndexOfName(rows.Texture(i));
    if (entry < 0) continue;
    std::string_view value = StringList::ValueOf(library[static_cast<std::size_t>(entry)]);
    if (value.empty() || parms.MaterialList.IndexOfName(value) < 0) continue;
    rows.SetMaterial(i, std::string(value));
    overlaid = true;
  }
  return overlaid;
}

void WriteTextureLibrary(Env& env, const std::string& path, const TextureMaterials& rows,
                         bool load_undefined, bool save_undefined,
                         const SurfaceParms& parms) {
  const UndefinedMaterial undefined(parms);
  StringList library;
  ReadTextureLibrary(env, path, library, load_undefined, parms);
  for (std::size_t i = 0; i < rows.Count(); ++i) {
    std::string material = rows.Material(i);
    if (!save_undefined && undefined.Is(material)) continue;
    library.SetValue(rows.Texture(i), material);
  }
  library.Sort();

  std::vector<std::string> lines;
  lines.reserve(library.size());
  for (const std::string& entry : library.items()) {
    // SetValue keeps one entry for each name, so the value of the entry's
    // name is its own.
    std::string_view name = StringList::NameOf(entry);
    std::string_view value = StringList::ValueOf(entry);
    if (!save_undefined && undefined.Is(value)) continue;
    if (!Writable(name)) continue;
    std::string line;
    line.reserve(entry.size() + 2);
    line.append(name).append(" = ").append(value);
    lines.push_back(std::move(line));
  }
  WriteTextFile(env, path, lines);
}

}  // namespace tarvo
