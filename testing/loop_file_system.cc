#include "testing/loop_file_system.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace tarvo::testing {
namespace {

// Runs a shell command quietly; true when it succeeded.
bool Quietly(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

LoopFileSystem::LoopFileSystem(const std::string& type, int megabytes) {
  if (::geteuid() != 0) {
    why_not_ = "only root can mount a file system image: run the tests as root";
    return;
  }
  const std::string mkfs = "mkfs." + type;
  if (!Quietly("command -v " + mkfs)) {
    why_not_ = mkfs + " is not installed (tools/setup.sh installs it)";
    return;
  }
  const std::string image = dir_.File("image");
  mount_ = dir_.File("mounted/");
  std::filesystem::create_directory(mount_);
  const std::string options = type == "xfs" ? "-q -m reflink=1" : "-q";
  if (!Quietly("truncate -s " + std::to_string(megabytes) + "M '" + image + "'") ||
      !Quietly(mkfs + " " + options + " '" + image + "'")) {
    why_not_ = mkfs + " failed";
    return;
  }
  if (!Quietly("mount -o loop '" + image + "' '" + mount_ + "'")) {
    why_not_ = "the " + type + " image could not be mounted (no loop device here?)";
    return;
  }
  mounted_ = true;
}

LoopFileSystem::~LoopFileSystem() {
  if (mounted_) Quietly("umount '" + mount_ + "'");
}

}  // namespace tarvo::testing
