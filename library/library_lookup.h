// What a run over maps needs of a texture library: how many entries the
// file holds and the materials of the textures of those maps, read without
// keeping the whole file where its order allows.
#ifndef TARVOSE_LIBRARY_LIBRARY_LOOKUP_H_
#define TARVOSE_LIBRARY_LIBRARY_LOOKUP_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "library/library_list.h"
#include "library/texture_library.h"
#include "platform/env.h"
#include "surface/surface_parms.h"

namespace tarvo {

// Answers as a LibraryList filled by ReadTextureLibrary would: the same
// count, the same value for every name. Not for several threads at once.
class LibraryLookup {
 public:
  // `env` and `parms` must outlive the lookup.
  LibraryLookup(Env& env, bool keep_undefined, const SurfaceParms& parms);

  // Reads the whole library at `path` (ReadTextureLibrary), telling
  // `observer` of every line that sets an entry.
  void ReadAll(const std::string& path, const LibraryObserver& observer = {});
  // Reads the library at `path` for the record keys `names`: counts its entries and
  // keeps those of `names` only. A library in the order that
  // WriteTextureLibrary gives it is read so, in one pass through a small
  // buffer: an entry's lines lie next to each other there, so counting
  // needs no table of all names. A library in any other order is read
  // whole, as by ReadAll.
  void ReadFor(const std::string& path, const std::vector<std::string>& names);
  // How many threads of their own ReadFor's scans of a large file take
  // (none: all on the caller's); by default as many as the machine's cores
  // make worth it.
  void SetScanThreads(int threads) { scan_threads_ = threads; }

  // How many entries the whole library holds.
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The value of the entry of `name` (any case), empty when it has none.
  // A name that ReadFor was not given makes the whole library be read
  // first (an IoError when that fails).
  std::string_view Value(std::string_view name) const;
  void Clear();

 private:
  void ReadWhole(const LibraryObserver& observer) const;

  Env& env_;
  std::string path_;
  bool keep_undefined_;
  const SurfaceParms& parms_;
  // The names ReadFor was given, as a set (each with a value of "1").
  LibraryList wanted_;
  // Read on demand by Value, hence mutable.
  mutable LibraryList entries_;  // those of wanted_, or all once whole_
  mutable bool whole_ = false;
  mutable std::size_t count_ = 0;
  int scan_threads_ = -1;  // -1: as the machine allows
};

}  // namespace tarvo

#endif  // TARVOSE_LIBRARY_LIBRARY_LOOKUP_H_
