#include "wizard/update_page.h"

#include <QComboBox>
#include <QCoreApplication>
#include <functional>

#include "mapedit/map_updater.h"
#include "game/console_words.h"
#include "game/game_installation.h"
#include "platform/paths.h"
#include "effects/fade.h"
#include "wizard/ansi_text.h"
#include "wizard/busy_cursor.h"
#include "wizard/make_controls.h"
#include "wizard/pending_action.h"
#include "platform/file_copy.h"
#include "wizard/time_text.h"

namespace tarvo {

namespace {

// Maps of at least this size show how far their write has come.
constexpr std::int64_t kProgressFrom = std::int64_t{4} << 20;

// Shows in the status line the share of the map written, whenever it
// grows by a whole percent, and lets the window repaint meanwhile (keys
// wait until the write ends). Clears the line again at its end.
class WriteProgress {
 public:
  explicit WriteProgress(PageHost& host) : host_(host) {}
  ~WriteProgress() {
    if (shown_ >= 0) host_.SetStatus("");
  }
  WriteProgress(const WriteProgress&) = delete;
  WriteProgress& operator=(const WriteProgress&) = delete;

  void operator()(std::int64_t copied, std::int64_t total) {
    if (total < kProgressFrom) return;
    const int percent = static_cast<int>(copied * 100 / total);
    if (percent == shown_) return;
    shown_ = percent;
    host_.SetStatus(QString("Writing the map... %1%").arg(percent));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

 private:
  PageHost& host_;
  int shown_ = -1;
};

// Makes `folder` and the folders above it that are missing, down from the
// first one that exists.
void MakeFolders(Env& env, const std::string& folder) {
  if (folder.empty() || env.DirectoryExists(folder)) return;
  const std::string above = FolderOf(folder);
  if (above != folder) MakeFolders(env, above);
  env.CreateFolder(folder);
}

}  // namespace

UpdatePage::UpdatePage(PageHost& host, WizardModel& model,
                       std::function<void()> locate_compiler)
    : WizardPage(host, model, "Step3", "Back2"),
      locate_compiler_(std::move(locate_compiler)) {
  hint_label_ = MakeLabel(this, "Label6", "Click Next to update your map...",
                          {16, 32, 151, 13}, kWhiteText);
  rebuild_aas_toggle_ = MakeSpeedButton(this, "btnToggleRunBspc",
                                        "&Also update .aas (bot navigation) file",
                                        {32, 56, 345, 17}, kAquaText);
  rebuild_aas_toggle_->SetGlyphLayout(SpeedButton::GlyphSide::kLeft, 4);
  Wire(rebuild_aas_toggle_, &QAbstractButton::clicked, [this] { ToggleRebuildAas(); });
  run_game_toggle_ = MakeSpeedButton(this, "btnToggleRunQ3",
                                     "When done updating load &the map in",
                                     {32, 88, 201, 17}, kAquaText);
  run_game_toggle_->SetGlyphLayout(SpeedButton::GlyphSide::kLeft, 4);
  Wire(run_game_toggle_, &QAbstractButton::clicked, [this] { ToggleRunGame(); });
  mod_box_ = MakeDropDown(this, "cmbModList", {240, 88, 137, 21}, "Mod");
  Wire(mod_box_, &QComboBox::activated, [this] { ShowPendingAction(); });
  stale_aas_note_ = MakeLabel(this, "StaleAasNote", "", {16, 120, 449, 13}, kSilverText,
                              Sizing::kFixed);
  stale_aas_note_->hide();
  updated_caption_ = MakeLabel(this, "EndStep3",
                               "Your map has been updated to include the new surface "
                               "flags. Click Next...",
                               {16, 144, 449, 13}, kWhiteText, Sizing::kFixed);
  updated_caption_->setWordWrap(true);
  updated_caption_->hide();
  for (QWidget* control : {static_cast<QWidget*>(hint_label_),
                           static_cast<QWidget*>(stale_aas_note_),
                           static_cast<QWidget*>(updated_caption_)}) {
    host_.DragsWindow(control);
  }
}

void UpdatePage::Next() {
  if (model_.progress.map == MapProgress::kWritten) {
    CarryOutPendingAction();
    ShowPendingAction();
  } else {
    WriteMap();
  }
}

void UpdatePage::Opened() {
  const bool have_mods = !model_.mods.empty();
  model_.game_offered = have_mods;
  run_game_toggle_->setVisible(have_mods);
  mod_box_->setVisible(have_mods);
  if (!have_mods) return;
  mod_box_->setCurrentIndex(model_.ModForMap());
  if (model_.GameUsable()) mod_box_->setFocus();
}

void UpdatePage::ShowModel() {
  if (model_.mods_generation != shown_mods_) {
    mod_box_->clear();
    for (std::size_t i = 0; i < model_.mods.size(); ++i) {
      mod_box_->addItem(AnsiToQt(model_.mods.Name(i)));
    }
    shown_mods_ = model_.mods_generation;
  }
  run_game_toggle_->setVisible(model_.game_offered);
  mod_box_->setVisible(model_.game_offered);
  mod_box_->setEnabled(model_.settings.LoadMap);
  rebuild_aas_toggle_->ShowToggle(model_.settings.UpdateAAS, host_.ToggleGlyph(model_.settings.UpdateAAS));
  run_game_toggle_->ShowToggle(model_.settings.LoadMap, host_.ToggleGlyph(model_.settings.LoadMap));
  updated_caption_->setVisible(model_.progress.map == MapProgress::kWritten);
  ShowStaleAasNote();
}

void UpdatePage::ShowStaleAasNote() {
  const std::string map = model_.settings.LastMap;
  const std::string aas = ChangeFileExt(map, ".aas");
  const bool stale = !model_.settings.UpdateAAS && model_.progress.map != MapProgress::kFresh &&
                     host_.Files().FileExists(aas);
  stale_aas_note_->setVisible(stale);
  if (!stale) return;
  // The game refuses a bot file made for the map as it was before.
  const std::string when =
      model_.progress.map == MapProgress::kWritten ? " is out of date now" : " will be out of date";
  stale_aas_note_->setText(PathToQt(FileNamePart(aas) + when +
                                    ": switch on the .aas update above to rebuild it."));
}

void UpdatePage::WriteMap() {
  const std::string path = model_.settings.LastMap;
  model_.log.Add("> Saving map file " + path + "... [" + LongTimeText() + "]");
  // A failure ends the action here: the map stays as it was, and so does
  // the page, so the next Next tries again.
  {
    BusyCursor busy;
    WriteProgress progress(host_);
    UpdateMapFlags(host_.Files(), path, model_.rows, model_.parms, std::ref(progress));
  }
  model_.log.Add("  Done. [" + LongTimeText() + "]");
  model_.MarkWritten();
  // Invisible until the first tick of its fade.
  SetFontColor(updated_caption_, BackgroundColor);
  ShowPendingAction();
  updated_caption_->show();
  host_.FadeInCaption(updated_caption_);
}

void UpdatePage::ShowPendingAction() {
  updated_caption_->setText(PathToQt(
      EndStep3Text(model_.NextLaunch(), MapNameOf(model_.settings.LastMap),
                   QtToPath(mod_box_->currentText()))));
}

void UpdatePage::CarryOutPendingAction() {
  const std::string map = model_.settings.LastMap;
  switch (model_.NextLaunch()) {
    case PendingAction::kRebuildAas: {
      const std::string compiler = model_.settings.PathToBspc;
      if (host_.Files().FileExists(compiler)) {
        Launch(CompilerCommand(compiler, model_.settings.BspcOptions, map), true);
        model_.progress.aas_built = true;
      } else {
        host_.ShowPage(kPageOptions);
        host_.SetStatus("Invalid path to bspc.exe");
        locate_compiler_();
      }
      break;
    }
    case PendingAction::kStartGame:
      StartGame();
      break;
    case PendingAction::kNone:
      host_.ShowPage(kPageStep1);
      model_.rows.Clear();
      break;
  }
}

void UpdatePage::StartGame() {
  const std::string map = model_.settings.LastMap;
  const std::string folder = model_.ModFolderAt(mod_box_->currentIndex());
  const std::string map_name = MapNameOf(map);
  const LaunchCommand command = GameCommand(model_.settings.PathToQuake3, folder, map_name);
  // A name the game's console would cut up is never handed over; the
  // start counts as done, as a failed one does.
  const std::string problem = NameProblem(folder, map_name);
  if (!problem.empty()) {
    Launch(command, false);
    host_.Ask().Error(window(), PathToQt(problem));
    model_.progress.game_started = true;
    return;
  }
  if (!MapIsWhereGameLooks(model_.game, folder, map)) OfferToPlaceMap(folder, map);
  Launch(command, true);
  model_.progress.game_started = true;
}

std::string UpdatePage::NameProblem(const std::string& folder,
                                    const std::string& map_name) const {
  if (std::string problem = ConsoleWordProblem(map_name); !problem.empty()) {
    return "The game cannot be started on the map \"" + map_name + "\": " + problem +
           ".\rRename the map to start the game on it.";
  }
  if (std::string problem = ConsoleWordProblem(folder); !problem.empty()) {
    return "The game cannot be started in the mod folder \"" + folder + "\": " + problem +
           ".\rChoose another mod.";
  }
  return {};
}

void UpdatePage::OfferToPlaceMap(const std::string& folder, const std::string& map) {
  const std::vector<std::string> looked_in = model_.game.ModFolders(folder);
  std::string where;
  for (const std::string& mod_folder : looked_in) {
    if (!where.empty()) where += " or ";
    where += JoinPath(mod_folder, "maps");
  }
  const std::string target_folder = MapFolderFor(model_.game, folder);
  const std::string target = JoinPath(target_folder, FileNamePart(map));
  std::string question = "The game looks for the map " + MapNameOf(map) +
                         " only in the maps folder of the mod: " + where + ".\r" +
                         "Copy " + FileNamePart(map) + " into " + target_folder;
  if (host_.Files().FileExists(target)) question += " (replacing the one there)";
  question += " before the game starts?\rNo starts the game without copying.";
  if (!host_.Ask().Confirm(window(), PathToQt(question))) return;
  model_.log.Add("> Copying " + map + " to " + target + "...");
  MakeFolders(host_.Files(), target_folder);
  CopyFileWhole(host_.Files(), map, target);
}

void UpdatePage::Launch(const LaunchCommand& command, bool safe) {
  model_.log.Add(RunningLogLine(command));
  // A word that the game would read as a command of its own is never
  // handed over.
  const int result = safe ? host_.Programs().Start(command.program, command.arguments,
                                                   command.working_folder)
                          : kStartInvalidData;
  model_.log.Add(ResultLogLine(result));
}

void UpdatePage::ToggleRebuildAas() {
  model_.settings.UpdateAAS = !model_.settings.UpdateAAS;
  rebuild_aas_toggle_->ShowToggle(model_.settings.UpdateAAS, host_.ToggleGlyph(model_.settings.UpdateAAS));
  ShowPendingAction();
  ShowStaleAasNote();
}

void UpdatePage::ToggleRunGame() {
  model_.settings.LoadMap = !model_.settings.LoadMap;
  mod_box_->setEnabled(model_.settings.LoadMap);
  run_game_toggle_->ShowToggle(model_.settings.LoadMap, host_.ToggleGlyph(model_.settings.LoadMap));
  if (host_.CurrentPage() == kPageStep3 && model_.GameUsable()) mod_box_->setFocus();
  ShowPendingAction();
}

std::vector<QWidget*> UpdatePage::FocusOrder() const {
  return {rebuild_aas_toggle_, run_game_toggle_, mod_box_};
}

}  // namespace tarvo
