#include "library/library_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
  // `threads` is what the lookup's scan may take (-1: as the machine allows).
  int ExpectSameAsWholeList(const std::string& text, const std::vector<std::string>& names,
                            const std::vector<std::string>& others, bool keep_undefined = true,
                            int threads = -1) {
    testing::WriteFile(Lib(), text);
    LibraryList list;
    ReadTextureLibrary(Env::Default(), Lib(), list, keep_undefined, parms_);
    FaultEnv env(Env::Default());
    LibraryLookup lookup(env, keep_undefined, parms_);
    if (threads >= 0) lookup.SetScanThreads(threads);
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

// A large file is read in stretches, scanned in turn or on threads: the
// lines of one name run across stretches and blocks of the file, a line
// end's two characters lie in two blocks, lines are longer than a
// stretch, the last one without a line end. Read so, the file is counted
// and looked up as the whole list has it, in one pass while it is in the
// written order, and read whole where a name late in it breaks the order.
TEST_F(LibraryLookupTest, LargeFilesAgreeWithTheWholeListHoweverTheyAreCut) {
  const std::vector<std::string> values = {"Metal", "Wood", "// gone", "Undefined"};
  std::mt19937 random(5);
  auto name_of = [](int i) {
    char name[16];
    std::snprintf(name, sizeof name, "t/%05d", i);
    return std::string(name);
  };
  std::string text;
  std::vector<std::size_t> line_starts;
  for (int i = 0; i < 12000; ++i) {
    // Most names once, some a few times in either case, one thousands of
    // times; two lines far longer than a stretch.
    const int lines = i == 6000 ? 4000 : random() % 8 == 0 ? 1 + random() % 4 : 1;
    for (int k = 0; k < lines; ++k) {
      std::string name = name_of(i);
      if (random() % 5 == 0) name[0] = 'T';
      const std::string blanks(i == 3000 || i == 9000 ? 20000 : 1, ' ');
      line_starts.push_back(text.size());
      text += name + " =" + blanks + values[random() % values.size()] + "\r\n";
    }
  }
  // The line end that the first block of the file cuts in two.
  constexpr std::size_t kBlock = 65536;
  const std::size_t cut = text.rfind("\r\n", kBlock - 1);
  text.insert(cut, kBlock - 1 - cut, ' ');
  ASSERT_EQ(text.substr(kBlock - 1, 2), "\r\n");
  text += "zz =" + std::string(20000, ' ') + "Wood";
  ASSERT_GT(text.size(), std::size_t{256} << 10);

  std::vector<std::string> names = {name_of(6000), name_of(3000), "T/09000", "ZZ", "t/99999"};
  for (int i = 0; i < 300; ++i) names.push_back(name_of(random() % 12000));
  // A name late in the file put before the one above it, and one that
  // begins the file's second block.
  std::string out_of_order = text;
  const std::size_t late = out_of_order.find(name_of(11000));
  ASSERT_NE(late, std::string::npos);
  out_of_order.insert(late, name_of(10000) + " = Wood\r\n");
  std::string out_of_order_at_the_edge = text;
  out_of_order_at_the_edge.insert(kBlock + 1, name_of(0) + " = Wood\r\n");
  for (int threads : {0, 1, 3}) {
    for (bool keep_undefined : {true, false}) {
      SCOPED_TRACE(::testing::Message()
                   << threads << " threads, keep undefined " << keep_undefined);
      EXPECT_EQ(ExpectSameAsWholeList(text, names, {name_of(1)}, keep_undefined, threads), 1);
      for (const std::string& other : {out_of_order, out_of_order_at_the_edge}) {
        EXPECT_EQ(ExpectSameAsWholeList(other, names, {name_of(1)}, keep_undefined, threads), 2);
      }
    }
  }
}

}  // namespace
}  // namespace tarvo
