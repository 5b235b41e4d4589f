#include "library/texture_library.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using V = std::vector<std::string>;
using Rows = std::vector<TextureMaterial>;

SurfaceParms Parms() {
  SurfaceParms p;
  p.FlagList = {"1048576", "2097152"};
  for (auto [name, value] : {std::pair{"Metal", "1"}, {"Undefined", "0"}, {"W\xE9od", "2"}}) {
    p.MaterialList.SetValue(name, value);
  }
  p.DefaultMaterialIndex = 1;
  return p;
}

class TextureLibraryTest : public ::testing::Test {
 protected:
  std::string Lib() const { return dir_.File("tarvose.lib"); }

  V Read(const std::string& text, bool keep_undefined = true) {
    testing::WriteFile(Lib(), text);
    LibraryList list;
    ReadTextureLibrary(Env::Default(), Lib(), list, keep_undefined, parms_);
    return list.Texts();
  }

  TextureMaterials RowsOf(const Rows& rows) {
    TextureMaterials list;
    for (const auto& r : rows) list.Append(r.texture, r.material);
    return list;
  }

  testing::TempDir dir_;
  SurfaceParms parms_ = Parms();
};

TEST_F(TextureLibraryTest, LineRules) {
  struct Case {
    const char* text;
    V entries;
  } cases[] = {
      {"tex1=MatA", V{"tex1=MatA"}},
      {"tex1 = MatA", V{"tex1=MatA"}},
      {"  tex1   =   MatA  // note", V{"tex1=MatA"}},
      {"=MatA\r\ntex1\r\ntex1=\r\n\r\n", V{}},
      {"tex1=MatA\r\ntex1 = ", V{}},  // a blank value removes the entry
      {"tex1=MatA\ntex1 = // no material\n", V{}},
      {" = MatA", V{"=MatA"}},
      {"// comment = MatA", V{"=MatA"}},
      {"a=b=c", V{"a=b=c"}},
      {"Tex1=A\r\nother=B\r\nTEX1=C", V{"TEX1=C", "other=B"}},
      {"\ttex=A", V{"\ttex=A"}},  // only blanks are trimmed
      {"a=A\rb=B\nc=C\x1A"
       "d=D",
       V{"a=A", "b=B", "c=C"}},
      {" = ", V{}},
      // Comments wherever they fall among the bytes of a name or value.
      {"abcdefg//x = MatA", V{"abcdefg=MatA"}},
      {"abcdefgh// = MatA", V{"abcdefgh=MatA"}},
      {"a/b/c/d/e/f/g/h/i//j=MatA", V{"a/b/c/d/e/f/g/h/i=MatA"}},
      {"0123456/ /tail/=M/a/t//x", V{"0123456/ /tail/=M/a/t"}},
      {"tex = 01234567890123/", V{"tex=01234567890123/"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.entries) << c.text;
}

TEST_F(TextureLibraryTest, UndefinedEntriesFoldOnlyAsciiLetters) {
  EXPECT_EQ(Read("a=UNDEFINED\r\nb=Metal\r\nc=undefined", false), V{"b=Metal"});
  EXPECT_EQ(Read("a=UNDEFINED", true), V{"a=UNDEFINED"});
  parms_.DefaultMaterialIndex = 2;  // "Wéod"
  EXPECT_EQ(Read("a=W\xC9OD\r\nb=w\xE9OD", false), V{"a=W\xC9OD"});
}

TEST_F(TextureLibraryTest, MissingFileAddsNothing) {
  LibraryList list;
  list.SetValue("kept", "1");
  ReadTextureLibrary(Env::Default(), Lib(), list, true, parms_);
  EXPECT_EQ(list.Texts(), V{"kept=1"});
}

TEST_F(TextureLibraryTest, ObserverSeesEveryLineThatSetsAnEntry) {
  testing::WriteFile(Lib(), "a=Metal\r\nignored\r\nA = Other\r\n");
  LibraryList list;
  V seen;
  ReadTextureLibrary(Env::Default(), Lib(), list, true, parms_,
                     [&](std::string_view n, std::string_view v) {
                       seen.push_back(std::string(n) + "|" + std::string(v));
                     });
  EXPECT_EQ(seen, (V{"a|Metal", "A|Other"}));
}

TEST_F(TextureLibraryTest, LoadFromLibraryOverlaysOnlyKnownMaterials) {
  testing::WriteFile(
      Lib(), "tex/a=metal\r\ntex/b=Stone\r\nTEX/C=Metal\r\ntex/c=w\xC9od\r\ntex/d=Undefined\r\n");
  TextureMaterials rows = RowsOf({{"tex/a", "Undefined"},
                                  {"tex/b", "Metal"},
                                  {"tex/c", "Metal"},
                                  {"tex/d", "Metal"},
                                  {"tex/e", "Metal"}});
  EXPECT_TRUE(LoadFromLibrary(Env::Default(), Lib(), rows, false, parms_));
  EXPECT_EQ(rows.All(), (Rows{{"tex/a", "metal"},
                              {"tex/b", "Metal"},
                              {"tex/c", "w\xC9od"},
                              {"tex/d", "Metal"},
                              {"tex/e", "Metal"}}));
  EXPECT_TRUE(LoadFromLibrary(Env::Default(), Lib(), rows, true, parms_));
  EXPECT_EQ(rows.All()[3].material, "Undefined");

  TextureMaterials unknown = RowsOf({{"tex/z", "Metal"}});
  EXPECT_FALSE(LoadFromLibrary(Env::Default(), Lib(), unknown, true, parms_));
}

TEST_F(TextureLibraryTest, WriteMergesSortsAndHonoursBothSettings) {
  const char* file =
      "zeta = Metal\r\n"
      "old/undef = Undefined\r\n"
      "row/undef = Metal\r\n"
      "row/keep = Metal\r\n";
  const Rows rows = {{"row/undef", "Undefined"}, {"Alpha", "W\xE9od"}, {"row/keep", "W\xE9od"}};
  struct Case {
    bool load, save;
    const char* expected;
  } cases[] = {
      {false, false,
       "Alpha = W\xE9od\r\nrow/keep = W\xE9od\r\nrow/undef = Metal\r\nzeta = Metal\r\n"},
      {true, false,
       "Alpha = W\xE9od\r\nrow/keep = W\xE9od\r\nrow/undef = Metal\r\nzeta = Metal\r\n"},
      {false, true,
       "Alpha = W\xE9od\r\nrow/keep = W\xE9od\r\nrow/undef = Undefined\r\nzeta = Metal\r\n"},
      {true, true,
       "Alpha = W\xE9od\r\nold/undef = Undefined\r\nrow/keep = W\xE9od\r\n"
       "row/undef = Undefined\r\nzeta = Metal\r\n"},
  };
  for (const Case& c : cases) {
    testing::WriteFile(Lib(), file);
    WriteTextureLibrary(Env::Default(), Lib(), RowsOf(rows), c.load, c.save, parms_);
    EXPECT_EQ(testing::ReadFile(Lib()), c.expected) << c.load << c.save;
  }
}

TEST_F(TextureLibraryTest, WrittenFileReadsBackToTheSameEntries) {
  TextureMaterials rows =
      RowsOf({{"textures/b/x", "Metal"}, {"textures/a/y z", "W\xE9od"}, {"bad\r\nname", "Metal"}});
  WriteTextureLibrary(Env::Default(), Lib(), rows, false, false, parms_);
  LibraryList back;
  ReadTextureLibrary(Env::Default(), Lib(), back, true, parms_);
  EXPECT_EQ(back.Texts(), (V{"textures/a/y z=W\xE9od", "textures/b/x=Metal"}));
  EXPECT_FALSE(Env::Default().FileExists(Lib() + ".new"));
}

// No line gives a name with "=" (the reader parts a line at its first
// one), but a map's texture may have one: its line is its entry's text
// parted at the first "=", sorted by the whole text.
TEST_F(TextureLibraryTest, ARowNameWithAnEqualsSignIsPartedAtIt) {
  testing::WriteFile(Lib(), "b = Metal\r\n");
  WriteTextureLibrary(Env::Default(), Lib(), RowsOf({{"a=z", "Metal"}, {"c", "Metal"}}), true, true,
                      parms_);
  EXPECT_EQ(testing::ReadFile(Lib()), "a = z=Metal\r\nb = Metal\r\nc = Metal\r\n");
}

}  // namespace
}  // namespace tarvo
