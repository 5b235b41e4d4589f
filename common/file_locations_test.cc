#include "common/file_locations.h"

#include <gtest/gtest.h>

#include "platform/io_error.h"
#include "testing/memory_env.h"

namespace tarvo {
namespace {

TEST(UserFoldersTest, XdgVariablesWhenAbsoluteElseTheDefaultsUnderHome) {
  struct Case {
    const char* what;
    std::string home, config, data, state;
    UserFolders expected;
  } cases[] = {
      {"nothing set",
       "/home/u",
       "",
       "",
       "",
       {"/home/u/.config/", "/home/u/.local/share/", "/home/u/.local/state/"}},
      {"all set", "/home/u", "/c", "/d/", "/s", {"/c/", "/d/", "/s/"}},
      {"relative values are ignored",
       "/home/u/",
       "c",
       "./d",
       "~/s",
       {"/home/u/.config/", "/home/u/.local/share/", "/home/u/.local/state/"}},
      {"no home", "", "", "/d", "", {"", "/d/", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UserFolders folders = UserFoldersFrom(c.home, c.config, c.data, c.state);
    EXPECT_EQ(folders.config_home, c.expected.config_home);
    EXPECT_EQ(folders.data_home, c.expected.data_home);
    EXPECT_EQ(folders.state_home, c.expected.state_home);
  }
}

const UserFolders kUser = {"/home/u/.config/", "/home/u/.local/share/", "/home/u/.local/state/"};

// An installation under /usr: programs in bin/, the bundled files in
// share/tarvose/, and a user with a home folder but no files of ours yet.
class FileLocationsTest : public ::testing::Test {
 protected:
  FileLocationsTest() {
    env_.AddFolder("/usr/bin");
    env_.PutFile("/usr/share/tarvose/surfaceflags.ini", "[Flags]\r\n");
    env_.PutFile("/usr/share/tarvose/tarvose.lib", "tex/a = Wood\r\ntex/b = Metal\n");
    env_.AddFolder("/home/u");
  }

  FileLocations Locations() {
    return FileLocations(env_, "/usr/bin/tarvose2", kUser, "../share/tarvose");
  }

  MemoryEnv env_;
};

TEST_F(FileLocationsTest, PortableWhenTheProgramsFolderHoldsTheDefinitions) {
  env_.PutFile("/usr/bin/surfaceflags.ini", "[Flags]\r\n");
  env_.PutFile("/home/u/.config/tarvose/surfaceflags.ini", "[Flags]\r\n");
  FileLocations files = Locations();
  EXPECT_TRUE(files.portable());
  EXPECT_EQ(files.Definitions(), "/usr/bin/surfaceflags.ini");
  EXPECT_EQ(files.Library(), "/usr/bin/tarvose.lib");
  EXPECT_EQ(files.Settings(), "/usr/bin/tarvose2.ini");
  EXPECT_EQ(files.Log(), "/usr/bin/tarvose2.log");
  EXPECT_EQ(files.BundledLibrary(), "/usr/bin/tarvose.lib");
  // Nothing is copied: the library beside the program is the one in use.
  files.StartLibrary();
  EXPECT_FALSE(env_.FileExists("/usr/bin/tarvose.lib"));
  EXPECT_FALSE(env_.DirectoryExists("/home/u/.local"));
}

TEST_F(FileLocationsTest, InstalledFollowsTheUsersFolders) {
  FileLocations files = Locations();
  EXPECT_FALSE(files.portable());
  EXPECT_EQ(files.Definitions(), "/usr/share/tarvose/surfaceflags.ini");
  EXPECT_EQ(files.BundledDefinitions(), "/usr/share/tarvose/surfaceflags.ini");
  EXPECT_EQ(files.BundledLibrary(), "/usr/share/tarvose/tarvose.lib");
  EXPECT_EQ(files.Library(), "/home/u/.local/share/tarvose/tarvose.lib");
  EXPECT_EQ(files.Settings(), "/home/u/.config/tarvose/tarvose2.ini");
  EXPECT_EQ(files.Log(), "/home/u/.local/state/tarvose/tarvose2.log");
  // The user's own definitions win once they exist.
  env_.PutFile("/home/u/.config/tarvose/surfaceflags.ini", "[Flags]\r\n");
  EXPECT_EQ(files.Definitions(), "/home/u/.config/tarvose/surfaceflags.ini");
  // Merely looking up the paths writes nothing.
  EXPECT_FALSE(env_.DirectoryExists("/home/u/.local"));
}

TEST_F(FileLocationsTest, TheDataFolderIsFoundFromTheProgramsFolder) {
  struct Case {
    std::string program, data_from_program, expected;
  } cases[] = {
      {"/usr/bin/tarvose2", "../share/tarvose", "/usr/share/tarvose/surfaceflags.ini"},
      {"/opt/t/bin/tarvose_mini", "../share/tarvose", "/opt/t/share/tarvose/surfaceflags.ini"},
      {"/tmp/root/usr/games/tarvose2", "../../usr/share/games/tarvose",
       "/tmp/root/usr/share/games/tarvose/surfaceflags.ini"},
      {"/a/bin/p", "./../x/./tarvose/", "/a/x/tarvose/surfaceflags.ini"},
      {"/p", "../../share/tarvose", "/share/tarvose/surfaceflags.ini"},
  };
  for (const Case& c : cases) {
    FileLocations files(env_, c.program, kUser, c.data_from_program);
    EXPECT_EQ(files.BundledDefinitions(), c.expected) << c.program;
  }
}

TEST_F(FileLocationsTest, TheLibraryStartsAsACopyOfTheBundledOne) {
  FileLocations files = Locations();
  files.StartLibrary();
  // Its folders are made on the way, and every line ends with CR LF.
  EXPECT_TRUE(env_.DirectoryExists("/home/u/.local/share/tarvose"));
  EXPECT_EQ(env_.GetFile("/home/u/.local/share/tarvose/tarvose.lib"),
            "tex/a = Wood\r\ntex/b = Metal\r\n");
  // Later uses keep the user's library as it has become.
  env_.PutFile("/home/u/.local/share/tarvose/tarvose.lib", "tex/a = Metal\r\n");
  files.StartLibrary();
  EXPECT_EQ(env_.GetFile("/home/u/.local/share/tarvose/tarvose.lib"), "tex/a = Metal\r\n");
  // Without a bundled library there is nothing to start from.
  env_.Remove("/home/u/.local/share/tarvose/tarvose.lib");
  env_.Remove("/usr/share/tarvose/tarvose.lib");
  files.StartLibrary();
  EXPECT_FALSE(env_.FileExists("/home/u/.local/share/tarvose/tarvose.lib"));
}

TEST_F(FileLocationsTest, FoldersAreMadeWhenFirstWritten) {
  FileLocations files = Locations();
  EXPECT_FALSE(env_.DirectoryExists("/home/u/.config"));
  files.MakeFolderFor(files.Settings());
  EXPECT_TRUE(env_.DirectoryExists("/home/u/.config/tarvose"));
  files.MakeFolderFor(files.Settings());  // already there
  files.MakeFolderFor(files.Log());
  EXPECT_TRUE(env_.DirectoryExists("/home/u/.local/state/tarvose"));
  // A file where a folder should be is an error, and nothing is made below it.
  env_.PutFile("/home/u/.local/share", "not a folder");
  EXPECT_THROW(files.MakeFolderFor(files.Library()), IoError);
  EXPECT_THROW(files.StartLibrary(), IoError);
  EXPECT_FALSE(env_.DirectoryExists("/home/u/.local/share/tarvose"));
}

TEST_F(FileLocationsTest, WithoutAHomeFolderTheUsersFilesStayBesideTheProgram) {
  FileLocations files(env_, "/usr/bin/tarvose2", UserFoldersFrom("", "", "", ""));
  EXPECT_FALSE(files.portable());
  EXPECT_EQ(files.Definitions(), "/usr/share/tarvose/surfaceflags.ini");
  EXPECT_EQ(files.Settings(), "/usr/bin/tarvose2.ini");
  EXPECT_EQ(files.Library(), "/usr/bin/tarvose.lib");
}

}  // namespace
}  // namespace tarvo
