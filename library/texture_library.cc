#include "library/texture_library.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/library_line.h"
#include "platform/line_reader.h"
#include "platform/text_compare.h"
#include "platform/text_file.h"

namespace tarvo {
namespace {

// A name that holds a line end or the end-of-text character would break
// the file for every entry after it.
bool Writable(std::string_view name) {
  return name.find_first_of("\r\n\x1A") == std::string_view::npos;
}

// Sets the library's entry of every row (but the undefined ones unless
// `save_undefined`); the list holds the rows' texts, all in one piece.
void SetRows(const TextureMaterials& rows, bool save_undefined, const UndefinedMaterial& undefined,
             LibraryList& library) {
  struct Row {
    std::size_t at, texture_size, material_size;
  };
  std::vector<Row> kept;
  kept.reserve(rows.Count());
  std::string texts;
  for (std::size_t i = 0; i < rows.Count(); ++i) {
    const std::string& material = rows.Material(i);
    if (!save_undefined && undefined.Is(material)) continue;
    const std::string& texture = rows.Texture(i);
    kept.push_back({texts.size(), texture.size(), material.size()});
    texts.append(texture).append(material);
  }
  const std::string_view held = library.Hold(std::move(texts));
  for (const Row& row : kept) {
    library.SetValue(held.substr(row.at, row.texture_size),
                     held.substr(row.at + row.texture_size, row.material_size));
  }
}

}  // namespace

void ReadTextureLibrary(Env& env, const std::string& path, LibraryList& list, bool keep_undefined,
                        const SurfaceParms& parms, const LibraryObserver& observer) {
  if (!env.FileExists(path)) return;
  const UndefinedMaterial undefined(parms);
  // The entries point into the file's text, which the list keeps.
  const std::string_view text = list.Hold(ReadWholeText(env, path));
  // The lines are set a batch at a time (LibraryList::SetValues), each
  // batch told to the observer once it is set. The first batch tells how
  // many bytes a line takes: the list makes room for the rest at that rate.
  constexpr std::size_t kBatch = 256;
  std::vector<LibraryList::NameValue> batch;
  batch.reserve(kBatch);
  bool reserved = false;
  TextLines lines(text, path);
  auto set_batch = [&] {
    if (!reserved) {
      reserved = true;
      const std::uint64_t read = std::max<std::size_t>(lines.Offset(), 1);
      const std::uint64_t estimate = std::uint64_t{batch.size()} * text.size() / read;
      list.Reserve(list.size() + static_cast<std::size_t>(estimate + estimate / 8));
    }
    list.SetValues(batch.data(), batch.size());
    if (observer) {
      for (const LibraryList::NameValue& entry : batch) observer(entry.name, entry.value);
    }
    batch.clear();
  };
  std::string_view line;
  try {
    while (lines.Next(&line)) {
      LibraryList::NameValue entry;
      if (!ParseLibraryLine(line, &entry)) continue;
      if (!keep_undefined && undefined.Is(entry.value)) continue;
      // An empty value removes what earlier lines said of the texture.
      batch.push_back(entry);
      if (batch.size() == kBatch) set_batch();
    }
  } catch (...) {
    // The lines before a line too long to read are told, as they were read.
    set_batch();
    throw;
  }
  set_batch();
}

bool LoadFromLibrary(Env& env, const std::string& path, TextureMaterials& rows, bool load_undefined,
                     const SurfaceParms& parms) {
  LibraryList library;
  ReadTextureLibrary(env, path, library, load_undefined, parms);
  bool overlaid = false;
  for (std::size_t i = 0; i < rows.Count(); ++i) {
    std::string_view value = library.Value(rows.Texture(i));
    if (value.empty() || parms.MaterialList.IndexOfName(value) < 0) continue;
    rows.SetMaterial(i, std::string(value));
    overlaid = true;
  }
  return overlaid;
}

void WriteTextureLibrary(Env& env, const std::string& path, const TextureMaterials& rows,
                         bool load_undefined, bool save_undefined, const SurfaceParms& parms) {
  const UndefinedMaterial undefined(parms);
  LibraryList library;
  ReadTextureLibrary(env, path, library, load_undefined, parms);
  SetRows(rows, save_undefined, undefined, library);

  // What is written, each entry with its text folded to lower case for the
  // sort (CompareTextAnsi orders texts as these forms compare byte for
  // byte), all folded texts in one piece.
  struct Line {
    std::string_view name, value;
    std::size_t key_at, key_size;
  };
  std::vector<Line> lines;
  lines.reserve(library.size());
  std::string keys;
  std::size_t bytes = 0;
  library.ForEach([&](std::string_view name, std::string_view value) {
    if (!save_undefined && undefined.Is(value)) return;
    if (!Writable(name)) return;
    lines.push_back({name, value, keys.size(), name.size() + 1 + value.size()});
    keys.append(name).append("=").append(value);
    bytes += name.size() + value.size() + 5;
  });
  for (char& c : keys) c = static_cast<char>(LowerAnsi(static_cast<unsigned char>(c)));
  const std::string_view folded = keys;
  std::vector<std::size_t> order(lines.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return folded.substr(lines[a].key_at, lines[a].key_size) <
           folded.substr(lines[b].key_at, lines[b].key_size);
  });

  TextFileText text;
  text.Reserve(bytes);
  for (std::size_t i : order) {
    // The line is the entry's text parted at its first "=": a texture name
    // that holds one (no line of the file can give it) is written as its
    // entry always was.
    std::string_view name = lines[i].name, value = lines[i].value;
    const std::size_t eq = name.find('=');
    std::string_view rest;
    if (eq != std::string_view::npos) {
      rest = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    if (rest.empty()) {
      text.AddLine({name, " = ", value});
    } else {
      text.AddLine({name, " = ", rest, "=", value});
    }
  }
  text.WriteTo(env, path);
}

}  // namespace tarvo
