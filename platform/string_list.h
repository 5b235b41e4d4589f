// An ordered list of texts, most often of the form name=value.
#ifndef TARVOSE_PLATFORM_STRING_LIST_H_
#define TARVOSE_PLATFORM_STRING_LIST_H_

#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// Names and whole entries are compared without regard to case
// (CompareTextAnsi). A sorted list keeps its entries in that order and
// does not add an entry equal to one it holds.
//
// An index of the names, kept in step with every change, finds an entry by
// its name (IndexOfName, Value, SetValue) or by its whole text (IndexOf) in
// constant time on average, with the result of a search from the front.
// Adding at the end and replacing in place cost constant time on average;
// adding anywhere else (a sorted list) and Delete cost time in the number
// of names, as moving the entries behind does.
class StringList {
 public:
  explicit StringList(bool sorted = false) : sorted_(sorted) {}

  bool sorted() const { return sorted_; }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const std::string& operator[](std::size_t i) const { return items_[i]; }
  const std::vector<std::string>& items() const { return items_; }

  // Appends (sorted: inserts in order) and returns the entry's position.
  // A sorted list returns the position of an equal entry instead of adding.
  std::size_t Add(std::string text);
  void Delete(std::size_t index);
  void Clear();
  // Position of the entry equal to `text`, or -1.
  int IndexOf(std::string_view text) const;
  // Sorts the whole entry texts; equal entries keep their order.
  void Sort();

  // The text before the first "=" (the whole entry when it has none).
  static std::string_view NameOf(std::string_view entry);
  // The text after the first "=" (empty when it has none).
  static std::string_view ValueOf(std::string_view entry);

  std::string Name(std::size_t index) const;
  // Position of the first entry with this name, or -1.
  int IndexOfName(std::string_view name) const;
  // Value of the first entry with this name, or empty.
  std::string Value(std::string_view name) const;
  // Replaces the entry of that name in place (taking the name as given),
  // appends name=value when there is none; an empty value removes it.
  void SetValue(std::string_view name, std::string_view value);

 private:
  // One name of the list: the position of its first entry, how many
  // entries have it, and its hash (HashTextAnsi). A free slot has no first.
  struct NameSlot {
    std::size_t first = kFree;
    std::size_t count = 0;
    std::size_t hash = 0;
  };
  static constexpr std::size_t kFree = static_cast<std::size_t>(-1);

  // The slot of `name`, or the free slot where it would go; -1 while the
  // index has no slots. Names are compared with the entry a slot points at,
  // so the index holds no text of its own.
  std::size_t FindSlot(std::string_view name, std::size_t hash) const;
  // Gives `name` the free slot `at` (from FindSlot) for its first entry at
  // `index`, growing the table as it fills.
  void TakeSlot(std::size_t at, std::size_t index, std::size_t hash);
  // Frees the slot `at`, moving later slots of its probe run back.
  void FreeSlot(std::size_t at);
  // Adds `by` to every first position from `from` on.
  void ShiftPositions(std::size_t from, int by);
  // Brings the index in step after an entry was put at `index`.
  void IndexInserted(std::size_t index);
  // Indexes every entry anew in at least `slots` slots.
  void RebuildIndex(std::size_t slots);

  bool sorted_;
  std::vector<std::string> items_;
  // Open addressing with linear probing; a power of two in size, at most
  // half full.
  std::vector<NameSlot> slots_;
  std::size_t names_ = 0;
};

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_STRING_LIST_H_
