#include "game/picture_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "game/picture_decoder.h"
#include "game/search_folders.h"
#include "testing/picture_fixtures.h"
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
      "textures/a/b\n{\n qer_editorimage textures/a/b_editor.tga\n {\n  map "
      "textures/a/b_stage.tga\n }\n}\n";
  const std::string shader_map =
      "textures/a/b\n{\n {\n  map $lightmap\n }\n {\n  map textures/a/b_stage.tga\n }\n}\n";
  const LookupCase cases[] = {
      {"loose over archive",
       {{"home/tarvo", "pak0.pk3", "textures/a/b.tga", "archive"},
        {"home/tarvo", "", "textures/a/b.tga", "loose"}},
       "textures/a/b",
       "loose"},
      {"later archive over earlier, names sorted without regard to case",
       {{"base/baseq3", "pak1.pk3", "textures/a/b.tga", "pak1"},
        {"base/baseq3", "Pak10.pk3", "textures/a/b.tga", "pak10"},
        {"base/baseq3", "pak0.pk3", "textures/a/b.tga", "pak0"}},
       "textures/a/b",
       "pak10"},
      {"later archive over earlier, in a folder of its own",
       {{"home/tarvo", "a.pk3", "textures/a/b.tga", "a"},
        {"home/tarvo", "b.pk3", "textures/a/b.tga", "b"}},
       "textures/a/b",
       "b"},
      {"archive names and endings in any case",
       {{"base/baseq3", "pak0.pk3", "textures/a/b.tga", "pak0"},
        {"base/baseq3", "ZZ.PK3", "textures/a/b.tga", "zz"}},
       "textures/a/b",
       "zz"},
      {"mod over base game",
       {{"base/baseq3", "", "textures/a/b.tga", "base game"},
        {"base/tarvo", "pak0.pk3", "textures/a/b.tga", "mod"}},
       "textures/a/b",
       "mod"},
      {"home path over base path",
       {{"base/tarvo", "", "textures/a/b.tga", "base path"},
        {"home/tarvo", "zz.pk3", "textures/a/b.tga", "home path"}},
       "textures/a/b",
       "home path"},
      {"home path base game over nothing else",
       {{"home/baseq3", "pak0.pk3", "textures/a/b.tga", "home base game"}},
       "textures/a/b",
       "home base game"},
      {"shader editor image over the stage image and the plain name",
       {{"base/baseq3", "", "textures/a/b.tga", "plain"},
        {"base/baseq3", "", "textures/a/b_stage.tga", "stage"},
        {"base/baseq3", "pak0.pk3", "textures/a/b_editor.jpg", "editor"},
        {"base/baseq3", "pak0.pk3", "scripts/a.shader", shader_ed}},
       "textures/a/b",
       "editor"},
      {"shader stage image over the plain name",
       {{"base/baseq3", "", "textures/a/b.tga", "plain"},
        {"base/baseq3", "", "textures/a/b_stage.tga", "stage"},
        {"base/tarvo", "", "scripts/a.shader", shader_map}},
       "textures/a/b",
       "stage"},
      {"a missing editor image falls back to the stage image",
       {{"base/baseq3", "", "textures/a/b_stage.png", "stage"},
        {"base/baseq3", "", "scripts/a.shader", shader_ed}},
       "textures/a/b",
       "stage"},
      {"the plain name when the shader's images are missing",
       {{"base/baseq3", "", "textures/a/b.jpg", "plain"},
        {"base/baseq3", "", "scripts/a.shader", shader_ed}},
       "textures/a/b",
       "plain"},
      {".tga first, wherever it lies",
       {{"base/baseq3", "pak0.pk3", "textures/a/b.tga", "tga"},
        {"home/tarvo", "", "textures/a/b.jpg", "jpg"},
        {"home/tarvo", "", "textures/a/b.png", "png"}},
       "textures/a/b",
       "tga"},
      {".jpg before .png",
       {{"base/baseq3", "", "textures/a/b.png", "png"},
        {"base/baseq3", "pak0.pk3", "textures/a/b.jpg", "jpg"}},
       "textures/a/b",
       "jpg"},
      {".png alone",
       {{"base/baseq3", "pak0.pk3", "textures/a/b.png", "png"}},
       "textures/a/b",
       "png"},
      {"the ending as written first",
       {{"base/baseq3", "", "textures/a/b.tga", "tga"},
        {"base/baseq3", "", "textures/a/b.jpg", "jpg"}},
       "textures/a/b.jpg",
       "jpg"},
      {"another ending when the written one is missing",
       {{"base/baseq3", "", "textures/a/b.png", "png"}},
       "textures/a/b.tga",
       "png"},
      {"archived names in any case",
       {{"base/baseq3", "pak0.pk3", "TEXTURES/A/b.TGA", "upper"}},
       "textures/a/B",
       "upper"},
      {"loose names in any case",
       {{"base/baseq3", "", "Textures/A/B.Tga", "upper"}},
       "TEXTURES/a/b",
       "upper"},
      {"a backslash separates folders",
       {{"base/baseq3", "pak0.pk3", "textures/a/b.tga", "found"}},
       "textures\\a\\b",
       "found"},
      {"a name with .. has no picture",
       {{"base/baseq3", "", "b.tga", "outside"}, {"base/baseq3", "", "textures/a/b.tga", "inside"}},
       "textures/../b",
       "none"},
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

// The engine lists the scripts in search order (each name once, from the
// place searched first), joins them into one text with the last listed
// first, and takes the first definition of a shader in that text.
TEST(FindPictureTest, AShaderDefinedTwiceKeepsTheDefinitionTheEngineUses) {
  auto defining = [](const char* tag) {
    return std::string("textures/x { qer_editorimage textures/a/") + tag + " }\n";
  };
  struct Case {
    const char* what;
    std::vector<Placed> scripts;
    std::string found;
  } cases[] = {
      {"two scripts of one folder: the later name",
       {{"base/baseq3", "", "scripts/a.shader", defining("one")},
        {"base/baseq3", "", "scripts/b.shader", defining("two")}},
       "two"},
      {"a mod's script and the base game's: the base game's, searched later",
       {{"home/tarvo", "", "scripts/mod.shader", defining("one")},
        {"base/baseq3", "pak0.pk3", "scripts/base.shader", defining("two")}},
       "two"},
      {"two archives of one folder: the earlier archive, searched later",
       {{"base/baseq3", "pak1.pk3", "scripts/p1.shader", defining("one")},
        {"base/baseq3", "pak0.pk3", "scripts/p0.shader", defining("two")}},
       "two"},
      {"an archive over the loose scripts of its folder",
       {{"base/baseq3", "pak0.pk3", "scripts/a.shader", defining("one")},
        {"base/baseq3", "", "scripts/z.shader", defining("two")}},
       "one"},
      {"two scripts of one archive: the one later in its directory",
       {{"base/baseq3", "pak0.pk3", "scripts/z.shader", defining("one")},
        {"base/baseq3", "pak0.pk3", "scripts/a.shader", defining("two")}},
       "two"},
      {"twice in one script: the first",
       {{"base/baseq3", "", "scripts/a.shader", defining("one") + defining("two")}},
       "one"},
      {"one script name in two places: only the one searched first is read",
       {{"base/baseq3", "pak0.pk3", "scripts/a.shader", defining("three")},
        {"home/tarvo", "", "scripts/A.SHADER", defining("one")}},
       "one"},
  };
  for (const Case& c : cases) {
    std::vector<Placed> files = c.scripts;
    for (const char* tag : {"one", "two", "three"}) {
      files.push_back({"base/baseq3", "", std::string("textures/a/") + tag + ".tga", tag});
    }
    Installation game(files);
    EXPECT_EQ(game.Found("textures/x"), c.found) << c.what;
  }
}

// The engine sorts a folder's archives by name with letters folded to
// upper case, so "_", "[" and "^" (between "Z" and "a") come after every
// letter; the archive sorted last wins.
TEST(FindPictureTest, ArchivesInTheEnginesOrder) {
  struct Case {
    const char* first;
    const char* second;
    const char* winner;
  } cases[] = {
      {"pakz.pk3", "pak_z.pk3", "pak_z.pk3"}, {"PAKZ.pk3", "pak[.pk3", "pak[.pk3"},
      {"pak^.pk3", "PAKA.pk3", "pak^.pk3"},   {"pak1a.pk3", "pak1_.pk3", "pak1_.pk3"},
      {"pak10.pk3", "pak9.pk3", "pak9.pk3"},  {"pak0.pk3", "pak_.pk3", "pak_.pk3"},
      {"Zoo.pk3", "apple.pk3", "Zoo.pk3"},
  };
  for (const Case& c : cases) {
    for (bool swapped : {false, true}) {  // the order written must not matter
      const char* a = swapped ? c.second : c.first;
      const char* b = swapped ? c.first : c.second;
      Installation game(
          {{"base/baseq3", a, "textures/a/b.tga", a}, {"base/baseq3", b, "textures/a/b.tga", b}});
      EXPECT_EQ(game.Found("textures/a/b"), c.winner) << c.first << " and " << c.second;
    }
  }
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

namespace tarvo {
namespace {

// Counts the calls that look at the file system.
class CountingEnv : public EnvWrapper {
 public:
  using EnvWrapper::EnvWrapper;
  std::vector<DirEntry> Find(const std::string& pattern) override {
    ++looks;
    return EnvWrapper::Find(pattern);
  }
  bool FileExists(const std::string& path) override {
    ++looks;
    return EnvWrapper::FileExists(path);
  }
  bool DirectoryExists(const std::string& path) override {
    ++looks;
    return EnvWrapper::DirectoryExists(path);
  }
  std::optional<FileIdentity> IdentityOf(const std::string& path) override {
    ++looks;
    return EnvWrapper::IdentityOf(path);
  }
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override {
    ++opens;
    if (on_open) on_open(path);
    return EnvWrapper::Open(path, mode);
  }
  int looks = 0;
  int opens = 0;
  std::function<void(const std::string&)> on_open;
};

std::string Repeated(const std::string& part, int times, const std::string& last) {
  std::string name;
  for (int i = 0; i < times; ++i) name += part + "/";
  return name + last;
}

// A game folder with links back to itself in two spellings (`l -> .`,
// `L -> .`) and a link from deep inside back up: every lookup stays
// within a few looks per part of its name, whatever the name.
TEST(FindPictureTest, SelfLinkedGameFoldersCostAFewLooksPerPart) {
  Installation game(
      {{"base/baseq3", "", "textures/a/b.tga", "b"}, {"base/baseq3", "", "textures/c/d.tga", "d"}});
  const std::string folder = game.root() + "base/baseq3/";
  std::filesystem::create_directory_symlink(".", folder + "l");
  std::filesystem::create_directory_symlink(".", folder + "L");
  std::filesystem::create_directory_symlink("..", folder + "textures/up");
  std::filesystem::create_directory_symlink("../c", folder + "textures/a/over");
  CountingEnv env(Env::Default());
  const TextureIndex index = BuildTextureIndex(env, game.Folders());
  struct Case {
    std::string texture;
    std::string found;
    int max_looks;
  } cases[] = {
      {Repeated("l", 21, "b"), "none", 400},
      {Repeated("L", 30, "b"), "none", 400},
      {Repeated("l", 40, "b"), "none", 50},  // longer than any name of the engine
      {"textures/" + Repeated("up/textures", 10, "a/b"), "none", 400},
      {"textures/a/b", "b", 200},
      {"textures/a/over/d", "d", 200},  // a link to a folder elsewhere is followed
  };
  for (const Case& c : cases) {
    env.looks = 0;
    const std::optional<PictureFile> found = FindPicture(env, index, c.texture);
    EXPECT_EQ(found ? ReadGameFile(env, found->file, 100).value_or("?") : "none", c.found)
        << c.texture;
    EXPECT_LE(env.looks, c.max_looks) << c.texture;
  }
}

TEST(BuildTextureIndexTest, AStopIsHonouredWithinTheArchiveBeingRead) {
  std::vector<Placed> files;
  for (int a = 0; a < 5; ++a) {
    for (int e = 0; e < 50; ++e) {
      files.push_back({"base/baseq3", "pak" + std::to_string(a) + ".pk3",
                       "textures/a/" + std::to_string(e) + ".tga", "x"});
    }
  }
  Installation game(files);
  CountingEnv env(Env::Default());
  std::atomic<bool> stop = false;
  env.on_open = [&](const std::string& path) {
    if (path.ends_with(".pk3")) stop = true;  // Quit while the first archive opens
  };
  const TextureIndex index = BuildTextureIndex(env, game.Folders(), &stop);
  EXPECT_EQ(env.opens, 1);
  EXPECT_EQ(index.ArchivedFileCount(), 0u);
}

TEST(BuildTextureIndexTest, TheIndexStopsAtItsLimitsAndSaysSoOnce) {
  std::vector<Placed> files;
  for (const char* folder : {"home/tarvo", "base/baseq3"}) {
    for (int e = 0; e < 10; ++e) {
      files.push_back({folder, "pak0.pk3", "textures/a/" + std::to_string(e) + ".tga", "x"});
    }
  }
  Installation game(files);
  struct Case {
    IndexLimits limits;
    std::size_t files;
  } cases[] = {
      {{25, 1 << 20}, 20},  // within the limits: no note
      {{7, 1 << 20}, 7},
      {{100, 300}, 9},  // names of 16 bytes, 32 with their keys: the bytes run out first
  };
  for (const Case& c : cases) {
    const TextureIndex index = BuildTextureIndex(Env::Default(), game.Folders(), nullptr, c.limits);
    EXPECT_EQ(index.ArchivedFileCount(), c.files) << c.limits.files;
    ASSERT_EQ(index.notes.size(), c.files == 20 ? 0u : 1u) << c.limits.files;
    if (!index.notes.empty()) {
      EXPECT_NE(index.notes[0].find("the index holds at most"), std::string::npos);
      EXPECT_NE(index.notes[0].find(game.root() + "home/tarvo/"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tarvo

namespace tarvo {
namespace {

// An archive laid out as a game's: pictures under textures/ in the forms
// real archives hold (compressed TGA without footer, TGA with the first row
// at the top, JPEG), and scripts/*.shader with a light, a flare, an
// animated texture, a sky and a tool texture. Every texture with an image
// anywhere shows it, and decodes; the sky and the tool texture alone have
// none.
TEST(FindPictureTest, AnArchiveLaidOutLikeAGamesShowsEveryTextureThatHasAnImage) {
  const std::vector<unsigned char> pixels = testing::TestPixels(8, 4, 3);
  const std::string rle = testing::TgaFileBytes(8, 4, pixels, {10, 24, false, false, ""});
  const std::string top = testing::TgaFileBytes(8, 4, pixels, {2, 32, true, true, ""});
  const std::string grey = testing::TgaFileBytes(8, 4, pixels, {11, 8, false, false, ""});
  const std::string jpeg = testing::TestJpeg(8, 4, 3, true);
  const std::string lights =
      "textures/base_light/ceil1_34\n{\n\tqer_editorimage textures/base_light/ceil1_34.tga\n"
      "\tq3map_surfacelight 2500\n\t{\n\t\tmap $lightmap\n\t\trgbGen identity\n\t}\n"
      "\t{\n\t\tmap textures/base_light/ceil1_34.blend.tga\n\t\tblendfunc add\n\t}\n}\n"
      "flareShader\n{\n\tcull none\n\t{\n\t\tclampmap textures/flares/flare_white.tga\n"
      "\t\tblendfunc GL_ONE GL_ONE\n\t}\n}\n"
      "textures/sfx/fire\n{\n\tsurfaceparm nolightmap\n\t{\n\t\tanimMap 10 "
      "textures/sfx/fire_1.tga textures/sfx/fire_2.tga\n\t}\n\t{\n\t\tmap $whiteimage\n\t}\n}\n";
  const std::string walls =
      "textures/skies/dusk\n{\n\tskyParms - 512 -\n\tsurfaceparm sky\n}\n"
      "textures/common/caulk\n{\n\tsurfaceparm nodraw\n}\n"
      "textures/base_wall/lit\n{\n\t{\n\t\tmap $lightmap\n\t}\n\t{\n"
      "\t\tmap textures/base_wall/concrete.jpg\n\t\tblendFunc filter\n\t}\n}\n";
  Installation game({{"base/baseq3", "pak0.pk3", "textures/", ""},
                     {"base/baseq3", "pak0.pk3", "textures/base_light/ceil1_34.tga", rle},
                     {"base/baseq3", "pak0.pk3", "textures/flares/flare_white.tga", top},
                     {"base/baseq3", "pak0.pk3", "textures/sfx/fire_1.tga", grey},
                     {"base/baseq3", "pak0.pk3", "textures/sfx/fire_2.tga", top},
                     {"base/baseq3", "pak0.pk3", "textures/base_wall/concrete.jpg", jpeg},
                     {"base/baseq3", "pak0.pk3", "textures/base_wall/plain.tga", rle},
                     {"base/baseq3", "pak0.pk3", "scripts/base_light.shader", lights},
                     {"base/baseq3", "pak0.pk3", "scripts/walls.shader", walls}});
  struct Case {
    const char* texture;
    const char* picture;  // empty: none
  } cases[] = {
      {"textures/base_light/ceil1_34", "textures/base_light/ceil1_34.tga"},
      {"flareShader", "textures/flares/flare_white.tga"},
      {"textures/sfx/fire", "textures/sfx/fire_1.tga"},
      {"textures/base_wall/lit", "textures/base_wall/concrete.jpg"},
      {"textures/base_wall/plain", "textures/base_wall/plain.tga"},
      {"textures/skies/dusk", ""},
      {"textures/common/caulk", ""},
  };
  for (const Case& c : cases) {
    const std::optional<PictureFile> found = FindPicture(Env::Default(), game.index(), c.texture);
    if (*c.picture == '\0') {
      EXPECT_FALSE(found) << c.texture;
      continue;
    }
    ASSERT_TRUE(found) << c.texture;
    EXPECT_EQ(found->file.archived, c.picture) << c.texture;
    const std::optional<std::string> bytes =
        ReadGameFile(Env::Default(), found->file, kMaxPictureFileBytes);
    ASSERT_TRUE(bytes) << c.texture;
    const PictureFormat format = FormatOfName(found->name);
    EXPECT_TRUE(IsWholePicture(*bytes, format)) << c.texture;
    if (format == PictureFormat::kTga) {
      EXPECT_TRUE(DecodeTga(*bytes)) << c.texture;
    }
  }
}

}  // namespace
}  // namespace tarvo
