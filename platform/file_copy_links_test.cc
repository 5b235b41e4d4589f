// The copy of a map into a game's maps folder, which others may share,
// against links planted there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/file_copy.h"
#include "platform/io_error.h"
#include "testing/process.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

class CopyFileLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.File("game/maps"));
    fs::create_directory(dir_.File("private"));
    WriteFile(dir_.File("m1.bsp"), "the map");
    WriteFile(dir_.File("private/key"), "private bytes");
    ::chmod(dir_.File("private/key").c_str(), 0600);
  }
  void ExpectPrivateUntouched() {
    EXPECT_EQ(ReadFile(dir_.File("private/key")), "private bytes");
    EXPECT_EQ(fs::status(dir_.File("private/key")).permissions(), fs::perms(0600));
    EXPECT_EQ(testing::NamesIn(dir_.File("private")), std::vector<std::string>{"key"});
  }
  testing::TempDir dir_;
};

TEST_F(CopyFileLinksTest, ALinkAtTheNameIsRefusedAndNotWrittenThrough) {
  for (const char* target : {"private/key", "private/missing"}) {
    SCOPED_TRACE(target);
    const std::string at = dir_.File("game/maps/m1.bsp");
    fs::remove(at);
    fs::create_symlink(dir_.File(target), at);
    try {
      CopyFileWhole(Env::Default(), dir_.File("m1.bsp"), at);
      FAIL() << "copied through a link";
    } catch (const IoError& e) {
      EXPECT_NE(e.message().find("symbolic link"), std::string::npos) << e.what();
    }
    ExpectPrivateUntouched();
    EXPECT_TRUE(fs::is_symlink(at));
    EXPECT_EQ(testing::NamesIn(dir_.File("game/maps")), std::vector<std::string>{"m1.bsp"});
  }
}

TEST_F(CopyFileLinksTest, AnExistingMapIsReplacedNeverWrittenThrough) {
  const std::string at = dir_.File("game/maps/m1.bsp");
  WriteFile(at, "an older map");
  // A second name of the file there: it keeps the old bytes.
  fs::create_hard_link(at, dir_.File("private/second name"));
  CopyFileWhole(Env::Default(), dir_.File("m1.bsp"), at);
  EXPECT_EQ(ReadFile(at), "the map");
  EXPECT_EQ(ReadFile(dir_.File("private/second name")), "an older map");
  EXPECT_EQ(testing::NamesIn(dir_.File("game/maps")), std::vector<std::string>{"m1.bsp"});
}

TEST_F(CopyFileLinksTest, ANewMapIsMadeWithTheModeOfTheSource) {
  ::chmod(dir_.File("m1.bsp").c_str(), 0640);
  CopyFileWhole(Env::Default(), dir_.File("m1.bsp"), dir_.File("game/maps/m1.bsp"));
  EXPECT_EQ(ReadFile(dir_.File("game/maps/m1.bsp")), "the map");
  EXPECT_EQ(fs::status(dir_.File("game/maps/m1.bsp")).permissions(), fs::perms(0640));
}

// A link on the way to the maps folder: one of the user's own (or root's)
// is followed; one that another user planted is refused with its name.
TEST_F(CopyFileLinksTest, AFolderReachedThroughAnotherUsersLinkIsRefused) {
  fs::create_directory_symlink(dir_.File("game/maps"), dir_.File("own"));
  CopyFileWhole(Env::Default(), dir_.File("m1.bsp"), dir_.File("own/m1.bsp"));
  EXPECT_EQ(ReadFile(dir_.File("game/maps/m1.bsp")), "the map");

  std::optional<uid_t> other = testing::UnprivilegedUser();
  if (!other) GTEST_SKIP() << "only root can make a link of another user: run the tests as root";
  fs::create_directory_symlink(dir_.File("private"), dir_.File("planted"));
  ASSERT_EQ(::lchown(dir_.File("planted").c_str(), *other, static_cast<gid_t>(-1)), 0);
  try {
    CopyFileWhole(Env::Default(), dir_.File("m1.bsp"), dir_.File("planted/key"));
    FAIL() << "copied through another user's link";
  } catch (const IoError& e) {
    EXPECT_NE(e.message().find("'planted' of another user"), std::string::npos) << e.what();
  }
  ExpectPrivateUntouched();
}

}  // namespace
}  // namespace tarvo
