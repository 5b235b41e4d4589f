#include "platform/string_list.h"

#include <algorithm>

namespace tarvo {

std::size_t StringList::Add(std::string text) {
  if (!sorted_) {
    items_.push_back(std::move(text));
    IndexInserted(items_.size() - 1);
    return items_.size() - 1;
  }
  auto at = std::lower_bound(items_.begin(), items_.end(), text,
                             [](const std::string& a, const std::string& b) {
                               return CompareTextAnsi(a, b) < 0;
                             });
  std::size_t index = static_cast<std::size_t>(at - items_.begin());
  if (at != items_.end() && CompareTextAnsi(*at, text) == 0) return index;
  items_.insert(at, std::move(text));
  IndexInserted(index);
  return index;
}

void StringList::Delete(std::size_t index) {
  std::string removed = std::move(items_[index]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  IndexErased(NameOf(removed), index);
}

void StringList::Clear() {
  items_.clear();
  index_.clear();
}

int StringList::IndexOf(std::string_view text) const {
  // Texts equal without regard to case have their first "=" at the same
  // place (no other character folds to "="), so their names are equal too:
  // only the entries of that name need a look.
  std::string_view name = NameOf(text);
  auto found = index_.find(name);
  if (found == index_.end()) return -1;
  std::size_t left = found->second.count;
  for (std::size_t i = found->second.first; i < items_.size() && left > 0; ++i) {
    if (!SameTextAnsi(NameOf(items_[i]), name)) continue;
    if (SameTextAnsi(items_[i], text)) return static_cast<int>(i);
    --left;
  }
  return -1;
}

void StringList::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const std::string& a, const std::string& b) {
                     return CompareTextAnsi(a, b) < 0;
                   });
  RebuildIndex();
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
  auto found = index_.find(name);
  return found == index_.end() ? -1 : static_cast<int>(found->second.first);
}

std::string StringList::Value(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : std::string(ValueOf(items_[static_cast<std::size_t>(i)]));
}

void StringList::SetValue(std::string_view name, std::string_view value) {
  if (value.empty()) {
    int i = IndexOfName(name);
    if (i >= 0) Delete(static_cast<std::size_t>(i));
    return;
  }
  std::string entry = std::string(name) + "=" + std::string(value);
  if (!sorted_) {
    // One look into the index finds the entry or makes room for a new one
    // at the end.
    auto [at, added] = index_.try_emplace(std::string(name), NameSlot{items_.size(), 1});
    if (added) {
      try {
        items_.push_back(std::move(entry));
      } catch (...) {
        index_.erase(at);
        throw;
      }
    } else {
      // The name keeps its place and, but for its case, its text: the
      // index stays as it is.
      items_[at->second.first] = std::move(entry);
    }
    return;
  }
  int i = IndexOfName(name);
  if (i >= 0) {
    items_[static_cast<std::size_t>(i)] = std::move(entry);
  } else {
    Add(std::move(entry));
  }
}

void StringList::IndexInserted(std::size_t index) {
  if (index + 1 != items_.size()) {
    for (auto& [name, slot] : index_) {
      if (slot.first >= index) ++slot.first;
    }
  }
  std::string_view name = NameOf(items_[index]);
  auto [at, added] = index_.try_emplace(std::string(name), NameSlot{index, 1});
  if (!added) {
    ++at->second.count;
    at->second.first = std::min(at->second.first, index);
  }
}

void StringList::IndexErased(std::string_view name, std::size_t index) {
  if (index != items_.size()) {
    for (auto& [key, slot] : index_) {
      if (slot.first > index) --slot.first;
    }
  }
  auto at = index_.find(name);
  if (--at->second.count == 0) {
    index_.erase(at);
    return;
  }
  if (at->second.first != index) return;
  // The first entry of the name went: the next one of that name is now first.
  std::size_t next = index;
  while (!SameTextAnsi(NameOf(items_[next]), name)) ++next;
  at->second.first = next;
}

void StringList::RebuildIndex() {
  index_.clear();
  index_.reserve(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto [at, added] = index_.try_emplace(std::string(NameOf(items_[i])), NameSlot{i, 1});
    if (!added) ++at->second.count;
  }
}

}  // namespace tarvo
