// The texture list of Step 2 as a view of the model's rows: a table model
// on WizardModel's rows that a list view shows, with the column captions of
// the sort order, sorted through the model in the user's collation.
#ifndef TARVOSE_WIZARD_TEXTURE_LIST_VIEW_H_
#define TARVOSE_WIZARD_TEXTURE_LIST_VIEW_H_

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QTreeView>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wizard/wizard_model.h"

namespace tarvo {

// "Texture name >", "Texture name <", "Texture name" and the same for
// "Material": the caption of `column` while it is the sort column in
// `direction` (+1 ascending, -1 descending), or while it is not.
const char* ColumnCaption(int column, bool is_sort_column, int direction);

// The user's collation of two Windows-1252 texts: -1, 0 or 1. Letters of
// either case stand together, a lower-case letter before its capital.
int CollateAnsi(std::string_view a, std::string_view b);
// The ranks of `texts` in the order of CollateAnsi (WizardModel::Ranking):
// each distinct text is converted and given its collation key once.
std::vector<std::size_t> RankAnsi(const std::vector<std::string_view>& texts);

// The cell's bytes as a QByteArray, for whoever needs them exactly; the
// display role shows them converted.
constexpr int kCellBytesRole = Qt::UserRole;

// The model's rows as a table of two columns, texture and material, for
// the list view: each cell reads the model's row, which is held nowhere
// else. The column captions follow the sort order.
class TextureTable : public QAbstractTableModel {
 public:
  TextureTable(WizardModel& model, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Brings the views up to the model: all anew when the rows were listed
  // anew or cleared (nothing stays selected), else the materials and the
  // captions.
  void ShowModel();
  // Sorts the rows by `column` as a click on its caption does
  // (WizardModel::SortBy, reversing): the selected and the current row stay
  // so at their new places.
  void SortBy(int column);

 private:
  void ShowAnew();

  WizardModel& model_;
  // The rows the views were told of: their count and generation.
  int shown_rows_ = 0;
  std::uint64_t shown_generation_ = 0;
};

// The list view of the table. Typing a name's beginning finds the next row
// whose texture starts with it (the view's own search, in any case), on the
// texture column whichever cell the user clicked last.
class TextureListView : public QTreeView {
 public:
  using QTreeView::QTreeView;

  void keyboardSearch(const QString& search) override;
};

// The texture and the material that row `row` of `view` shows, as byte
// strings.
std::string RowTexture(const QAbstractItemView* view, int row);
std::string RowMaterial(const QAbstractItemView* view, int row);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_TEXTURE_LIST_VIEW_H_
