// The Misc page: where the game and the map compiler are, the fade and
// library switches, and the two links.
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>

#include "common/paths.h"
#include "effects/fade.h"
#include "platform/text_compare.h"
#include "wizard/ansi_text.h"
#include "wizard/project_info.h"
#include "wizard/shortened_path.h"
#include "wizard/tarvose2_un1.h"

namespace tarvo {

namespace {

// The file names of the game and the map compiler on this system, beside
// those of the desktop system the tools come from.
constexpr const char* kExecutableFilter =
    "Windows executable (*.exe quake3 ioquake3 ioquake3.* bspc)";

}  // namespace

void TForm1::btnLocateQ3Click(QObject*) {
  if (CurrentPage() != kPageOptions) return;
  const std::string current = TextOf(txtQuake3Exe);
  OpenFileRequest request;
  request.title = "Locate Quake 3...";
  request.filter = kExecutableFilter;
  request.proposed_name = IsQuake3Exe(env_, current) ? current : "quake3.exe";
  request.default_extension = "exe";
  std::optional<std::string> chosen = ChooseFile(request, current);
  if (!chosen) return;
  if (IsQuake3Exe(env_, *chosen)) {
    SetTextOf(txtQuake3Exe, *chosen);
    RefillModList(*chosen);
    SetStatus("");
  } else {
    SetStatus(PathToQt("Invalid Q3 exe - " + ShortenedPath(*chosen)));
    dialogs_.Beep(BeepKind::kInformation);
  }
}

void TForm1::RefillModList(const std::string& game_exe) {
  ModList.Clear();
  cmbModList->clear();
  // The box shows the mods found, also when reading a description fails.
  struct FillBox {
    TForm1* form;
    ~FillBox() {
      for (std::size_t i = 0; i < form->ModList.size(); ++i) {
        form->cmbModList->addItem(AnsiToQt(form->ModList.Name(i)));
      }
    }
  } fill_box{this};
  FillModList(env_, game_exe, ModList, true);
}

void TForm1::btnLocateBspcClick(QObject*) {
  if (CurrentPage() != kPageOptions) return;
  const std::string current = TextOf(txtBspcExe);
  OpenFileRequest request;
  request.title = "Locate bspc.exe...";
  request.filter = kExecutableFilter;
  request.proposed_name =
      UpperAscii(ExtensionOf(current)) == ".EXE" ? current : "bspc.exe";
  request.default_extension = "exe";
  std::optional<std::string> chosen = ChooseFile(request, current);
  if (!chosen) return;
  SetTextOf(txtBspcExe, *chosen);
  SetStatus("");
}

void TForm1::SetToggleGlyph(SpeedButton* button, bool on) {
  button->SetGlyph(on ? img_on->pixmap() : img_off->pixmap());
}

void TForm1::btnToggleFadingClick(QObject* sender) {
  if (sender != this) FadesEnabled = !FadesEnabled;
  SetToggleGlyph(btnToggleFading, FadesEnabled);
}

void TForm1::btnTglSaveNoneClick(QObject* sender) {
  if (sender != this) SaveUndefinedToLib = !SaveUndefinedToLib;
  SetToggleGlyph(btnTglSaveNone, SaveUndefinedToLib);
}

void TForm1::btnTglLoadNoneClick(QObject* sender) {
  if (sender != this) LoadUndefinedFromLib = !LoadUndefinedFromLib;
  SetToggleGlyph(btnTglLoadNone, LoadUndefinedFromLib);
}

void TForm1::GotoTarvoClick(QObject*) { launcher_.OpenAddress(kProjectAddress); }

void TForm1::Label5Click(QObject*) {
  launcher_.OpenAddress(std::string("mailto:") + kContactAddress);
}

}  // namespace tarvo
