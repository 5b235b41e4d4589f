// The safe writer against what others may have prepared in the folder, and
// what it keeps of the file it replaces.
#include "platform/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/io_error.h"
#include "platform/paths.h"
#include "testing/fault_env.h"
#include "testing/planted_files.h"
#include "testing/process.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct stat Stat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// The real file system, with a hook that runs before each name a new file
// is to get (when it is created under it, or given it once complete):
// there the tests prepare the name the writer chose, as someone who
// guessed it would.
class PreparingEnv : public EnvWrapper {
 public:
  using Prepare = std::function<void(const std::string&)>;
  // `every_time`: the hook runs for every name, not only the first.
  explicit PreparingEnv(Prepare prepare, bool every_time = false)
      : EnvWrapper(Env::Default()), prepare_(std::move(prepare)), every_time_(every_time) {}

  std::unique_ptr<Folder> OpenFolder(const std::string& path, FolderLinks links) override {
    return std::make_unique<PreparingFolder>(*this, EnvWrapper::OpenFolder(path, links));
  }

  std::vector<std::string> names;  // every name tried, in turn

 private:
  void Named(const std::string& path) {
    names.push_back(path);
    if (prepare_) {
      prepare_(path);
      if (!every_time_) prepare_ = nullptr;
    }
  }

  class PreparingFile : public FileWrapper {
   public:
    PreparingFile(PreparingEnv& env, std::string folder, std::unique_ptr<File> file)
        : FileWrapper(std::move(file)), env_(env), folder_(std::move(folder)) {}
    bool Keep(const std::string& name) override {
      env_.Named(folder_ + name);
      return FileWrapper::Keep(name);
    }

   private:
    PreparingEnv& env_;
    std::string folder_;
  };

  class PreparingFolder : public FolderWrapper {
   public:
    PreparingFolder(PreparingEnv& env, std::unique_ptr<Folder> folder)
        : FolderWrapper(std::move(folder)), env_(env) {}
    std::unique_ptr<File> CreateTemporary(const std::string& name, bool& named) override {
      env_.Named(path() + name);
      std::unique_ptr<File> file = FolderWrapper::CreateTemporary(name, named);
      if (!file) return nullptr;
      return std::make_unique<PreparingFile>(env_, path(), std::move(file));
    }

   private:
    PreparingEnv& env_;
  };

  Prepare prepare_;
  bool every_time_;
};

TEST(FileReplacementTest, ReplacesTheFileBehindItsLinksAndKeepsItsMode) {
  for (std::uint32_t mode : {0600u, 0640u, 0644u, 0664u, 0755u}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    fs::create_directory(dir.File("shared"));
    const std::string real = dir.File("shared/tarvose.lib");
    WriteFile(real, "old\r\n");
    ::chmod(real.c_str(), mode);
    fs::create_symlink(real, dir.File("one"));
    fs::create_symlink(dir.File("one"), dir.File("tarvose.lib"));
    ReplaceFileContent(Env::Default(), dir.File("tarvose.lib"), "new\r\n");
    EXPECT_TRUE(fs::is_symlink(dir.File("tarvose.lib")));
    EXPECT_TRUE(fs::is_symlink(dir.File("one")));
    EXPECT_EQ(ReadFile(real), "new\r\n");
    EXPECT_EQ(Stat(real).st_mode & 07777, mode);
    EXPECT_EQ(Names(dir.File("shared")), std::vector<std::string>{"tarvose.lib"});
  }
}

TEST(FileReplacementTest, ANewFileGetsTheModeOfTheUmask) {
  TempDir dir;
  const mode_t saved = ::umask(027);
  ReplaceFileContent(Env::Default(), dir.File("tarvose2.log"), "x");
  ::umask(saved);
  EXPECT_EQ(Stat(dir.File("tarvose2.log")).st_mode & 07777, 0640u);
}

TEST(FileReplacementTest, TheCopyIsTheOwnersAloneUntilItIsComplete) {
  TempDir dir;
  const std::string target = dir.File("m.bsp");
  WriteFile(target, "old");
  ::chmod(target.c_str(), 0666);
  PreparingEnv env(nullptr);
  FileReplacement replacement(env, target);
  WriteAll(replacement.file(), "new", 3);
  ASSERT_EQ(env.names.size(), 1u);
  EXPECT_EQ(replacement.file().Mode(), 0600u);
  EXPECT_EQ(FolderPart(env.names[0]), dir.path());
  // Where the file system can make a file without a name, nobody can even
  // open it before it is complete; elsewhere it has its name, for its
  // owner only.
  const std::vector<std::string> before = Names(dir.path());
  if (before.size() == 2) {
    EXPECT_EQ(Stat(env.names[0]).st_mode & 07777, 0600u);
  } else {
    EXPECT_EQ(before, std::vector<std::string>{"m.bsp"});
  }
  replacement.Commit();
  EXPECT_EQ(Stat(target).st_mode & 07777, 0666u);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"m.bsp"});
}

TEST(FileReplacementTest, NamesPreparedByOthersAreNeverOpenedAndNeverInTheWay) {
  for (const testing::Plant& plant : testing::kPlants) {
    SCOPED_TRACE(plant.what);
    testing::PlantingGround ground;
    const std::string target = ground.dir.File("m.bsp");
    WriteFile(target, "old");
    ::chmod(target.c_str(), 0600);
    std::string planted;
    PreparingEnv env([&](const std::string& path) {
      planted = path;
      ASSERT_TRUE(testing::MakePlant(plant, path, ground.victim));
    });
    ReplaceFileContent(env, target, "new content");
    // The planted name was passed over: another one was drawn.
    ASSERT_GE(env.names.size(), 2u);
    EXPECT_NE(env.names.back(), planted);
    EXPECT_EQ(ReadFile(target), "new content");
    EXPECT_EQ(Stat(target).st_mode & 07777, 0600u);
    EXPECT_TRUE(ground.VictimUntouched());
    // The planted entry is still there as it was; nothing else is left.
    EXPECT_TRUE(plant.StillThere(planted)) << planted;
    EXPECT_EQ(Names(ground.dir.path()),
              (std::vector<std::string>{FileNamePart(planted), "m.bsp", "private"}));
  }
}

TEST(FileReplacementTest, OnlyTheExactTemporaryNamesOfTheFileAreItsLeftovers) {
  const std::string long_name(201, 'm');
  const struct {
    const char* candidate;
    const char* target;
    bool leftover;
  } kCases[] = {
      {".m.bsp.0123456789.tmp", "m.bsp", true},
      {".m.bsp.abcdefghij.tmp", "m.bsp", true},
      {".m.bsp.012345678.tmp", "m.bsp", false},    // nine letters
      {".m.bsp.01234567890.tmp", "m.bsp", false},  // eleven
      {".m.bsp.ABCDEFGHIJ.tmp", "m.bsp", false},   // not the letters drawn
      {".m.bsp.0123-56789.tmp", "m.bsp", false},
      {".m.bsp.0123456789.tmpx", "m.bsp", false},
      {"m.bsp.0123456789.tmp", "m.bsp", false},
      {".m2.bsp.0123456789.tmp", "m.bsp", false},  // another map's
      {".m.bsp.0123456789.tmp", "m2.bsp", false},
      {".M.bsp.0123456789.tmp", "m.bsp", false},  // another name on POSIX
      {"m.bsp", "m.bsp", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsTemporaryNameOf(c.candidate, c.target), c.leftover)
        << c.candidate << " of " << c.target;
  }
  // A name longer than its part in the temporary names shares them with
  // every name that starts alike: none is taken for its own.
  EXPECT_FALSE(IsTemporaryNameOf("." + long_name.substr(0, 200) + ".0123456789.tmp", long_name));
}

// What killed runs of the file left goes; what is not plainly such a
// leftover of the running user stays: another user's file, links, FIFOs,
// a second name of another file, folders, the names of other files.
TEST(FileReplacementTest, LeftoversOfKilledRunsAreRemovedAndNothingElse) {
  testing::PlantingGround ground;
  const std::string target = ground.dir.File("m.bsp");
  WriteFile(target, "map");
  WriteFile(ground.dir.File(".m.bsp.0123456789.tmp"), "a complete copy");
  WriteFile(ground.dir.File(".m.bsp.abcdefghij.tmp"), "");
  std::vector<std::string> kept = {"m.bsp", "private"};
  for (const char* other : {".m2.bsp.0123456789.tmp", ".m.bsp.012345678.tmp"}) {
    WriteFile(ground.dir.File(other), "another file's");
    kept.push_back(other);
  }
  fs::create_directory(ground.dir.File(".m.bsp.folder0000.tmp"));
  kept.push_back(".m.bsp.folder0000.tmp");
  // Each plant at a name of the file's leftovers, by another user where the
  // tests run as root. The file everybody may write is the running user's
  // own where there is no other one: then it is a leftover like any other.
  int plant_number = 0;
  for (const testing::Plant& plant : testing::kPlants) {
    const std::string name = ".m.bsp.plant0000" + std::to_string(plant_number++) + ".tmp";
    ASSERT_TRUE(testing::MakePlant(plant, ground.dir.File(name), ground.victim)) << plant.what;
    const bool own_file = &plant == &testing::kPlants[4] && !testing::UnprivilegedUser();
    if (!own_file) kept.push_back(name);
  }
  std::sort(kept.begin(), kept.end());

  std::unique_ptr<Folder> folder = Env::Default().OpenFolder(ground.dir.path(), FolderLinks::kAny);
  const int expected = testing::UnprivilegedUser() ? 2 : 3;
  EXPECT_EQ(RemoveLeftoverTemporaries(*folder, "m.bsp"), expected);
  EXPECT_EQ(Names(ground.dir.path()), kept);
  EXPECT_TRUE(ground.VictimUntouched());
  for (int i = 0; i < plant_number; ++i) {
    const testing::Plant& plant = testing::kPlants[i];
    const std::string at = ground.dir.File(".m.bsp.plant0000" + std::to_string(i) + ".tmp");
    if (std::find(kept.begin(), kept.end(), FileNamePart(at)) != kept.end()) {
      EXPECT_TRUE(plant.StillThere(at)) << plant.what;
    }
  }
  EXPECT_EQ(ReadFile(target), "map");
}

// The real file system, where another program removes the file's
// leftovers right before each rename: the copy about to be renamed is held
// by its writer and stays, whether the writer holds the file's lock or
// not (the copy into a game's maps folder does not).
class CleaningBeforeRenameEnv : public EnvWrapper {
 public:
  CleaningBeforeRenameEnv() : EnvWrapper(Env::Default()) {}
  std::unique_ptr<Folder> OpenFolder(const std::string& path, FolderLinks links) override {
    return std::make_unique<CleaningFolder>(*this, EnvWrapper::OpenFolder(path, links));
  }
  int removed = 0;

 private:
  class CleaningFolder : public FolderWrapper {
   public:
    CleaningFolder(CleaningBeforeRenameEnv& env, std::unique_ptr<Folder> folder)
        : FolderWrapper(std::move(folder)), env_(env) {}
    void Rename(const std::string& from, const std::string& to) override {
      std::unique_ptr<Folder> other = Env::Default().OpenFolder(path(), FolderLinks::kAny);
      env_.removed += RemoveLeftoverTemporaries(*other, to);
      FolderWrapper::Rename(from, to);
    }

   private:
    CleaningBeforeRenameEnv& env_;
  };
};

TEST(FileReplacementTest, ACopyBeingRenamedIsNoLeftover) {
  TempDir dir;
  const std::string target = dir.File("m.bsp");
  WriteFile(target, "old");
  WriteFile(dir.File(".m.bsp.0123456789.tmp"), "a killed run's");
  CleaningBeforeRenameEnv env;
  ReplaceFileContent(env, target, "new content");
  EXPECT_EQ(ReadFile(target), "new content");
  EXPECT_EQ(env.removed, 1);  // the killed run's copy only
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"m.bsp"});
  // A new file too, made where there was none.
  ReplaceFileContent(env, dir.File("new.bsp"), "made");
  EXPECT_EQ(ReadFile(dir.File("new.bsp")), "made");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"m.bsp", "new.bsp"}));
}

TEST(FileReplacementTest, AFailureLeavesTheOldFileAndNothingBehind) {
  // Reading or setting the old file's access list and extended attributes
  // fails like any other call.
  for (FaultPoint point :
       {FaultPoint::kWrite, FaultPoint::kSync, FaultPoint::kClose, FaultPoint::kRename,
        FaultPoint::kGetAttributes, FaultPoint::kSetAttributes}) {
    SCOPED_TRACE(FaultPointName(point));
    TempDir dir;
    const std::string target = dir.File("tarvose2.ini");
    WriteFile(target, "old");
    FaultEnv env(Env::Default());
    env.FailAt(point, 1);
    EXPECT_THROW(ReplaceFileContent(env, target, "new"), IoError);
    EXPECT_EQ(env.Fired(), 1);
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"tarvose2.ini"});
  }
}

TEST(FileReplacementTest, AFolderWhereEveryNameIsTakenIsAnError) {
  TempDir dir;
  // Every name tried is prepared before it is created or given.
  PreparingEnv env([](const std::string& path) { WriteFile(path, ""); }, true);
  try {
    ReplaceFileContent(env, dir.File("m.bsp"), "new");
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_NE(e.message().find("taken"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(dir.File("m.bsp")));
}

TEST(FileReplacementTest, AFolderWhereNoFileCanBeMadeIsNamedInTheError) {
  TempDir dir;
  const std::string target = dir.File("m.bsp");
  WriteFile(target, "old");
  FaultEnv env(Env::Default());
  env.FailCreate(true);
  try {
    ReplaceFileContent(env, target, "new");
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_EQ(e.operation(), "create a temporary file in") << e.what();
    EXPECT_EQ(e.path(), env.ResolveLinks(dir.path())) << e.what();
    EXPECT_NE(e.message().find("injected fault on every new file"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"m.bsp"});
}

// Owner, group and the set-user-id and set-group-id bits, as root and as
// a user who is not the owner. Only root can give files to another user.
TEST(FileReplacementOwnerTest, RootKeepsOwnerGroupAndSpecialBits) {
  std::optional<uid_t> other = testing::UnprivilegedUser();
  if (!other) GTEST_SKIP() << "only root can make files of another user: run the tests as root";
  TempDir dir;
  const std::string target = dir.File("m.bsp");
  WriteFile(target, "user's bytes");
  ASSERT_EQ(::chown(target.c_str(), *other, static_cast<gid_t>(*other)), 0);
  ASSERT_EQ(::chmod(target.c_str(), 06754), 0);
  ReplaceFileContent(Env::Default(), target, "root's update");
  struct stat st = Stat(target);
  EXPECT_EQ(st.st_uid, *other);
  EXPECT_EQ(st.st_gid, static_cast<gid_t>(*other));
  EXPECT_EQ(st.st_mode & 07777, 06754u);
}

TEST(FileReplacementOwnerTest, AnotherUsersRewriteKeepsTheGroupAndDropsTheSpecialBits) {
  std::optional<uid_t> other = testing::UnprivilegedUser();
  if (!other) GTEST_SKIP() << "needs a second user: run the tests as root";
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  struct Case {
    gid_t group;     // of the original, owned by root
    gid_t expected;  // of the rewritten file
    std::uint32_t mode, expected_mode;
  } cases[] = {
      // The other user's own group is kept; set-user-id and set-group-id
      // go, the owner being another now.
      {static_cast<gid_t>(*other), static_cast<gid_t>(*other), 06775, 0775},
      // A group the user is not in cannot be kept.
      {0, static_cast<gid_t>(*other), 02664, 0664},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string target = dir.File("m.bsp");
    WriteFile(target, "root's bytes");
    ASSERT_EQ(::chown(target.c_str(), 0, c.group), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    ASSERT_EQ(testing::RunAsUser(*other,
                                 [&] {
                                   ReplaceFileContent(Env::Default(), target,
                                                      "the other user's update");
                                   return 0;
                                 }),
              0);
    struct stat st = Stat(target);
    EXPECT_EQ(st.st_uid, *other);
    EXPECT_EQ(st.st_gid, c.expected);
    EXPECT_EQ(st.st_mode & 07777, c.expected_mode);
    EXPECT_EQ(ReadFile(target), "the other user's update");
  }
}

// An access control list in the kernel's form: version 2, then entries of
// tag, permissions and id.
std::string AccessList(uid_t named_user) {
  std::string acl;
  auto le = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) acl.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  le(2, 4);
  auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
    le(tag, 2);
    le(perm, 2);
    le(id, 4);
  };
  const std::uint32_t none = 0xffffffffu;
  entry(0x01, 6, none);        // owner rw
  entry(0x02, 6, named_user);  // the named user rw
  entry(0x04, 4, none);        // group r
  entry(0x10, 6, none);        // mask rw
  entry(0x20, 0, none);        // others nothing
  return acl;
}

TEST(FileReplacementTest, ExtendedAttributesAndAccessListsAreKept) {
  TempDir dir;
  const std::string target = dir.File("tarvose.lib");
  WriteFile(target, "old");
  if (::setxattr(target.c_str(), "user.tarvose.origin", "team", 4, 0) != 0) {
    GTEST_SKIP() << "the file system of " << dir.path()
                 << " has no extended attributes: " << std::strerror(errno);
  }
  const std::string acl = AccessList(12345);
  const bool has_acl =
      ::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  ReplaceFileContent(Env::Default(), target, "new");
  char value[64];
  ssize_t n = ::getxattr(target.c_str(), "user.tarvose.origin", value, sizeof value);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(std::string(value, 4), "team");
  if (has_acl) {
    std::string copied(256, '\0');
    n = ::getxattr(target.c_str(), "system.posix_acl_access", copied.data(), copied.size());
    ASSERT_GT(n, 0);
    copied.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(copied, acl);
    EXPECT_EQ(Stat(target).st_mode & 0777, 0660u);  // the mask stands for the group bits
  }
}

}  // namespace
}  // namespace tarvo
