// Step 2, "Edit": the texture list, where the user gives textures materials
// through a drop-down box or a right-click menu, sorts either column, reads
// materials from the library and stores the list in it; the picture of the
// selected texture beside it.
#ifndef TARVOSE_WIZARD_EDIT_PAGE_H_
#define TARVOSE_WIZARD_EDIT_PAGE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "wizard/wizard_page.h"

class QAction;
class QComboBox;
class QMenu;
class QTreeView;

namespace tarvo {

class SkinLabel;
class SpeedButton;
class TexturePreview;
class TextureTable;

class EditPage : public WizardPage {
 public:
  EditPage(PageHost& host, WizardModel& model);

  // Fills the material menu and box from the definitions.
  void Start() override;
  void Next() override { host_.ShowPage(Page::kUpdate); }
  void Back() override { host_.ShowPage(Page::kImport); }
  // Selects the first row and gives the list the focus.
  void Opened() override;
  void ShowModel() override;
  std::vector<QWidget*> FocusOrder() const override;

 private:
  // The positions of the list's selected rows, in order.
  std::vector<std::size_t> SelectedRows() const;
  // The material all of `rows` have; none when they differ or there are
  // no rows.
  std::optional<std::string> SharedMaterial(const std::vector<std::size_t>& rows) const;
  // The box shows the selected rows' material (blank when they differ),
  // the label the texture or how many are selected; false when no row is
  // selected, which leaves both as they were.
  bool ShowSelection();
  // The box, the label and the picture follow the selection.
  void FollowSelection();
  // The picture looks in the folders of the game installation for the
  // map's mod.
  void FollowGame();
  void SetSelectedRowsMaterial(const QString& material);
  void SortByColumn(int column);
  void PickFromBox();
  void ShowMenu(const QPoint& at);
  // As the menu opens: as if the user clicked the row's material.
  void MarkMenu();
  void PickFromMenu(QAction* item);
  void LoadFromLibrary();
  void UpdateLibrary();

  SkinLabel* texture_name_label_;
  SpeedButton* from_library_button_;
  SpeedButton* update_library_button_;
  TextureTable* texture_table_;
  QTreeView* texture_list_;
  QComboBox* material_box_;
  QMenu* material_menu_;
  TexturePreview* preview_;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_EDIT_PAGE_H_
