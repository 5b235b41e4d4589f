#include "wizard/edit_page.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>

#include "game/search_folders.h"
#include "platform/text_compare.h"
#include "wizard/ansi_text.h"
#include "wizard/busy_cursor.h"
#include "wizard/make_controls.h"
#include "wizard/texture_list_view.h"
#include "wizard/texture_preview.h"

namespace tarvo {

namespace {

// Grid lines between the cells, and hot tracking: the row under the mouse
// shows its text underlined.
class GridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_MouseOver) {
      option->font.setUnderline(true);
      if (!(option->state & QStyle::State_Selected)) {
        option->palette.setColor(QPalette::Text, QColor(0, 0, 160));
      }
    }
  }

  // Room below the text, so that underscores stay clear of the grid line.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), option.fontMetrics.height()) + 3);
    return size;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(QColor(192, 192, 192));
    const QRect r = option.rect;
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->restore();
  }
};

// The material menu marks the row's material only: the other items show no
// empty check box before them.
class MarkOnlyTheCheckedStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuItem && item != nullptr &&
        item->checkType != QStyleOptionMenuItem::NotCheckable && !item->checked) {
      QStyleOptionMenuItem unmarked(*item);
      unmarked.checkType = QStyleOptionMenuItem::NotCheckable;
      QProxyStyle::drawControl(element, &unmarked, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};

// The entry of `box` equal to `name` without regard to case, or -1.
int FindEntry(const QComboBox* box, const std::string& name) {
  for (int i = 0; i < box->count(); ++i) {
    if (SameTextAnsi(QtToAnsi(box->itemText(i)), name)) return i;
  }
  return -1;
}

}  // namespace

EditPage::EditPage(PageHost& host, WizardModel& model) : WizardPage(host, model, "Step2", "Back1") {
  texture_name_label_ =
      MakeLabel(this, "DisplayTexName", "", {16, 16, 249, 17}, kWhiteText, Sizing::kFixed);
  host_.DragsWindow(texture_name_label_);
  from_library_button_ =
      MakeSpeedButton(this, "btnLoadFromLib", "From librar&y", {400, 16, 73, 25}, kWhiteText);
  Wire(from_library_button_, &QAbstractButton::clicked, [this] { LoadFromLibrary(); });
  update_library_button_ =
      MakeSpeedButton(this, "btnUpdateLib", "&Update library", {400, 160, 73, 25}, kWhiteText);
  Wire(update_library_button_, &QAbstractButton::clicked, [this] { UpdateLibrary(); });

  texture_table_ = new TextureTable(model_, this);
  texture_list_ = new TextureListView(this);
  QTreeView* list = texture_list_;
  list->setObjectName("TexList");
  list->setAccessibleName("Textures and their materials");
  list->setGeometry(16, 48, 377, 137);
  list->setModel(texture_table_);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  // Shift and Ctrl select several rows, which the box and the menu then
  // set at once.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setMouseTracking(true);
  list->setItemDelegate(new GridDelegate(list));
  list->header()->setStretchLastSection(false);
  list->header()->setSectionsClickable(true);
  list->header()->setSectionsMovable(false);
  list->setColumnWidth(kTextureColumn, 256);
  list->setColumnWidth(kMaterialColumn, 100);
  // The selection stays visible while the list has no focus; the header
  // past its last column has the face of the header, not the window's black.
  QPalette pal = list->palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
  }
  pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
  list->setPalette(pal);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  // Shift+F10 opens the menu as the Menu key does, at the current row:
  // the desktops outside Windows leave that key to the program.
  auto* menu_key = new QAction(list);
  menu_key->setObjectName("MenuKey");
  menu_key->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
  menu_key->setShortcutContext(Qt::WidgetShortcut);
  list->addAction(menu_key);
  connect(menu_key, &QAction::triggered, this, [this] {
    host_.RunAction(
        [this] { ShowMenu(texture_list_->visualRect(texture_list_->currentIndex()).center()); });
  });
  connect(list, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { host_.RunAction([this, at] { ShowMenu(at); }); });
  connect(list->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { host_.RunAction([this, column] { SortByColumn(column); }); });
  Wire(list->selectionModel(), &QItemSelectionModel::selectionChanged,
       [this] { FollowSelection(); });
  Wire(list->selectionModel(), &QItemSelectionModel::currentChanged, [this] { FollowSelection(); });

  material_box_ = MakeDropDown(this, "MatCombo", {272, 16, 121, 21}, "Material");
  Wire(material_box_, &QComboBox::activated, [this] { PickFromBox(); });

  material_menu_ = new QMenu(this);
  material_menu_->setObjectName("MatMenu");
  auto* menu_style = new MarkOnlyTheCheckedStyle();
  menu_style->setParent(material_menu_);
  material_menu_->setStyle(menu_style);
  Wire(material_menu_, &QMenu::aboutToShow, [this] { MarkMenu(); });

  // Undo and redo of the materials, wherever the focus is on the page.
  auto* undo = new QAction(this);
  undo->setObjectName("UndoMaterials");
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  auto* redo = new QAction(this);
  redo->setObjectName("RedoMaterials");
  redo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  for (QAction* action : {undo, redo}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
  }
  Wire(undo, &QAction::triggered, [this] { model_.UndoMaterials(); });
  Wire(redo, &QAction::triggered, [this] { model_.RedoMaterials(); });

  // Between the two library buttons, right of the list.
  preview_ = new TexturePreview(this, {400, 64, 73, 73}, list, host_.Files());
  preview_->SetLog([this](const std::string& line) { model_.Log(line); });
}

void EditPage::Start() {
  const StringList& materials = model_.parms().MaterialList;
  for (std::size_t i = 0; i < materials.size(); ++i) {
    const QString name = AnsiToQt(materials.Name(i));
    QAction* item = material_menu_->addAction(name);
    item->setCheckable(true);
    Wire(item, &QAction::triggered, [this, item] { PickFromMenu(item); });
    material_box_->addItem(name);
  }
  material_box_->setCurrentIndex(0);
}

void EditPage::Opened() {
  if (texture_table_->rowCount() == 0) return;
  texture_list_->setCurrentIndex(texture_table_->index(0, kTextureColumn));
  texture_list_->setFocus();
}

void EditPage::ShowModel() {
  FollowGame();
  texture_table_->ShowModel();
  ShowSelection();
}

std::vector<std::size_t> EditPage::SelectedRows() const {
  std::vector<std::size_t> rows;
  for (const QModelIndex& index : texture_list_->selectionModel()->selectedRows()) {
    if (index.row() >= 0 && static_cast<std::size_t>(index.row()) < model_.rows().Count()) {
      rows.push_back(static_cast<std::size_t>(index.row()));
    }
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::optional<std::string> EditPage::SharedMaterial(const std::vector<std::size_t>& rows) const {
  if (rows.empty()) return std::nullopt;
  const std::string& first = model_.rows().Material(rows.front());
  for (std::size_t row : rows) {
    if (!SameTextAnsi(model_.rows().Material(row), first)) return std::nullopt;
  }
  return first;
}

bool EditPage::ShowSelection() {
  const std::vector<std::size_t> rows = SelectedRows();
  if (rows.empty()) return false;
  const std::optional<std::string> shared = SharedMaterial(rows);
  material_box_->setCurrentIndex(shared ? FindEntry(material_box_, *shared) : -1);
  if (rows.size() == 1) {
    texture_name_label_->setText(AnsiToQt(model_.rows().Texture(rows.front())));
  } else {
    texture_name_label_->setText(QString("%1 textures selected").arg(rows.size()));
  }
  return true;
}

void EditPage::FollowSelection() {
  if (!ShowSelection()) return;
  // The picture is the one of the row the user came to last.
  const QModelIndex current = texture_list_->currentIndex();
  const std::vector<std::size_t> rows = SelectedRows();
  std::size_t shown = rows.front();
  if (current.isValid() && texture_list_->selectionModel()->isRowSelected(current.row())) {
    shown = static_cast<std::size_t>(current.row());
  }
  preview_->ShowTexture(model_.rows().Texture(shown));
}

void EditPage::FollowGame() {
  if (!model_.game().usable()) {
    preview_->UseFolders({});
    return;
  }
  preview_->UseFolders(SearchFolders(model_.game(), model_.ModFolderAt(model_.ModForMap())));
}

void EditPage::SetSelectedRowsMaterial(const QString& material) {
  model_.SetMaterials(SelectedRows(), QtToAnsi(material));
}

void EditPage::SortByColumn(int column) {
  BusyCursor busy;
  texture_table_->SortBy(column);
}

void EditPage::PickFromBox() {
  if (material_box_->currentIndex() < 0 || SelectedRows().empty()) return;
  SetSelectedRowsMaterial(material_box_->currentText());
}

void EditPage::ShowMenu(const QPoint& at) {
  // The right button gives the row under the mouse the focus, as any click
  // does, and keeps the selection it lies in; the menu then shows for the
  // selected rows.
  FollowSelection();
  if (SelectedRows().empty()) return;
  material_menu_->popup(texture_list_->viewport()->mapToGlobal(at));
}

void EditPage::MarkMenu() {
  // Marked when every selected row has the same material.
  const std::optional<std::string> shared = SharedMaterial(SelectedRows());
  const QList<QAction*> items = material_menu_->actions();
  const int position = shared ? FindEntry(material_box_, *shared) : -1;
  if (position < 0 || position >= items.size()) {
    for (QAction* item : items) item->setChecked(false);
    return;
  }
  PickFromMenu(items[position]);
}

void EditPage::PickFromMenu(QAction* clicked) {
  for (QAction* item : material_menu_->actions()) item->setChecked(item == clicked);
  material_box_->setCurrentIndex(FindEntry(material_box_, QtToAnsi(clicked->text())));
  if (SelectedRows().empty()) return;
  SetSelectedRowsMaterial(material_box_->currentText());
}

void EditPage::LoadFromLibrary() {
  BusyCursor busy;
  model_.OverlayLibrary(host_.Files(), host_.LibraryPath());
}

void EditPage::UpdateLibrary() {
  if (!host_.Ask().Confirm(window(),
                           "Are you sure you want to update the library ?\r"
                           "     (This will overwrite existing settings)")) {
    return;
  }
  const std::string library = host_.LibraryPath();
  BusyCursor busy;
  // The flush and the rename run off the window's thread.
  host_.SetStatus("Writing the library to disk...");
  struct ClearStatus {
    PageHost& host;
    ~ClearStatus() { host.SetStatus(""); }
  } clear{host_};
  host_.Work().Run(model_.LibraryUpdate(host_.Files(), library));
}

std::vector<QWidget*> EditPage::FocusOrder() const {
  return {material_box_, from_library_button_, texture_list_, update_library_button_};
}

}  // namespace tarvo
