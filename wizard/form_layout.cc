// The controls of the window: where each one sits, its caption, colours and
// font. Creating them is what loading the form's layout does; FormCreate
// then sets the window up from them.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

#include "effects/outline.h"
#include "wizard/ansi_text.h"
#include "wizard/project_info.h"
#include "wizard/settings.h"
#include "wizard/skin.h"
#include "wizard/tarvose2_un1.h"
#include "wizard/tex_list.h"

namespace tarvo {

namespace {

// Builds the widgets of a frameless four-page wizard and connects their signals to the handlers of
// TForm1. Small factory functions place, name and colour a widget; CreateControls uses them for
// the frame of the window, then makes the stacked pages and hands each one to its own page
// function. The pointers end up in members of the form, which the handlers and the settings code
// read, so CreateControls has to run before either. Clicks pass through lambdas that hand the
// widget on as the sender. FillMaterialControls is a separate, later step, because it needs both
// MatMenu and MatCombo to exist.
const QColor kSilver(192, 192, 192);
const QColor kAqua(0, 255, 255);
const QColor kWhiteColor(255, 255, 255);
const QColor kBlackColor(0, 0, 0);

// The window's face: "MS Sans Serif" at 8 points (11 pixels), or the
// nearest sans-serif face this system has.
QFont WizardFont() {
  QFont font;
  // Qt takes the first of these families that is installed; the style hint matters only when none
  // of them is.
  font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans",
                    "Arial", "DejaVu Sans Condensed", "DejaVu Sans"});
  font.setStyleHint(QFont::SansSerif);
  // The size is set in pixels because the rectangles of the layout are in pixels too: 8 points at
  // 96 dots per inch come to 10.67, rounded to 11. Text scaled by the screen's resolution would
  // outgrow them.
  font.setPixelSize(11);
  return font;
}

// kFixed keeps the given rectangle. kAuto keeps only its corner and height, and the width is
// replaced by that of the caption.
enum class Sizing { kFixed, kAuto };

// The caption is measured once, in the font the label has at this moment. A later change of text
// or font does not come back through here, which is why the bold tabs, StatusBar and
// DisplayTexName are made kFixed.
SkinLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption,
                     const QRect& place, const QColor& color,
                     Sizing sizing = Sizing::kAuto) {
  auto* label = new SkinLabel(caption, parent);
  label->setObjectName(name);
  label->setGeometry(place);
  label->SetFontColor(color);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (sizing == Sizing::kAuto) {
    // An automatically sized label is as wide as its caption.
    QSize text = label->fontMetrics().size(Qt::TextShowMnemonic, caption);
    // The mnemonic flag leaves the ampersand out of the measure, so "Qua&ke3 location:" counts as
    // "Quake3 location:". If that is 83 pixels wide, the label becomes 84 wide and keeps its
    // height of 13.
    label->resize(std::max(text.width() + 1, 1), place.height());
  }
  return label;
}

SpeedButton* MakeSpeedButton(QWidget* parent, const char* name,
                             const QString& caption, const QRect& place,
                             const QColor& color) {
  auto* button = new SpeedButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(place);
  button->SetFontColor(color);
  return button;
}

QPushButton* MakePushButton(QWidget* parent, const char* name,
                            const QString& caption, const QRect& place) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(place);
  return button;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& place) {
  // The starting text is real content, not a Qt placeholder, so text() returns it until a path is
  // set. Code that reads the field has to tell the two apart.
  auto* edit = new QLineEdit(QString::fromLatin1(kClickBrowse), parent);
  edit->setObjectName(name);
  edit->setGeometry(place);
  edit->setReadOnly(true);
  edit->setCursorPosition(0);
  return edit;
}

QComboBox* MakeDropDown(QWidget* parent, const char* name, const QRect& place) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setGeometry(place);
  combo->setEditable(false);
  return combo;
}

// The page background, laid out small; FormCreate gives it the picture.
QLabel* MakePageBackground(QWidget* page, const char* name) {
  auto* back = new QLabel(page);
  back->setObjectName(name);
  back->setGeometry(472, 16, 41, 33);
  return back;
}

// Grid lines between the cells, and hot tracking: the row under the mouse
// shows its text underlined.
class GridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The base class calls this from both paint and sizeHint, each time on its own copy of the
  // option, so the changes last for one cell and one call.
  void initStyleOption(QStyleOptionViewItem* option,
                       const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_MouseOver) {
      option->font.setUnderline(true);
      // A selected row keeps its palette, since its text is drawn in the colour that goes with the
      // highlight.
      if (!(option->state & QStyle::State_Selected)) {
        option->palette.setColor(QPalette::Text, QColor(0, 0, 160));
      }
    }
  }

  // Room below the text, so that underscores stay clear of the grid line.
  QSize sizeHint(const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // With a base height of 14 and a font height of 13, the row becomes 17 pixels high. The larger
    // of the two is taken so that a style with a tight hint cannot cut the letters.
    size.setHeight(std::max(size.height(), option.fontMetrics.height()) + 3);
    return size;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The cell is painted first; drawn before it, the lines would disappear under the background
    // or the highlight.
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(QColor(192, 192, 192));
    const QRect r = option.rect;
    // Each cell draws only its bottom and right edges, so neighbours share a single line. QRect
    // corners lie inside the rectangle: a cell at (0, 0) of 256 by 17 gets its lines at y 16 and x
    // 255.
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->restore();
  }
};

}  // namespace

// The order matters. The font is set before the first child, because children inherit it and
// automatic label widths are measured with it. The pages have to exist before the mouse handlers
// are shared, because that list names labels the page functions create. Widgets belong to their Qt
// parents and are deleted with the form.
void TForm1::CreateControls() {
  setObjectName("Form1");
  setWindowTitle(QString::fromLatin1(kApplicationTitle));
  // Without a system frame there is no title bar, so the form supplies its own minimize and close
  // buttons and its own dragging.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setFont(WizardFont());
  // Laid out at this size; FormCreate sizes the window to its picture.
  resize(591, 358);

  MainBackImg = new QLabel(this);
  MainBackImg->setObjectName("MainBackImg");
  MainBackImg->move(0, 0);
  {
    std::optional<QRegion> outline;
    try {
      // If this throws OutlineError, the optional stays empty and the plain rectangle of the
      // background's size is used instead, so a bad outline does not stop the window from being
      // built.
      outline = MakeRegion(WindowOutline);
    } catch (const OutlineError&) {
    }
    QRegion shape = outline.value_or(
        QRegion(0, 0, kBackgroundWidth, kBackgroundHeight));
    MainBackImg->setPixmap(QPixmap::fromImage(PaintBackground(shape)));
    MainBackImg->resize(MainBackImg->pixmap().size());
  }

  // The tabs are kFixed because they turn bold in the loop below: a width measured here in the
  // regular face would be too narrow, and centring needs the full box.
  ToStep1 = MakeLabel(this, "ToStep1", "Step &1: Import", {16, 0, 89, 25},
                      kBlackColor, Sizing::kFixed);
  ToStep2 = MakeLabel(this, "ToStep2", "Step &2: Edit", {120, 0, 81, 25},
                      kBlackColor, Sizing::kFixed);
  ToStep3 = MakeLabel(this, "ToStep3", "Step &3: Update", {216, 0, 97, 25},
                      kBlackColor, Sizing::kFixed);
  ToOptions = MakeLabel(this, "ToOptions", "&Misc", {320, 0, 81, 25},
                        kBlackColor, Sizing::kFixed);
  // Handlers and tabs are paired by position, so both arrays must keep the same order: index 2
  // joins ToStep3 with ToStep3Click.
  const std::array<void (TForm1::*)(QObject*), 4> tab_clicks = {
      &TForm1::ToStep1Click, &TForm1::ToStep2Click, &TForm1::ToStep3Click,
      &TForm1::ToOptionsClick};
  const std::array<SkinLabel*, 4> tabs = {ToStep1, ToStep2, ToStep3, ToOptions};
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    SkinLabel* tab = tabs[i];
    QFont bold = tab->font();
    bold.setBold(true);
    tab->setFont(bold);
    tab->setAlignment(Qt::AlignCenter);
    tab->setCursor(Qt::PointingHandCursor);
    auto click = tab_clicks[i];
    // The tab and the member pointer are captured by value, since both locals end with this pass
    // of the loop while the click comes much later.
    tab->SetOnClick([this, tab, click] { (this->*click)(tab); });
  }

  btnMini = MakeSpeedButton(this, "btnMini", "_", {24, 248, 17, 17}, kWhiteColor);
  btnMini->setToolTip("Minimize");
  connect(btnMini, &QAbstractButton::clicked, this, [this] { btnMiniClick(btnMini); });
  btnClose = MakeSpeedButton(this, "btnClose", "X", {40, 256, 17, 17}, kWhiteColor);
  btnClose->setToolTip("Close (Alt+F4)");
  // Shares its handler with btnQuit, so both buttons close the window through the same code and
  // only the sender differs.
  connect(btnClose, &QAbstractButton::clicked, this, [this] { btnQuitClick(btnClose); });

  // These two labels stay hidden and merely hold the pictures CheckGlyph makes for true and for
  // false.
  img_on = new QLabel(this);
  img_on->setObjectName("img_on");
  img_on->setGeometry(24, 304, 17, 17);
  img_on->setPixmap(CheckGlyph(true));
  img_on->hide();
  img_off = new QLabel(this);
  img_off->setObjectName("img_off");
  img_off->setGeometry(40, 304, 17, 17);
  img_off->setPixmap(CheckGlyph(false));
  img_off->hide();

  // Fixed, because the caption starts empty: automatic sizing would give a width of 0 + 1, a
  // single pixel, and later messages would have no room.
  StatusBar = MakeLabel(this, "StatusBar", "", {64, 252, 209, 17}, kSilver,
                        Sizing::kFixed);
  StatusBar->setAlignment(Qt::AlignCenter);

  btnBack = MakePushButton(this, "btnBack", "&< Back", {280, 248, 73, 25});
  btnBack->setEnabled(false);
  connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(btnBack); });
  btnNext = MakePushButton(this, "btnNext", "Next &>", {352, 248, 73, 25});
  btnNext->setDefault(true);
  // Next, Process, the Browse buttons and the library buttons run their handlers inside RunAction;
  // Back, Quit and the toggles call theirs directly. A new button has to be put in one of the two
  // groups.
  connect(btnNext, &QPushButton::clicked, this, [this] {
    RunAction([this] { btnNextClick(btnNext); });
  });
  btnQuit = MakePushButton(this, "btnQuit", "&Quit...", {424, 248, 73, 25});
  connect(btnQuit, &QPushButton::clicked, this, [this] { btnQuitClick(btnQuit); });

  Note1 = new QStackedWidget(this);
  Note1->setObjectName("Note1");
  Note1->setGeometry(16, 40, 481, 201);
  Note1->setFrameShape(QFrame::NoFrame);
  // The order of the names decides each page's index in the stack, and the kPage constants must
  // match it. For an index outside 0 to 3, widget() returns null, and the page's controls would be
  // created without a parent.
  const char* page_names[4] = {"Step1", "Step2", "Step3", "Options"};
  for (const char* name : page_names) {
    auto* page = new QWidget(Note1);
    page->setObjectName(name);
    Note1->addWidget(page);
  }
  CreateStep1Page(Note1->widget(kPageStep1));
  CreateStep2Page(Note1->widget(kPageStep2));
  CreateStep3Page(Note1->widget(kPageStep3));
  CreateOptionsPage(Note1->widget(kPageOptions));

  MatMenu = new QMenu(this);
  MatMenu->setObjectName("MatMenu");
  // aboutToShow fires before the menu is drawn, so the handler can still bring the items up to
  // date.
  connect(MatMenu, &QMenu::aboutToShow, this, [this] { MatMenuPopup(MatMenu); });

  // Neither timer is started or given an interval here. The Qt default is 0, which would fire on
  // each pass of the event loop, so whoever starts one must set the interval first.
  Fade_Timer1 = new QTimer(this);
  Fade_Timer1->setObjectName("Fade_Timer1");
  connect(Fade_Timer1, &QTimer::timeout, this, [this] { Fade_Timer1Timer(); });
  Fade_Timer2 = new QTimer(this);
  Fade_Timer2->setObjectName("Fade_Timer2");
  connect(Fade_Timer2, &QTimer::timeout, this, [this] { Fade_Timer2Timer(); });

  // The window and the controls that share its mouse handlers, which drag
  // the window; FormCreate adds the page backgrounds.
  for (QWidget* control :
       std::initializer_list<QWidget*>{this, MainBackImg, StatusBar, Note1,
                                       Label1, EndStep1, DisplayTexName, Label6,
                                       EndStep3, Label3, Label4, Label5, Label8,
                                       Label7, Label2, Label9}) {
    ShareMouseHandlers(control);
  }
}

void TForm1::CreateStep1Page(QWidget* page) {
  // The background is the first child of its page, as on the other pages, because Qt stacks later
  // siblings on top. Created last, it would cover the controls once it is enlarged.
  Back0 = MakePageBackground(page, "Back0");
  Label1 = MakeLabel(page, "Label1", "BSP &file to process:", {16, 32, 92, 13},
                     kSilver);
  EndStep1 = MakeLabel(page, "EndStep1",
                       "The map file has been processed. Click Next...",
                       {16, 128, 220, 13}, kWhiteColor);
  EndStep1->hide();
  btnLocateBSP = MakeSpeedButton(page, "btnLocateBSP", "Bro&wse...",
                                 {264, 56, 81, 25}, kWhiteColor);
  connect(btnLocateBSP, &QAbstractButton::clicked, this,
          [this] { RunAction([this] { btnLocateBSPClick(btnLocateBSP); }); });
  btnProcess = MakeSpeedButton(page, "btnProcess", "&Process", {352, 56, 81, 25},
                               kWhiteColor);
  connect(btnProcess, &QAbstractButton::clicked, this,
          [this] { RunAction([this] { btnProcessClick(btnProcess); }); });
  txtMapName = MakeEdit(page, "txtMapName", {16, 56, 241, 21});
  // The buddy makes the mnemonic work: Alt+F on the caption moves the focus to the field. It is
  // set last because the field has to exist.
  Label1->setBuddy(txtMapName);
}

void TForm1::CreateStep2Page(QWidget* page) {
  Back1 = MakePageBackground(page, "Back1");
  DisplayTexName = MakeLabel(page, "DisplayTexName", "", {16, 16, 249, 17},
                             kWhiteColor, Sizing::kFixed);
  btnLoadFromLib = MakeSpeedButton(page, "btnLoadFromLib", "From librar&y",
                                   {400, 16, 73, 25}, kWhiteColor);
  connect(btnLoadFromLib, &QAbstractButton::clicked, this,
          [this] { RunAction([this] { btnLoadFromLibClick(btnLoadFromLib); }); });
  btnUpdateLib = MakeSpeedButton(page, "btnUpdateLib", "&Update library",
                                 {400, 160, 73, 25}, kWhiteColor);
  connect(btnUpdateLib, &QAbstractButton::clicked, this,
          [this] { RunAction([this] { btnUpdateLibClick(btnUpdateLib); }); });

  TexList = new QTreeWidget(page);
  TexList->setObjectName("TexList");
  TexList->setGeometry(16, 48, 377, 137);
  TexList->setColumnCount(2);
  TexList->setHeaderLabels({ColumnCaption(kTextureColumn, true, +1),
                            ColumnCaption(kMaterialColumn, false, -1)});
  TexList->setRootIsDecorated(false);
  TexList->setItemsExpandable(false);
  // Qt then measures one row and uses its height for the whole list. This holds as long as
  // GridDelegate gives every row the same height.
  TexList->setUniformRowHeights(true);
  TexList->setSelectionMode(QAbstractItemView::SingleSelection);
  TexList->setSelectionBehavior(QAbstractItemView::SelectRows);
  TexList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Without tracking, Qt sends move events only while a button is held down, but the row highlight
  // has to follow a free mouse.
  TexList->setMouseTracking(true);
  // The view does not take ownership of its delegate, so TexList is also made its parent and
  // deletes it.
  TexList->setItemDelegate(new GridDelegate(TexList));
  // Stretching is off so that the widths below hold: 256 + 100 = 356 of the list's 377 pixels,
  // leaving 21 for the frame and a scroll bar.
  TexList->header()->setStretchLastSection(false);
  TexList->header()->setSectionsClickable(true);
  TexList->header()->setSectionsMovable(false);
  TexList->setColumnWidth(kTextureColumn, 256);
  TexList->setColumnWidth(kMaterialColumn, 100);
  // The selection stays visible while the list has no focus.
  QPalette pal = TexList->palette();
  // Both roles are copied together, so the highlighted text keeps the colour that suits its
  // background. The palette is a copy and takes effect only when it is set again below.
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
  }
  TexList->setPalette(pal);
  TexList->setProperty("Tag", 0);
  TexList->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area such as this list, Qt gives the point in coordinates of the viewport, not of
  // the whole widget.
  connect(TexList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowMatMenu(at); });
  connect(TexList->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { TexListColumnClick(TexList, column); });
  // Both signals are needed: clearing the selection leaves the current item alone, and the current
  // item can move on its own. One click may therefore call TexListChange twice, and the item may
  // be null, so the handler must accept both.
  connect(TexList, &QTreeWidget::itemSelectionChanged, this, [this] {
    TexListChange(TexList, TexList->currentItem(), RowChange::kState);
  });
  connect(TexList, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
            TexListChange(TexList, current, RowChange::kState);
          });
  rows_ = std::make_unique<TexListRows>(TexList, [this](QTreeWidgetItem* item) {
    TexListChange(TexList, item, RowChange::kText);
  });

  MatCombo = MakeDropDown(page, "MatCombo", {272, 16, 121, 21});
  // activated fires only when the user picks an entry, not when code sets the index, so the box
  // can follow the selected row without writing a material back.
  connect(MatCombo, &QComboBox::activated, this,
          [this](int) { MatComboChange(MatCombo); });
}

void TForm1::CreateStep3Page(QWidget* page) {
  Back2 = MakePageBackground(page, "Back2");
  Label6 = MakeLabel(page, "Label6", "Click Next to update your map...",
                     {16, 32, 151, 13}, kWhiteColor);
  btnToggleRunBspc = MakeSpeedButton(page, "btnToggleRunBspc",
                                     "&Also update .aas (bot navigation) file",
                                     {32, 56, 345, 17}, kAqua);
  btnToggleRunBspc->SetGlyphLayout(SpeedButton::GlyphSide::kLeft, 4);
  connect(btnToggleRunBspc, &QAbstractButton::clicked, this,
          [this] { btnToggleRunBspcClick(btnToggleRunBspc); });
  btnToggleRunQ3 = MakeSpeedButton(page, "btnToggleRunQ3",
                                   "When done updating load &the map in",
                                   {32, 88, 201, 17}, kAqua);
  btnToggleRunQ3->SetGlyphLayout(SpeedButton::GlyphSide::kLeft, 4);
  connect(btnToggleRunQ3, &QAbstractButton::clicked, this,
          [this] { btnToggleRunQ3Click(btnToggleRunQ3); });
  // The enabled state of this box is itself a setting: LoadSettings sets it from LoadMap and
  // SaveSettings reads it back. Disabling the box for another reason would be saved as a change of
  // that setting.
  cmbModList = MakeDropDown(page, "cmbModList", {240, 88, 137, 21});
  connect(cmbModList, &QComboBox::activated, this,
          [this](int) { cmbModListClick(cmbModList); });
  EndStep3 = MakeLabel(page, "EndStep3",
                       "Your map has been updated to include the new surface "
                       "flags. Click Next...",
                       {16, 144, 449, 13}, kWhiteColor, Sizing::kFixed);
  // The text wraps at the fixed width of 449, but the box is only 13 pixels high, so there is room
  // for one line; a longer caption needs a taller box.
  EndStep3->setWordWrap(true);
  EndStep3->hide();
}

void TForm1::CreateOptionsPage(QWidget* page) {
  Back3 = MakePageBackground(page, "Back3");
  GotoTarvo = MakeLabel(page, "GotoTarvo", "Tarvo", {16, 8, 84, 13}, kAqua);
  GotoTarvo->setCursor(Qt::PointingHandCursor);
  GotoTarvo->setToolTip(QString::fromLatin1(kProjectAddress));
  GotoTarvo->SetOnClick([this] { GotoTarvoClick(GotoTarvo); });
  Label3 = MakeLabel(page, "Label3", "Beta 2", {104, 8, 31, 13}, kWhiteColor);
  Label4 = MakeLabel(page, "Label4", "Surface Editor Version 2.5",
                     {16, 24, 123, 13}, kWhiteColor);
  Label5 = MakeLabel(page, "Label5", QString::fromLatin1(kCreditLine),
                     {296, 16, 171, 13}, kWhiteColor);
  // Right-aligned: the label grows to the left of its right edge.
  Label5->setAlignment(Qt::AlignRight | Qt::AlignTop);
  // MakeLabel has resized the label from its left corner, so it is moved back to keep the right
  // edge at 296 + 171 = 467. A caption 120 pixels wide starts at x 347.
  Label5->move(296 + 171 - Label5->width(), 16);
  Label5->setCursor(Qt::PointingHandCursor);
  Label5->setToolTip(QString::fromLatin1(kContactAddress));
  Label5->SetOnClick([this] { Label5Click(Label5); });

  Bevel1 = new BevelLine(page);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setGeometry(8, 40, 465, 9);

  Label8 = MakeLabel(page, "Label8", "Visual options:", {16, 64, 68, 13}, kAqua);
  // SaveSettings stores the flags FadesEnabled, SaveUndefinedToLib and LoadUndefinedFromLib and
  // does not ask these three buttons, so a change counts only once the form's flag has changed.
  btnToggleFading = MakeSpeedButton(page, "btnToggleFading",
                                    "Enable &fade effects", {16, 84, 145, 17},
                                    kWhiteColor);
  btnToggleFading->SetGlyphLayout(SpeedButton::GlyphSide::kRight, 4);
  connect(btnToggleFading, &QAbstractButton::clicked, this,
          [this] { btnToggleFadingClick(btnToggleFading); });
  Label7 = MakeLabel(page, "Label7", "Library options:", {16, 120, 71, 13}, kAqua);
  btnTglSaveNone = MakeSpeedButton(page, "btnTglSaveNone",
                                   "Sa&ve undefined entries", {16, 140, 145, 17},
                                   kWhiteColor);
  btnTglSaveNone->SetGlyphLayout(SpeedButton::GlyphSide::kRight, 4);
  connect(btnTglSaveNone, &QAbstractButton::clicked, this,
          [this] { btnTglSaveNoneClick(btnTglSaveNone); });
  btnTglLoadNone = MakeSpeedButton(page, "btnTglLoadNone",
                                   "&Load undefined entries", {16, 164, 145, 17},
                                   kWhiteColor);
  btnTglLoadNone->SetGlyphLayout(SpeedButton::GlyphSide::kRight, 4);
  connect(btnTglLoadNone, &QAbstractButton::clicked, this,
          [this] { btnTglLoadNoneClick(btnTglLoadNone); });

  Label2 = MakeLabel(page, "Label2", "Qua&ke3 location:", {200, 64, 81, 13},
                     kSilver);
  txtQuake3Exe = MakeEdit(page, "txtQuake3Exe", {200, 88, 177, 21});
  Label2->setBuddy(txtQuake3Exe);
  btnLocateQ3 = MakeSpeedButton(page, "btnLocateQ3", "B&rowse...",
                                {384, 88, 81, 25}, kWhiteColor);
  connect(btnLocateQ3, &QAbstractButton::clicked, this,
          [this] { RunAction([this] { btnLocateQ3Click(btnLocateQ3); }); });
  Label9 = MakeLabel(page, "Label9", "Bspc.&exe location:", {200, 136, 87, 13},
                     kSilver);
  txtBspcExe = MakeEdit(page, "txtBspcExe", {200, 160, 177, 21});
  Label9->setBuddy(txtBspcExe);
  btnLocateBspc = MakeSpeedButton(page, "btnLocateBspc", "B&rowse...",
                                  {384, 160, 81, 25}, kWhiteColor);
  connect(btnLocateBspc, &QAbstractButton::clicked, this,
          [this] { RunAction([this] { btnLocateBspcClick(btnLocateBspc); }); });
}

void TForm1::ShareMouseHandlers(QWidget* control) {
  // The form sees each event of the control before the control does, its own included when it is
  // passed in. Its eventFilter therefore has to let through whatever it does not handle.
  control->installEventFilter(this);
}

// Menu item i and box entry i both stand for material i, so the two lists must be filled together
// and in the same order. Entries are appended, so a second call would double them.
void TForm1::FillMaterialControls() {
  for (std::size_t i = 0; i < Parms.MaterialList.size(); ++i) {
    const QString name = AnsiToQt(Parms.MaterialList.Name(i));
    QAction* item = MatMenu->addAction(name);
    // Qt flips the mark of a checkable action before it emits triggered, so the handler finds the
    // mark already changed.
    item->setCheckable(true);
    connect(item, &QAction::triggered, this,
            [this, item] { MatMenuItemClick(item); });
    MatCombo->addItem(name);
  }
  // With an empty material list there is no entry 0, and the box stays at index -1.
  MatCombo->setCurrentIndex(0);
}

}  // namespace tarvo
