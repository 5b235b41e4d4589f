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
  void Clear() { items_.clear(); }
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
  bool sorted_;
  std::vector<std::string> items_;
};

}  // namespace tarvo

#endif  // TARVOSE_PLATFORM_STRING_LIST_H_
