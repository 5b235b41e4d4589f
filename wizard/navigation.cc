// Moving between the pages: the tabs, Back and Next, the keyboard, and
// dragging, minimising and closing the window.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include "common/paths.h"
#include "effects/fade.h"
#include "platform/text_compare.h"
#include "wizard/tarvose2_un1.h"

namespace tarvo {

namespace {

// A control's own visibility, whether or not its page is shown now.
bool Shown(const QWidget* control) { return !control->isHidden(); }

}  // namespace

void TForm1::ShowPage(int page) {
  const bool allowed =
      (page != kPageStep2 || Shown(EndStep1)) &&
      (page != kPageStep3 || Shown(EndStep1) || Shown(EndStep3));
  if (!allowed) {
    SetStatus("You must select a map and process it first");
    dialogs_.Beep(BeepKind::kInformation);
    return;
  }
  btnBack->setEnabled(page != kPageStep1);
  btnNext->setEnabled(page != kPageOptions);
  SetStatus("");
  const int old_page = CurrentPage();
  HighlightTab(page, true, false);
  Note1->setCurrentIndex(page);
  HighlightTab(old_page, false, true);

  if (page == kPageStep2 && TexList->topLevelItemCount() > 0) {
    TexList->setCurrentItem(TexList->topLevelItem(0));
    TexList->setFocus();
  }
  if (page == kPageStep3) {
    const bool have_mods = !ModList.empty();
    btnToggleRunQ3->setVisible(have_mods);
    cmbModList->setVisible(have_mods);
    if (have_mods) {
      // For a map in the maps folder of a mod, the mod's folder.
      const std::string folder =
          FileNamePart(FolderOf(FolderOf(TextOf(txtMapName))));
      int mod = FindModForMap(folder);
      if (mod < 0) mod = ModList.IndexOf("Standard Q3=baseq3");
      cmbModList->setCurrentIndex(mod);
      if (cmbModList->isEnabled() && Shown(cmbModList)) cmbModList->setFocus();
    }
  }
  if (page == kPageOptions) btnToggleFading->setEnabled(ColorDepth() > 15);
}

void TForm1::HighlightTab(int page, bool activate, bool skip_if_current) {
  if (skip_if_current && page == CurrentPage()) return;
  SkinLabel* tab = TabLabels[static_cast<std::size_t>(page)];
  QFont font = tab->font();
  font.setBold(true);
  tab->setFont(font);
  if (activate) {
    StartFade(tab, tab, tab->text(), 10, 25, kBlack, kWhite, Fade_Timer2, 2);
  } else {
    SetFontColor(tab, kBlack);
  }
}

int TForm1::FindModForMap(const std::string& folder_name) const {
  const std::string wanted = UpperAscii(folder_name);
  for (std::size_t i = 0; i < ModList.size(); ++i) {
    // The folder of the first entry of that description.
    if (UpperAscii(ModList.Value(ModList.Name(i))) == wanted) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void TForm1::ToStep1Click(QObject*) { ShowPage(kPageStep1); }
void TForm1::ToStep2Click(QObject*) { ShowPage(kPageStep2); }
void TForm1::ToStep3Click(QObject*) { ShowPage(kPageStep3); }
void TForm1::ToOptionsClick(QObject*) { ShowPage(kPageOptions); }

void TForm1::btnNextClick(QObject*) {
  SetStatus("");
  switch (CurrentPage()) {
    case kPageStep1:
      if (Shown(EndStep1)) {
        ShowPage(kPageStep2);
      } else {
        btnProcessClick(btnNext);
      }
      break;
    case kPageStep2:
      ShowPage(kPageStep3);
      break;
    case kPageStep3:
      if (Shown(EndStep3)) {
        LaunchNext(true);
        LaunchNext(false);
      } else {
        WriteMap();
      }
      break;
    default:
      break;
  }
}

void TForm1::btnBackClick(QObject*) {
  switch (CurrentPage()) {
    case kPageStep2:
      ShowPage(kPageStep1);
      break;
    case kPageStep3:
      ShowPage(kPageStep2);
      break;
    case kPageOptions: {
      const bool launch_pending =
          Shown(EndStep3) && ((UpdateAAS && !AasBuilt) ||
                              (GameUsable() && !GameStarted));
      ShowPage(launch_pending ? kPageStep3 : kPageStep1);
      break;
    }
    default:
      break;
  }
}

void TForm1::FormKeyUp(QObject*, int& key, Qt::KeyboardModifiers shift) {
  if (!(shift & Qt::AltModifier)) return;
  switch (key) {
    case Qt::Key_1:
      ToStep1Click(this);
      break;
    case Qt::Key_2:
      ToStep2Click(this);
      break;
    case Qt::Key_3:
      ToStep3Click(this);
      break;
    case Qt::Key_4:
    case Qt::Key_M:
      ToOptionsClick(this);
      break;
    default:
      break;
  }
}

void TForm1::FormMouseDown(QObject*, Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton) return;
  Dragging = true;
  DragStartX = x;
  DragStartY = y;
}

void TForm1::FormMouseMove(QObject*, int x, int y) {
  if (!Dragging) return;
  move(this->x() + x - DragStartX, this->y() + y - DragStartY);
}

void TForm1::FormMouseUp(QObject*, Qt::MouseButton) { Dragging = false; }

void TForm1::btnMiniClick(QObject*) { showMinimized(); }

void TForm1::btnQuitClick(QObject*) { close(); }

bool TForm1::PreviewKey(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != this) {
    return false;
  }
  auto* key_event = static_cast<QKeyEvent*>(event);
  if (event->type() == QEvent::KeyRelease) {
    if (key_event->isAutoRepeat() ||
        (key_event->modifiers() & Qt::KeypadModifier)) {
      return false;
    }
    int key = key_event->key();
    const bool shortcut = (key_event->modifiers() & Qt::AltModifier) &&
                          (key == Qt::Key_1 || key == Qt::Key_2 ||
                           key == Qt::Key_3 || key == Qt::Key_4 ||
                           key == Qt::Key_M);
    FormKeyUp(this, key, key_event->modifiers());
    return shortcut;
  }
  if (event->type() == QEvent::KeyPress) {
    switch (key_event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        // Enter presses the focused push button, or else the default one.
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        (focused != nullptr && focused->window() == this ? focused : btnNext)->click();
        return true;
      }
      case Qt::Key_Escape:
        btnQuit->click();
        return true;
      default:
        break;
    }
  }
  return false;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // The controls that share the window's mouse handlers.
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      FormMouseDown(watched, mouse->button(), at.x(), at.y());
      break;
    }
    case QEvent::MouseMove: {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      FormMouseMove(watched, at.x(), at.y());
      break;
    }
    case QEvent::MouseButtonRelease:
      FormMouseUp(watched, static_cast<QMouseEvent*>(event)->button());
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvo
