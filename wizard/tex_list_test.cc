#include "wizard/tex_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tarvo {
namespace {

using ::testing::ElementsAre;

class TexListTest : public ::testing::Test {
 protected:
  TexListTest() { list.setColumnCount(2); }

  std::vector<std::string> Textures() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < rows.Count(); ++i) names.push_back(rows.Texture(i));
    return names;
  }

  QTreeWidget list;
  std::vector<QTreeWidgetItem*> changed;
  TexListRows rows{&list, [this](QTreeWidgetItem* item) { changed.push_back(item); }};
};

TEST_F(TexListTest, RowsAreTheListsItems) {
  rows.Append("textures/a", "Metal");
  rows.Append(std::string("tex\xe9\0x", 6), "Wood");
  ASSERT_EQ(rows.Count(), 2u);
  EXPECT_EQ(list.topLevelItem(0)->text(0), "textures/a");
  EXPECT_EQ(list.topLevelItem(0)->text(1), "Metal");
  // Bytes come back exactly, also those that have no place in the display.
  EXPECT_EQ(rows.Texture(1), std::string("tex\xe9\0x", 6));
  EXPECT_EQ(list.topLevelItem(1)->text(0).left(4), QString::fromUtf8("texé"));
  rows.SetMaterial(1, "Stone");
  EXPECT_EQ(rows.Material(1), "Stone");
  EXPECT_EQ(list.topLevelItem(1)->text(1), "Stone");
  EXPECT_THAT(changed, ElementsAre(list.topLevelItem(1)));
  rows.Clear();
  EXPECT_EQ(rows.Count(), 0u);
  EXPECT_EQ(list.topLevelItemCount(), 0);
}

TEST_F(TexListTest, SortingFollowsTheComparisonAndItsDirection) {
  for (const char* name : {"b", "C", "a", "A", "c"}) rows.Append(name, "");
  SortRows(&list, CompareByTexture, +1);
  std::vector<std::string> up = Textures();
  SortRows(&list, CompareByTexture, -1);
  std::vector<std::string> down = Textures();
  EXPECT_EQ(std::vector<std::string>(up.rbegin(), up.rend()), down);
  // The letters stand together whatever their case, small ones first.
  EXPECT_THAT(up, ElementsAre("a", "A", "b", "c", "C"));
}

TEST_F(TexListTest, EqualRowsKeepTheirOrderAndTheSelectionStays) {
  rows.Append("t1", "Wood");
  rows.Append("t2", "Metal");
  rows.Append("t3", "Wood");
  rows.Append("t4", "Metal");
  list.setSelectionMode(QAbstractItemView::SingleSelection);
  QTreeWidgetItem* selected = list.topLevelItem(2);
  list.setCurrentItem(selected);
  SortRows(&list, CompareByMaterial, +1);
  EXPECT_THAT(Textures(), ElementsAre("t2", "t4", "t1", "t3"));
  EXPECT_EQ(list.currentItem(), selected);
  EXPECT_THAT(list.selectedItems(), ElementsAre(selected));
}

TEST(ColumnCaptionTest, SixCaptions) {
  EXPECT_STREQ(ColumnCaption(kTextureColumn, true, +1), "Texture name >");
  EXPECT_STREQ(ColumnCaption(kTextureColumn, true, -1), "Texture name <");
  EXPECT_STREQ(ColumnCaption(kTextureColumn, false, -1), "Texture name");
  EXPECT_STREQ(ColumnCaption(kMaterialColumn, true, +1), "Material >");
  EXPECT_STREQ(ColumnCaption(kMaterialColumn, true, -1), "Material <");
  EXPECT_STREQ(ColumnCaption(kMaterialColumn, false, +1), "Material");
}

}  // namespace
}  // namespace tarvo
