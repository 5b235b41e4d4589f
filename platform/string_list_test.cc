#include "platform/string_list.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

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
  EXPECT_EQ(list.items(), (std::vector<std::string>{"a=z", "mymod=mymod",
                                                     "Standard Q3=baseq3"}));
}

TEST(StringListTest, SortIgnoresCaseOfAccentedLettersToo) {
  StringList list;
  list.Add("\xC9tage=x");  // É
  list.Add("b=x");
  list.Add("\xE9tag=x");   // é
  list.Add("A=x");
  list.Sort();
  EXPECT_EQ(list.items(), (std::vector<std::string>{"A=x", "b=x", "\xE9tag=x",
                                                     "\xC9tage=x"}));
}

}  // namespace
}  // namespace tarvo
