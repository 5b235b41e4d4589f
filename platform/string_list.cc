#include "platform/string_list.h"

#include <algorithm>

#include "platform/text_compare.h"

namespace tarvo {

std::size_t StringList::Add(std::string text) {
  if (!sorted_) {
    items_.push_back(std::move(text));
    return items_.size() - 1;
  }
  auto at = std::lower_bound(items_.begin(), items_.end(), text,
                             [](const std::string& a, const std::string& b) {
                               return CompareTextAnsi(a, b) < 0;
                             });
  std::size_t index = static_cast<std::size_t>(at - items_.begin());
  if (at != items_.end() && CompareTextAnsi(*at, text) == 0) return index;
  items_.insert(at, std::move(text));
  return index;
}

void StringList::Delete(std::size_t index) {
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

int StringList::IndexOf(std::string_view text) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (SameTextAnsi(items_[i], text)) return static_cast<int>(i);
  }
  return -1;
}

void StringList::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const std::string& a, const std::string& b) {
                     return CompareTextAnsi(a, b) < 0;
                   });
}

std::string_view StringList::NameOf(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

std::string_view StringList::ValueOf(std::string_view entry) {
  std::size_t eq = entry.find('=');
  return eq == std::string_view::npos ? std::string_view() : entry.substr(eq + 1);
}

std::string StringList::Name(std::size_t index) const {
  return std::string(NameOf(items_[index]));
}

int StringList::IndexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (SameTextAnsi(NameOf(items_[i]), name)) return static_cast<int>(i);
  }
  return -1;
}

std::string StringList::Value(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : std::string(ValueOf(items_[static_cast<std::size_t>(i)]));
}

void StringList::SetValue(std::string_view name, std::string_view value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(static_cast<std::size_t>(i));
    return;
  }
  std::string entry = std::string(name) + "=" + std::string(value);
  if (i >= 0) {
    items_[static_cast<std::size_t>(i)] = std::move(entry);
  } else {
    Add(std::move(entry));
  }
}

}  // namespace tarvo
