#include "platform/string_list.h"

#include <algorithm>

#include "platform/stable_order.h"
#include "platform/text_compare.h"

namespace tarvo {

std::size_t StringList::Add(std::string text) {
  if (!sorted_) {
    items_.push_back(std::move(text));
    IndexInserted(items_.size() - 1);
    return items_.size() - 1;
  }
  auto at = std::lower_bound(
      items_.begin(), items_.end(), text,
      [](const std::string& a, const std::string& b) { return CompareTextAnsi(a, b) < 0; });
  std::size_t index = static_cast<std::size_t>(at - items_.begin());
  if (at != items_.end() && CompareTextAnsi(*at, text) == 0) return index;
  items_.insert(at, std::move(text));
  IndexInserted(index);
  return index;
}

void StringList::Delete(std::size_t index) {
  const std::string removed = items_[index];
  const std::string_view name = NameOf(removed);
  // Found while the entry is still in place: the slot compares with it.
  const std::size_t at = FindSlot(name, HashTextAnsi(name));
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  if (index < items_.size()) ShiftPositions(index + 1, -1);
  NameSlot& slot = slots_[at];
  if (--slot.count == 0) {
    FreeSlot(at);
    return;
  }
  if (slot.first != index) return;
  // The first entry of the name went: the next one of that name is now first.
  std::size_t next = index;
  while (!SameTextAnsi(NameOf(items_[next]), name)) ++next;
  slot.first = next;
}

void StringList::Clear() {
  items_.clear();
  slots_.clear();
  names_ = 0;
}

int StringList::IndexOf(std::string_view text) const {
  // Texts equal without regard to case have their first "=" at the same
  // place (no other character folds to "="), so their names are equal too:
  // only the entries of that name need a look.
  std::string_view name = NameOf(text);
  const std::size_t at = FindSlot(name, HashTextAnsi(name));
  if (at == kFree || slots_[at].first == kFree) return -1;
  std::size_t left = slots_[at].count;
  for (std::size_t i = slots_[at].first; i < items_.size() && left > 0; ++i) {
    if (!SameTextAnsi(NameOf(items_[i]), name)) continue;
    if (SameTextAnsi(items_[i], text)) return static_cast<int>(i);
    --left;
  }
  return -1;
}

void StringList::Sort() {
  // CompareTextAnsi orders texts as their lower-case forms compare byte for
  // byte: each entry is folded once, not in every comparison.
  std::vector<std::string> folded;
  folded.reserve(items_.size());
  for (const std::string& entry : items_) folded.push_back(LowerAnsi(entry));
  const std::vector<std::size_t> new_position = StableSortPositions(
      items_, [&folded](std::size_t a, std::size_t b) { return folded[a] < folded[b]; });
  // The slots stay where their hashes put them. A name held by one entry
  // only moves with it; the first of a name held by more is found again.
  for (NameSlot& slot : slots_) {
    if (slot.first == kFree) continue;
    if (slot.count != 1) {
      RebuildIndex(slots_.size());
      return;
    }
    slot.first = new_position[slot.first];
  }
}

std::string_view StringList::NameOf(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

std::string_view StringList::ValueOf(std::string_view entry) {
  std::size_t eq = entry.find('=');
  return eq == std::string_view::npos ? std::string_view() : entry.substr(eq + 1);
}

std::string StringList::Name(std::size_t index) const { return std::string(NameOf(items_[index])); }

int StringList::IndexOfName(std::string_view name) const {
  const std::size_t at = FindSlot(name, HashTextAnsi(name));
  if (at == kFree || slots_[at].first == kFree) return -1;
  return static_cast<int>(slots_[at].first);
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
    // One look into the index finds the entry or the slot for a new one at
    // the end.
    const std::size_t hash = HashTextAnsi(name);
    const std::size_t at = FindSlot(name, hash);
    if (at != kFree && slots_[at].first != kFree) {
      // The name keeps its place and, but for its case, its text: the
      // index stays as it is.
      items_[slots_[at].first] = std::move(entry);
      return;
    }
    items_.push_back(std::move(entry));
    if (at == kFree) {
      IndexInserted(items_.size() - 1);
    } else {
      TakeSlot(at, items_.size() - 1, hash);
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

std::size_t StringList::FindSlot(std::string_view name, std::size_t hash) const {
  if (slots_.empty()) return kFree;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const NameSlot& slot = slots_[at];
    if (slot.first == kFree) return at;
    if (slot.hash == hash && SameTextAnsi(NameOf(items_[slot.first]), name)) return at;
  }
}

void StringList::TakeSlot(std::size_t at, std::size_t index, std::size_t hash) {
  slots_[at] = {index, 1, hash};
  if (++names_ * 2 > slots_.size()) RebuildIndex(slots_.size() * 2);
}

void StringList::FreeSlot(std::size_t at) {
  const std::size_t mask = slots_.size() - 1;
  --names_;
  for (;;) {
    slots_[at].first = kFree;
    // A later slot of the run may move into the hole unless its home lies
    // cyclically after the hole, up to itself.
    std::size_t next = at;
    for (;;) {
      next = (next + 1) & mask;
      if (slots_[next].first == kFree) return;
      const std::size_t home = slots_[next].hash & mask;
      const bool stays = at <= next ? (at < home && home <= next) : (at < home || home <= next);
      if (!stays) break;
    }
    slots_[at] = slots_[next];
    at = next;
  }
}

void StringList::ShiftPositions(std::size_t from, int by) {
  for (NameSlot& slot : slots_) {
    if (slot.first != kFree && slot.first >= from) {
      slot.first = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(slot.first) + by);
    }
  }
}

void StringList::IndexInserted(std::size_t index) {
  if (slots_.empty()) {
    RebuildIndex(0);
    return;
  }
  if (index + 1 < items_.size()) ShiftPositions(index, +1);
  const std::string_view name = NameOf(items_[index]);
  const std::size_t hash = HashTextAnsi(name);
  const std::size_t at = FindSlot(name, hash);
  NameSlot& slot = slots_[at];
  if (slot.first == kFree) {
    TakeSlot(at, index, hash);
  } else {
    ++slot.count;
    slot.first = std::min(slot.first, index);
  }
}

void StringList::RebuildIndex(std::size_t slots) {
  std::size_t size = 16;
  while (size < slots || size < 2 * items_.size()) size *= 2;
  slots_.assign(size, NameSlot{});
  names_ = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const std::string_view name = NameOf(items_[i]);
    const std::size_t hash = HashTextAnsi(name);
    const std::size_t at = FindSlot(name, hash);
    if (slots_[at].first == kFree) {
      slots_[at] = {i, 1, hash};
      ++names_;
    } else {
      ++slots_[at].count;
    }
  }
}

}  // namespace tarvo
