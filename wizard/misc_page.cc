#include "wizard/misc_page.h"

#include <QFont>
#include <QLineEdit>

#include "effects/fade.h"
#include "game/game_installation.h"
#include "platform/paths.h"
#include "wizard/ansi_text.h"
#include "wizard/make_controls.h"
#include "wizard/program_choice.h"
#include "wizard/project_info.h"
#include "wizard/settings.h"
#include "wizard/shortened_path.h"

namespace tarvo {

namespace {

// `path` with the home folder written as "~".
std::string HomeShortened(const std::string& path, const std::string& home) {
  if (home.empty() || !path.starts_with(home)) return path;
  if (path.size() > home.size() && path[home.size()] != '/') return path;
  std::string shortened = "~";
  shortened.append(path, home.size());
  return shortened;
}

// What the page says about an installation the user may use.
std::string FoundText(const GameInstallation& game, const std::string& home) {
  std::string text = game.base_game + " in " + HomeShortened(game.base_path, home);
  if (!game.home_path.empty()) text += " and " + HomeShortened(game.home_path, home);
  return text;
}

}  // namespace

MiscPage::MiscPage(PageHost& host, WizardModel& model)
    : WizardPage(host, model, "Options", "Back3") {
  project_link_ = MakeLabel(this, "GotoTarvo", "Tarvo", {16, 8, 84, 13}, kAquaText);
  project_link_->setCursor(Qt::PointingHandCursor);
  project_link_->setToolTip(QString::fromLatin1(kProjectAddress));
  project_link_->SetOnClick(
      [this] { host_.RunAction([this] { host_.Programs().OpenAddress(kProjectAddress); }); });
  beta_label_ = MakeLabel(this, "Label3", "Beta 2", {104, 8, 31, 13}, kWhiteText);
  version_label_ =
      MakeLabel(this, "Label4", "Surface Editor Version 2.5", {16, 24, 123, 13}, kWhiteText);
  credit_link_ =
      MakeLabel(this, "Label5", QString::fromLatin1(kCreditLine), {296, 16, 171, 13}, kWhiteText);
  // Right-aligned: the label grows to the left of its right edge.
  credit_link_->setAlignment(Qt::AlignRight | Qt::AlignTop);
  credit_link_->move(296 + 171 - credit_link_->width(), 16);
  credit_link_->setCursor(Qt::PointingHandCursor);
  credit_link_->setToolTip(QString::fromLatin1(kContactAddress));
  credit_link_->SetOnClick([this] {
    host_.RunAction(
        [this] { host_.Programs().OpenAddress(std::string("mailto:") + kContactAddress); });
  });

  separator_ = new BevelLine(this);
  separator_->setObjectName("Bevel1");
  separator_->setGeometry(8, 40, 465, 9);

  visual_heading_ = MakeLabel(this, "Label8", "Visual options:", {16, 64, 68, 13}, kAquaText);
  fade_toggle_ = MakeSwitch("btnToggleFading", "Enable &fade effects", {16, 84, 145, 17},
                            &WizardSettings::EnableFading);
  library_heading_ = MakeLabel(this, "Label7", "Library options:", {16, 120, 71, 13}, kAquaText);
  save_undefined_toggle_ = MakeSwitch("btnTglSaveNone", "Sa&ve undefined entries",
                                      {16, 140, 145, 17}, &WizardSettings::SaveUndefinedToLib);
  load_undefined_toggle_ = MakeSwitch("btnTglLoadNone", "&Load undefined entries",
                                      {16, 164, 145, 17}, &WizardSettings::LoadUndefinedFromLib);

  game_label_ = MakeLabel(this, "Label2", "Qua&ke3 location:", {200, 64, 81, 13}, kSilverText);
  game_path_edit_ = MakePathEdit(this, "txtQuake3Exe", {200, 88, 177, 21}, game_label_);
  game_browse_button_ =
      MakeSpeedButton(this, "btnLocateQ3", "B&rowse...", {384, 88, 81, 25}, kWhiteText);
  game_browse_button_->setAccessibleName("Browse for the game");
  Wire(game_browse_button_, &QAbstractButton::clicked, [this] { LocateGame(); });
  // What the game program was found to be, or what it lacks.
  game_found_label_ =
      MakeLabel(this, "GameInstallation", "", {200, 111, 265, 24}, kSilverText, Sizing::kFixed);
  game_found_label_->setWordWrap(true);
  game_found_label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Two lines of the page's 11-pixel text would touch the compiler's
  // caption below; a pixel smaller, they fit the label's 24 pixels.
  QFont found_font = game_found_label_->font();
  found_font.setPixelSize(10);
  game_found_label_->setFont(found_font);
  compiler_label_ =
      MakeLabel(this, "Label9", "Bspc.&exe location:", {200, 136, 87, 13}, kSilverText);
  compiler_path_edit_ = MakePathEdit(this, "txtBspcExe", {200, 160, 177, 21}, compiler_label_);
  compiler_browse_button_ =
      MakeSpeedButton(this, "btnLocateBspc", "B&rowse...", {384, 160, 81, 25}, kWhiteText);
  compiler_browse_button_->setAccessibleName("Browse for the map compiler");
  Wire(compiler_browse_button_, &QAbstractButton::clicked, [this] { LocateCompiler(); });

  for (QWidget* control : std::initializer_list<QWidget*>{
           beta_label_, version_label_, credit_link_, visual_heading_, library_heading_,
           game_label_, game_found_label_, compiler_label_}) {
    host_.DragsWindow(control);
  }
}

SpeedButton* MiscPage::MakeSwitch(const char* name, const char* caption, const QRect& place,
                                  bool WizardSettings::*setting) {
  SpeedButton* button = MakeSpeedButton(this, name, caption, place, kWhiteText);
  button->SetGlyphLayout(SpeedButton::GlyphSide::kRight, 4);
  Wire(button, &QAbstractButton::clicked, [this, setting] { model_.Toggle(setting); });
  return button;
}

void MiscPage::Back() { host_.ShowPage(model_.LaunchPending() ? Page::kUpdate : Page::kImport); }

void MiscPage::Opened() { fade_toggle_->setEnabled(host_.ColorDepth() > 15); }

void MiscPage::ShowModel() {
  const WizardSettings& s = model_.settings();
  ShowPath(game_path_edit_, s.PathToQuake3);
  if (!rejected_game_.empty()) {
    game_found_label_->setText(PathToQt(rejected_game_));
  } else if (model_.game().usable()) {
    game_found_label_->setText(PathToQt(FoundText(model_.game(), model_.home_folder())));
  } else if (s.PathToQuake3 != kClickBrowse) {
    game_found_label_->setText(PathToQt("Not usable: " + model_.game().refusal));
  } else {
    game_found_label_->setText("");
  }
  game_found_label_->setToolTip(game_found_label_->text());
  ShowPath(compiler_path_edit_, s.PathToBspc);
  ShowToggle(fade_toggle_, s.EnableFading);
  ShowToggle(save_undefined_toggle_, s.SaveUndefinedToLib);
  ShowToggle(load_undefined_toggle_, s.LoadUndefinedFromLib);
}

void MiscPage::LocateGame() {
  if (host_.CurrentPage() != Page::kMisc) return;
  std::optional<std::string> chosen = ChooseProgram(
      host_, "Locate Quake 3...", model_.settings().PathToQuake3, ProposedGame(model_));
  if (!chosen) return;
  GameInstallation found = model_.FindGame(host_.Files(), *chosen);
  if (found.usable()) {
    rejected_game_.clear();
    model_.ChooseGame(host_.Files(), *chosen, std::move(found));
    host_.SetStatus("");
  } else {
    // The game in use stays; the page says what the chosen one lacks.
    rejected_game_ = FileNamePart(*chosen) + ": " + found.refusal;
    host_.SetStatus(PathToQt("Invalid Q3 exe - " + ShortenedPath(*chosen)));
    host_.Ask().Beep(BeepKind::kInformation);
  }
}

void MiscPage::LocateCompiler() {
  if (host_.CurrentPage() != Page::kMisc) return;
  ChooseCompiler(host_, model_);
}

std::vector<QWidget*> MiscPage::FocusOrder() const {
  return {fade_toggle_,        save_undefined_toggle_, load_undefined_toggle_, game_path_edit_,
          game_browse_button_, compiler_path_edit_,    compiler_browse_button_};
}

}  // namespace tarvo
