#include "wizard/texture_list_view.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "wizard/ansi_text.h"

namespace tarvo {

namespace {

QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string CellBytes(const QAbstractItemView* view, int row, int column) {
  const QAbstractItemModel* model = view->model();
  const QByteArray bytes = model->data(model->index(row, column), kCellBytesRole).toByteArray();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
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

TextureTable::TextureTable(WizardModel& model, QObject* parent)
    : QAbstractTableModel(parent),
      model_(model),
      shown_rows_(static_cast<int>(model.rows().Count())),
      shown_generation_(model.rows_generation()) {}

int TextureTable::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_rows_;
}

int TextureTable::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant TextureTable::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole && role != kCellBytesRole) return {};
  const TextureMaterials& rows = model_.rows();
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= rows.Count()) return {};
  const TextureMaterial& row = rows[static_cast<std::size_t>(index.row())];
  const std::string& cell = index.column() == kTextureColumn ? row.texture : row.material;
  if (role == kCellBytesRole) return Bytes(cell);
  return AnsiToQt(cell);
}

QVariant TextureTable::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  const SortOrder& sort = model_.sort();
  const int direction =
      section == kTextureColumn ? sort.texture_direction : sort.material_direction;
  return QString::fromLatin1(ColumnCaption(section, sort.column == section, direction));
}

void TextureTable::ShowModel() {
  if (model_.rows_generation() != shown_generation_ ||
      static_cast<std::size_t>(shown_rows_) != model_.rows().Count()) {
    ShowAnew();
    return;
  }
  if (shown_rows_ > 0) {
    emit dataChanged(index(0, kMaterialColumn), index(shown_rows_ - 1, kMaterialColumn),
                     {Qt::DisplayRole});
  }
  emit headerDataChanged(Qt::Horizontal, kTextureColumn, kMaterialColumn);
}

void TextureTable::ShowAnew() {
  beginResetModel();
  shown_rows_ = static_cast<int>(model_.rows().Count());
  shown_generation_ = model_.rows_generation();
  endResetModel();
  emit headerDataChanged(Qt::Horizontal, kTextureColumn, kMaterialColumn);
}

void TextureTable::SortBy(int column) {
  if (model_.rows_generation() != shown_generation_ ||
      static_cast<std::size_t>(shown_rows_) != model_.rows().Count()) {
    ShowAnew();
  }
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  const std::vector<std::size_t> new_position = model_.SortBy(column, true);
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& old : before) {
    after.push_back(
        index(static_cast<int>(new_position[static_cast<std::size_t>(old.row())]), old.column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  emit headerDataChanged(Qt::Horizontal, kTextureColumn, kMaterialColumn);
}

void TextureListView::keyboardSearch(const QString& search) {
  const QModelIndex current = currentIndex();
  if (current.isValid() && current.column() != kTextureColumn) {
    selectionModel()->setCurrentIndex(current.siblingAtColumn(kTextureColumn),
                                      QItemSelectionModel::NoUpdate);
  }
  QTreeView::keyboardSearch(search);
}

std::string RowTexture(const QAbstractItemView* view, int row) {
  return CellBytes(view, row, kTextureColumn);
}

std::string RowMaterial(const QAbstractItemView* view, int row) {
  return CellBytes(view, row, kMaterialColumn);
}

}  // namespace tarvo
