#include "library/library_list.h"

#include <algorithm>

#include "platform/text_compare.h"

namespace tarvo {
namespace {

std::uint32_t HashOf(std::string_view name) {
  return static_cast<std::uint32_t>(HashTextAnsi(name));
}

}  // namespace

std::string_view LibraryList::Hold(std::string text) {
  held_.push_back(std::move(text));
  return held_.back();
}

void LibraryList::Reserve(std::size_t names) {
  entries_.reserve(names);
  std::size_t slots = slots_.empty() ? 16 : slots_.size();
  while (slots < 2 * names) slots *= 2;
  if (slots != slots_.size()) Rehash(slots);
}

std::string_view LibraryList::Value(std::string_view name) const {
  if (slots_.empty()) return {};
  const Slot& slot = slots_[FindSlot(name, HashOf(name))];
  return slot.entry == kFree ? std::string_view() : entries_[slot.entry].value;
}

void LibraryList::SetValue(std::string_view name, std::string_view value) {
  SetValue(name, value, HashOf(name));
}

void LibraryList::SetValues(const NameValue* entries, std::size_t count) {
  // A library's index is far larger than the processor's nearest caches:
  // asking for the slots first lets their fetches overlap.
  constexpr std::size_t kAhead = 64;
  std::uint32_t hashes[kAhead];
  for (std::size_t start = 0; start < count; start += kAhead) {
    const std::size_t n = std::min(kAhead, count - start);
    if (slots_.empty()) Rehash(16);
    for (std::size_t i = 0; i < n; ++i) {
      hashes[i] = HashOf(entries[start + i].name);
#if defined(__GNUC__)
      __builtin_prefetch(&slots_[hashes[i] & (slots_.size() - 1)]);
#endif
    }
    for (std::size_t i = 0; i < n; ++i) {
      SetValue(entries[start + i].name, entries[start + i].value, hashes[i]);
    }
  }
}

void LibraryList::SetValue(std::string_view name, std::string_view value, std::uint32_t hash) {
  if (slots_.empty()) Rehash(16);
  Slot& slot = slots_[FindSlot(name, hash)];
  if (slot.entry != kFree) {
    Entry& entry = entries_[slot.entry];
    if (!entry.value.empty()) {
      if (value.empty()) {
        entry.value = {};
        --live_;
      } else {
        entry = {name, value};
      }
      return;
    }
    if (value.empty()) return;
    // Set again after its removal: at the end, as the list would add it.
    slot.entry = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({name, value});
    ++live_;
    return;
  }
  if (value.empty()) return;
  slot = {static_cast<std::uint32_t>(entries_.size()), hash};
  entries_.push_back({name, value});
  ++live_;
  if (++names_ * 2 > slots_.size()) Rehash(slots_.size() * 2);
}

void LibraryList::Clear() {
  entries_.clear();
  slots_.clear();
  held_.clear();
  names_ = 0;
  live_ = 0;
}

std::vector<std::string> LibraryList::Texts() const {
  std::vector<std::string> texts;
  texts.reserve(live_);
  ForEach([&texts](std::string_view name, std::string_view value) {
    std::string text;
    text.reserve(name.size() + 1 + value.size());
    text.append(name).append("=").append(value);
    texts.push_back(std::move(text));
  });
  return texts;
}

std::size_t LibraryList::FindSlot(std::string_view name, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.entry == kFree) return at;
    if (slot.hash == hash && SameTextAnsi(entries_[slot.entry].name, name)) return at;
  }
}

void LibraryList::Rehash(std::size_t slots) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slots, Slot{kFree, 0});
  const std::size_t mask = slots - 1;
  for (const Slot& slot : old) {
    if (slot.entry == kFree) continue;
    std::size_t at = slot.hash & mask;
    while (slots_[at].entry != kFree) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

}  // namespace tarvo
