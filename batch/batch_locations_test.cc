// tarvose_mini installed as a Linux program: the program in bin/, the
// bundled files in share/tarvose/, the user's own files in the XDG folders.
// (Portable mode, the program beside its files, is what the other process
// tests run.)
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "testing/fixtures.h"
#include "testing/map_builder.h"
#include "testing/process.h"
#include "testing/scoped_variable.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::Le32;

constexpr std::int32_t kBit20 = 1 << 20, kBit21 = 1 << 21;
const char* const kLibrary = "tex/wall = Wood\r\ntex/floor = Metal\r\n";
// Wood and Metal with their bits the other way round.
const char* const kOwnDefinitions =
    "[Flags]\r\nCount=2\r\n[Materials]\r\nCount=3\r\n"
    "Material1.Name=Undefined\r\nMaterial1.Value=0\r\n"
    "Material2.Name=Metal\r\nMaterial2.Value=2\r\n"
    "Material3.Name=Wood\r\nMaterial3.Value=1\r\n";

class BatchLocationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"bin", "share", "share/tarvose", "home", "maps"}) {
      std::filesystem::create_directory(root_.File(folder));
    }
    std::filesystem::copy_file(TARVOSE_MINI_PATH, root_.File("bin/tarvose_mini"));
    testing::WriteFile(root_.File("share/tarvose/surfaceflags.ini"), testing::kDefinitions);
    testing::WriteFile(root_.File("share/tarvose/tarvose.lib"), kLibrary);
    builder_.Texture("tex/wall", kBit20 | 4).Texture("tex/floor", 0);
    testing::WriteFile(Map(), builder_.Build());
  }

  std::string Map() const { return root_.File("maps/m1.bsp"); }
  // The map with the flags of textures "tex/wall" and "tex/floor".
  std::string MapWith(std::int32_t wall, std::int32_t floor) const {
    std::string bytes = builder_.Build();
    testing::SetRecordFlags(bytes, builder_.TexturesOffset(), 0, wall);
    testing::SetRecordFlags(bytes, builder_.TexturesOffset(), 1, floor);
    return bytes;
  }
  testing::ProcessResult Run(const std::vector<std::string>& args) {
    return testing::RunProcess(root_.File("bin/tarvose_mini"), args, "", root_.path());
  }

  testing::TempDir root_;
  testing::MapBuilder builder_;
  // A user with a home folder and no XDG variables.
  testing::ScopedVariable home_{"HOME", root_.File("home")};
  testing::ScopedVariable config_{"XDG_CONFIG_HOME", std::nullopt};
  testing::ScopedVariable data_{"XDG_DATA_HOME", std::nullopt};
  testing::ScopedVariable state_{"XDG_STATE_HOME", std::nullopt};
};

TEST_F(BatchLocationsTest, ReadsTheBundledFilesAndWritesOnlyTheUsers) {
  const std::set<std::string> installed = testing::PathsBelow(root_.File("bin"));
  const std::set<std::string> bundled = testing::PathsBelow(root_.File("share"));
  // Installed read-only, as under /usr.
  ::chmod(root_.File("bin").c_str(), 0555);
  ::chmod(root_.File("share/tarvose").c_str(), 0555);

  testing::ProcessResult r = Run({"maps/m1"});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  const std::string library = root_.File("home/.local/share/tarvose/tarvose.lib");
  EXPECT_NE(r.output.find("> Using surface flags from " +
                          root_.File("share/tarvose/surfaceflags.ini") + "\n  3 materials"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("> Using library " + library + "\n  2 texture(s) loaded\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(testing::ReadFile(Map()), MapWith(kBit21 | 4, kBit20));
  // The user's library began as the bundled one, in a folder of the user's own.
  EXPECT_EQ(testing::ReadFile(library), kLibrary);
  struct stat st;
  ASSERT_EQ(::stat(root_.File("home/.local/share/tarvose").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(testing::PathsBelow(root_.File("bin")), installed);
  EXPECT_EQ(testing::PathsBelow(root_.File("share")), bundled);
  EXPECT_FALSE(std::filesystem::exists(root_.File("home/.config")));

  // From then on the user's library is the one used, as the user changed it.
  testing::WriteFile(library, "tex/wall = Metal\r\n");
  testing::WriteFile(Map(), builder_.Build());
  r = Run({"maps/m1"});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(testing::ReadFile(Map()), MapWith(kBit20 | 4, 0));
  EXPECT_EQ(testing::ReadFile(root_.File("share/tarvose/tarvose.lib")), kLibrary);

  ::chmod(root_.File("bin").c_str(), 0755);
  ::chmod(root_.File("share/tarvose").c_str(), 0755);
}

TEST_F(BatchLocationsTest, TheUsersOwnDefinitionsAndXdgFoldersWin) {
  testing::ScopedVariable config("XDG_CONFIG_HOME", root_.File("config"));
  testing::ScopedVariable data("XDG_DATA_HOME", root_.File("data/"));
  std::filesystem::create_directories(root_.File("config/tarvose"));
  testing::WriteFile(root_.File("config/tarvose/surfaceflags.ini"), kOwnDefinitions);

  testing::ProcessResult r = Run({"maps/m1"});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("> Using surface flags from " +
                          root_.File("config/tarvose/surfaceflags.ini") + "\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("> Using library " + root_.File("data/tarvose/tarvose.lib") + "\n"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(testing::ReadFile(Map()), MapWith(kBit20 | 4, kBit21));
  EXPECT_FALSE(std::filesystem::exists(root_.File("home/.local")));
  // The help names the files a run would take.
  r = Run({"--help"});
  EXPECT_NE(r.output.find(root_.File("data/tarvose/tarvose.lib")), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(root_.File("config/tarvose/surfaceflags.ini")), std::string::npos);
}

TEST_F(BatchLocationsTest, TheSwitchesStillWin) {
  testing::WriteFile(root_.File("own.ini"), kOwnDefinitions);
  testing::WriteFile(root_.File("own.lib"), "tex/floor = Wood\r\n");
  testing::ProcessResult r = Run({"maps/m1", "/surf:own.ini", "/lib:own.lib"});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("> Using surface flags from own.ini\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("> Using library own.lib\n"), std::string::npos) << r.output;
  EXPECT_EQ(testing::ReadFile(Map()), MapWith(kBit20 | 4, kBit20));
  // The user's library is neither needed nor started.
  EXPECT_FALSE(std::filesystem::exists(root_.File("home/.local")));

  // Without a bundled library there is nothing to start the user's from.
  std::filesystem::remove(root_.File("share/tarvose/tarvose.lib"));
  r = Run({"maps/m1"});
  EXPECT_EQ(r.exit_code, 2) << r.output;
  EXPECT_NE(r.output.find("*** Error: Library file not found (" +
                          root_.File("home/.local/share/tarvose/tarvose.lib") + ")\n"),
            std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace tarvo
