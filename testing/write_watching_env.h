// Test support: an Env that notes every call through which a file could be
// written, replaced or locked, for tests of what only reads.
#ifndef TARVOSE_TESTING_WRITE_WATCHING_ENV_H_
#define TARVOSE_TESTING_WRITE_WATCHING_ENV_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"

namespace tarvo::testing {

class WriteWatchingEnv : public EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;

  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
    if (mode != OpenMode::kRead) writes.push_back("open for writing " + path);
    return EnvWrapper::Open(path, mode);
  }
  std::unique_ptr<File> CreateNew(const std::string& path) override {
    writes.push_back("create " + path);
    return EnvWrapper::CreateNew(path);
  }
  // Files are rewritten, and maps locked, through their folder.
  std::unique_ptr<Folder> OpenFolder(const std::string& path, FolderLinks links) override {
    writes.push_back("open folder " + path);
    return EnvWrapper::OpenFolder(path, links);
  }
  void Remove(const std::string& path) override {
    writes.push_back("remove " + path);
    EnvWrapper::Remove(path);
  }
  void Rename(const std::string& from, const std::string& to) override {
    writes.push_back("rename " + from + " " + to);
    EnvWrapper::Rename(from, to);
  }
  void CreateFolder(const std::string& path) override {
    writes.push_back("create folder " + path);
    EnvWrapper::CreateFolder(path);
  }
  void CreateSharedFolder(const std::string& path) override {
    writes.push_back("create shared folder " + path);
    EnvWrapper::CreateSharedFolder(path);
  }

  // One line for each such call, in order.
  std::vector<std::string> writes;
};

}  // namespace tarvo::testing

#endif  // TARVOSE_TESTING_WRITE_WATCHING_ENV_H_
