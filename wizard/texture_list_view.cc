#include "wizard/texture_list_view.h"

#include <QCollator>
#include <QLocale>
#include <QSignalBlocker>
#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "wizard/ansi_text.h"

namespace tarvo {

namespace {

// The bytes behind a cell; the cell shows them converted.
QByteArray CellData(const QTreeWidgetItem* item, int column) {
  return item->data(column, Qt::UserRole).toByteArray();
}

std::string CellBytes(const QTreeWidgetItem* item, int column) {
  QByteArray bytes = CellData(item, column);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool CellHolds(const QTreeWidgetItem* item, int column, const std::string& bytes) {
  return std::string_view(CellData(item, column)) == bytes;
}

void SetCell(QTreeWidgetItem* item, int column, const std::string& bytes) {
  item->setData(column, Qt::UserRole,
                QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  item->setText(column, AnsiToQt(bytes));
}

int Sign(int value) { return (value > 0) - (value < 0); }

// The plain "C" locale has no collation of its own (it compares code
// points), so it sorts as English does.
const QCollator& UserCollator() {
  static const QCollator collator = [] {
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English);
    QCollator c(locale);
    c.setCaseSensitivity(Qt::CaseSensitive);
    return c;
  }();
  return collator;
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

int CollateAnsi(std::string_view a, std::string_view b) {
  return Sign(UserCollator().compare(AnsiToQt(a), AnsiToQt(b)));
}

std::vector<std::size_t> RankAnsi(const std::vector<std::string_view>& texts) {
  std::unordered_map<std::string_view, std::size_t> distinct;
  std::vector<std::size_t> key_of(texts.size());
  std::vector<QCollatorSortKey> keys;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    auto [at, added] = distinct.try_emplace(texts[i], keys.size());
    if (added) keys.push_back(UserCollator().sortKey(AnsiToQt(texts[i])));
    key_of[i] = at->second;
  }
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
  std::vector<std::size_t> key_rank(keys.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const bool tie = i > 0 && keys[order[i - 1]].compare(keys[order[i]]) >= 0;
    key_rank[order[i]] = tie ? key_rank[order[i - 1]] : i;
  }
  std::vector<std::size_t> rank(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) rank[i] = key_rank[key_of[i]];
  return rank;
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
    QTreeWidgetItem* item = list->topLevelItem(i);
    const std::string& material = rows[static_cast<std::size_t>(i)].material;
    if (!CellHolds(item, kMaterialColumn, material)) SetCell(item, kMaterialColumn, material);
  }
}

void ShowSortedRows(QTreeWidget* list, const TextureRows& rows,
                    const std::vector<std::size_t>& new_position) {
  QSignalBlocker quiet(list);
  QTreeWidgetItem* current = list->currentItem();
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  // The items move with their rows: all of them are taken out and put back
  // in the new order at once, each keeping what it shows.
  QTreeWidgetItem* root = list->invisibleRootItem();
  QList<QTreeWidgetItem*> items = root->takeChildren();
  if (static_cast<std::size_t>(items.size()) == new_position.size()) {
    QList<QTreeWidgetItem*> sorted(items.size());
    for (qsizetype old = 0; old < items.size(); ++old) {
      sorted[static_cast<qsizetype>(new_position[static_cast<std::size_t>(old)])] = items[old];
    }
    items = std::move(sorted);
  }
  root->addChildren(items);
  ShowMaterials(list, rows);
  if (current != nullptr) list->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  for (QTreeWidgetItem* item : selected) item->setSelected(true);
}

std::string RowTexture(const QTreeWidgetItem* item) {
  return CellBytes(item, kTextureColumn);
}

std::string RowMaterial(const QTreeWidgetItem* item) {
  return CellBytes(item, kMaterialColumn);
}

}  // namespace tarvo
