// Test support: what an attacker (or an unlucky user) may have put at a
// name that a program is about to create.
#ifndef TARVOSE_TESTING_PLANTED_FILES_H_
#define TARVOSE_TESTING_PLANTED_FILES_H_

#include <string>

#include "testing/temp_dir.h"

namespace tarvo::testing {

// A link to a file of the victim's, a link to a name where a file would be
// created, a second name of the victim's file, a FIFO that would block a
// writer for ever, and a file everybody may write.
struct Plant {
  const char* what;
  void (*make)(const std::string& at, const std::string& victim);
  // Where the tests run as root, another user plants it (the system lets
  // nobody else make a hard link to the victim's file).
  bool by_other_user;
  // True when `at` is still what `make` put there, unchanged.
  bool StillThere(const std::string& at) const;
};

extern const Plant kPlants[5];

// Makes `plant` at `at`, as the other user (UnprivilegedUser) when there
// is one; false when that failed.
bool MakePlant(const Plant& plant, const std::string& at, const std::string& victim);

// A folder for planting: as root, one that everybody may write in, sticky
// like /tmp; the victim's file ("victim's own", mode 0644) sits in a folder
// of its own, "private/authorized_keys".
struct PlantingGround {
  PlantingGround();
  // True when the victim's file is as it was and "<victim>.created" does
  // not exist.
  bool VictimUntouched() const;

  TempDir dir;
  std::string victim;
};

}  // namespace tarvo::testing

#endif  // TARVOSE_TESTING_PLANTED_FILES_H_
