#include "game/picture_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "testing/picture_fixtures.h"
#include "game/search_folders.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::TempDir;
using testing::WriteFile;
using testing::WriteZip;
using testing::ZipEntry;

// One file of the installation. `folder` is "home/<game>" or
// "base/<game>"; `archive` is empty for a loose file. The content is the
// file's tag, which tells the tests which file was found.
struct Placed {
  std::string folder;
  std::string archive;
  std::string name;
  std::string tag;
};

// An installation of a base path, a home path, the base game "baseq3" and
// the mod "tarvo", holding `files`.
class Installation {
 public:
  explicit Installation(const std::vector<Placed>& files) {
    std::map<std::string, std::vector<ZipEntry>> archives;
    for (const Placed& f : files) {
      const std::string folder = dir_.path() + f.folder + "/";
      std::filesystem::create_directories(folder);
      if (!f.archive.empty()) {
        archives[folder + f.archive].push_back({f.name, f.tag});
        continue;
      }
      std::filesystem::create_directories(std::filesystem::path(folder + f.name).parent_path());
      WriteFile(folder + f.name, f.tag);
    }
    for (const auto& [path, entries] : archives) WriteZip(path, entries);
    index_ = BuildTextureIndex(Env::Default(), Folders());
  }

  // The folders the engine searches for the mod "tarvo".
  std::vector<std::string> Folders() const {
    GameInstallation installation;
    installation.base_path = dir_.path() + "base";
    installation.home_path = dir_.path() + "home";
    installation.base_game = "baseq3";
    return SearchFolders(installation, "tarvo");
  }
  const TextureIndex& index() const { return index_; }
  const std::string& root() const { return dir_.path(); }

  // The tag of the file found for `texture`; "none" when none is.
  std::string Found(const std::string& texture) const {
    const std::optional<PictureFile> found = FindPicture(Env::Default(), index_, texture);
    if (!found) return "none";
    return ReadGameFile(Env::Default(), found->file, 1 << 20).value_or("unreadable");
  }

 private:
  TempDir dir_;
  TextureIndex index_;
};

struct LookupCase {
  const char* what;
  std::vector<Placed> files;
  std::string texture;
  std::string found;
};

TEST(FindPictureTest, LooksUpAsTheEngineDoes) {
  const std::string shader_ed =
      "textures/a/b\n{\n qer_editorimage textures/a/b_editor.tga\n {\n  map textures/a/b_stage.tga\n }\n}\n";
  const std::string shader_map = "textures/a/b\n{\n {\n  map $lightmap\n }\n {\n  map textures/a/b_stage.tga\n }\n}\n";
  const LookupCase cases[] = {
      {"loose over archive",
       {{"home/tarvo", "pak0.pk3", "textures/a/b.tga", "archive"},
        {"home/tarvo", "", "textures/a/b.tga", "loose"}},
       "textures/a/b", "loose"},
      {"later archive over earlier, names sorted without regard to case",
       {{"base/baseq3", "pak1.pk3", "textures/a/b.tga", "pak1"},
        {"base/baseq3", "Pak10.pk3", "textures/a/b.tga", "pak10"},
        {"base/baseq3", "pak0.pk3", "textures/a/b.tga", "pak0"}},
       "textures/a/b", "pak10"},
      {"later archive over earlier, in a folder of its own",
       {{"home/tarvo", "a.pk3", "textures/a/b.tga", "a"},
        {"home/tarvo", "b.pk3", "textures/a/b.tga", "b"}},
       "textures/a/b", "b"},
      {"archive names and endings in any case",
       {{"base/baseq3", "pak0.pk3", "textures/a/b.tga", "pak0"},
        {"base/baseq3", "ZZ.PK3", "textures/a/b.tga", "zz"}},
       "textures/a/b", "zz"},
      {"mod over base game",
       {{"base/baseq3", "", "textures/a/b.tga", "base game"},
        {"base/tarvo", "pak0.pk3", "textures/a/b.tga", "mod"}},
       "textures/a/b", "mod"},
      {"home path over base path",
       {{"base/tarvo", "", "textures/a/b.tga", "base path"},
        {"home/tarvo", "zz.pk3", "textures/a/b.tga", "home path"}},
       "textures/a/b", "home path"},
      {"home path base game over nothing else",
       {{"home/baseq3", "pak0.pk3", "textures/a/b.tga", "home base game"}},
       "textures/a/b", "home base game"},
      {"shader editor image over the stage image and the plain name",
       {{"base/baseq3", "", "textures/a/b.tga", "plain"},
        {"base/baseq3", "", "textures/a/b_stage.tga", "stage"},
        {"base/baseq3", "pak0.pk3", "textures/a/b_editor.jpg", "editor"},
        {"base/baseq3", "pak0.pk3", "scripts/a.shader", shader_ed}},
       "textures/a/b", "editor"},
      {"shader stage image over the plain name",
       {{"base/baseq3", "", "textures/a/b.tga", "plain"},
        {"base/baseq3", "", "textures/a/b_stage.tga", "stage"},
        {"base/tarvo", "", "scripts/a.shader", shader_map}},
       "textures/a/b", "stage"},
      {"a missing editor image falls back to the stage image",
       {{"base/baseq3", "", "textures/a/b_stage.png", "stage"},
        {"base/baseq3", "", "scripts/a.shader", shader_ed}},
       "textures/a/b", "stage"},
      {"the plain name when the shader's images are missing",
       {{"base/baseq3", "", "textures/a/b.jpg", "plain"},
        {"base/baseq3", "", "scripts/a.shader", shader_ed}},
       "textures/a/b", "plain"},
      {".tga first, wherever it lies",
       {{"base/baseq3", "pak0.pk3", "textures/a/b.tga", "tga"},
        {"home/tarvo", "", "textures/a/b.jpg", "jpg"},
        {"home/tarvo", "", "textures/a/b.png", "png"}},
       "textures/a/b", "tga"},
      {".jpg before .png",
       {{"base/baseq3", "", "textures/a/b.png", "png"},
        {"base/baseq3", "pak0.pk3", "textures/a/b.jpg", "jpg"}},
       "textures/a/b", "jpg"},
      {".png alone",
       {{"base/baseq3", "pak0.pk3", "textures/a/b.png", "png"}}, "textures/a/b", "png"},
      {"the ending as written first",
       {{"base/baseq3", "", "textures/a/b.tga", "tga"},
        {"base/baseq3", "", "textures/a/b.jpg", "jpg"}},
       "textures/a/b.jpg", "jpg"},
      {"another ending when the written one is missing",
       {{"base/baseq3", "", "textures/a/b.png", "png"}}, "textures/a/b.tga", "png"},
      {"archived names in any case",
       {{"base/baseq3", "pak0.pk3", "TEXTURES/A/b.TGA", "upper"}}, "textures/a/B", "upper"},
      {"loose names in any case",
       {{"base/baseq3", "", "Textures/A/B.Tga", "upper"}}, "TEXTURES/a/b", "upper"},
      {"a backslash separates folders",
       {{"base/baseq3", "pak0.pk3", "textures/a/b.tga", "found"}}, "textures\\a\\b", "found"},
      {"a name with .. has no picture",
       {{"base/baseq3", "", "b.tga", "outside"},
        {"base/baseq3", "", "textures/a/b.tga", "inside"}},
       "textures/../b", "none"},
      {"no file at all", {{"base/baseq3", "", "textures/a/c.tga", "c"}}, "textures/a/b", "none"},
  };
  for (const LookupCase& c : cases) {
    Installation game(c.files);
    EXPECT_EQ(game.Found(c.texture), c.found) << c.what;
  }
}

TEST(FindPictureTest, BrokenShaderScriptSpoilsOnlyItsOwnShader) {
  Installation game({
      {"base/baseq3", "", "textures/a/good_ed.tga", "good"},
      {"base/baseq3", "", "textures/a/other_ed.tga", "other"},
      {"base/baseq3", "", "textures/a/broken.tga", "plain picture of broken"},
      {"base/baseq3", "", "textures/a/after.tga", "plain picture of after"},
      {"base/baseq3", "", "scripts/a.shader",
       "textures/a/good { qer_editorimage textures/a/good_ed }\n"
       "textures/a/broken\n{\n  {\n    map textures/a/broken.tga\n  \n}\n"
       "textures/a/after { qer_editorimage textures/a/missing }\n"},
      {"base/baseq3", "pak0.pk3", "scripts/b.shader",
       "textures/a/other { qer_editorimage textures/a/other_ed }\n"},
  });
  EXPECT_EQ(game.Found("textures/a/good"), "good");
  EXPECT_EQ(game.Found("textures/a/broken"), "none");
  EXPECT_EQ(game.Found("textures/a/other"), "other");
  // Swallowed by the broken body: defined by no shader, so its plain name.
  EXPECT_EQ(game.Found("textures/a/after"), "plain picture of after");
}

TEST(FindPictureTest, ScriptsOfOneNameAndShadersDefinedTwice) {
  Installation game({
      {"base/baseq3", "", "textures/a/1.tga", "one"},
      {"base/baseq3", "", "textures/a/2.tga", "two"},
      {"base/baseq3", "", "textures/a/3.tga", "three"},
      // The mod's scripts/a.shader hides the base game's.
      {"base/baseq3", "pak0.pk3", "scripts/a.shader",
       "textures/x { qer_editorimage textures/a/3 }\n"},
      {"home/tarvo", "", "scripts/A.SHADER", "textures/x { qer_editorimage textures/a/1 }\n"},
      // Defined again in a script of a later name: the first stays.
      {"base/baseq3", "", "scripts/b.shader", "textures/x { qer_editorimage textures/a/2 }\n"},
  });
  EXPECT_EQ(game.Found("textures/x"), "one");
}

TEST(FindPictureTest, DamagedArchivesHideNothingOfTheOthers) {
  TempDir spare;
  Installation game({
      {"base/baseq3", "pak0.pk3", "textures/a/b.tga", "pak0"},
      {"base/baseq3", "pak0.pk3", "textures/a/c.tga", "c"},
      {"home/baseq3", "pak0.pk3", "textures/a/d.tga", "d"},
  });
  // Later archives over the files, damaged: cut short, and not zip files.
  WriteZip(spare.File("x.pk3"), {{"textures/a/b.tga", std::string(5000, 'z')}});
  const std::string bytes = testing::ReadFile(spare.File("x.pk3"));
  WriteFile(game.root() + "base/baseq3/pak8.pk3", bytes.substr(0, bytes.size() - 30));
  WriteFile(game.root() + "base/baseq3/pak9.pk3", "not a zip file");
  WriteFile(game.root() + "home/baseq3/zz.pk3", "");
  const TextureIndex index = BuildTextureIndex(Env::Default(), game.Folders());
  ASSERT_EQ(index.folders.size(), 4u);  // the mod's two folders are missing
  EXPECT_EQ(index.folders[2].folder, game.root() + "home/baseq3/");
  EXPECT_EQ(index.folders[2].unreadable_archives, 0u);  // an empty file is an empty archive
  EXPECT_EQ(index.folders[3].unreadable_archives, 2u);
  EXPECT_EQ(index.ArchivedFileCount(), 3u);
  for (const auto& [texture, tag] : std::map<std::string, std::string>{
           {"textures/a/b", "pak0"}, {"textures/a/c", "c"}, {"textures/a/d", "d"}}) {
    const std::optional<PictureFile> found = FindPicture(Env::Default(), index, texture);
    ASSERT_TRUE(found) << texture;
    EXPECT_EQ(ReadGameFile(Env::Default(), found->file, 100), tag);
  }
}

TEST(FindPictureTest, StopsEarlyWhenAsked) {
  Installation game({{"base/baseq3", "pak0.pk3", "textures/a/b.tga", "b"}});
  std::atomic<bool> stop = true;
  EXPECT_EQ(BuildTextureIndex(Env::Default(), game.Folders(), &stop).ArchivedFileCount(), 0u);
}

}  // namespace
}  // namespace tarvo
