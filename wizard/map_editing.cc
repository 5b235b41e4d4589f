// Step 1, choosing and processing a map, and Step 2, giving its textures
// materials.
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTreeWidget>

#include "bsp/texture_listing.h"
#include "effects/fade.h"
#include "library/texture_library.h"
#include "platform/text_compare.h"
#include "wizard/ansi_text.h"
#include "wizard/tarvose2_un1.h"
#include "wizard/tex_list.h"

namespace tarvo {

namespace {

// The entry of `combo` equal to `name` without regard to case, or -1.
int FindEntry(const QComboBox* combo, const std::string& name) {
  for (int i = 0; i < combo->count(); ++i) {
    if (SameTextAnsi(QtToAnsi(combo->itemText(i)), name)) return i;
  }
  return -1;
}

}  // namespace

void TForm1::btnLocateBSPClick(QObject*) {
  if (CurrentPage() != kPageStep1) return;
  OpenFileRequest request;
  request.title = "Select .bsp file to update...";
  request.filter = "Quake 3 level (*.bsp)";
  request.default_extension = "bsp";
  std::optional<std::string> chosen = ChooseFile(request, TextOf(txtMapName));
  if (!chosen) return;
  SetTextOf(txtMapName, *chosen);
  SetStatus("");
  EndStep1->hide();
  // The next Process reads the new file.
  Bsp.BspStatus = kBspLoaded;
}

void TForm1::btnProcessClick(QObject*) {
  if (CurrentPage() != kPageStep1) return;
  const std::string path = TextOf(txtMapName);
  if (!env_.FileExists(path) || Bsp.BspStatus > kBspLoaded) {
    btnLocateBSPClick(btnProcess);
    return;
  }
  ListMapTextures(env_, path, Parms, Bsp, *rows_);
  if (Bsp.BspStatus != kBspLoaded) {
    SetStatus(QString::fromLatin1(BspStatusText(Bsp.BspStatus)));
    return;
  }
  // The new rows go into the current sort order, without reversing it.
  TexListColumnClick(this, TexListTag());
  ListChanged = false;
  GameStarted = false;
  AasBuilt = false;
  SetStatus("");
  SetFontColor(EndStep1, BackgroundColor);
  EndStep1->show();
  EndStep3->hide();
  StartFade(EndStep1, EndStep1, EndStep1->text(), 20, 25, BackgroundColor,
            kWhite, Fade_Timer1, 1);
}

void TForm1::TexListColumnClick(QObject* sender, int column) {
  QTreeWidgetItem* header = TexList->headerItem();
  if (column == kTextureColumn) {
    if (TexListTag() != kTextureColumn) {
      SetTexListTag(kTextureColumn);
      MaterialSortDir = static_cast<std::int8_t>(-MaterialSortDir);
    }
    if (sender != this) TextureSortDir = static_cast<std::int8_t>(-TextureSortDir);
    SortRows(TexList, CompareByTexture, TextureSortDir);
    header->setText(kMaterialColumn, ColumnCaption(kMaterialColumn, false, 0));
    header->setText(kTextureColumn,
                    ColumnCaption(kTextureColumn, true, TextureSortDir));
  } else {
    if (TexListTag() != kMaterialColumn) {
      SetTexListTag(kMaterialColumn);
      TextureSortDir = static_cast<std::int8_t>(-TextureSortDir);
    }
    if (sender != this) MaterialSortDir = static_cast<std::int8_t>(-MaterialSortDir);
    SortRows(TexList, CompareByMaterial, MaterialSortDir);
    header->setText(kTextureColumn, ColumnCaption(kTextureColumn, false, 0));
    header->setText(kMaterialColumn,
                    ColumnCaption(kMaterialColumn, true, MaterialSortDir));
  }
}

QTreeWidgetItem* TForm1::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = TexList->selectedItems();
  return selected.size() == 1 ? selected.first() : nullptr;
}

void TForm1::TexListChange(QObject*, QTreeWidgetItem*, RowChange change) {
  QTreeWidgetItem* row = SelectedRow();
  if (change == RowChange::kState && row != nullptr) {
    MatCombo->setCurrentIndex(FindEntry(MatCombo, RowMaterial(row)));
    DisplayTexName->setText(AnsiToQt(RowTexture(row)));
    mat_menu_auto_popup_ = true;
  } else {
    mat_menu_auto_popup_ = false;
  }
}

void TForm1::SetSelectedRowMaterial(const QString& material) {
  QTreeWidgetItem* row = SelectedRow();
  SetRowMaterial(row, QtToAnsi(material));
  TexListChange(TexList, row, RowChange::kText);
}

void TForm1::MatComboChange(QObject*) {
  if (MatCombo->currentIndex() < 0 || SelectedRow() == nullptr) return;
  SetSelectedRowMaterial(MatCombo->currentText());
  ListChanged = true;
}

void TForm1::ShowMatMenu(const QPoint& at) {
  // The right button gives the row under the mouse the focus, as any click
  // does; the menu then shows for it when it is the one selected row.
  TexListChange(TexList, TexList->currentItem(), RowChange::kState);
  if (!mat_menu_auto_popup_) return;
  MatMenu->popup(TexList->viewport()->mapToGlobal(at));
}

void TForm1::MatMenuPopup(QObject*) {
  QTreeWidgetItem* row = SelectedRow();
  const QList<QAction*> items = MatMenu->actions();
  if (row != nullptr) {
    // As if the user clicked the item of the row's material.
    int position = FindEntry(MatCombo, RowMaterial(row));
    if (position >= 0 && position < items.size()) MatMenuItemClick(items[position]);
  } else {
    for (QAction* item : items) item->setChecked(false);
  }
}

void TForm1::MatMenuItemClick(QObject* sender) {
  auto* clicked = qobject_cast<QAction*>(sender);
  if (clicked == nullptr) return;
  for (QAction* item : MatMenu->actions()) item->setChecked(item == clicked);
  MatCombo->setCurrentIndex(FindEntry(MatCombo, QtToAnsi(clicked->text())));
  if (SelectedRow() == nullptr) return;
  SetSelectedRowMaterial(MatCombo->currentText());
  ListChanged = true;
}

void TForm1::btnLoadFromLibClick(QObject*) {
  if (LoadFromLibrary(env_, LibraryPath(), *rows_, LoadUndefinedFromLib, Parms)) {
    ListChanged = true;
  }
}

void TForm1::btnUpdateLibClick(QObject*) {
  if (!dialogs_.Confirm(this,
                        "Are you sure you want to update the library ?\r"
                        "     (This will overwrite existing settings)")) {
    return;
  }
  WriteTextureLibrary(env_, LibraryPath(), *rows_, LoadUndefinedFromLib,
                      SaveUndefinedToLib, Parms);
}

}  // namespace tarvo
