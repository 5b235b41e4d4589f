#include "platform/file_copy.h"

#include <memory>
#include <vector>

#include "platform/io_error.h"

namespace tarvo {
namespace {

constexpr std::size_t kBlockSize = 1 << 20;

void CopyContent(Env& env, const std::string& from, const std::string& temp) {
  std::unique_ptr<File> source = env.Open(from, OpenMode::kRead);
  std::unique_ptr<File> copy = env.Open(temp, OpenMode::kTruncate);
  copy->SetMode(source->Mode());
  std::vector<char> block(kBlockSize);
  while (std::size_t n = source->Read(block.data(), block.size())) {
    WriteAll(*copy, block.data(), n);
  }
  copy->Sync();
  copy->Close();
  source->Close();
}

}  // namespace

void CopyFileWhole(Env& env, const std::string& from, const std::string& to) {
  const std::string temp = to + ".new";
  try {
    CopyContent(env, from, temp);
    env.Rename(temp, to);
  } catch (const IoError&) {
    try {
      if (env.FileExists(temp)) env.Remove(temp);
    } catch (const IoError&) {
      // The first failure is the one to report.
    }
    throw;
  }
}

}  // namespace tarvo
