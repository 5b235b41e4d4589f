// A ".pk3" archive (a zip file) of a game installation, read with libzip
// through Env, so that tests and fuzzing can hand it any bytes.
//
// Damaged input never throws: an archive that is not a readable zip file
// does not open, an entry that is absent, damaged or larger than asked for
// reads as nothing.
#ifndef TARVOSE_GAME_PK3_ARCHIVE_H_
#define TARVOSE_GAME_PK3_ARCHIVE_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/env.h"

struct zip;

namespace tarvo {

class Pk3Archive {
 public:
  // The archive `path`; none when it cannot be opened or read as a zip
  // file (a missing file, a truncated or damaged one, an IoError of
  // `env`). The file stays open until the archive is destroyed.
  static std::unique_ptr<Pk3Archive> Open(Env& env, const std::string& path);
  ~Pk3Archive();
  Pk3Archive(const Pk3Archive&) = delete;
  Pk3Archive& operator=(const Pk3Archive&) = delete;

  // The names of the files the archive holds, as its directory spells
  // them, in its order (folders, named with a final "/", are left out).
  std::vector<std::string> FileNames() const;
  // The same names one at a time, to `visit`, until it returns false.
  void VisitFileNames(const std::function<bool(std::string)>& visit) const;

  // The content of the entry named exactly `name`; none when there is no
  // such entry, when it holds more than `max_bytes` bytes (whatever its
  // header claims: reading stops there, so a zip bomb costs at most
  // `max_bytes`), or when it cannot be decompressed or fails its check.
  std::optional<std::string> Read(const std::string& name, std::size_t max_bytes);

 private:
  explicit Pk3Archive(struct zip* archive) : archive_(archive) {}
  struct zip* archive_;
};

}  // namespace tarvo

#endif  // TARVOSE_GAME_PK3_ARCHIVE_H_
