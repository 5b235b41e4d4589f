// The library, the settings and the log are written through the one safe
// writer: what is shown here for them holds for each.
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/io_error.h"
#include "testing/fault_env.h"
#include "testing/planted_files.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTextFiles[] = {"tarvose.lib", "tarvose2.ini", "tarvose2.log"};

std::uint32_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

// A team's shared library (or settings, or log) reached through a link
// keeps receiving what is written, with its mode.
TEST(TextFileTest, AFileReachedThroughALinkStaysWhereItIsWithItsMode) {
  for (const char* name : kTextFiles) {
    for (std::uint32_t mode : {0664u, 0600u}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(mode));
      testing::TempDir dir;
      fs::create_directory(dir.File("team"));
      const std::string shared = dir.File("team/") + name;
      testing::WriteFile(shared, "old\r\n");
      ::chmod(shared.c_str(), mode);
      fs::create_symlink(shared, dir.File(name));
      WriteTextFile(Env::Default(), dir.File(name), {"a = Metal", "b = Wood"});
      EXPECT_TRUE(fs::is_symlink(dir.File(name)));
      EXPECT_EQ(testing::ReadFile(shared), "a = Metal\r\nb = Wood\r\n");
      EXPECT_EQ(ModeOf(shared), mode);
      EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("team")), fs::directory_iterator()),
                1);
    }
  }
}

// "<name>.new" was the fixed name of the copy once.
TEST(TextFileTest, PlantsAtTheOldCopysNameAreNeverOpened) {
  for (const testing::Plant& plant : testing::kPlants) {
    for (const char* name : kTextFiles) {
      SCOPED_TRACE(std::string(plant.what) + ": " + name);
      testing::PlantingGround ground;
      const std::string path = ground.dir.File(name);
      const std::string planted = path + ".new";
      ASSERT_TRUE(testing::MakePlant(plant, planted, ground.victim));
      WriteTextFile(Env::Default(), path, {"[General]"});
      EXPECT_EQ(testing::ReadFile(path), "[General]\r\n");
      EXPECT_TRUE(ground.VictimUntouched());
      EXPECT_TRUE(plant.StillThere(planted));
    }
  }
}

TEST(TextFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoCopy) {
  testing::TempDir dir;
  const std::string path = dir.File("tarvose2.ini");
  testing::WriteFile(path, "old\r\n");
  FaultEnv env(Env::Default());
  for (FaultPoint point :
       {FaultPoint::kOpen, FaultPoint::kWrite, FaultPoint::kSync, FaultPoint::kRename}) {
    SCOPED_TRACE(FaultPointName(point));
    env.Reset();
    env.FailAt(point, 1);
    EXPECT_THROW(WriteTextFile(env, path, {"new"}), IoError);
    EXPECT_EQ(testing::ReadFile(path), "old\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  }
  // A failure to flush the folder comes after the rename: the file is new.
  env.Reset();
  env.FailAt(FaultPoint::kSyncFolder, 1);
  EXPECT_THROW(WriteTextFile(env, path, {"new"}), IoError);
  EXPECT_EQ(testing::ReadFile(path), "new\r\n");
  EXPECT_EQ(env.Done(FaultPoint::kRename), 1);
}

}  // namespace
}  // namespace tarvo
