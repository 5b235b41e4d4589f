// Loose files of a game folder, found without regard to the case of their
// names, as inside the archives.
#ifndef TARVOSE_GAME_LOOSE_FILES_H_
#define TARVOSE_GAME_LOOSE_FILES_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/env.h"

namespace tarvo {

// Looks files up through `env`, keeping the listings of the folders it
// read, so that one object serves one lookup (or one index build) and
// sees later changes of the folders no more.
//
// A search never loops: a folder (known by its device and inode, links
// followed) is entered once for each part of a name, a folder that leads
// back to itself or to a folder above it on the way (a link "l -> .") is
// passed over, and a name of more than kMaxNameParts parts is found
// nowhere. So links such as "l -> ." and "L -> ." cost two looks per part
// of a name instead of doubling the work at each part.
class LooseFiles {
 public:
  // More than the engine's longest name (64 characters) can hold.
  static constexpr std::size_t kMaxNameParts = 32;

  explicit LooseFiles(Env& env) : env_(env) {}

  // The path of the file `relative` (a clean name, "/" between folders)
  // inside `folder` (ending with "/"), each part of the name matched
  // without regard to case: the spelling as written tried first, then the
  // folder's other matching entries in name order. None when there is no
  // such file.
  std::optional<std::string> Find(const std::string& folder, std::string_view relative);

  // The paths of the files directly inside `subfolder` (one name, any
  // case) of `folder` whose names end with `ending`, any case; sorted by
  // name.
  std::vector<std::string> FilesEndingWith(const std::string& folder, std::string_view subfolder,
                                           std::string_view ending);

 private:
  // `parent` + each entry named `part` (any case) of the right kind, the
  // spelling as written first.
  std::vector<std::string> Children(const std::string& parent, const std::string& part,
                                    bool want_folder);
  const std::vector<DirEntry>& Listing(const std::string& folder);
  // The identity of the folder `path`; none when it cannot be examined.
  std::optional<FileIdentity> IdentityOf(const std::string& path);
  std::optional<std::string> FindFrom(const std::string& parent, std::string_view relative,
                                      std::size_t part_number, std::vector<FileIdentity>& way);

  Env& env_;
  std::map<std::string, std::vector<DirEntry>> listings_;
  std::map<std::string, std::optional<FileIdentity>> identities_;
  // Each folder entered, with the number of the name's part looked for in it.
  std::set<std::pair<std::pair<std::uint64_t, std::uint64_t>, std::size_t>> entered_;
};

}  // namespace tarvo

#endif  // TARVOSE_GAME_LOOSE_FILES_H_
