#include "platform/string_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_compare.h"

namespace tarvo {
namespace {

// The plain searches from the front that the list's index must agree with.
int LinearIndexOfName(const StringList& list, std::string_view name) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (SameTextAnsi(StringList::NameOf(list[i]), name)) return static_cast<int>(i);
  }
  return -1;
}

int LinearIndexOf(const StringList& list, std::string_view text) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (SameTextAnsi(list[i], text)) return static_cast<int>(i);
  }
  return -1;
}

// Every name and entry of the list, in its own, upper and lower case, and
// the `probes` (names and whole texts) are found where a linear search
// finds them.
void ExpectIndexAgrees(const StringList& list, std::vector<std::string> probes = {}) {
  for (const std::string& entry : list.items()) {
    for (const std::string& text : {entry, UpperAscii(entry), LowerAnsi(entry)}) {
      probes.push_back(text);
      probes.emplace_back(StringList::NameOf(text));
    }
  }
  for (const std::string& probe : probes) {
    SCOPED_TRACE("probe \"" + probe + "\"");
    int at = LinearIndexOfName(list, probe);
    EXPECT_EQ(list.IndexOfName(probe), at);
    EXPECT_EQ(list.Value(probe),
              at < 0 ? "" : std::string(StringList::ValueOf(list[static_cast<std::size_t>(at)])));
    EXPECT_EQ(list.IndexOf(probe), LinearIndexOf(list, probe));
  }
}

TEST(StringListTest, ValueLookupIgnoresCaseAndTakesTheFirstEntry) {
  StringList list;
  list.Add("Tex1=MatA");
  list.Add("TEX1=MatB");
  list.Add("plain");
  EXPECT_EQ(list.Value("tex1"), "MatA");
  EXPECT_EQ(list.Value("plain"), "");
  EXPECT_EQ(list.Value("absent"), "");
  EXPECT_EQ(list.IndexOfName("PLAIN"), 2);
  EXPECT_EQ(list.IndexOf("tex1=mata"), 0);
}

TEST(StringListTest, SetValueReplacesInPlaceAppendsAndRemoves) {
  StringList list;
  list.SetValue("MatA", "1");
  list.SetValue("Other", "2");
  list.SetValue("MATA", "3");  // replaces, taking the new spelling
  EXPECT_EQ(list.items(), (std::vector<std::string>{"MATA=3", "Other=2"}));
  list.SetValue("mata", "");  // empty value removes
  EXPECT_EQ(list.items(), (std::vector<std::string>{"Other=2"}));
  list.SetValue("absent", "");  // and does nothing for an absent name
  EXPECT_EQ(list.size(), 1u);
}

TEST(StringListTest, ValueKeepsFurtherEqualsSigns) {
  StringList list;
  list.SetValue("a", "b=c");
  EXPECT_EQ(list.Value("A"), "b=c");
  EXPECT_EQ(list.Name(0), "a");
}

TEST(StringListTest, SortedListInsertsInOrderAndIgnoresDuplicates) {
  StringList list(/*sorted=*/true);
  list.Add("mymod=mymod");
  list.Add("Standard Q3=baseq3");
  list.Add("a=z");
  EXPECT_EQ(list.Add("STANDARD Q3=BASEQ3"), 2u);
  EXPECT_EQ(list.items(), (std::vector<std::string>{"a=z", "mymod=mymod", "Standard Q3=baseq3"}));
}

TEST(StringListTest, SortIgnoresCaseOfAccentedLettersToo) {
  StringList list;
  list.Add("\xC9tage=x");  // É
  list.Add("b=x");
  list.Add("\xE9tag=x");  // é
  list.Add("A=x");
  list.Sort();
  EXPECT_EQ(list.items(), (std::vector<std::string>{"A=x", "b=x", "\xE9tag=x", "\xC9tage=x"}));
}

TEST(StringListIndexTest, FollowsAdd) {
  StringList list;
  for (const char* entry : {"b=1", "a=2", "B=3", "c", "a=4=5", "=6", "", "c=7"}) {
    list.Add(entry);
    ExpectIndexAgrees(list, {"absent", "b=3", "B=1", "a=4", "c="});
  }
  EXPECT_EQ(list.IndexOfName("b"), 0);
  EXPECT_EQ(list.IndexOfName(""), 5);
  EXPECT_EQ(list.IndexOf("A=4=5"), 4);
}

TEST(StringListIndexTest, FollowsInsertInTheMiddleOfASortedList) {
  // "a b" sorts before "a=" (blank before "="), so the entries of one name
  // are not always neighbours.
  StringList list(/*sorted=*/true);
  for (const char* entry : {"m=1", "a=9", "z=2", "a b=3", "A=1", "m=0", "a=9", "a c=4", "0=5"}) {
    list.Add(entry);
    ExpectIndexAgrees(list, {"a b", "a", "A=9", "a=5", "y"});
  }
  EXPECT_EQ(list.items(),
            (std::vector<std::string>{"0=5", "a b=3", "a c=4", "A=1", "a=9", "m=0", "m=1", "z=2"}));
  EXPECT_EQ(list.IndexOfName("a"), 3);
  EXPECT_EQ(list.IndexOf("a=9"), 4);
}

TEST(StringListIndexTest, FollowsDelete) {
  StringList list;
  for (const char* entry : {"x=1", "y=2", "X=3", "z=4", "y=5", "x=6", "w"}) list.Add(entry);
  // The first of a repeated name, the middle, the last and a single one.
  for (std::size_t at : {0u, 2u, 4u, 1u, 0u, 1u, 0u}) {
    list.Delete(at);
    ExpectIndexAgrees(list, {"x", "y", "z", "w", "x=6", "y=5", "X=3"});
  }
  EXPECT_TRUE(list.empty());
}

TEST(StringListIndexTest, FollowsClear) {
  StringList list;
  list.Add("a=1");
  list.Add("A=2");
  list.Clear();
  ExpectIndexAgrees(list, {"a", "a=1", "A=2"});
  list.Add("A=2");
  ExpectIndexAgrees(list, {"a", "a=1"});
  EXPECT_EQ(list.IndexOfName("a"), 0);
}

TEST(StringListIndexTest, FollowsSort) {
  StringList list;
  for (const char* entry : {"tex=3", "b=1", "TEX=1", "a b=2", "tex=2", "a=5", "\xC9=1", "b"}) {
    list.Add(entry);
  }
  list.Sort();
  ExpectIndexAgrees(list, {"tex", "TEX=3", "\xE9", "a"});
  EXPECT_EQ(list.IndexOfName("TeX"), 4);
  EXPECT_EQ(list.items()[4], "TEX=1");
}

TEST(StringListIndexTest, FollowsSetValue) {
  StringList list;
  list.SetValue("Wall", "Metal");
  list.SetValue("floor", "Wood");
  list.SetValue("WALL", "Stone");  // in place, new spelling
  list.SetValue("sky", "Hollow");
  list.SetValue("FLOOR", "");       // removes
  list.SetValue("floor", "Metal");  // appended again
  list.SetValue("nothing", "");
  EXPECT_EQ(list.items(), (std::vector<std::string>{"WALL=Stone", "sky=Hollow", "floor=Metal"}));
  ExpectIndexAgrees(list, {"wall=metal", "nothing", "floor=wood"});
}

TEST(StringListIndexTest, DuplicateNamesInOtherCaseKeepTheFirstEntry) {
  StringList list;
  for (const char* entry : {"Tex=1", "TEX=2", "tex=3", "other=4", "tEx=5"}) list.Add(entry);
  ExpectIndexAgrees(list);
  EXPECT_EQ(list.Value("tex"), "1");
  EXPECT_EQ(list.IndexOf("tex=3"), 2);
  list.SetValue("TEX", "9");  // replaces the first only
  EXPECT_EQ(list[0], "TEX=9");
  EXPECT_EQ(list[1], "TEX=2");
  list.SetValue("tex", "");  // removes the first only: the next one wins
  EXPECT_EQ(list.Value("Tex"), "2");
  ExpectIndexAgrees(list, {"tex=9"});
  list.Delete(0);
  list.Delete(0);
  EXPECT_EQ(list.IndexOfName("TEX"), 1);
  ExpectIndexAgrees(list);
}

TEST(StringListIndexTest, NamesFoldAlikeOnlyUnderWindows1252) {
  StringList list;
  // É/é, Š/š, Œ/œ, Ž/ž, Ÿ/ÿ, Þ/þ are one letter each; × and ÷ are none.
  for (const char* entry :
       {"\xC9tage=1", "\xE9TAGE=2", "\x8A\x8C\x8E\x9F=3", "\xDE=4", "\xD7=5", "\xF7=6"}) {
    list.Add(entry);
  }
  ExpectIndexAgrees(
      list, {"\xE9tage", "\x9A\x9C\x9E\xFF", "\xFE", "\xFE=4", "\xD7", "\xF7", "\xC9tage=2"});
  EXPECT_EQ(list.IndexOfName("\xE9tage"), 0);
  EXPECT_EQ(list.IndexOfName("\x9A\x9C\x9E\xFF"), 2);
  EXPECT_EQ(list.IndexOfName("\xFE"), 3);
  EXPECT_EQ(list.IndexOfName("\xF7"), 5);
  EXPECT_EQ(list.IndexOf("\xC9TAGE=2"), 1);
  list.Delete(0);
  EXPECT_EQ(list.IndexOfName("\xC9TAGE"), 0);
  ExpectIndexAgrees(list);
}

TEST(StringListIndexTest, FollowsAMixOfEveryChangeInBothKindsOfList) {
  // A fixed pseudo-random run over few names, so that names repeat, differ
  // in case, share probe runs of the index and leave it again.
  const std::vector<std::string> names = {"a",   "A", "b", "tex/1", "TEX/1", "\xC9", "\xE9",
                                          "c d", "",  "x", "X",     "\xD7",  "\xF7", "long/name/1"};
  for (bool sorted : {false, true}) {
    StringList list(sorted);
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % n;
    };
    for (int step = 0; step < 1500; ++step) {
      const std::string& name = names[next(static_cast<std::uint32_t>(names.size()))];
      const std::string value = std::to_string(next(3));
      switch (next(10)) {
        case 0:
        case 1:
        case 2:
          list.Add(name + "=" + value);
          break;
        case 3:
        case 4:
          list.SetValue(name, value);
          break;
        case 5:
          list.SetValue(name, "");
          break;
        case 6:
        case 7:
          if (!list.empty()) list.Delete(next(static_cast<std::uint32_t>(list.size())));
          break;
        case 8:
          list.Sort();
          break;
        default:
          if (next(20) == 0) list.Clear();
      }
      SCOPED_TRACE("step " + std::to_string(step));
      ExpectIndexAgrees(list, names);
      if (HasFailure()) return;
    }
  }
}

TEST(StringListIndexTest, CopiesKeepTheirOwnIndex) {
  StringList list;
  list.Add("a=1");
  StringList copy = list;
  copy.Delete(0);
  copy.Add("b=2");
  ExpectIndexAgrees(list, {"b"});
  ExpectIndexAgrees(copy, {"a"});
  EXPECT_EQ(list.IndexOfName("a"), 0);
  EXPECT_EQ(copy.IndexOfName("b"), 0);
}

}  // namespace
}  // namespace tarvo
