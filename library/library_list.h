// The entries of a texture library as read from its file: a name=value
// list that copies none of its texts.
#ifndef TARVOSE_LIBRARY_LIBRARY_LIST_H_
#define TARVOSE_LIBRARY_LIBRARY_LIST_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// Names are compared without regard to case (SameTextAnsi) and each is held
// by one entry. SetValue follows the name=value list's rule: the entry of
// the name is replaced in place (taking the name as given), an absent name
// is appended, an empty value removes the entry; the entries keep the order
// a StringList would give them.
//
// An entry is a view of its name and its value, not a copy: of a text the
// list holds (Hold: a whole library file) or of one that outlives the list.
// A library of 50,000 lines is so read with a few allocations, and a name
// is found through an index in constant time on average. The const members
// change nothing: several threads may call them at once while no one
// changes the list.
class LibraryList {
 public:
  LibraryList() = default;
  LibraryList(const LibraryList&) = delete;
  LibraryList& operator=(const LibraryList&) = delete;
  // Moving keeps the held texts where they are.
  LibraryList(LibraryList&&) = default;
  LibraryList& operator=(LibraryList&&) = default;

  std::size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }

  // Keeps `text` for as long as the list lives; views of the result stay
  // valid that long.
  std::string_view Hold(std::string text);
  // Makes room for `names` names in all without growing the index.
  void Reserve(std::size_t names);

  // The value of the entry of `name` (any case); empty when there is none.
  std::string_view Value(std::string_view name) const;
  void SetValue(std::string_view name, std::string_view value);
  // SetValue of each entry in turn; faster than one by one, as the index
  // is asked for the slots of all of them before the first is set.
  struct NameValue {
    std::string_view name;
    std::string_view value;
  };
  void SetValues(const NameValue* entries, std::size_t count);
  void Clear();

  // Calls visit(name, value) for every entry, in the list's order.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (const Entry& entry : entries_) {
      if (!entry.value.empty()) visit(entry.name, entry.value);
    }
  }
  // The entries as "name=value" texts, in order.
  std::vector<std::string> Texts() const;

 private:
  // A removed entry keeps its name for the index and loses its value; a
  // name set again after its removal gets a new entry at the end.
  struct Entry {
    std::string_view name;
    std::string_view value;
  };
  // One name: the position of its entry and its hash; free without one.
  // A library file holds at most kMaxTextFileBytes / 4 lines, and a map
  // fewer textures still, far below the 32-bit limit of a position.
  struct Slot {
    std::uint32_t entry;
    std::uint32_t hash;
  };
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;

  void SetValue(std::string_view name, std::string_view value, std::uint32_t hash);
  // The slot of `name` or the free slot where it would go.
  std::size_t FindSlot(std::string_view name, std::uint32_t hash) const;
  // Spreads the names over `slots` slots (a power of two).
  void Rehash(std::size_t slots);

  std::deque<std::string> held_;  // a deque never moves what it holds
  std::vector<Entry> entries_;
  // Open addressing with linear probing; a power of two in size, at most
  // half full.
  std::vector<Slot> slots_;
  std::size_t names_ = 0;
  std::size_t live_ = 0;
};

}  // namespace tarvo

#endif  // TARVOSE_LIBRARY_LIBRARY_LIST_H_
