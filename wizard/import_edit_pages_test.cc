// Steps 1 and 2 through the real widgets: choosing and processing a map,
// sorting the list, picking materials in the box and the menu, and the
// library.
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "testing/map_builder.h"
#include "wizard/texture_list_view.h"
#include "wizard/wizard_test_support.h"

namespace tarvo::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

constexpr std::int32_t kMetal = 1 << 20, kWood = 1 << 21, kStone = 1 << 22;

class EditPageTest : public WizardTest {
 protected:
  void SetUp() override {
    InstallGame();
    Start();
  }

  // Solid and other records, in an order that is not sorted.
  std::string Map() {
    MapBuilder map;
    map.Texture("textures/b/wall", kStone)
        .Texture("noshader", kMetal)
        .Texture("textures/a/floor", kMetal | 1)
        .Texture("textures/c/water", kWood, 32)
        .Texture("Textures/D/Crate", kWood)
        .Texture("textures/a/glass", kMetal | kWood)
        .Texture("textures/e/odd", kMetal | kStone);
    std::filesystem::create_directories(dir.File("maps"));
    return WriteMapFile(dir.File("maps/m1.bsp"), map.Build());
  }

  void Process(const std::string& map) { ProcessMap(map); }

  std::vector<std::pair<std::string, std::string>> Rows() const {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = 0; i < ListRows(); ++i) {
      rows.emplace_back(RowTexture(TextureList(), i), RowMaterial(TextureList(), i));
    }
    return rows;
  }

  std::vector<std::string> Column(int column) const {
    std::vector<std::string> cells;
    for (auto& [texture, material] : Rows()) {
      cells.push_back(column == kTextureColumn ? texture : material);
    }
    return cells;
  }

  std::pair<std::string, std::string> Captions() const {
    return {TextureList()->model()->headerData(0, Qt::Horizontal).toString().toStdString(),
            TextureList()->model()->headerData(1, Qt::Horizontal).toString().toStdString()};
  }

  void ClickHeader(int column) {
    QHeaderView* header = TextureList()->header();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(x, header->height() / 2));
  }

  QPoint RowPoint(int row) const { return RowRect(row).center(); }

  // A right click on the list at `at`: the button goes down, then the
  // context menu is asked for.
  void RightClick(QPoint at) {
    QWidget* viewport = TextureList()->viewport();
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menu);
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, at);
  }

  // A click on row `row` with `keys` held (Shift, Ctrl or none).
  void ClickRow(int row, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mouseClick(TextureList()->viewport(), Qt::LeftButton, keys, RowPoint(row));
  }

  // The entry at `index` chosen in the box's list, as a pick there does.
  void PickInBox(int index) {
    QComboBox* box = Control<QComboBox>("MatCombo");
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

  std::vector<std::string> CheckedItems() const {
    std::vector<std::string> checked;
    for (QAction* item : Control<QMenu>("MatMenu")->actions()) {
      if (item->isChecked()) checked.push_back(item->text().toStdString());
    }
    return checked;
  }
};

TEST_F(EditPageTest, ProcessWithoutAMapOpensTheDialog) {
  Click(Control<SpeedButton>("btnProcess"));
  ASSERT_EQ(dialogs.file_requests.size(), 1u);
  const OpenFileRequest& r = dialogs.file_requests[0];
  EXPECT_EQ(r.title, "Select .bsp file to update...");
  EXPECT_EQ(r.filter, "Quake 3 level (*.bsp)");
  EXPECT_EQ(r.default_extension, "bsp");
  EXPECT_EQ(r.proposed_name, "");
  EXPECT_EQ(Control<QLineEdit>("txtMapName")->text(), "[Click Browse...]");
  EXPECT_TRUE(Control<SkinLabel>("EndStep1")->isHidden());
}

// A map path longer than its field shows the file name's end, however the
// path came there: chosen, read from the settings at start, or shown again
// on the way back from Step 2.
TEST_F(EditPageTest, ALongMapPathShowsTheFileNamesEnd) {
  const std::string folder = dir.File("maps/" + std::string(80, 'f') + "/more folders");
  std::filesystem::create_directories(folder);
  const std::string map = WriteSampleMap(folder + "/the_map.bsp");
  auto shows_the_end = [this, &map](const char* road) {
    SCOPED_TRACE(road);
    QLineEdit* field = Control<QLineEdit>("txtMapName");
    ASSERT_EQ(field->text().toStdString(), map);
    ASSERT_GT(field->fontMetrics().horizontalAdvance(field->text()), field->width());
    EXPECT_EQ(field->cursorPosition(), field->text().size());
    // As drawn, the end of the text, where the cursor stands, lies inside
    // the field.
    field->grab();
    const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_TRUE(field->contentsRect().contains(cursor.center()))
        << cursor.center().x() << " of " << field->width();
  };
  ProcessMap(map);
  shows_the_end("chosen");
  Click(Control<SkinLabel>("ToStep2"));
  Click(Control<SkinLabel>("ToStep1"));
  shows_the_end("back from Step 2");
  ASSERT_TRUE(CloseWindow());
  Start();
  shows_the_end("at start");
}

TEST_F(EditPageTest, TheDialogOpensInTheFolderOfTheMap) {
  const std::string map = Map();
  ProcessMap(map);
  Click(Control<SpeedButton>("btnLocateBSP"));
  ASSERT_EQ(dialogs.file_requests.size(), 2u);
  EXPECT_EQ(dialogs.file_requests[1].folder, dir.File("maps"));
  // Cancelled: the processed map stays processed.
  EXPECT_FALSE(Control<SkinLabel>("EndStep1")->isHidden());
  EXPECT_EQ(Control<QLineEdit>("txtMapName")->text().toStdString(), map);
}

TEST_F(EditPageTest, ProcessListsTheSolidTexturesSorted) {
  Process(Map());
  EXPECT_THAT(Rows(),
              ElementsAre(Pair("textures/a/floor", "Metal"), Pair("textures/a/glass", "Glass"),
                          Pair("textures/b/wall", "Stone"), Pair("Textures/D/Crate", "Wood"),
                          Pair("textures/e/odd", "Undefined")));
  EXPECT_FALSE(Control<SkinLabel>("EndStep1")->isHidden());
  EXPECT_TRUE(Control<SkinLabel>("EndStep3")->isHidden());
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "");
  EXPECT_FALSE(form->Model().progress().list_changed);
  EXPECT_TRUE(dialogs.errors.empty());
}

struct BadHeaderCase {
  const char* name;
  std::string bytes;
  const char* status;
};

std::string Header(const char* magic, std::int32_t version) {
  return std::string(magic, 4) + Le32(version) + std::string(136, '\0');
}

class BadHeaderTest : public EditPageTest, public ::testing::WithParamInterface<BadHeaderCase> {};

TEST_P(BadHeaderTest, ShowsTheStatusAndThenOpensTheDialog) {
  const BadHeaderCase& c = GetParam();
  const std::string map = WriteMapFile(dir.File("bad.bsp"), c.bytes);
  ProcessMap(map);
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), c.status);
  EXPECT_TRUE(Control<SkinLabel>("EndStep1")->isHidden());
  EXPECT_EQ(ListRows(), 0);
  // Process again: the failed load sends the user to the dialog.
  Click(Control<SpeedButton>("btnProcess"));
  EXPECT_EQ(dialogs.file_requests.size(), 2u);
  // Choosing the same file again reads it again.
  dialogs.file_answers.push_back(map);
  Click(Control<SpeedButton>("btnLocateBSP"));
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "");
  Click(Control<SpeedButton>("btnProcess"));
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), c.status);
  EXPECT_EQ(dialogs.file_requests.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, BadHeaderTest,
    ::testing::Values(
        BadHeaderCase{"Short", std::string(143, 'x'), "Invalid .BSP file (size<144)"},
        BadHeaderCase{"Empty", "", "Invalid .BSP file (size<144)"},
        BadHeaderCase{"NoId", Header("ibsp", 46), "Invalid .bsp file (id string not found)"},
        BadHeaderCase{"Version", Header("IBSP", 47), "Invalid .bsp file (wrong version)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditPageTest, AFailedProcessKeepsTheListOfTheLastMap) {
  Process(Map());
  const auto rows = Rows();
  ProcessMap(WriteMapFile(dir.File("bad.bsp"), "short"));
  EXPECT_EQ(Rows(), rows);
  // Choosing a file hides the end caption of the processed one.
  EXPECT_TRUE(Control<SkinLabel>("EndStep1")->isHidden());
  Click(Control<SkinLabel>("ToStep2"));
  EXPECT_EQ(ShownPage(), Page::kImport);
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "You must select a map and process it first");
}

TEST_F(EditPageTest, AnUnreadableMapIsReportedAndTheListStays) {
  // The textures lump, last in the file, runs past its end.
  std::string bytes = MapBuilder()
                          .Texture("textures/a", 0)
                          .Texture("textures/b", 0)
                          .Order({0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1})
                          .Build();
  bytes.resize(bytes.size() - 10);
  ProcessMap(WriteMapFile(dir.File("cut.bsp"), bytes));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].contains(QString::fromStdString(dir.File("cut.bsp"))));
  EXPECT_TRUE(Control<SkinLabel>("EndStep1")->isHidden());
}

TEST_F(EditPageTest, ProcessingAgainReplacesTheRowsAndKeepsTheOrder) {
  const std::string map = Map();
  Process(map);
  Click(Control<SkinLabel>("ToStep2"));
  ClickHeader(kMaterialColumn);
  ClickHeader(kMaterialColumn);
  const auto rows = Rows();
  const auto captions = Captions();
  EXPECT_EQ(captions, std::make_pair(std::string("Texture name"), std::string("Material <")));
  Click(Control<SkinLabel>("ToStep1"));
  Click(Control<SpeedButton>("btnProcess"));
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(Captions(), captions);
}

TEST_F(EditPageTest, HeaderClicksSortAndRememberDirections) {
  Process(Map());
  Click(Control<SkinLabel>("ToStep2"));
  const std::vector<std::string> up = {"textures/a/floor", "textures/a/glass", "textures/b/wall",
                                       "Textures/D/Crate", "textures/e/odd"};
  const std::vector<std::string> down(up.rbegin(), up.rend());
  struct Step {
    int column;
    const char* texture_caption;
    const char* material_caption;
  } steps[] = {
      {kTextureColumn, "Texture name <", "Material"},
      {kTextureColumn, "Texture name >", "Material"},
      {kTextureColumn, "Texture name <", "Material"},
      {kMaterialColumn, "Texture name", "Material >"},
      {kTextureColumn, "Texture name <", "Material"},
      {kMaterialColumn, "Texture name", "Material >"},
      {kMaterialColumn, "Texture name", "Material <"},
  };
  for (const Step& s : steps) {
    ClickHeader(s.column);
    EXPECT_EQ(Captions(),
              std::make_pair(std::string(s.texture_caption), std::string(s.material_caption)));
    if (s.column == kTextureColumn) {
      EXPECT_EQ(Column(kTextureColumn), std::string(s.texture_caption).back() == '>' ? up : down);
    } else {
      std::vector<std::string> materials = Column(kMaterialColumn);
      std::vector<std::string> sorted = {"Glass", "Metal", "Stone", "Undefined", "Wood"};
      if (std::string(s.material_caption).back() == '<') {
        sorted = std::vector<std::string>(sorted.rbegin(), sorted.rend());
      }
      EXPECT_EQ(materials, sorted);
    }
  }
}

TEST_F(EditPageTest, SelectingARowShowsItsMaterialAndName) {
  Process(Map());
  Click(Control<SkinLabel>("ToStep2"));
  // Step 2 opens with the first row selected.
  EXPECT_EQ(TextureList()->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(Control<SkinLabel>("DisplayTexName")->text(), "textures/a/floor");
  EXPECT_EQ(Control<QComboBox>("MatCombo")->currentText(), "Metal");
  ClickAt(TextureList()->viewport(), RowPoint(2));
  EXPECT_EQ(Control<SkinLabel>("DisplayTexName")->text(), "textures/b/wall");
  EXPECT_EQ(Control<QComboBox>("MatCombo")->currentText(), "Stone");
  EXPECT_FALSE(form->Model().progress().list_changed);
}

TEST_F(EditPageTest, TheBoxSetsTheMaterialOfTheSelectedRow) {
  Process(Map());
  Click(Control<SkinLabel>("ToStep2"));
  PickMaterial(4, 2);
  EXPECT_EQ(Rows()[4].second, "Wood");
  EXPECT_TRUE(form->Model().progress().list_changed);
  EXPECT_EQ(CellText(4, 1), "Wood");
}

TEST_F(EditPageTest, TheBoxChangesNothingWithoutASelectedRow) {
  Process(Map());
  Click(Control<SkinLabel>("ToStep2"));
  TextureList()->clearSelection();
  const auto rows = Rows();
  QTest::keyClick(Control<QComboBox>("MatCombo"), Qt::Key_Down);
  EXPECT_EQ(Rows(), rows);
  EXPECT_FALSE(form->Model().progress().list_changed);
}

TEST_F(EditPageTest, TheMenuMarksTheRowsMaterialAndSetsIt) {
  Process(Map());
  Click(Control<SkinLabel>("ToStep2"));
  RightClick(RowPoint(2));
  ASSERT_TRUE(Control<QMenu>("MatMenu")->isVisible());
  EXPECT_THAT(CheckedItems(), ElementsAre("Stone"));
  // Opening the menu writes the row's material again.
  EXPECT_TRUE(form->Model().progress().list_changed);
  QAction* wood = Control<QMenu>("MatMenu")->actions()[2];
  QTest::mouseClick(Control<QMenu>("MatMenu"), Qt::LeftButton, Qt::NoModifier,
                    Control<QMenu>("MatMenu")->actionGeometry(wood).center());
  EXPECT_FALSE(Control<QMenu>("MatMenu")->isVisible());
  EXPECT_EQ(Rows()[2].second, "Wood");
  EXPECT_EQ(Control<QComboBox>("MatCombo")->currentText(), "Wood");
  EXPECT_THAT(CheckedItems(), ElementsAre("Wood"));
  // The menu shows again for the same row, marked at its new material.
  RightClick(RowPoint(2));
  ASSERT_TRUE(Control<QMenu>("MatMenu")->isVisible());
  EXPECT_THAT(CheckedItems(), ElementsAre("Wood"));
  QTest::keyClick(Control<QMenu>("MatMenu"), Qt::Key_Escape);
  EXPECT_EQ(Rows()[2].second, "Wood");
}

// Each road to the material menu opens it for the selected row, marked at
// its material: the right button, the Menu key, Shift+F10.
TEST_F(EditPageTest, TheMenuOpensByMouseByTheMenuKeyAndByShiftF10) {
  struct Road {
    const char* name;
    std::function<void(QPoint)> open;
  } roads[] = {
      {"right button", [this](QPoint at) { RightClick(at); }},
      {"Menu key",
       [this](QPoint) {
         // What the system sends the focused control for the Menu key.
         QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                TextureList()->viewport()->mapToGlobal(QPoint(4, 4)));
         QApplication::sendEvent(TextureList()->viewport(), &menu);
       }},
      {"Shift+F10",
       [this](QPoint) { QTest::keyClick(TextureList(), Qt::Key_F10, Qt::ShiftModifier); }},
  };
  Process(Map());
  Click(Control<SkinLabel>("ToStep2"));
  QMenu* menu = Control<QMenu>("MatMenu");
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    for (int row : {2, 0}) {
      ClickAt(TextureList()->viewport(), RowPoint(row));
      ASSERT_FALSE(menu->isVisible());
      road.open(RowPoint(row));
      ASSERT_TRUE(menu->isVisible());
      EXPECT_THAT(CheckedItems(), ElementsAre(Rows()[static_cast<std::size_t>(row)].second));
      QTest::keyClick(menu, Qt::Key_Escape);
      EXPECT_FALSE(menu->isVisible());
    }
  }
  // F10 alone opens nothing.
  QTest::keyClick(TextureList(), Qt::Key_F10);
  EXPECT_FALSE(menu->isVisible());
}

// Several rows selected with Shift or Ctrl get a material at once, through
// the box, the menu item or the menu opened by the right button; the rows
// left out keep theirs.
TEST_F(EditPageTest, SeveralSelectedRowsGetAMaterialAtOnce) {
  struct Selection {
    const char* name;
    std::vector<int> clicks_with;  // the rows clicked after row 0
    Qt::KeyboardModifier key;
    std::vector<int> selected;
  } selections[] = {
      {"Shift", {2}, Qt::ShiftModifier, {0, 1, 2}},
      {"Ctrl", {2, 4}, Qt::ControlModifier, {0, 2, 4}},
  };
  struct Road {
    const char* name;
    std::function<void(int material)> pick;
  } roads[] = {
      {"box", [this](int material) { PickInBox(material); }},
      {"menu",
       [this](int material) {
         RightClick(RowPoint(0));
         ASSERT_TRUE(Control<QMenu>("MatMenu")->isVisible());
         Control<QMenu>("MatMenu")->actions()[material]->trigger();
         Control<QMenu>("MatMenu")->hide();
       }},
  };
  Process(Map());
  Click(Control<SkinLabel>("ToStep2"));
  const auto original = Rows();
  for (const Selection& selection : selections) {
    for (const Road& road : roads) {
      SCOPED_TRACE(std::string(selection.name) + " and the " + road.name);
      ClickRow(0);
      for (int row : selection.clicks_with) ClickRow(row, selection.key);
      std::vector<int> selected;
      for (const QModelIndex& index : TextureList()->selectionModel()->selectedRows()) {
        selected.push_back(index.row());
      }
      std::sort(selected.begin(), selected.end());
      ASSERT_EQ(selected, selection.selected);
      EXPECT_EQ(Control<SkinLabel>("DisplayTexName")->text().toStdString(),
                std::to_string(selected.size()) + " textures selected");
      // The rows' materials differ: the box shows none, the menu marks none.
      EXPECT_EQ(Control<QComboBox>("MatCombo")->currentIndex(), -1);
      RightClick(RowPoint(selection.selected.back()));
      ASSERT_TRUE(Control<QMenu>("MatMenu")->isVisible());
      EXPECT_THAT(CheckedItems(), ElementsAre());
      QTest::keyClick(Control<QMenu>("MatMenu"), Qt::Key_Escape);
      road.pick(2);  // Wood
      const auto rows = Rows();
      for (int row = 0; row < ListRows(); ++row) {
        const bool chosen = std::count(selected.begin(), selected.end(), row) != 0;
        EXPECT_EQ(rows[static_cast<std::size_t>(row)].second,
                  chosen ? "Wood" : original[static_cast<std::size_t>(row)].second)
            << row;
      }
      // Now they share one: the box and the menu show it.
      EXPECT_EQ(Control<QComboBox>("MatCombo")->currentText(), "Wood");
      RightClick(RowPoint(selection.selected.front()));
      EXPECT_THAT(CheckedItems(), ElementsAre("Wood"));
      QTest::keyClick(Control<QMenu>("MatMenu"), Qt::Key_Escape);
      // Back to the map's materials for the next case.
      while (form->Model().CanUndoMaterials())
        QTest::keyClick(TextureList(), Qt::Key_Z, Qt::ControlModifier);
      ASSERT_EQ(Rows(), original);
    }
  }
}

// Ctrl+Z takes back the material changes one action at a time, the box's,
// the menu's and the library's, whatever the sort since; Ctrl+Shift+Z and
// Ctrl+Y make them again. Back at the map's materials the list is
// unchanged: closing asks nothing.
TEST_F(EditPageTest, MaterialChangesAreUndoneAndRedone) {
  Process(Map());
  Click(Control<SkinLabel>("ToStep2"));
  WriteFile(Bin("tarvose.lib"), "textures/a/floor = Glass\r\ntextures/e/odd = Stone\r\n");
  const auto original = Rows();
  // floor, glass, wall, Crate, odd: Metal, Glass, Stone, Wood, Undefined.
  ClickRow(1);
  ClickRow(3, Qt::ControlModifier);
  PickInBox(1);  // glass and Crate: Metal
  const auto after_box = Rows();
  ClickRow(2);
  RightClick(RowPoint(2));
  Control<QMenu>("MatMenu")->actions()[2]->trigger();  // wall: Wood
  Control<QMenu>("MatMenu")->hide();
  const auto after_menu = Rows();
  Click(Control<SpeedButton>("btnLoadFromLib"));  // floor: Glass, odd: Stone
  const auto after_library = Rows();
  ASSERT_NE(after_library, after_menu);
  ASSERT_TRUE(form->Model().progress().list_changed);
  // Sorted by material and back again between the changes and their undo.
  ClickHeader(kMaterialColumn);
  ClickHeader(kTextureColumn);
  ASSERT_EQ(Rows(), after_library);
  struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers with;
    std::vector<std::pair<std::string, std::string>> rows;
  } keys[] = {
      {"undo the library", Qt::Key_Z, Qt::ControlModifier, after_menu},
      {"undo the menu", Qt::Key_Z, Qt::ControlModifier, after_box},
      {"redo the menu by Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, after_menu},
      {"undo the menu again", Qt::Key_Z, Qt::ControlModifier, after_box},
      {"undo the box", Qt::Key_Z, Qt::ControlModifier, original},
      {"nothing more to undo", Qt::Key_Z, Qt::ControlModifier, original},
      {"redo the box by Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier,
       after_box},
      {"undo the box again", Qt::Key_Z, Qt::ControlModifier, original},
  };
  for (const Key& key : keys) {
    SCOPED_TRACE(key.name);
    QTest::keyClick(TextureList(), key.key, key.with);
    EXPECT_EQ(Rows(), key.rows);
    EXPECT_EQ(form->Model().progress().list_changed, key.rows != original);
  }
  // The box follows the undone row; the keys work from the box as well.
  ClickRow(2);
  QTest::keyClick(Control<QComboBox>("MatCombo"), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Rows(), after_box);
  QTest::keyClick(Control<QComboBox>("MatCombo"), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Rows(), original);
  EXPECT_EQ(Control<QComboBox>("MatCombo")->currentText(), "Stone");
  EXPECT_FALSE(form->Model().progress().list_changed);
  EXPECT_TRUE(CloseWindow());
  EXPECT_TRUE(dialogs.questions.empty());
}

// Typing a texture name's beginning selects the next row whose texture
// starts with it, whatever the sort and whichever column was clicked.
TEST_F(EditPageTest, TypingATexturesBeginningSelectsItsRow) {
  Process(Map());
  Click(Control<SkinLabel>("ToStep2"));
  struct Case {
    const char* name;
    int sort_clicks;     // clicks on the material caption first
    bool material_cell;  // the material cell of the first row clicked
  } cases[] = {{"by texture", 0, false}, {"by material", 1, true}, {"reversed", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < c.sort_clicks; ++i) ClickHeader(kMaterialColumn);
    const QModelIndex first = TextureList()->model()->index(0, c.material_cell ? 1 : 0);
    QTest::mouseClick(TextureList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      TextureList()->visualRect(first).center());
    QTest::keyClicks(TextureList(), "textures/b");
    const QModelIndexList selected = TextureList()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(RowTexture(TextureList(), selected[0].row()), "textures/b/wall");
    EXPECT_EQ(Control<SkinLabel>("DisplayTexName")->text(), "textures/b/wall");
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    // A name's start in another case finds it too.
    QTest::keyClicks(TextureList(), "TEXTURES/D");
    ASSERT_EQ(TextureList()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(RowTexture(TextureList(), TextureList()->selectionModel()->selectedRows()[0].row()),
              "Textures/D/Crate");
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
  }
}

TEST_F(EditPageTest, DismissingTheMenuStillCountsAsAChange) {
  Process(Map());
  Click(Control<SkinLabel>("ToStep2"));
  const auto rows = Rows();
  RightClick(RowPoint(0));
  ASSERT_TRUE(Control<QMenu>("MatMenu")->isVisible());
  QTest::keyClick(Control<QMenu>("MatMenu"), Qt::Key_Escape);
  EXPECT_FALSE(Control<QMenu>("MatMenu")->isVisible());
  EXPECT_EQ(Rows(), rows);
  EXPECT_TRUE(form->Model().progress().list_changed);
}

TEST_F(EditPageTest, NoMenuWithoutASelectedRow) {
  Process(Map());
  Click(Control<SkinLabel>("ToStep2"));
  TextureList()->clearSelection();
  // Below the last row.
  RightClick(QPoint(20, TextureList()->viewport()->height() - 3));
  EXPECT_FALSE(Control<QMenu>("MatMenu")->isVisible());
  EXPECT_FALSE(form->Model().progress().list_changed);
}

TEST_F(EditPageTest, TheLibraryOverlaysMaterialsAsSpelledThere) {
  Process(Map());
  Click(Control<SkinLabel>("ToStep2"));
  WriteFile(Bin("tarvose.lib"),
            "textures/b/wall = Wood\r\n"
            "TEXTURES/B/WALL = metal\r\n"
            "textures/a/floor = NoSuchMaterial\r\n"
            "textures/e/odd = Undefined\r\n");
  Click(Control<SpeedButton>("btnLoadFromLib"));
  EXPECT_THAT(Rows(),
              ElementsAre(Pair("textures/a/floor", "Metal"), Pair("textures/a/glass", "Glass"),
                          Pair("textures/b/wall", "metal"), Pair("Textures/D/Crate", "Wood"),
                          Pair("textures/e/odd", "Undefined")));
  EXPECT_TRUE(form->Model().progress().list_changed);
  EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(EditPageTest, ALibraryWithoutUsableEntriesChangesNothing) {
  Process(Map());
  Click(Control<SkinLabel>("ToStep2"));
  WriteFile(Bin("tarvose.lib"), "textures/x = Wood\r\ntextures/a/floor = Nothing\r\n");
  Click(Control<SpeedButton>("btnLoadFromLib"));
  EXPECT_FALSE(form->Model().progress().list_changed);
}

// The library is merged, flushed and renamed off the window's thread: the
// window answers meanwhile, says the library is being written to disk, and
// starts nothing else.
TEST_F(EditPageTest, TheWindowAnswersWhileTheLibraryIsWrittenToDisk) {
  Process(Map());
  Click(Control<SkinLabel>("ToStep2"));
  WriteFile(Bin("tarvose.lib"), "zz/old = Stone\r\n");
  const std::string library = Bin("tarvose.lib");
  WriteGate gate;
  env.SetOnRename([&](const std::string&, const std::string& to) {
    if (to == library) gate.Reached();
  });
  gate.WhenReached([&] {
    EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "Writing the library to disk...");
    const std::size_t beeps = dialogs.beeps.size();
    Click(Control<SpeedButton>("btnUpdateLib"));
    Click(Control<SpeedButton>("btnLoadFromLib"));
    AltKey(Qt::Key_1);
    EXPECT_EQ(dialogs.beeps.size(), beeps + 3);
    EXPECT_EQ(ShownPage(), Page::kEdit);
    // Not yet in place.
    EXPECT_EQ(ReadFile(library), "zz/old = Stone\r\n");
  });
  dialogs.confirm_answers.push_back(true);
  Click(Control<SpeedButton>("btnUpdateLib"));
  ASSERT_TRUE(gate.looked);
  EXPECT_EQ(dialogs.questions.size(), 1u);
  EXPECT_THAT(ReadFile(library), ::testing::HasSubstr("zz/old = Stone\r\n"));
  EXPECT_THAT(ReadFile(library), ::testing::HasSubstr("textures/a/floor = Metal\r\n"));
  EXPECT_EQ(Control<SkinLabel>("StatusBar")->text(), "");
}

TEST_F(EditPageTest, UpdatingTheLibraryAsksFirst) {
  Process(Map());
  Click(Control<SkinLabel>("ToStep2"));
  WriteFile(Bin("tarvose.lib"), "zz/old = Stone\r\n");
  Click(Control<SpeedButton>("btnUpdateLib"));
  ASSERT_EQ(dialogs.questions.size(), 1u);
  EXPECT_EQ(dialogs.questions[0],
            "Are you sure you want to update the library ?\r"
            "     (This will overwrite existing settings)");
  EXPECT_EQ(ReadFile(Bin("tarvose.lib")), "zz/old = Stone\r\n");
  dialogs.confirm_answers.push_back(true);
  Click(Control<SpeedButton>("btnUpdateLib"));
  EXPECT_EQ(ReadFile(Bin("tarvose.lib")),
            "textures/a/floor = Metal\r\n"
            "textures/a/glass = Glass\r\n"
            "textures/b/wall = Stone\r\n"
            "Textures/D/Crate = Wood\r\n"
            "zz/old = Stone\r\n");
  EXPECT_FALSE(form->Model().progress().list_changed);
}

TEST_F(EditPageTest, ReadingTheMapAndTheLibraryShowsTheWaitCursor) {
  // The cursor over the program as the map or the library is opened; none
  // afterwards. (The texture pictures open other files, on threads of
  // their own.)
  std::vector<std::pair<std::string, Qt::CursorShape>> seen;
  env.SetOnOpen([&](const std::string& path, OpenMode) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (name != "m1.bsp" && name != "tarvose.lib") return;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    seen.emplace_back(name, cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
  });
  Process(Map());
  ASSERT_FALSE(seen.empty());
  EXPECT_THAT(seen, ::testing::Each(Pair("m1.bsp", Qt::WaitCursor)));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  Click(Control<SkinLabel>("ToStep2"));
  WriteFile(Bin("tarvose.lib"), "textures/b/wall = Wood\r\n");
  seen.clear();
  Click(Control<SpeedButton>("btnLoadFromLib"));
  EXPECT_THAT(seen, ElementsAre(Pair("tarvose.lib", Qt::WaitCursor)));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  seen.clear();
  dialogs.confirm_answers.push_back(true);
  Click(Control<SpeedButton>("btnUpdateLib"));
  ASSERT_FALSE(seen.empty());
  for (const auto& [file, shape] : seen) EXPECT_EQ(shape, Qt::WaitCursor) << file;
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // A failure ends the wait before the error box shows.
  env.FailPath(FaultPoint::kOpen, Bin("tarvose.lib"), OpenMode::kRead);
  Click(Control<SpeedButton>("btnLoadFromLib"));
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(EditPageTest, AnUnreadableLibraryIsReported) {
  Process(Map());
  Click(Control<SkinLabel>("ToStep2"));
  WriteFile(Bin("tarvose.lib"), "textures/b/wall = Wood\r\n");
  env.FailPath(FaultPoint::kOpen, Bin("tarvose.lib"), OpenMode::kRead);
  const auto rows = Rows();
  Click(Control<SpeedButton>("btnLoadFromLib"));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].contains(QString::fromStdString(Bin("tarvose.lib"))));
  EXPECT_EQ(Rows(), rows);
  EXPECT_FALSE(form->Model().progress().list_changed);
}

}  // namespace
}  // namespace tarvo::testing
