#include "testing/planted_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "testing/process.h"

namespace tarvo::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char kVictimBytes[] = "victim's own";
constexpr const char kPlantedBytes[] = "planted";

}  // namespace

const Plant kPlants[5] = {
    {"symbolic link to a file",
     [](const std::string& at, const std::string& victim) { fs::create_symlink(victim, at); },
     true},
    {"symbolic link to nothing",
     [](const std::string& at, const std::string& victim) {
       fs::create_symlink(victim + ".created", at);
     },
     true},
    {"hard link",
     [](const std::string& at, const std::string& victim) { fs::create_hard_link(victim, at); },
     false},
    {"FIFO", [](const std::string& at, const std::string&) { ::mkfifo(at.c_str(), 0666); }, true},
    {"file everybody may write",
     [](const std::string& at, const std::string&) {
       WriteFile(at, kPlantedBytes);
       ::chmod(at.c_str(), 0666);
     },
     true},
};

bool Plant::StillThere(const std::string& at) const {
  struct stat st;
  if (::lstat(at.c_str(), &st) != 0) return false;
  if (make == kPlants[0].make || make == kPlants[1].make) return S_ISLNK(st.st_mode);
  if (make == kPlants[2].make) return S_ISREG(st.st_mode) && st.st_nlink >= 2;
  if (make == kPlants[3].make) return S_ISFIFO(st.st_mode);
  return S_ISREG(st.st_mode) && ReadFile(at) == kPlantedBytes;
}

bool MakePlant(const Plant& plant, const std::string& at, const std::string& victim) {
  std::optional<uid_t> other = UnprivilegedUser();
  if (other && plant.by_other_user) {
    return RunAsUser(*other, [&] {
             plant.make(at, victim);
             struct stat st;
             return ::lstat(at.c_str(), &st) == 0 ? 0 : 1;
           }) == 0;
  }
  plant.make(at, victim);
  struct stat st;
  return ::lstat(at.c_str(), &st) == 0;
}

PlantingGround::PlantingGround() {
  ::chmod(dir.path().c_str(), 01777);
  fs::create_directory(dir.File("private"));
  ::chmod(dir.File("private").c_str(), 0755);
  victim = dir.File("private/authorized_keys");
  WriteFile(victim, kVictimBytes);
  ::chmod(victim.c_str(), 0644);
}

bool PlantingGround::VictimUntouched() const {
  struct stat st;
  return ::stat(victim.c_str(), &st) == 0 && (st.st_mode & 07777) == 0644 &&
         ReadFile(victim) == kVictimBytes && !fs::exists(victim + ".created");
}

}  // namespace tarvo::testing
