// What the Windows Env must do beyond the tests it shares with POSIX: names
// beyond ASCII, renames over a file that others hold open, locks that leave
// the content alone, and identities from the file system.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/env.h"
#include "platform/file_replacement.h"
#include "platform/io_error.h"
#include "platform/paths.h"
#include "platform/win32_text.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::TempDir;

std::string ReadAll(File& file) {
  std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
  file.Seek(0);
  ReadExactly(file, bytes.data(), bytes.size());
  return bytes;
}

// A handle of "another program" on `path`, sharing what `share` allows.
class Holder {
 public:
  Holder(const std::string& path, DWORD share)
      : handle_(CreateFileW(WideFromText(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                            0, nullptr)) {}
  ~Holder() { Release(); }
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (held()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

TEST(EnvWin32Test, NamesBeyondAsciiReachTheSystemAsUtf16) {
  TempDir dir;
  Env& env = Env::Default();
  const std::string name =
      "\xC3\xBC"
      "ber \xE2\x82\xAC \xE6\x97\xA5.bsp";  // über € 日.bsp
  auto file = env.Open(dir.File(name), OpenMode::kTruncate);
  WriteAll(*file, "IBSP", 4);
  file->Close();
  // The system sees the characters themselves, not code-page bytes.
  const std::wstring wide = WideFromText(dir.File("")) + L"\u00FCber \u20AC \u65E5.bsp";
  EXPECT_NE(GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(env.FileExists(dir.File(name)));
  std::vector<DirEntry> found = env.Find(dir.File("*.BSP"));  // names in any case
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, name);
  env.Rename(dir.File(name), dir.File("plain.bsp"));
  EXPECT_TRUE(env.FileExists(dir.File("plain.bsp")));
}

TEST(EnvWin32Test, OnlyFilesOnADiskAreOpened) {
  TempDir dir;
  Env& env = Env::Default();
  // A pipe with its server waiting: reading it would wait for ever.
  const std::string pipe = "\\\\.\\pipe\\tarvose-test-" + std::to_string(GetCurrentProcessId());
  HANDLE server = CreateNamedPipeW(WideFromText(pipe).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                                   1, 4096, 4096, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  env.CreateFolder(dir.File("folder"));
  const struct {
    std::string path;
    const char* kind;
  } cases[] = {
      {"NUL", "(a device)"},
      {pipe, "(a pipe)"},
      {dir.File("folder"), "(a folder)"},
  };
  for (const auto& c : cases) {
    try {
      env.Open(c.path, OpenMode::kRead);
      ADD_FAILURE() << c.path << " was opened";
    } catch (const IoError& e) {
      EXPECT_EQ(e.message(), std::string("not a regular file ") + c.kind) << c.path;
    }
  }
  CloseHandle(server);
}

TEST(EnvWin32Test, BothSeparatorsAndDrivePathsReachTheFiles) {
  TempDir dir;
  Env& env = Env::Default();
  env.CreateFolder(dir.File("maps"));
  testing::WriteFile(dir.File("maps\\m1.bsp"), "IBSP");
  std::string forward = dir.File("maps/m1.bsp");
  std::string backward = dir.File("maps\\m1.bsp");
  EXPECT_TRUE(env.FileExists(forward));
  EXPECT_EQ(env.IdentityOf(forward), env.IdentityOf(backward));
  ASSERT_EQ(dir.path().substr(1, 2), ":\\");  // a drive's path
  EXPECT_EQ(env.Find(dir.File("maps/*.bsp")).size(), 1u);
  EXPECT_EQ(env.Find(dir.File("maps\\*.bsp")).size(), 1u);
}

TEST(EnvWin32Test, RenameWaitsOutAShortHoldOfTheTargetAndReportsALongOne) {
  TempDir dir;
  Env& env = Env::Default();
  const std::string map = dir.File("m1.bsp"), temp = dir.File("m1.tmp");
  testing::WriteFile(map, "old");

  // A scanner that looks at the map for a moment.
  testing::WriteFile(temp, "new");
  Holder scanner(map, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(scanner.held());
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    scanner.Release();
  });
  env.Rename(temp, map);
  release.join();
  EXPECT_EQ(testing::ReadFile(map), "new");
  EXPECT_FALSE(env.FileExists(temp));

  // A program that keeps it open: the rename fails and changes nothing.
  testing::WriteFile(temp, "newer");
  Holder editor(map, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(editor.held());
  try {
    env.Rename(temp, map);
    FAIL() << "renamed over a file held open";
  } catch (const IoError& e) {
    EXPECT_NE(std::string(e.what()).find("Win32 error"), std::string::npos) << e.what();
    EXPECT_EQ(e.path(), map);
  }
  editor.Release();
  EXPECT_EQ(testing::ReadFile(map), "new");
  EXPECT_EQ(testing::ReadFile(temp), "newer");
}

TEST(EnvWin32Test, ALockKeepsOtherHandlesOutOfTheLockNotOutOfTheContent) {
  TempDir dir;
  Env& env = Env::Default();
  const std::string path = dir.File("lock.tmp");
  auto first = env.Open(path, OpenMode::kCreate);
  ASSERT_TRUE(first->TryLockExclusive());
  // Through a second handle the content is read and written as usual.
  auto second = env.Open(path, OpenMode::kReadWrite);
  WriteAll(*second, "data", 4);
  second->Seek(0);
  char bytes[4];
  ReadExactly(*second, bytes, 4);
  EXPECT_EQ(std::string(bytes, 4), "data");
  // Its lock is refused until the first handle is closed.
  EXPECT_FALSE(second->TryLockExclusive());
  first->Close();
  EXPECT_TRUE(second->TryLockExclusive());
}

TEST(EnvWin32Test, IdentityComesFromTheFileSystemEvenPastAnExclusiveHandle) {
  TempDir dir;
  Env& env = Env::Default();
  testing::WriteFile(dir.File("a"), "a");
  testing::WriteFile(dir.File("b"), "b");
  ASSERT_TRUE(CreateHardLinkW(WideFromText(dir.File("a2")).c_str(),
                              WideFromText(dir.File("a")).c_str(), nullptr));
  auto a = env.Open(dir.File("a"), OpenMode::kRead);
  EXPECT_EQ(env.IdentityOf(dir.File("a2")), a->Identity());
  EXPECT_NE(env.IdentityOf(dir.File("b")), a->Identity());
  Holder exclusive(dir.File("b"), 0);
  ASSERT_TRUE(exclusive.held());
  EXPECT_TRUE(env.IdentityOf(dir.File("b")).has_value());
  EXPECT_FALSE(env.IdentityOf(dir.File("missing")).has_value());
}

TEST(EnvWin32Test, TheLocksOfAFoldersMapsShareOneHiddenFileWhateverTheirNames) {
  TempDir dir;
  Env& env = Env::Default();
  // The longest name a file may have: a lock file named after it could
  // not exist.
  const std::string a = dir.File("a.bsp"), longest = dir.File(std::string(251, 'x') + ".bsp");
  testing::WriteFile(a, "old");
  testing::WriteFile(longest, "long");
  auto folder = env.OpenFolder(dir.path(), FolderLinks::kAny);
  const std::string longest_name = FileNamePart(longest);
  auto first = folder->OpenLockOf("a.bsp"), second = folder->OpenLockOf("a.bsp"),
       other = folder->OpenLockOf(longest_name);
  EXPECT_EQ(first->path(), a);
  EXPECT_EQ(first->Identity(), env.IdentityOf(a));
  ASSERT_TRUE(first->TryLockExclusive());
  EXPECT_FALSE(second->TryLockExclusive());  // the same map
  EXPECT_TRUE(other->TryLockExclusive());    // another map of the folder

  // The lock keeps nobody from the map: it is read and replaced as usual,
  // and the new file has a lock of its own.
  EXPECT_EQ(testing::ReadFile(a), "old");
  testing::WriteFile(dir.File("a.tmp"), "new");
  env.Rename(dir.File("a.tmp"), a);
  EXPECT_NE(env.IdentityOf(a), first->Identity());
  EXPECT_TRUE(folder->OpenLockOf("a.bsp")->TryLockExclusive());
  first->Close();
  EXPECT_TRUE(second->TryLockExclusive());

  // Beside the maps one empty hidden file, named the same for every map.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{".tarvose.lock", "a.bsp", std::string(251, 'x') + ".bsp"}));
  const DWORD attributes = GetFileAttributesW(WideFromText(dir.File(".tarvose.lock")).c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(testing::ReadFile(dir.File(".tarvose.lock")), "");
  // It is no stand-in for the map's content.
  char byte;
  EXPECT_THROW(second->Read(&byte, 1), IoError);

  try {
    folder->OpenLockOf("missing.bsp");
    FAIL() << "a lock of a map that is not there";
  } catch (const IoError& e) {
    EXPECT_EQ(e.path(), dir.File("missing.bsp"));
  }
}

TEST(EnvWin32Test, AFileToBeReplacedIsReadPastOtherReadersButNotWhenReadOnly) {
  TempDir dir;
  Env& env = Env::Default();
  const std::string map = dir.File("m1.bsp");
  testing::WriteFile(map, "IBSP");
  {
    // A viewer that lets others read, not write.
    Holder viewer(map, FILE_SHARE_READ);
    ASSERT_TRUE(viewer.held());
    EXPECT_EQ(ReadAll(*env.Open(map, OpenMode::kReadBeforeReplace)), "IBSP");
    EXPECT_THROW(env.Open(map, OpenMode::kReadWrite), IoError);
  }
  // The read-only attribute refuses it, for every user (Wine's root too).
  ASSERT_TRUE(SetFileAttributesW(WideFromText(map).c_str(), FILE_ATTRIBUTE_READONLY));
  try {
    env.Open(map, OpenMode::kReadBeforeReplace);
    ADD_FAILURE() << "a read-only file opened to be replaced";
  } catch (const IoError& e) {
    EXPECT_EQ(e.path(), map);
    EXPECT_NE(e.message().find("(Win32 error 5)"), std::string::npos) << e.message();
  }
  EXPECT_EQ(ReadAll(*env.Open(map, OpenMode::kRead)), "IBSP");
  ASSERT_TRUE(SetFileAttributesW(WideFromText(map).c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST(EnvWin32Test, APathOf400CharactersReachesItsFiles) {
  TempDir dir;
  Env& env = Env::Default();
  // Folders of 100 characters, deeper than 400 in all, with both separators.
  std::vector<std::string> folders;
  std::string folder = dir.path();
  while (folder.size() < 400) {
    folder += (folder.size() % 2 ? "\\" : "/") + std::string(100, 'd');
    env.CreateFolder(folder);
    folders.push_back(folder);
  }
  // The C runtime's own calls, which TempDir's removal takes, stop at 260.
  struct Removal {
    ~Removal() {
      for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        for (const char* name : {"\\m1.bsp", "\\m2.bsp", "\\.tarvose.lock"}) {
          DeleteFileW(LongPathForm(WideFromText(*it + name)).c_str());
        }
        RemoveDirectoryW(LongPathForm(WideFromText(*it)).c_str());
      }
    }
    const std::vector<std::string>& folders;
  } removal{folders};
  const std::string map = folder + "\\m1.bsp";
  ASSERT_GT(map.size(), 400u);
  ASSERT_TRUE(env.DirectoryExists(folder));
  WriteAll(*env.Open(map, OpenMode::kTruncate), "old", 3);
  EXPECT_TRUE(env.FileExists(map));
  EXPECT_EQ(env.ResolveLinks(map), map);

  auto held = env.OpenFolder(folder, FolderLinks::kAny);
  auto lock = held->OpenLockOf("m1.bsp");
  ASSERT_TRUE(lock->TryLockExclusive());
  EXPECT_EQ(lock->Identity(), env.IdentityOf(map));
  EXPECT_EQ(ReadAll(*env.Open(map, OpenMode::kReadBeforeReplace)), "old");
  // The temporary file's name beside it makes the path longer still.
  ReplaceFileContent(env, map, "new");
  lock->Close();
  held.reset();
  EXPECT_EQ(ReadAll(*env.Open(map, OpenMode::kRead)), "new");

  std::vector<std::string> names;
  for (const DirEntry& entry : env.Find(folder + "\\*")) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".tarvose.lock", "m1.bsp"}));
  env.Rename(map, folder + "\\m2.bsp");
  EXPECT_FALSE(env.FileExists(map));

  // A short relative path from a current folder (which may not pass 260
  // characters itself): its full path counts.
  std::size_t above = 0;
  while (folders[above + 1].size() < MAX_PATH - 12) ++above;
  const std::wstring before = WideFromText(env.CurrentFolder());
  ASSERT_TRUE(SetCurrentDirectoryW(WideFromText(folders[above]).c_str()));
  const std::string relative = folder.substr(folders[above].size() + 1) + "\\m2.bsp";
  ASSERT_LT(relative.size(), MAX_PATH - 12);
  EXPECT_TRUE(env.FileExists(relative));
  ReplaceFileContent(env, relative, "newer");
  EXPECT_EQ(ReadAll(*env.Open(relative, OpenMode::kRead)), "newer");
  env.Remove(relative);
  EXPECT_FALSE(env.FileExists(folder + "\\m2.bsp"));
  ASSERT_TRUE(SetCurrentDirectoryW(before.c_str()));
}

// A temporary file is hidden and goes with its last handle (also when the
// program is killed) until it is kept; kept, it is visible and stays.
TEST(EnvWin32Test, ATemporaryFileIsHiddenAndGoesAtCloseUntilKept) {
  TempDir dir;
  auto folder = Env::Default().OpenFolder(dir.path(), FolderLinks::kAny);
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    bool named = true;
    std::unique_ptr<File> file = folder->CreateTemporary("t.tmp", named);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(named);
    WriteAll(*file, "data", 4);
    if (keep) {
      EXPECT_TRUE(file->Keep("t.tmp"));
    } else {
      const DWORD attributes = GetFileAttributesW(WideFromText(dir.File("t.tmp")).c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES) {
        EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
      }
    }
    file->Close();
    const DWORD attributes = GetFileAttributesW(WideFromText(dir.File("t.tmp")).c_str());
    if (keep) {
      ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
      EXPECT_EQ(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
      EXPECT_EQ(testing::ReadFile(dir.File("t.tmp")), "data");
    } else {
      EXPECT_EQ(attributes, INVALID_FILE_ATTRIBUTES);
    }
  }
}

// A leftover goes only when nobody holds it open: the writer of a kept
// temporary file holds it until the file is destroyed, after its rename.
TEST(EnvWin32Test, AnOrphanIsAFileOfOursThatNobodyHoldsOpen) {
  TempDir dir;
  auto folder = Env::Default().OpenFolder(dir.path(), FolderLinks::kAny);
  testing::WriteFile(dir.File("closed"), "left");
  testing::WriteFile(dir.File("held"), "in use");
  testing::WriteFile(dir.File("read-only"), "kept");
  SetFileAttributesW(WideFromText(dir.File("read-only")).c_str(), FILE_ATTRIBUTE_READONLY);
  std::filesystem::create_directory(dir.File("folder"));
  Holder holder(dir.File("held"), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  ASSERT_TRUE(holder.held());
  bool named = true;
  std::unique_ptr<File> copy = folder->CreateTemporary("copy", named);
  ASSERT_NE(copy, nullptr);
  WriteAll(*copy, "new", 3);
  EXPECT_FALSE(folder->RemoveOrphan("copy"));  // being written
  ASSERT_TRUE(copy->Keep("copy"));
  copy->Close();
  EXPECT_FALSE(folder->RemoveOrphan("copy"));  // between its close and its rename

  EXPECT_TRUE(folder->RemoveOrphan("closed"));
  EXPECT_FALSE(folder->RemoveOrphan("held"));
  EXPECT_FALSE(folder->RemoveOrphan("read-only"));
  EXPECT_FALSE(folder->RemoveOrphan("folder"));
  EXPECT_FALSE(folder->RemoveOrphan("missing"));
  std::vector<std::string> names = folder->Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"copy", "folder", "held", "read-only"}));
  copy.reset();
  holder.Release();
  EXPECT_TRUE(folder->RemoveOrphan("copy"));
  EXPECT_TRUE(folder->RemoveOrphan("held"));
  SetFileAttributesW(WideFromText(dir.File("read-only")).c_str(), FILE_ATTRIBUTE_NORMAL);
  names = folder->Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder", "read-only"}));
}

}  // namespace
}  // namespace tarvo
