#include "library/library_list.h"

#include <gtest/gtest.h>

#include <cctype>
#include <utility>

#include "platform/string_list.h"

namespace tarvo {
namespace {

using V = std::vector<std::string>;
using Steps = std::vector<std::pair<const char*, const char*>>;

// Sets every name to its value in a LibraryList and in a StringList: both
// must end with the same entries in the same order.
V SetBoth(const Steps& steps) {
  LibraryList list;
  StringList model;
  for (const auto& [name, value] : steps) {
    list.SetValue(name, value);
    model.SetValue(name, value);
  }
  EXPECT_EQ(list.size(), model.size());
  EXPECT_EQ(list.empty(), model.empty());
  return list.Texts() == model.items() ? list.Texts() : V{"differs from StringList"};
}

TEST(LibraryListTest, SetsAsTheNameValueListDoes) {
  struct Case {
    Steps steps;
    V entries;
  } cases[] = {
      {{{"a", "1"}, {"b", "2"}}, {"a=1", "b=2"}},
      {{{"tex", "1"}, {"other", "2"}, {"TEX", "3"}}, {"TEX=3", "other=2"}},  // in place
      {{{"a", "1"}, {"b", "2"}, {"A", ""}}, {"b=2"}},                        // removed
      {{{"a", "1"}, {"b", "2"}, {"a", ""}, {"A", "3"}}, {"b=2", "A=3"}},     // back at the end
      {{{"a", ""}, {"b", "2"}}, {"b=2"}},                                    // nothing to remove
      {{{"", "1"}, {"a", "2"}, {"", "3"}}, {"=3", "a=2"}},                   // the empty name
      {{{"\xC9t\xE9", "1"}, {"\xE9T\xC9", "2"}}, {"\xE9T\xC9=2"}},           // accented letters
      {{{"a", "b=c"}}, {"a=b=c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SetBoth(c.steps), c.entries);
}

TEST(LibraryListTest, FindsEveryNameInAnyCaseAsItGrows) {
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i)
    names.push_back("textures/set" + std::to_string(i % 7) + "/N" + std::to_string(i));
  LibraryList list;
  StringList model;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const char* value = i % 3 == 0 ? "Metal" : "Wood";
    list.SetValue(names[i], value);
    model.SetValue(names[i], value);
    if (i % 5 == 0) {
      list.SetValue(names[i / 2], "");
      model.SetValue(names[i / 2], "");
    }
  }
  EXPECT_EQ(list.Texts(), model.items());
  for (const std::string& name : names) {
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(list.Value(upper), model.Value(name)) << name;
  }
  EXPECT_EQ(list.Value("textures/none"), "");
}

TEST(LibraryListTest, HeldTextsOutliveTheirStringsAndMoves) {
  LibraryList list;
  std::string_view small = list.Hold("a");  // short enough to sit inside its string
  std::string_view large = list.Hold(std::string(100, 'x'));
  for (int i = 0; i < 100; ++i) list.Hold(std::to_string(i));
  list.SetValue(small, large);
  LibraryList moved = std::move(list);
  EXPECT_EQ(moved.Value("A"), std::string(100, 'x'));
  moved.Clear();
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(moved.Value("a"), "");
  moved.SetValue("b", "1");
  EXPECT_EQ(moved.Texts(), V{"b=1"});
}

TEST(LibraryListTest, ReserveKeepsWhatIsThere) {
  LibraryList list;
  list.SetValue("a", "1");
  list.Reserve(1000);
  list.SetValue("b", "2");
  list.Reserve(10);
  EXPECT_EQ(list.Texts(), (V{"a=1", "b=2"}));
  EXPECT_EQ(list.Value("A"), "1");
}

}  // namespace
}  // namespace tarvo
