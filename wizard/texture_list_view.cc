#include "wizard/texture_list_view.h"

#include <QCollator>
#include <QLocale>
#include <QSignalBlocker>

#include "wizard/ansi_text.h"

namespace tarvo {

namespace {

// The bytes behind a cell; the cell shows them converted.
std::string CellBytes(const QTreeWidgetItem* item, int column) {
  QByteArray bytes = item->data(column, Qt::UserRole).toByteArray();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void SetCell(QTreeWidgetItem* item, int column, const std::string& bytes) {
  item->setData(column, Qt::UserRole,
                QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  item->setText(column, AnsiToQt(bytes));
}

void ShowRow(QTreeWidgetItem* item, const TextureRow& row) {
  if (CellBytes(item, kTextureColumn) != row.texture) {
    SetCell(item, kTextureColumn, row.texture);
  }
  if (CellBytes(item, kMaterialColumn) != row.material) {
    SetCell(item, kMaterialColumn, row.material);
  }
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

const char* ColumnCaption(int column, bool is_sort_column, int direction) {
  if (column == kTextureColumn) {
    if (!is_sort_column) return "Texture name";
    return direction > 0 ? "Texture name >" : "Texture name <";
  }
  if (!is_sort_column) return "Material";
  return direction > 0 ? "Material >" : "Material <";
}

int CollateAnsi(std::string_view a, std::string_view b) {
  // The plain "C" locale has no collation of its own (it compares code
  // points), so it sorts as English does.
  static const QCollator collator = [] {
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English);
    QCollator c(locale);
    c.setCaseSensitivity(Qt::CaseSensitive);
    return c;
  }();
  return Sign(collator.compare(AnsiToQt(a), AnsiToQt(b)));
}

void ShowRows(QTreeWidget* list, const TextureRows& rows) {
  list->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(rows.Count()));
  for (const TextureRow& row : rows.All()) {
    auto* item = new QTreeWidgetItem();
    SetCell(item, kTextureColumn, row.texture);
    SetCell(item, kMaterialColumn, row.material);
    items.push_back(item);
  }
  list->addTopLevelItems(items);
}

void ShowMaterials(QTreeWidget* list, const TextureRows& rows) {
  const int count = std::min(list->topLevelItemCount(), static_cast<int>(rows.Count()));
  for (int i = 0; i < count; ++i) {
    ShowRow(list->topLevelItem(i), rows[static_cast<std::size_t>(i)]);
  }
}

void ShowSortedRows(QTreeWidget* list, const TextureRows& rows,
                    const std::vector<std::size_t>& new_position) {
  QSignalBlocker quiet(list);
  auto moved = [&](QTreeWidgetItem* item) -> QTreeWidgetItem* {
    const int old = list->indexOfTopLevelItem(item);
    if (old < 0 || static_cast<std::size_t>(old) >= new_position.size()) return nullptr;
    return list->topLevelItem(static_cast<int>(new_position[static_cast<std::size_t>(old)]));
  };
  QTreeWidgetItem* current = list->currentItem() ? moved(list->currentItem()) : nullptr;
  std::vector<QTreeWidgetItem*> selected;
  for (QTreeWidgetItem* item : list->selectedItems()) selected.push_back(moved(item));
  list->clearSelection();
  ShowMaterials(list, rows);
  if (current != nullptr) {
    list->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  }
  for (QTreeWidgetItem* item : selected) {
    if (item != nullptr) item->setSelected(true);
  }
}

std::string RowTexture(const QTreeWidgetItem* item) {
  return CellBytes(item, kTextureColumn);
}

std::string RowMaterial(const QTreeWidgetItem* item) {
  return CellBytes(item, kMaterialColumn);
}

}  // namespace tarvo
