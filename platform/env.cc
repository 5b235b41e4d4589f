#include "platform/env.h"

#include <algorithm>
#include <thread>

#include "platform/io_error.h"
#include "platform/paths.h"

namespace tarvo {

bool LockExclusiveWithin(File& file, std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + wait;
  // Short pauses first, so that a run queued behind a quick one goes on
  // soon after it; longer ones later, so that a long wait costs little.
  std::chrono::milliseconds pause(1);
  for (;;) {
    if (file.TryLockExclusive()) return true;
    const Clock::time_point now = Clock::now();
    if (now >= end) return false;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, end - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

void ReadExactly(File& file, char* data, std::size_t n) {
  if (file.Read(data, n) != n) {
    throw IoError("read", file.path(), "read beyond end of file");
  }
}

void WriteAll(File& file, const char* data, std::size_t n) {
  if (file.Write(data, n) != n) {
    throw IoError("write", file.path(), "disk full (fewer bytes stored than written)");
  }
}

void CreateFolders(Env& env, const std::string& folder, FolderAccess access) {
  std::vector<std::string> missing;
  for (std::string at = FolderOf(WithFinalSeparator(folder));
       !at.empty() && !env.DirectoryExists(at);) {
    missing.push_back(at);
    const std::string above = FolderOf(at);
    if (above == at) break;
    at = above;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (access == FolderAccess::kUsual) {
      env.CreateSharedFolder(*it);
    } else {
      env.CreateFolder(*it);
    }
  }
}

}  // namespace tarvo
