#include "wizard/texture_list_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wizard/wizard_model.h"

namespace tarvo {
namespace {

using ::testing::ElementsAre;

class TexListTest : public ::testing::Test {
 protected:
  TexListTest() { list.setColumnCount(2); }

  std::vector<std::string> Textures() const {
    std::vector<std::string> names;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
      names.push_back(RowTexture(list.topLevelItem(i)));
    }
    return names;
  }

  // Sorts the rows by `column` in the user's collation, ascending for
  // `direction` +1, as the model sorts them.
  std::vector<std::size_t> Sort(int column, int direction) {
    std::vector<std::string_view> texts;
    for (const TextureRow& row : rows.All()) {
      texts.push_back(column == kTextureColumn ? row.texture : row.material);
    }
    const std::vector<std::size_t> rank = RanksByComparison(texts, CollateAnsi);
    return rows.Sort([&](std::size_t a, std::size_t b) {
      return direction > 0 ? rank[a] < rank[b] : rank[b] < rank[a];
    });
  }

  QTreeWidget list;
  TextureRows rows;
};

TEST_F(TexListTest, TheListShowsTheRowsByteForByte) {
  rows.Append("textures/a", "Metal");
  rows.Append(std::string("tex\xe9\0x", 6), "Wood");
  ShowRows(&list, rows);
  ASSERT_EQ(list.topLevelItemCount(), 2);
  EXPECT_EQ(list.topLevelItem(0)->text(0), "textures/a");
  EXPECT_EQ(list.topLevelItem(0)->text(1), "Metal");
  // Bytes come back exactly, also those that have no place in the display.
  EXPECT_EQ(RowTexture(list.topLevelItem(1)), std::string("tex\xe9\0x", 6));
  EXPECT_EQ(list.topLevelItem(1)->text(0).left(4), QString::fromUtf8("texé"));
  rows.SetMaterial(1, "Stone");
  ShowMaterials(&list, rows);
  EXPECT_EQ(RowMaterial(list.topLevelItem(1)), "Stone");
  EXPECT_EQ(list.topLevelItem(1)->text(1), "Stone");
  rows.Clear();
  ShowRows(&list, rows);
  EXPECT_EQ(list.topLevelItemCount(), 0);
}

TEST_F(TexListTest, TheCollationKeepsTheLettersTogetherSmallOnesFirst) {
  for (const char* name : {"b", "C", "a", "A", "c"}) rows.Append(name, "");
  ShowRows(&list, rows);
  ShowSortedRows(&list, rows, Sort(kTextureColumn, +1));
  std::vector<std::string> up = Textures();
  ShowSortedRows(&list, rows, Sort(kTextureColumn, -1));
  std::vector<std::string> down = Textures();
  EXPECT_EQ(std::vector<std::string>(up.rbegin(), up.rend()), down);
  EXPECT_THAT(up, ElementsAre("a", "A", "b", "c", "C"));
  EXPECT_LT(CollateAnsi("\xe9t\xe9", "f"), 0);
}

TEST_F(TexListTest, EqualRowsKeepTheirOrderAndTheSelectionStays) {
  rows.Append("t1", "Wood");
  rows.Append("t2", "Metal");
  rows.Append("t3", "Wood");
  rows.Append("t4", "Metal");
  ShowRows(&list, rows);
  list.setSelectionMode(QAbstractItemView::SingleSelection);
  list.setCurrentItem(list.topLevelItem(2));
  ShowSortedRows(&list, rows, Sort(kMaterialColumn, +1));
  EXPECT_THAT(Textures(), ElementsAre("t2", "t4", "t1", "t3"));
  // The row of t3 is the current and the selected one at its new place.
  EXPECT_EQ(list.currentItem(), list.topLevelItem(3));
  EXPECT_THAT(list.selectedItems(), ElementsAre(list.topLevelItem(3)));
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
