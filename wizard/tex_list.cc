#include "wizard/tex_list.h"

#include <QCollator>
#include <QLocale>
#include <QSignalBlocker>
#include <algorithm>
#include <vector>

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

int Sign(int value) { return (value > 0) - (value < 0); }

// The user's collation: letters of either case stand together, a lower-case
// letter before its capital. The plain "C" locale has no collation of its
// own (it compares code points), so it sorts as English does.
int LocaleCompare(const QString& a, const QString& b) {
  static const QCollator collator = [] {
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English);
    QCollator c(locale);
    c.setCaseSensitivity(Qt::CaseSensitive);
    return c;
  }();
  return Sign(collator.compare(a, b));
}

}  // namespace

const char* ColumnCaption(int column, bool is_sort_column, int direction) {
  if (column == kTextureColumn) {
    if (!is_sort_column) return "Texture name";
    return direction > 0 ? "Texture name >" : "Texture name <";
  }
  if (!is_sort_column) return "Material";
  return direction > 0 ? "Material >" : "Material <";
}

int CompareByTexture(const QTreeWidgetItem* a, const QTreeWidgetItem* b,
                     int direction) {
  return LocaleCompare(a->text(kTextureColumn), b->text(kTextureColumn)) *
         direction;
}

int CompareByMaterial(const QTreeWidgetItem* a, const QTreeWidgetItem* b,
                      int direction) {
  return LocaleCompare(a->text(kMaterialColumn), b->text(kMaterialColumn)) *
         direction;
}

void SortRows(QTreeWidget* list, RowCompare compare, int direction) {
  QSignalBlocker quiet(list);
  QTreeWidgetItem* current = list->currentItem();
  QList<QTreeWidgetItem*> selected = list->selectedItems();
  std::vector<QTreeWidgetItem*> rows;
  while (list->topLevelItemCount() > 0) rows.push_back(list->takeTopLevelItem(0));
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                     return compare(a, b, direction) < 0;
                   });
  for (QTreeWidgetItem* row : rows) list->addTopLevelItem(row);
  if (current != nullptr) {
    list->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  }
  for (QTreeWidgetItem* row : selected) row->setSelected(true);
}

std::string RowTexture(const QTreeWidgetItem* item) {
  return CellBytes(item, kTextureColumn);
}

std::string RowMaterial(const QTreeWidgetItem* item) {
  return CellBytes(item, kMaterialColumn);
}

void SetRowMaterial(QTreeWidgetItem* item, const std::string& material) {
  SetCell(item, kMaterialColumn, material);
}

void TexListRows::Clear() { list_->clear(); }

void TexListRows::Append(const std::string& texture, const std::string& material) {
  auto* item = new QTreeWidgetItem();
  SetCell(item, kTextureColumn, texture);
  SetCell(item, kMaterialColumn, material);
  list_->addTopLevelItem(item);
}

std::size_t TexListRows::Count() const {
  return static_cast<std::size_t>(list_->topLevelItemCount());
}

std::string TexListRows::Texture(std::size_t row) const {
  return RowTexture(list_->topLevelItem(static_cast<int>(row)));
}

std::string TexListRows::Material(std::size_t row) const {
  return RowMaterial(list_->topLevelItem(static_cast<int>(row)));
}

void TexListRows::SetMaterial(std::size_t row, const std::string& material) {
  QTreeWidgetItem* item = list_->topLevelItem(static_cast<int>(row));
  SetRowMaterial(item, material);
  if (text_changed_) text_changed_(item);
}

}  // namespace tarvo
