#include "wizard/texture_list_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTreeView>

#include "testing/map_builder.h"
#include "testing/memory_env.h"
#include "wizard/wizard_model.h"

namespace tarvo {
namespace {

using ::testing::ElementsAre;

// Materials Undefined (0), Metal (1), Wood (2), Stone (4) in bits 20 to 22.
constexpr char kDefinitions[] =
    "[Flags]\r\nCount=3\r\n[Materials]\r\nCount=4\r\n"
    "Material1.Name=Undefined\r\nMaterial1.Value=0\r\n"
    "Material2.Name=Metal\r\nMaterial2.Value=1\r\n"
    "Material3.Name=Wood\r\nMaterial3.Value=2\r\n"
    "Material4.Name=Stone\r\nMaterial4.Value=4\r\n";

// A list view over the table of a model whose map has the textures given.
class TextureListViewTest : public ::testing::Test {
 protected:
  TextureListViewTest() {
    env.PutFile("/defs.ini", kDefinitions);
    model.LoadDefinitions(env, "/defs.ini");
    list.setModel(&table);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
  }

  // Lists the map of `textures` (name and material value each) and shows
  // it, in the sort order of the model.
  void List(const std::vector<std::pair<std::string, int>>& textures) {
    testing::MapBuilder map;
    for (const auto& [name, material] : textures) map.Texture(name, material << 20);
    env.PutFile("/m.bsp", map.Build());
    model.ChooseMap("/m.bsp");
    model.ProcessMap(env);
    table.ShowModel();
  }

  std::vector<std::string> Textures() const {
    std::vector<std::string> names;
    for (int i = 0; i < table.rowCount(); ++i) names.push_back(RowTexture(&list, i));
    return names;
  }

  QString Caption(int column) const {
    return table.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  }

  MemoryEnv env;
  WizardModel model{CollateAnsi, RankAnsi};
  TextureTable table{model, nullptr};
  QTreeView list;
};

TEST_F(TextureListViewTest, TheListShowsTheModelsRowsByteForByte) {
  List({{"textures/a", 1}, {std::string("zz/tex\xe9\x81x"), 2}});
  ASSERT_EQ(table.rowCount(), 2);
  EXPECT_EQ(table.columnCount(), 2);
  EXPECT_EQ(table.index(0, 0).data().toString(), "textures/a");
  EXPECT_EQ(table.index(0, 1).data().toString(), "Metal");
  // Bytes come back exactly, also those that have no place in the display.
  EXPECT_EQ(RowTexture(&list, 1), std::string("zz/tex\xe9\x81x"));
  EXPECT_EQ(table.index(1, 0).data().toString().left(7), QString::fromUtf8("zz/texé"));
  // The cells read the model's rows: a material set there shows.
  model.SetMaterial(1, "Stone");
  table.ShowModel();
  EXPECT_EQ(RowMaterial(&list, 1), "Stone");
  EXPECT_EQ(table.index(1, 1).data().toString(), "Stone");
  model.ClearRows();
  table.ShowModel();
  EXPECT_EQ(table.rowCount(), 0);
}

TEST_F(TextureListViewTest, TheCollationKeepsTheLettersTogetherSmallOnesFirst) {
  List({{"b", 0}, {"C", 0}, {"a", 0}, {"A", 0}, {"c", 0}});
  // Listed in the sort order: texture names ascending.
  std::vector<std::string> up = Textures();
  table.SortBy(kTextureColumn);
  std::vector<std::string> down = Textures();
  EXPECT_EQ(std::vector<std::string>(up.rbegin(), up.rend()), down);
  EXPECT_THAT(up, ElementsAre("a", "A", "b", "c", "C"));
  EXPECT_LT(CollateAnsi("\xe9t\xe9", "f"), 0);
}

TEST_F(TextureListViewTest, EqualRowsKeepTheirOrderAndTheSelectionMovesWithItsRow) {
  List({{"t1", 2}, {"t2", 1}, {"t3", 2}, {"t4", 1}});
  list.setCurrentIndex(table.index(2, 0));
  ASSERT_EQ(RowTexture(&list, list.currentIndex().row()), "t3");
  EXPECT_EQ(Caption(kTextureColumn), "Texture name >");
  EXPECT_EQ(Caption(kMaterialColumn), "Material");
  table.SortBy(kMaterialColumn);
  EXPECT_THAT(Textures(), ElementsAre("t2", "t4", "t1", "t3"));
  EXPECT_EQ(Caption(kTextureColumn), "Texture name");
  EXPECT_EQ(Caption(kMaterialColumn), "Material >");
  // The row of t3 is the current and the selected one at its new place.
  EXPECT_EQ(list.currentIndex().row(), 3);
  const QModelIndexList selected = list.selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected[0].row(), 3);
  // Listed anew, nothing stays selected.
  List({{"t1", 2}});
  EXPECT_FALSE(list.currentIndex().isValid());
  EXPECT_TRUE(list.selectionModel()->selectedRows().isEmpty());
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
