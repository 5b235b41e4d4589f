// Loose files of a game folder, found without regard to the case of their
// names, as inside the archives.
#ifndef TARVOSE_GAME_LOOSE_FILES_H_
#define TARVOSE_GAME_LOOSE_FILES_H_

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"

namespace tarvo {

// Looks files up through `env`, keeping the listings of the folders it
// read, so that one object serves one lookup (or one index build) and
// sees later changes of the folders no more.
class LooseFiles {
 public:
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

  Env& env_;
  std::map<std::string, std::vector<DirEntry>> listings_;
};

}  // namespace tarvo

#endif  // TARVOSE_GAME_LOOSE_FILES_H_
