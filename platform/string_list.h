// An ordered list of texts, most often of the form name=value.
#ifndef TARVOSE_PLATFORM_STRING_LIST_H_
#define TARVOSE_PLATFORM_STRING_LIST_H_

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text_compare.h"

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
  // Where the entries of one name are: the first one's position and how
  // many there are.
  struct NameSlot {
    std::size_t first;
    std::size_t count;
  };
  // Keyed by a name as one of its entries spells it; found in any case.
  using NameIndex =
      std::unordered_map<std::string, NameSlot, TextAnsiHash, SameTextAnsiEqual>;

  // Brings the index in step after an entry was put at `index`.
  void IndexInserted(std::size_t index);
  // Brings the index in step after the entry at `index`, of that name,
  // was taken out.
  void IndexErased(std::string_view name, std::size_t index);
  void RebuildIndex();

  bool sorted_;
  std::vector<std::string> items_;
  NameIndex index_;
};

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_STRING_LIST_H_
