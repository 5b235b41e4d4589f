#include "library/library_lookup.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "library/library_line.h"
#include "platform/line_reader.h"
#include "platform/text_compare.h"

namespace tarvo {
namespace {

// How WriteTextureLibrary orders the entries of two names: by their
// "name=value" texts, letters compared without regard to case. A name
// holds no "=", so that where one name is the start of the other, the "="
// after it meets a letter of the other: the order of two different names
// does not depend on their values. Zero for one name in any case.
int CompareNames(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  if (const int order = CompareTextAnsi(a.substr(0, n), b.substr(0, n)); order != 0) return order;
  if (a.size() == b.size()) return 0;
  const int equals = LowerAnsi(static_cast<unsigned char>('='));
  if (a.size() < b.size()) return equals - LowerAnsi(static_cast<unsigned char>(b[n]));
  return LowerAnsi(static_cast<unsigned char>(a[n])) - equals;
}

// A set of names that answers "maybe" or "no", "maybe" for every name
// added in any case. A name stands for its length and its last eight
// bytes, each with the bits 0x10, 0x20 and 0x40 set: the letters that
// compare equal without regard to case (A and a, \xC0 and \xE0, \x8A and \x9A,
// \x9F and \xFF) differ in those bits only.
class NameFilter {
 public:
  void Add(std::string_view name) { Set(Bit(name)); }
  bool MayHold(std::string_view name) const { return Has(Bit(name)); }

 private:
  static constexpr int kBitsLog2 = 14;  // 2 KiB
  static std::size_t Bit(std::string_view name) {
    std::uint64_t tail = 0;
    const std::size_t n = std::min<std::size_t>(name.size(), 8);
    std::memcpy(&tail, name.data() + name.size() - n, n);
    tail |= 0x7070707070707070ull;
    const std::uint64_t mixed = (tail ^ name.size()) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> (64 - kBitsLog2));
  }
  void Set(std::size_t bit) { words_[bit / 64] |= std::uint64_t{1} << (bit % 64); }
  bool Has(std::size_t bit) const { return (words_[bit / 64] >> (bit % 64)) & 1; }

  std::uint64_t words_[(std::size_t{1} << kBitsLog2) / 64] = {};
};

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

  // A first look whether a line's name may be one asked for: a bit for
  // each, kept in the nearest cache, that one name gives in any case.
  NameFilter filter;
  for (const std::string& name : names) filter.Add(name);

  const UndefinedMaterial undefined(parms_);
  // The entries of the names asked for, as positions in one text, set in
  // file order once the pass is over.
  struct Kept {
    std::size_t at, name_size, value_size;
  };
  std::vector<Kept> kept;
  std::string kept_text;
  // The name of the last lines, copied: the reader's buffer moves on.
  std::string current;
  bool first = true;
  bool asked = false;  // whether the current name is one asked for
  bool live = false;   // whether the current name has an entry now
  std::size_t count = 0;
  LineReader reader(env_, path_);
  std::string_view line;
  while (reader.Next(&line)) {
    LibraryList::NameValue entry;
    if (!ParseLibraryLine(line, &entry)) continue;
    if (!keep_undefined_ && undefined.Is(entry.value)) continue;
    // Lines of one name follow one another, with any values (a hand adds
    // a line after the editor's), and the names in the written order.
    const int order = first ? -1 : CompareNames(current, entry.name);
    if (order > 0) {
      // Not in that order: lines of one name may lie anywhere.
      reader.Close();
      ReadWhole({});
      wanted_.Clear();
      return;
    }
    if (order < 0) {
      first = false;
      current.assign(entry.name);
      live = false;
      asked = filter.MayHold(current) && !wanted_.Value(current).empty();
    }
    // The entry comes and goes as LibraryList::SetValue would make it, and
    // is counted while it lives.
    if (entry.value.empty()) {
      if (live) --count;
      live = false;
    } else if (!live) {
      ++count;
      live = true;
    }
    if (asked) {
      kept.push_back({kept_text.size(), entry.name.size(), entry.value.size()});
      kept_text.append(entry.name).append(entry.value);
    }
  }
  reader.Close();
  const std::string_view text = entries_.Hold(std::move(kept_text));
  for (const Kept& k : kept) {
    entries_.SetValue(text.substr(k.at, k.name_size),
                      text.substr(k.at + k.name_size, k.value_size));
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
