// An Env that keeps its files in memory, for fuzzing and for tests that
// want a file system of their own: fast, and nothing is left on the disk.
#ifndef TARVOSE_TESTING_MEMORY_ENV_H_
#define TARVOSE_TESTING_MEMORY_ENV_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/env.h"

namespace tarvo {

// Paths are taken as they are written: "a/b" and "./a/b" are different
// names, and a relative path lies in the current folder "". A folder must
// exist before files are made in it ("" and "/" always do). Files without
// any write bit in their mode cannot be opened for writing, as for a user
// who is not root. Every file is the process's own, so SetAttributes keeps
// all. One thread uses the Env: a lock held by another open file is never
// released while TryLockExclusive waits for it.
//
// Files stay valid while open: a file that is removed or renamed over keeps
// its content for those who have it open, as on POSIX.
class MemoryEnv : public Env {
 public:
  MemoryEnv();
  ~MemoryEnv() override;

  // Makes the folder `path` (without its final "/") and those above it.
  void AddFolder(const std::string& path);
  // Replaces or creates the file `path` with `bytes`.
  void PutFile(const std::string& path, const std::string& bytes, std::uint32_t mode = 0644);
  // The content of the file `path`; none when there is no such file.
  std::optional<std::string> GetFile(const std::string& path) const;
  // Every file path, sorted.
  std::vector<std::string> FilePaths() const;
  // Removes the file `path` when no File of it is open (this file system
  // has one user and no links); false, nothing changed, otherwise.
  bool RemoveUnopened(const std::string& path);
  void SetExecutablePath(std::string path) { executable_ = std::move(path); }
  // The folder that CurrentFolder reports. Relative paths stay names of
  // their own in the folder "" whatever it is.
  void SetCurrentFolder(std::string path) { current_ = std::move(path); }

  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override;
  std::unique_ptr<File> CreateNew(const std::string& path) override;
  FileAttributes NewFileAttributes() override;
  // Folders are held by their path: nothing here renames a folder.
  std::unique_ptr<Folder> OpenFolder(const std::string& path, FolderLinks links) override;
  bool FileExists(const std::string& path) override;
  bool DirectoryExists(const std::string& path) override;
  std::optional<FileIdentity> IdentityOf(const std::string& path) override;
  void Remove(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  void SyncFolder(const std::string& folder) override;
  void CreateFolder(const std::string& path) override;
  // A folder made so is marked as shared (see SharedFolder).
  void CreateSharedFolder(const std::string& path) override;
  // The folder `path` was made by CreateSharedFolder.
  bool SharedFolder(const std::string& path) const { return shared_folders_.count(path) != 0; }
  std::vector<DirEntry> Find(const std::string& pattern) override;
  std::string ExecutablePath() override { return executable_; }
  std::string CurrentFolder() override { return current_; }
  // This file system has no links.
  std::string ResolveLinks(const std::string& path) override { return path; }

  struct Node;

 private:
  bool HasFolder(const std::string& folder) const;

  std::map<std::string, std::shared_ptr<Node>> files_;
  std::set<std::string> folders_;
  std::set<std::string> shared_folders_;
  std::uint64_t next_inode_ = 1;
  std::string executable_ = "/memory/bin/program";
  std::string current_ = "/memory/work";
};

}  // namespace tarvo

#endif  // TARVOSE_TESTING_MEMORY_ENV_H_
