#include "platform/env.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <filesystem>

#include "platform/io_error.h"
#include "platform/paths.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::TempDir;

TEST(EnvTest, ReadsWritesAndReportsTheEndOfFile) {
  TempDir dir;
  Env& env = Env::Default();
  {
    auto f = env.Open(dir.File("a"), OpenMode::kTruncate);
    WriteAll(*f, "hello", 5);
    f->Sync();
    f->Close();
  }
  auto f = env.Open(dir.File("a"), OpenMode::kReadWrite);
  EXPECT_EQ(f->Size(), 5);
  char buf[8];
  f->Seek(1);
  EXPECT_EQ(f->Read(buf, 8), 4u);
  f->Seek(3);
  EXPECT_THROW(ReadExactly(*f, buf, 3), IoError);
}

#ifndef _WIN32  // Windows keeps no record of room set aside
TEST(EnvTest, ReserveSetsRoomAsideWithoutChangingTheFile) {
  TempDir dir;
  constexpr std::int64_t kRoom = 1 << 20;
  auto f = Env::Default().Open(dir.File("a"), OpenMode::kTruncate);
  WriteAll(*f, "head", 4);
  f->Reserve(kRoom);
  EXPECT_EQ(f->Size(), 4);
  WriteAll(*f, "tail", 4);
  f->Close();
  EXPECT_EQ(testing::ReadFile(dir.File("a")), "headtail");
  // The file systems that set room aside hold the blocks for it.
  struct statfs system {};
  ASSERT_EQ(::statfs(dir.path().c_str(), &system), 0);
  const auto type = static_cast<unsigned long>(system.f_type);
  if (type != EXT4_SUPER_MAGIC && type != TMPFS_MAGIC && type != XFS_SUPER_MAGIC &&
      type != BTRFS_SUPER_MAGIC) {
    GTEST_SKIP() << "a file system of type " << std::hex << type;
  }
  struct stat st {};
  ASSERT_EQ(::stat(dir.File("a").c_str(), &st), 0);
  EXPECT_GE(static_cast<std::int64_t>(st.st_blocks) * 512, kRoom);
}
#endif

TEST(EnvTest, OpenFailuresNameTheFile) {
  TempDir dir;
  try {
    Env::Default().Open(dir.File("missing"), OpenMode::kReadWrite);
    FAIL();
  } catch (const IoError& e) {
    EXPECT_EQ(e.path(), dir.File("missing"));
    EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos);
  }
  EXPECT_THROW(Env::Default().Open(dir.path(), OpenMode::kRead), IoError);
}

TEST(EnvTest, ExistenceTestsTellFilesFromFolders) {
  TempDir dir;
  Env& env = Env::Default();
  testing::WriteFile(dir.File("f"), "x");
  std::filesystem::create_directory(dir.File("d"));
  EXPECT_TRUE(env.FileExists(dir.File("f")));
  EXPECT_FALSE(env.FileExists(dir.File("d")));
  EXPECT_FALSE(env.FileExists(""));
  EXPECT_TRUE(env.DirectoryExists(dir.File("d")));
  EXPECT_FALSE(env.DirectoryExists(dir.File("f")));
}

TEST(EnvTest, CreateFolderMakesAFolderForItsOwnerOnly) {
  TempDir dir;
  Env& env = Env::Default();
  const std::string folder = dir.File("new");
  env.CreateFolder(folder);
  EXPECT_TRUE(env.DirectoryExists(folder));
#ifndef _WIN32  // Windows gives the folder the permissions of the one above
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif
  env.CreateFolder(folder);  // already there
  env.CreateFolder(folder + "/");
  // Refused: a missing folder above, a file at the name.
  EXPECT_THROW(env.CreateFolder(dir.File("missing/new")), IoError);
  testing::WriteFile(dir.File("f"), "x");
  EXPECT_THROW(env.CreateFolder(dir.File("f")), IoError);
  EXPECT_TRUE(env.FileExists(dir.File("f")));
}

TEST(EnvTest, CreateFoldersMakesTheMissingOnesFromTheTopDown) {
  TempDir dir;
  Env& env = Env::Default();
  // With and without the final separator, then already there.
  for (const std::string& folder : {dir.File("a/b/c"), dir.File("a/d/e/"), dir.File("a/b")}) {
    CreateFolders(env, folder);
    EXPECT_TRUE(env.DirectoryExists(folder)) << folder;
  }
  EXPECT_TRUE(env.DirectoryExists(dir.File("a/d")));
  CreateFolders(env, "");  // nothing to make
  // A file on the way is no folder.
  testing::WriteFile(dir.File("f"), "x");
  EXPECT_THROW(CreateFolders(env, dir.File("f/g")), IoError);
  EXPECT_TRUE(env.FileExists(dir.File("f")));
}

// A shared folder gets what the umask leaves of 0777, whatever the umask;
// like CreateFolder it takes a folder already there and refuses the rest.
TEST(EnvTest, CreateSharedFolderGivesTheUsersUsualMode) {
  TempDir dir;
  Env& env = Env::Default();
#ifndef _WIN32
  const mode_t saved = ::umask(022);
  const mode_t masks[] = {022, 027, 002, 077};
  for (mode_t mask : masks) {
    SCOPED_TRACE(mask);
    ::umask(mask);
    const std::string folder = dir.File("shared" + std::to_string(static_cast<unsigned>(mask)));
    env.CreateSharedFolder(folder);
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0777u & ~mask);
    // CreateFolders makes each missing folder so when asked to.
    const std::string below = folder + "/a/b";
    CreateFolders(env, below, FolderAccess::kUsual);
    for (const std::string& made : {folder + "/a", below}) {
      ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
      EXPECT_EQ(st.st_mode & 0777, 0777u & ~mask) << made;
    }
  }
  ::umask(saved);
#endif
  const std::string folder = dir.File("maps");
  env.CreateSharedFolder(folder);
  EXPECT_TRUE(env.DirectoryExists(folder));
  env.CreateSharedFolder(folder);  // already there
  EXPECT_THROW(env.CreateSharedFolder(dir.File("missing/maps")), IoError);
  testing::WriteFile(dir.File("f"), "x");
  EXPECT_THROW(env.CreateSharedFolder(dir.File("f")), IoError);
}

TEST(EnvTest, RenameReplacesAndKeepsIdentity) {
  TempDir dir;
  Env& env = Env::Default();
  testing::WriteFile(dir.File("new"), "new");
  testing::WriteFile(dir.File("old"), "old");
  auto id = env.IdentityOf(dir.File("new"));
  env.Rename(dir.File("new"), dir.File("old"));
  EXPECT_EQ(testing::ReadFile(dir.File("old")), "new");
  EXPECT_EQ(env.IdentityOf(dir.File("old")), id);
  EXPECT_FALSE(env.IdentityOf(dir.File("new")).has_value());
  EXPECT_THROW(env.Rename(dir.File("new"), dir.File("old")), IoError);
}

TEST(EnvTest, FindMatchesTheLastComponentAndMarksHiddenEntries) {
  TempDir dir;
  testing::WriteFile(dir.File("m1.bsp"), "");
  testing::WriteFile(dir.File("m2.bsp"), "");
  testing::WriteFile(dir.File(".hidden.bsp"), "");
  std::filesystem::create_directory(dir.File("sub.bsp"));
  auto found = Env::Default().Find(dir.File("*.bsp"));
  std::vector<std::string> names;
  for (const DirEntry& e : found) {
    names.push_back(e.name + (e.is_directory ? "/" : "") + (e.hidden ? "h" : ""));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".hidden.bsph", "m1.bsp", "m2.bsp", "sub.bsp/"}));
  EXPECT_EQ(Env::Default().Find(dir.File("m1.bsp")).size(), 1u);
  EXPECT_TRUE(Env::Default().Find(dir.File("none.bsp")).empty());
  EXPECT_TRUE(Env::Default().Find(dir.path()).empty());  // ends with "/"
}

TEST(EnvTest, ExecutablePathIsThatOfTheRunningProgram) {
  std::string path = Env::Default().ExecutablePath();
  EXPECT_TRUE(Env::Default().FileExists(path));
  EXPECT_FALSE(FolderPart(path).empty());
#ifndef _WIN32
  EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
#endif
}

#ifndef _WIN32  // FIFOs, devices and links are POSIX's
// A FIFO would block the open (or the first read) until someone writes
// into it; a device may never end.
TEST(EnvTest, OnlyRegularFilesAreOpenedAndTheRestIsRefusedAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
  std::filesystem::create_directory(dir.File("folder"));
  struct Case {
    std::string path;
    const char* kind;
  } cases[] = {
      {dir.File("fifo"), "(a FIFO)"},
      {dir.File("folder"), "(a folder)"},
      {"/dev/zero", "(a device)"},
  };
  for (const Case& c : cases) {
    for (OpenMode mode :
         {OpenMode::kRead, OpenMode::kReadWrite, OpenMode::kCreate, OpenMode::kTruncate}) {
      SCOPED_TRACE(c.path + " mode " + std::to_string(static_cast<int>(mode)));
      try {
        Env::Default().Open(c.path, mode);
        ADD_FAILURE() << "opened";
      } catch (const IoError& e) {
        EXPECT_EQ(e.path(), c.path);
        EXPECT_EQ(e.message(), std::string("not a regular file ") + c.kind);
      }
    }
  }
  // A link to a regular file is that file.
  std::filesystem::create_symlink(dir.File("real"), dir.File("link"));
  { auto f = Env::Default().Open(dir.File("link"), OpenMode::kTruncate); }
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("real")));
}

TEST(EnvTest, CreateNewNeverOpensWhatHasTheName) {
  TempDir dir;
  const std::string target = dir.File("target");
  testing::WriteFile(target, "kept");
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
  std::filesystem::create_symlink(target, dir.File("link"));
  std::filesystem::create_symlink(dir.File("nowhere"), dir.File("dangling"));
  std::filesystem::create_directory(dir.File("folder"));
  for (const char* name : {"target", "fifo", "link", "dangling", "folder"}) {
    EXPECT_EQ(Env::Default().CreateNew(dir.File(name)), nullptr) << name;
  }
  EXPECT_EQ(testing::ReadFile(target), "kept");
  EXPECT_FALSE(std::filesystem::exists(dir.File("nowhere")));
  std::unique_ptr<File> created = Env::Default().CreateNew(dir.File("new"));
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->Mode(), 0600u);
  EXPECT_THROW(Env::Default().CreateNew(dir.File("missing/new")), IoError);
}

#endif

TEST(EnvTest, CurrentFolderIsTheProcesssWorkingFolder) {
  TempDir dir;
  auto saved = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::string current = Env::Default().CurrentFolder();
  std::filesystem::current_path(saved);
  EXPECT_EQ(Env::Default().IdentityOf(current), Env::Default().IdentityOf(dir.path()));
#ifdef _WIN32
  EXPECT_EQ(current.substr(1, 2), ":\\");  // a drive's path
  EXPECT_NE(current.back(), '\\');
#else
  EXPECT_EQ(current.front(), '/');
  EXPECT_NE(current.back(), '/');
#endif
}

#ifndef _WIN32  // symbolic links on Windows need a privilege, MinGW makes none
TEST(EnvTest, ResolveLinksFollowsEveryLinkOfAChain) {
  TempDir dir;
  std::string real = dir.File("real.bsp");
  { auto f = Env::Default().Open(real, OpenMode::kTruncate); }
  std::filesystem::create_symlink(real, dir.File("one"));
  std::filesystem::create_symlink(dir.File("one"), dir.File("two"));
  std::string canonical = std::filesystem::canonical(real).string();
  EXPECT_EQ(Env::Default().ResolveLinks(dir.File("two")), canonical);
  EXPECT_EQ(Env::Default().ResolveLinks(real), real);  // no link: as given
}
#endif

}  // namespace
}  // namespace tarvo
