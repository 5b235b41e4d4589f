// The texture list of Step 2 as a view of the model's rows: the list view
// shows row i of TextureRows as its item i, with the column captions of the
// sort order, and sorts by the user's collation.
#ifndef TARVOSE_WIZARD_TEXTURE_LIST_VIEW_H_
#define TARVOSE_WIZARD_TEXTURE_LIST_VIEW_H_

#include <QTreeWidget>
#include <string>
#include <string_view>
#include <vector>

#include "wizard/texture_rows.h"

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

// Makes the list show `rows` anew: every item is replaced, nothing stays
// selected.
void ShowRows(QTreeWidget* list, const TextureRows& rows);
// Brings the items' materials up to the rows', item for item.
void ShowMaterials(QTreeWidget* list, const TextureRows& rows);
// After the rows were sorted: every item shows its row again, and the
// selected and the current row stay so at their new places
// (`new_position` of each old one). The list sends no signals meanwhile.
void ShowSortedRows(QTreeWidget* list, const TextureRows& rows,
                    const std::vector<std::size_t>& new_position);

// The texture and material an item shows, as byte strings.
std::string RowTexture(const QTreeWidgetItem* item);
std::string RowMaterial(const QTreeWidgetItem* item);

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_TEXTURE_LIST_VIEW_H_
