#include "library/library_lookup.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>

#include "common/ordered_tasks.h"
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

// What ReadFor asks of each line.
struct ScanRules {
  const NameFilter& filter;
  const LibraryList& wanted;  // the names asked for
  const UndefinedMaterial& undefined;
  bool keep_undefined;
  const std::string& path;
};

// An entry kept: its name and value as positions in one text.
struct Kept {
  std::size_t at, name_size, value_size;
};

// What the lines of one stretch of a library (whole lines) say, read on
// their own; the views point into the stretch. Lines of one name follow
// one another, with any values (a hand adds a line after the editor's),
// and the names in the written order.
struct StretchScan {
  bool in_order = true;  // no line's name sorts before the name above it
  bool any = false;      // some line sets or removes an entry
  std::string_view first_name, last_name;
  bool last_live = false;  // whether the last name has an entry after the stretch
  // The names whose last line in the stretch leaves them an entry.
  std::size_t count = 0;
  // The lines of the names asked for, in file order.
  std::vector<LibraryList::NameValue> kept;
};

void ScanStretch(std::string_view text, const ScanRules& rules, StretchScan* scan) {
  scan->kept.clear();
  TextLines lines(text, rules.path);
  std::string_view line;
  bool in_order = true;
  bool any = false;
  std::string_view current;  // the name of the last lines
  bool asked = false;        // whether the current name is one asked for
  bool live = false;         // whether the current name has an entry now
  std::size_t count = 0;
  while (lines.Next(&line)) {
    LibraryList::NameValue entry;
    if (!ParseLibraryLine(line, &entry)) continue;
    if (!rules.keep_undefined && rules.undefined.Is(entry.value)) continue;
    const int order = any ? CompareNames(current, entry.name) : -1;
    if (order > 0) {
      in_order = false;
      break;
    }
    if (order < 0) {
      if (!any) scan->first_name = entry.name;
      any = true;
      current = entry.name;
      live = false;
      asked = rules.filter.MayHold(current) && !rules.wanted.Value(current).empty();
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
    if (asked) scan->kept.push_back(entry);
  }
  scan->in_order = in_order;
  scan->any = any;
  scan->count = count;
  scan->last_name = current;
  scan->last_live = live;
}

// The scans of the stretches so far, joined in file order.
class Tally {
 public:
  // Joins the scan of the next stretch; false when its lines break the
  // order. A name whose lines go on from the stretch before is one entry,
  // counted as its last line leaves it.
  bool Join(const StretchScan& scan) {
    if (!scan.in_order) return false;
    if (!scan.any) return true;
    if (any_) {
      const int order = CompareNames(last_name_, scan.first_name);
      if (order > 0) return false;
      if (order == 0 && last_live_) --count_;
    }
    any_ = true;
    count_ += scan.count;
    last_name_.assign(scan.last_name);
    last_live_ = scan.last_live;
    for (const LibraryList::NameValue& entry : scan.kept) {
      kept_.push_back({kept_text_.size(), entry.name.size(), entry.value.size()});
      kept_text_.append(entry.name).append(entry.value);
    }
    return true;
  }

  std::size_t count() const { return count_; }
  // Sets the entries kept in `list`, in file order.
  void SetKept(LibraryList& list) {
    const std::string_view text = list.Hold(std::move(kept_text_));
    for (const Kept& k : kept_) {
      list.SetValue(text.substr(k.at, k.name_size), text.substr(k.at + k.name_size, k.value_size));
    }
  }

 private:
  bool any_ = false;
  std::string last_name_;
  bool last_live_ = false;
  std::size_t count_ = 0;
  std::vector<Kept> kept_;
  std::string kept_text_;
};

// How many threads of its own the scan of a library of `size` bytes takes:
// none for a small one, where starting them costs more than they save, nor
// where the machine has fewer than two cores beside the reading thread (one
// thread scanning while another reads is slower than one doing both); at
// most three, beyond which handing the stretches over costs what more
// threads save.
int ScanThreads(std::int64_t size) {
  constexpr std::int64_t kWorthThreads = std::int64_t{256} << 10;
  if (size < kWorthThreads) return 0;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores < 3 ? 0 : static_cast<int>(std::min(cores - 1, 3u));
}

// Where the stretch at the start of `lines` (whole lines) ends: after the
// whole lines of its first `limit` bytes, or after its first line where
// that is longer.
std::size_t StretchEnd(std::string_view lines, std::size_t limit) {
  if (lines.size() <= limit) return lines.size();
  std::size_t end = lines.find_last_of("\r\n", limit - 1);
  if (end == std::string_view::npos) end = lines.find_first_of("\r\n");
  return end == std::string_view::npos ? lines.size() : end + 1;
}

// Scans the stretches of `reader` one after the other, in its buffer, into
// `tally`; false where the lines break the order.
bool ScanInTurn(LineReader& reader, const ScanRules& rules, Tally& tally) {
  StretchScan scan;
  std::string_view lines;
  while (reader.NextLines(&lines)) {
    ScanStretch(lines, rules, &scan);
    if (!tally.Join(scan)) return false;
  }
  return true;
}

// As ScanInTurn, the stretches scanned on `threads` threads while this one
// reads: each copied into a ring of slots that hold those read and not
// joined yet, small stretches so that the ring takes little fresh memory.
bool ScanOnThreads(LineReader& reader, const ScanRules& rules, int threads, Tally& tally) {
  struct Slot {
    std::string text;
    StretchScan scan;
  };
  constexpr std::size_t kSlots = 8;
  constexpr std::size_t kStretch = 16 << 10;
  std::vector<Slot> slots(kSlots);
  OrderedTasks tasks(threads, [&slots, &rules](std::size_t index) {
    Slot& slot = slots[index % kSlots];
    ScanStretch(slot.text, rules, &slot.scan);
  });
  auto join_oldest = [&] { return tally.Join(slots[tasks.TakeOldest() % kSlots].scan); };
  std::string_view lines;
  while (reader.NextLines(&lines)) {
    while (!lines.empty()) {
      if (tasks.Pending() == kSlots && !join_oldest()) return false;
      const std::size_t size = StretchEnd(lines, kStretch);
      slots[tasks.NextIndex() % kSlots].text.assign(lines.substr(0, size));
      tasks.Start();
      lines.remove_prefix(size);
    }
  }
  while (tasks.Pending() > 0) {
    if (!join_oldest()) return false;
  }
  return true;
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
  NameFilter filter;
  for (const std::string& name : names) filter.Add(name);
  const UndefinedMaterial undefined(parms_);
  const ScanRules rules{filter, wanted_, undefined, keep_undefined_, path_};

  // The file goes by in stretches of whole lines, each scanned on its own,
  // the scans joined in file order.
  LineReader reader(env_, path_);
  Tally tally;
  const int threads = scan_threads_ >= 0 ? scan_threads_ : ScanThreads(reader.FileSize());
  const bool in_order = threads == 0 ? ScanInTurn(reader, rules, tally)
                                     : ScanOnThreads(reader, rules, threads, tally);
  reader.Close();
  if (!in_order || reader.LongLine()) {
    // Lines of one name may lie anywhere; a line too long is reported
    // with its number.
    ReadWhole({});
    wanted_.Clear();
    return;
  }
  tally.SetKept(entries_);
  count_ = tally.count();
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
