// Step 3: writing the new surface flags into the map, then starting the map
// compiler and the game as the toggles ask, and back to Step 1.
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTreeWidget>

#include "bsp/map_updater.h"
#include "effects/fade.h"
#include "wizard/ansi_text.h"
#include "wizard/launch_command.h"
#include "wizard/pending_action.h"
#include "wizard/tarvose2_un1.h"
#include "wizard/tex_list.h"
#include "wizard/time_text.h"

namespace tarvo {

bool TForm1::GameUsable() const {
  return !cmbModList->isHidden() && cmbModList->isEnabled();
}

void TForm1::WriteMap() {
  const std::string path = TextOf(txtMapName);
  Log("> Saving map file " + path + "... [" + LongTimeText() + "]");
  // A failure ends the action here: the map stays as it was, and so does
  // the page, so the next Next tries again.
  UpdateMapFlags(env_, path, *rows_, Parms);
  Log("  Done. [" + LongTimeText() + "]");
  EndStep1->hide();
  SetFontColor(EndStep3, BackgroundColor);
  LaunchNext(false);
  ListChanged = false;
  EndStep3->show();
  StartFade(EndStep3, EndStep3, EndStep3->text(), 20, 25, BackgroundColor,
            kWhite, Fade_Timer1, 1);
}

void TForm1::LaunchNext(bool advance) {
  const PendingAction action =
      FindPendingAction(UpdateAAS, AasBuilt, GameUsable(), GameStarted);
  const std::string map = TextOf(txtMapName);
  if (!advance) {
    EndStep3->setText(PathToQt(EndStep3Text(
        action, MapNameOf(map), QtToPath(cmbModList->currentText()))));
    return;
  }
  switch (action) {
    case PendingAction::kRebuildAas: {
      const std::string compiler = TextOf(txtBspcExe);
      if (env_.FileExists(compiler)) {
        Launch(CompilerCommand(compiler, map), true);
        AasBuilt = true;
      } else {
        ShowPage(kPageOptions);
        SetStatus("Invalid path to bspc.exe");
        btnLocateBspcClick(this);
      }
      break;
    }
    case PendingAction::kStartGame: {
      const int mod = cmbModList->currentIndex();
      const std::string folder =
          mod >= 0 && static_cast<std::size_t>(mod) < ModList.size()
              ? std::string(StringList::ValueOf(ModList[static_cast<std::size_t>(mod)]))
              : std::string();
      const std::string map_name = MapNameOf(map);
      Launch(GameCommand(TextOf(txtQuake3Exe), folder, map_name),
             IsPlainGameWord(folder) && IsPlainGameWord(map_name));
      GameStarted = true;
      break;
    }
    case PendingAction::kNone:
      ShowPage(kPageStep1);
      TexList->clear();
      break;
  }
}

void TForm1::Launch(const LaunchCommand& command, bool safe) {
  Log(RunningLogLine(command));
  // A word that the game would read as a command of its own is never
  // handed over.
  const int result = safe ? launcher_.Start(command.program, command.arguments,
                                            command.working_folder)
                          : kStartInvalidData;
  Log(ResultLogLine(result));
}

void TForm1::btnToggleRunBspcClick(QObject* sender) {
  if (sender != this) UpdateAAS = !UpdateAAS;
  SetToggleGlyph(btnToggleRunBspc, UpdateAAS);
  LaunchNext(false);
}

void TForm1::btnToggleRunQ3Click(QObject* sender) {
  if (sender != this) cmbModList->setEnabled(!cmbModList->isEnabled());
  SetToggleGlyph(btnToggleRunQ3, cmbModList->isEnabled());
  if (CurrentPage() == kPageStep3 && GameUsable()) cmbModList->setFocus();
  LaunchNext(false);
}

void TForm1::cmbModListClick(QObject*) { LaunchNext(false); }

}  // namespace tarvo
