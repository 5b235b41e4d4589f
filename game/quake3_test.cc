#include "game/quake3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/io_error.h"
#include "platform/paths.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::TempDir;

// Writes `bytes` to `path`, creating the folders on the way.
void Put(const std::string& path, const std::string& bytes = "") {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  testing::WriteFile(path, bytes);
}

void MakeFolder(const std::string& path) { std::filesystem::create_directories(path); }

// A game folder with the mod folders of a typical installation.
class FillModListTest : public ::testing::Test {
 protected:
  FillModListTest() : game_(dir_.File("Quake3/")) {
    Put(game_ + "quake3.exe");
    Put(game_ + "baseq3/pak0.pk3");
    Put(game_ + "mymod/zz.pk3");
    Put(game_ + "mymod/description.txt", "^1My ^7Mod\r\nsecond line\r\n");
    Put(game_ + "maps/m1.bsp");           // no .pk3 file
    Put(game_ + "empty/deeper/x.pk3");    // only in a sub-folder
    Put(game_ + "folded/dir.pk3/x.txt");  // a folder named *.pk3
    Put(game_ + ".hidden/x.pk3");         // hidden folder
    Put(game_ + "loose.pk3");             // a file, not a folder
  }

  std::vector<std::string> Fill(bool with_descriptions) {
    ModList list;
    FillModList(Env::Default(), Installation(), list, with_descriptions);
    return list.items();
  }

  // The game of this folder, without a home path.
  GameInstallation Installation() const {
    GameInstallation installation;
    installation.program = installation.engine = game_ + "quake3.exe";
    installation.base_game = "baseq3";
    installation.base_path = game_.substr(0, game_.size() - 1);
    return installation;
  }

  TempDir dir_;
  std::string game_;
};

TEST_F(FillModListTest, ListsFoldersWithPk3FilesAndTheirDescriptions) {
  EXPECT_EQ(Fill(true), (std::vector<std::string>{"My Mod=mymod", "Standard Q3=baseq3"}));
  EXPECT_EQ(Fill(false), (std::vector<std::string>{"baseq3", "mymod"}));
}

TEST_F(FillModListTest, DescriptionFallsBackToTheFolderName) {
  std::filesystem::remove(game_ + "mymod/description.txt");
  EXPECT_EQ(Fill(true), (std::vector<std::string>{"mymod=mymod", "Standard Q3=baseq3"}));
  // A folder called description.txt is no description file.
  MakeFolder(game_ + "mymod/description.txt");
  EXPECT_EQ(Fill(true), (std::vector<std::string>{"mymod=mymod", "Standard Q3=baseq3"}));
}

TEST_F(FillModListTest, DescriptionIsTheWholeFirstLine) {
  struct Case {
    const char* file;
    const char* entry;
  } cases[] = {
      {"", "=mymod"},
      {"\r\nsecond", "=mymod"},
      {"  Spaced  Mod \nx", "  Spaced  Mod =mymod"},
      {"One\rTwo", "One=mymod"},
      {"Cut\x1Ahere", "Cut=mymod"},
      {"^^1A^", "1A=mymod"},
  };
  for (const Case& c : cases) {
    Put(game_ + "mymod/description.txt", c.file);
    std::vector<std::string> entries = Fill(true);
    EXPECT_NE(std::find(entries.begin(), entries.end(), c.entry), entries.end()) << c.entry;
    EXPECT_EQ(entries.size(), 2u);
  }
}

TEST_F(FillModListTest, ArchiveAndDescriptionNamesMatchInAnyCase) {
  Put(game_ + "loud/ZZ_LOUD.PK3");
  Put(game_ + "loud/Description.TXT", "^1Loud");
  Put(game_ + "quiet/readme.pk3.txt");  // not an archive
  EXPECT_EQ(Fill(true),
            (std::vector<std::string>{"Loud=loud", "My Mod=mymod", "Standard Q3=baseq3"}));
}

TEST_F(FillModListTest, BaseFolderIsStandardInAnyCase) {
  // In two steps: a name that differs in case only is the same name on
  // Windows.
  std::filesystem::rename(game_ + "baseq3", game_ + "base");
  std::filesystem::rename(game_ + "base", game_ + "BaseQ3");
  EXPECT_EQ(Fill(true), (std::vector<std::string>{"My Mod=mymod", "Standard Q3=BaseQ3"}));
  Put(game_ + "BaseQ3/description.txt", "Ignored");
  EXPECT_EQ(Fill(true), (std::vector<std::string>{"My Mod=mymod", "Standard Q3=BaseQ3"}));
}

TEST_F(FillModListTest, FillingTwiceKeepsEachEntryOnce) {
  ModList list;
  FillModList(Env::Default(), Installation(), list, true);
  FillModList(Env::Default(), Installation(), list, true);
  EXPECT_EQ(list.items(), (std::vector<std::string>{"My Mod=mymod", "Standard Q3=baseq3"}));
}

TEST_F(FillModListTest, AddsToWhatTheListHolds) {
  StringList list;  // unsorted: entries come after what is there
  list.Add("zzz=first");
  FillModList(Env::Default(), Installation(), list, false);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], "zzz=first");
}

// The real file system, with the entries of a search in name order and the
// opening of one file failing.
class FailingOpenEnv : public EnvWrapper {
 public:
  explicit FailingOpenEnv(std::string failing)
      : EnvWrapper(Env::Default()), failing_(std::move(failing)) {}

  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
    if (path == failing_) throw IoError("open", path, "access denied");
    return EnvWrapper::Open(path, mode);
  }
  std::vector<DirEntry> Find(const std::string& pattern) override {
    std::vector<DirEntry> found = EnvWrapper::Find(pattern);
    std::sort(found.begin(), found.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return found;
  }

 private:
  std::string failing_;
};

TEST_F(FillModListTest, UnreadableDescriptionAbortsKeepingEarlierEntries) {
  FailingOpenEnv env(game_ + "mymod/description.txt");
  ModList list;
  EXPECT_THROW(FillModList(env, Installation(), list, true), IoError);
  EXPECT_EQ(list.items(), (std::vector<std::string>{"Standard Q3=baseq3"}));
}

TEST(PathExistsTest, FindsVisibleFilesAndFolders) {
  TempDir dir;
  Env& env = Env::Default();
  Put(dir.File("folder/file.txt"));
  Put(dir.File(".hidden/visible.txt"));
  Put(dir.File("only/.dotfile"));
  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {dir.File("folder"), true},
      {dir.File("folder/file.txt"), true},
      {dir.File("folder/*.txt"), true},
      {dir.File("folder/f?le.*"), true},
      {dir.File("folder/*.bsp"), false},
      {dir.File("folder/"), false},  // trailing separator
      {dir.File("folder\\"), false},
      {dir.File("missing"), false},
      {dir.File(".hidden"), false},
      {dir.File(".hidden/visible.txt"), true},  // only the last name counts
      {dir.File("only/*"), false},              // matches a hidden file only
      {"/", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathExists(env, c.path), c.exists) << c.path;
  }
}

TEST(IsMapFileNameTest, MatchesTheExtensionOfTheFileName) {
  struct Case {
    const char* name;
    bool match;
  } cases[] = {
      {"D:\\maps\\q3dm1.BSP", true},
      {"/maps/q3dm1.bsp", true},
      {"a.Bsp", true},
      {"q3dm1.bsp.bak", false},
      {"C:\\x.bsp\\readme", false},
      {"/maps/x.bsp/readme", false},
      {"bsp", false},
      {"a.", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsMapFileName(c.name), c.match) << c.name;
  }
}

}  // namespace
}  // namespace tarvo
