#include "library/library_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/text_compare.h"
#include "testing/fault_env.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

SurfaceParms Parms() {
  SurfaceParms p;
  p.FlagList = {"1048576", "2097152"};
  for (auto [name, value] : {std::pair{"Metal", "1"}, {"Undefined", "0"}, {"Wood", "2"}}) {
    p.MaterialList.SetValue(name, value);
  }
  p.DefaultMaterialIndex = 1;
  return p;
}

class LibraryLookupTest : public ::testing::Test {
 protected:
  std::string Lib() const { return dir_.File("tarvose.lib"); }

  // Reads `text` with a LibraryLookup for `names` and with
  // ReadTextureLibrary: the count and the value of every name in `names`
  // and in `others` must agree. Returns how often the file was opened.
  int ExpectSameAsWholeList(const std::string& text, const std::vector<std::string>& names,
                            const std::vector<std::string>& others, bool keep_undefined = true) {
    testing::WriteFile(Lib(), text);
    LibraryList list;
    ReadTextureLibrary(Env::Default(), Lib(), list, keep_undefined, parms_);
    FaultEnv env(Env::Default());
    LibraryLookup lookup(env, keep_undefined, parms_);
    lookup.ReadFor(Lib(), names);
    EXPECT_EQ(lookup.size(), list.size());
    EXPECT_EQ(lookup.empty(), list.empty());
    for (const std::string& name : names) {
      EXPECT_EQ(lookup.Value(name), list.Value(name)) << name;
    }
    const int opens = env.Calls(FaultPoint::kOpen);
    for (const std::string& name : others) {
      EXPECT_EQ(lookup.Value(name), list.Value(name)) << name;
    }
    return opens;
  }

  const SurfaceParms parms_ = Parms();
  testing::TempDir dir_;
};

// Files in the order the editor writes them, with what a hand may add in
// that order: names in any case, a name set again, removed and set again,
// names that begin other names, comments and blanks, lines that set
// nothing. Each is read in one pass (one open), counted and looked up as
// the whole list has it.
TEST_F(LibraryLookupTest, AFileInWrittenOrderIsReadInOnePass) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"plain", "a/one = Metal\r\na/two = Wood\r\nb = Metal\r\n"},
      {"one name in two cases", "a/one = Metal\r\nA/ONE = Wood\r\nb = Metal\r\n"},
      {"removed", "a/one = Metal\r\na/one = // gone\r\nb = Wood\r\n"},
      {"removed and set again", "a = Metal\r\na = //\r\na = Wood\r\na = Metal\r\nb = Wood\r\n"},
      {"removed before it was set", "a = //\r\nb = Wood\r\n"},
      {"a name that begins another", "ab! = Metal\r\nab!c = Metal\r\nab = Wood\r\nab_ = Metal\r\n"},
      {"its longer names both sides", "ab! = Metal\r\nab = Metal\r\nab = Wood\r\nab_ = Metal\r\n"},
      {"lines that set nothing", "no equals\r\n= Metal\r\nx =\r\n // = //\r\nx = Metal\r\n"},
      {"comments and blanks", "  x   =  Metal // a comment\r\nx//y = Wood\r\ny = Wood//z\r\n"},
      {"accented letters", "\xE9tf = Metal\r\n\xC9t\xE9 = Metal\r\n\xE9T\xC9 = Wood\r\n"},
      {"the code page's letters in the other case", "x\x8Ay\x9F = Metal\r\n\xC0z = Wood\r\n"},
      {"empty", ""},
      {"all removed", "a = Metal\r\na = //\r\n"},
      {"undefined kept", "a = Undefined\r\nb = Metal\r\n"},
  };
  const std::vector<std::string> names = {"a/one",     "A/TWO",  "a",   "b",          "ab",
                                          "ab!",       "AB!C",   "ab_", "x",          "y",
                                          "\xE9t\xE9", "\xC9TF", "zz",  "X\x9AY\xFF", "\xE0Z"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ExpectSameAsWholeList(c.text, names, {"a/two", "nothing"}), 1);
  }
}

// A file in any other order is read whole, and answers the same.
TEST_F(LibraryLookupTest, AFileInAnotherOrderIsReadWhole) {
  const std::string text = "b = Metal\r\na = Wood\r\nb = //\r\nB = Wood\r\nc = Undefined\r\n";
  for (bool keep_undefined : {true, false}) {
    SCOPED_TRACE(keep_undefined);
    EXPECT_EQ(ExpectSameAsWholeList(text, {"a", "b", "c"}, {"d"}, keep_undefined), 2);
  }
  // Out of order only where the undefined lines are skipped: in order then.
  EXPECT_EQ(
      ExpectSameAsWholeList("a = Metal\r\nz = Undefined\r\nb = Wood\r\n", {"a", "b"}, {}, false),
      1);
}

// A name that the lookup was not read for (a map that changed after its
// keys were read) is answered from the whole library, read then.
TEST_F(LibraryLookupTest, ANameNotAskedForReadsTheWholeLibrary) {
  testing::WriteFile(Lib(), "a = Metal\r\nb = Wood\r\n");
  FaultEnv env(Env::Default());
  LibraryLookup lookup(env, true, parms_);
  lookup.ReadFor(Lib(), {"a"});
  EXPECT_EQ(lookup.size(), 2u);
  EXPECT_EQ(lookup.Value("A"), "Metal");
  EXPECT_EQ(env.Calls(FaultPoint::kOpen), 1);
  EXPECT_EQ(lookup.Value("b"), "Wood");
  EXPECT_EQ(lookup.Value("c"), "");
  EXPECT_EQ(env.Calls(FaultPoint::kOpen), 2);

  // A library that does not exist has no entries, and is not looked for
  // again.
  lookup.ReadFor(dir_.File("missing.lib"), {"a"});
  EXPECT_TRUE(lookup.empty());
  EXPECT_EQ(lookup.Value("b"), "");
}

// Random files of a few names in any case, set and removed, put in the
// written order: the lookup agrees with the whole list every time.
TEST_F(LibraryLookupTest, RandomFilesInWrittenOrderAgreeWithTheWholeList) {
  const std::vector<std::string> stems = {"a", "A", "ab", "aB!", "ab=", "b", "\xC9", "\xE9"};
  const std::vector<std::string> values = {"Metal", "Wood", "// gone", "Undefined", "wOOD"};
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    struct Line {
      std::string name, value;
    };
    std::vector<Line> lines;
    for (int i = static_cast<int>(random() % 12); i > 0; --i) {
      lines.push_back({stems[random() % stems.size()], values[random() % values.size()]});
    }
    // The writer's order: "name=value" folded; a comment counts as nothing.
    auto key = [](const Line& l) {
      return LowerAnsi(l.name.substr(0, l.name.find('=')) + "=" +
                       (l.value[0] == '/' ? "" : l.value));
    };
    std::stable_sort(lines.begin(), lines.end(),
                     [&](const Line& x, const Line& y) { return key(x) < key(y); });
    std::string text;
    for (const Line& l : lines) text += l.name + " = " + l.value + "\r\n";
    SCOPED_TRACE(text);
    EXPECT_EQ(ExpectSameAsWholeList(text, {"a", "ab", "AB!", "b", "\xE9"}, {"zz"}), 1);
  }
}

}  // namespace
}  // namespace tarvo
