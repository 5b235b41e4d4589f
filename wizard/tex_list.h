// The texture list of Step 2: a list view of rows "texture, material", its
// sort comparisons and column captions, and the row-list view of it through
// which the core lists, updates and overlays rows.
#ifndef TARVOSE_WIZARD_TEX_LIST_H_
#define TARVOSE_WIZARD_TEX_LIST_H_

#include <QTreeWidget>
#include <functional>
#include <string>

#include "common/row_list.h"

namespace tarvo {

constexpr int kTextureColumn = 0;
constexpr int kMaterialColumn = 1;

// "Texture name >", "Texture name <", "Texture name" and the same for
// "Material": the caption of `column` while it is the sort column in
// `direction` (+1 ascending, -1 descending), or while it is not.
const char* ColumnCaption(int column, bool is_sort_column, int direction);

// The locale's collation of the two rows' texture names (materials),
// multiplied by `direction`; negative when `a` goes first.
int CompareByTexture(const QTreeWidgetItem* a, const QTreeWidgetItem* b,
                     int direction);
int CompareByMaterial(const QTreeWidgetItem* a, const QTreeWidgetItem* b,
                      int direction);

using RowCompare = int (*)(const QTreeWidgetItem*, const QTreeWidgetItem*, int);
// Puts the rows in the order of `compare`; rows that compare equal keep
// their order, and the selected and the current row stay so.
void SortRows(QTreeWidget* list, RowCompare compare, int direction);

// A row's texture and material as byte strings; the list shows them.
std::string RowTexture(const QTreeWidgetItem* item);
std::string RowMaterial(const QTreeWidgetItem* item);
void SetRowMaterial(QTreeWidgetItem* item, const std::string& material);

// The rows of a list view as a RowList. `text_changed` is told about every
// row whose material is written, as the list view tells its owner about
// changes of a row's text.
class TexListRows : public RowList {
 public:
  TexListRows(QTreeWidget* list,
              std::function<void(QTreeWidgetItem*)> text_changed = {})
      : list_(list), text_changed_(std::move(text_changed)) {}

  void Clear() override;
  void Append(const std::string& texture, const std::string& material) override;
  std::size_t Count() const override;
  std::string Texture(std::size_t row) const override;
  std::string Material(std::size_t row) const override;
  void SetMaterial(std::size_t row, const std::string& material) override;

 private:
  QTreeWidget* list_;
  std::function<void(QTreeWidgetItem*)> text_changed_;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_TEX_LIST_H_
