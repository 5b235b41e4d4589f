#include "library/library_lookup.h"

#include "library/library_line.h"
#include "platform/line_reader.h"
#include "platform/text_compare.h"

namespace tarvo {
namespace {

// How WriteTextureLibrary orders two entries: by their "name=value" texts,
// letters compared without regard to case. `same_name` tells whether the
// names are one in any case. A name holds no "=", so where one name is the
// start of the other, the "=" after it meets a letter of the other.
int CompareEntries(const LibraryList::NameValue& a, const LibraryList::NameValue& b,
                   bool* same_name) {
  const std::size_t n = std::min(a.name.size(), b.name.size());
  *same_name = false;
  if (const int order = CompareTextAnsi(a.name.substr(0, n), b.name.substr(0, n)); order != 0) {
    return order;
  }
  if (a.name.size() == b.name.size()) {
    *same_name = true;
    return CompareTextAnsi(a.value, b.value);
  }
  const int equals = LowerAnsi(static_cast<unsigned char>('='));
  if (a.name.size() < b.name.size()) return equals - LowerAnsi(static_cast<unsigned char>(b.name[n]));
  return LowerAnsi(static_cast<unsigned char>(a.name[n])) - equals;
}

}  // namespace

LibraryLookup::LibraryLookup(Env& env, bool keep_undefined, const SurfaceParms& parms)
    : env_(env), keep_undefined_(keep_undefined), parms_(parms) {}

void LibraryLookup::ReadAll(const std::string& path, const LibraryObserver& observer) {
  Clear();
  path_ = path;
  ReadWhole(observer);
}

void LibraryLookup::ReadWhole(const LibraryObserver& observer) const {
  entries_.Clear();
  whole_ = true;
  count_ = 0;
  ReadTextureLibrary(env_, path_, entries_, keep_undefined_, parms_, observer);
  count_ = entries_.size();
}

void LibraryLookup::ReadFor(const std::string& path, const std::vector<std::string>& names) {
  Clear();
  path_ = path;
  // A library that does not exist has no entries, as ReadTextureLibrary
  // finds.
  if (!env_.FileExists(path_)) {
    whole_ = true;
    return;
  }
  std::string wanted_text;
  for (const std::string& name : names) wanted_text += name;
  const std::string_view held = wanted_.Hold(std::move(wanted_text));
  std::size_t at = 0;
  for (const std::string& name : names) {
    wanted_.SetValue(held.substr(at, name.size()), "1");
    at += name.size();
  }

  const UndefinedMaterial undefined(parms_);
  // The entries of the names asked for, as positions in one text, set in
  // file order once the pass is over.
  struct Kept {
    std::size_t at, name_size, value_size;
  };
  std::vector<Kept> kept;
  std::string kept_text;
  // The last line's entry, copied: the reader's buffer moves on.
  std::string previous_name, previous_value;
  bool first = true;
  bool live = false;  // whether the current name has an entry now
  std::size_t count = 0;
  LineReader reader(env_, path_);
  std::string_view line;
  while (reader.Next(&line)) {
    LibraryList::NameValue entry;
    if (!ParseLibraryLine(line, &entry)) continue;
    if (!keep_undefined_ && undefined.Is(entry.value)) continue;
    // Lines of one name may follow one another with any values (a hand
    // adds a line after the editor's); between names, the written order.
    // Then the lines of a name lie next to each other: the order of two
    // different names does not depend on their values.
    bool same_name = false;
    if (!first && CompareEntries({previous_name, previous_value}, entry, &same_name) > 0 &&
        !same_name) {
      // Not in that order: lines of one name may lie anywhere.
      reader.Close();
      ReadWhole({});
      wanted_.Clear();
      return;
    }
    first = false;
    // The lines of a name follow one another: the entry comes and goes as
    // LibraryList::SetValue would make it, and is counted while it lives.
    if (!same_name) live = false;
    if (entry.value.empty()) {
      if (live) --count;
      live = false;
    } else if (!live) {
      ++count;
      live = true;
    }
    if (!wanted_.Value(entry.name).empty()) {
      kept.push_back({kept_text.size(), entry.name.size(), entry.value.size()});
      kept_text.append(entry.name).append(entry.value);
    }
    previous_name.assign(entry.name);
    previous_value.assign(entry.value);
  }
  reader.Close();
  const std::string_view text = entries_.Hold(std::move(kept_text));
  for (const Kept& k : kept) {
    entries_.SetValue(text.substr(k.at, k.name_size), text.substr(k.at + k.name_size, k.value_size));
  }
  count_ = count;
}

std::string_view LibraryLookup::Value(std::string_view name) const {
  if (!whole_ && wanted_.Value(name).empty()) ReadWhole({});
  return entries_.Value(name);
}

void LibraryLookup::Clear() {
  wanted_.Clear();
  entries_.Clear();
  whole_ = false;
  count_ = 0;
}

}  // namespace tarvo
