// Library files of any content through ReadTextureLibrary, against a plain
// model of the line rules written here; then what was read is written back
// with WriteTextureLibrary and must read back the same.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "library/library_lookup.h"
#include "library/texture_library.h"
#include "platform/text_compare.h"
#include "testing/memory_env.h"

namespace tarvo {
namespace {

SurfaceParms Parms() {
  SurfaceParms p;
  p.FlagList = {"1048576", "2097152"};
  p.MaterialList.SetValue("Metal", "1");
  p.MaterialList.SetValue("Undefined", "0");
  p.MaterialList.SetValue("Wood", "2");
  p.DefaultMaterialIndex = 1;
  return p;
}

// Lines end at CR, LF or CR LF; character 26 ends the text.
std::vector<std::string> Lines(std::string text) {
  text = text.substr(0, text.find('\x1A'));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') {
      ++start;
    }
  }
  return lines;
}

// Cut at the first "//", blanks removed from both ends.
std::string Trim(std::string text) {
  text = text.substr(0, text.find("//"));
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// Sets `name` to `value` as the name=value list does: the first entry of
// that name (the text before its "=", any case) is replaced in place, an
// empty value removes it, an absent name is appended.
void Set(Entries& entries, const std::string& name, const std::string& value) {
  // An entry is stored as name=value, so its name ends at its first "=".
  auto name_of = [](const std::pair<std::string, std::string>& e) {
    std::string whole = e.first + "=" + e.second;
    return whole.substr(0, whole.find('='));
  };
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (!SameTextAnsi(name_of(*it), name)) continue;
    if (value.empty()) {
      entries.erase(it);
    } else {
      *it = {name, value};
    }
    return;
  }
  if (!value.empty()) entries.push_back({name, value});
}

Entries Model(const std::string& text, bool keep_undefined, int* set_lines) {
  Entries entries;
  *set_lines = 0;
  for (const std::string& line : Lines(text)) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == line.size()) continue;
    std::string name = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    if (name.empty() && value.empty()) continue;
    if (!keep_undefined && SameTextAscii(value, "Undefined")) continue;
    Set(entries, name, value);
    ++*set_lines;
  }
  return entries;
}

// A LibraryLookup read for some of the names (every other one of
// `names`) answers as the whole list: its count, and the value of each of
// `names`, asked for or not.
void CheckLookup(MemoryEnv& env, const LibraryList& list, const std::vector<std::string>& names,
                 bool keep_undefined, const SurfaceParms& parms) {
  std::vector<std::string> asked;
  for (std::size_t i = 0; i < names.size(); i += 2) asked.push_back(names[i]);
  LibraryLookup lookup(env, keep_undefined, parms);
  lookup.ReadFor("tarvose.lib", asked);
  FUZZ_CHECK(lookup.size() == list.size());
  for (const std::string& name : names) FUZZ_CHECK(lookup.Value(name) == list.Value(name));
}

std::vector<std::string> Texts(const Entries& entries) {
  std::vector<std::string> texts;
  for (const auto& [name, value] : entries) texts.push_back(name + "=" + value);
  return texts;
}

void FuzzOne(const std::string& text) {
  const SurfaceParms parms = Parms();
  MemoryEnv env;
  env.PutFile("tarvose.lib", text);
  for (bool keep_undefined : {true, false}) {
    int set_lines = 0;
    const Entries model = Model(text, keep_undefined, &set_lines);
    LibraryList list;
    int observed = 0;
    ReadTextureLibrary(env, "tarvose.lib", list, keep_undefined, parms,
                       [&](std::string_view, std::string_view) { ++observed; });
    FUZZ_CHECK(list.Texts() == Texts(model));
    FUZZ_CHECK(observed == set_lines);
    std::vector<std::string> names;
    for (const auto& entry : model) names.push_back(entry.first);
    names.push_back("absent");
    CheckLookup(env, list, names, keep_undefined, parms);
    if (!keep_undefined) continue;

    // Written back, the entries that a line can hold read back the same
    // (sorted): names and values without line ends, "=" (names), "//"
    // and blanks at their ends, as the reader would cut them otherwise.
    TextureMaterials rows;
    std::vector<std::string> writable;
    for (const auto& [name, value] : model) {
      if (name.empty() || name.find_first_of("=\r\n\x1A") != std::string::npos) continue;
      if (name.find("//") != std::string::npos || value.find("//") != std::string::npos) continue;
      if (value.find_first_of("\r\n\x1A") != std::string::npos) continue;
      if (Trim(name) != name || Trim(value) != value) continue;
      rows.Append(name, value);
      writable.push_back(name + "=" + value);
    }
    env.Remove("tarvose.lib");
    WriteTextureLibrary(env, "tarvose.lib", rows, true, true, parms);
    LibraryList back;
    ReadTextureLibrary(env, "tarvose.lib", back, true, parms);
    StringList sorted;
    for (const std::string& entry : writable) sorted.Add(entry);
    sorted.Sort();
    FUZZ_CHECK(back.Texts() == sorted.items());
    // As written, the library is read in one pass.
    CheckLookup(env, back, names, true, parms);
    env.PutFile("tarvose.lib", text);
  }
}

}  // namespace
}  // namespace tarvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvo::FuzzOne(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
