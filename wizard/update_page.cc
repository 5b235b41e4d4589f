#include "wizard/update_page.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <functional>

#include "common/text.h"
#include "effects/fade.h"
#include "platform/paths.h"
#include "wizard/ansi_text.h"
#include "wizard/busy_cursor.h"
#include "wizard/disk_work.h"
#include "wizard/launch_command.h"
#include "wizard/make_controls.h"
#include "wizard/pending_action.h"
#include "wizard/program_choice.h"
#include "wizard/time_text.h"
#include "wizard/update_follow_ups.h"

namespace tarvo {

namespace {

// Maps of at least this size show how far their write has come.
constexpr std::int64_t kProgressFrom = std::int64_t{4} << 20;

// Told on the write's thread how far the copy has come: shows in the
// status line the share of the map written, whenever it grows by a whole
// percent, and once the copy is complete that the map is being written to
// disk (the flush and the rename, which can take seconds).
class WriteProgress {
 public:
  WriteProgress(PageHost& host, DiskWork& work) : host_(host), work_(work) {}

  void operator()(std::int64_t copied, std::int64_t total) {
    if (copied >= total) {
      work_.Post([&host = host_] { host.SetStatus("Writing the map to disk..."); });
      return;
    }
    if (total < kProgressFrom) return;
    const int percent = static_cast<int>(copied * 100 / total);
    if (percent == shown_) return;
    shown_ = percent;
    work_.Post([&host = host_, percent] {
      host.SetStatus(QString("Writing the map... %1%").arg(percent));
    });
  }

 private:
  PageHost& host_;
  DiskWork& work_;
  int shown_ = -1;
};

}  // namespace

UpdatePage::UpdatePage(PageHost& host, WizardModel& model)
    : WizardPage(host, model, "Step3", "Back2") {
  hint_label_ =
      MakeLabel(this, "Label6", "Click Next to update your map...", {16, 32, 151, 13}, kWhiteText);
  rebuild_aas_toggle_ =
      MakeSpeedButton(this, "btnToggleRunBspc", "&Also update .aas (bot navigation) file",
                      {32, 56, 345, 17}, kAquaText);
  rebuild_aas_toggle_->SetGlyphLayout(SpeedButton::GlyphSide::kLeft, 4);
  Wire(rebuild_aas_toggle_, &QAbstractButton::clicked,
       [this] { model_.Toggle(&WizardSettings::UpdateAAS); });
  run_game_toggle_ = MakeSpeedButton(this, "btnToggleRunQ3", "When done updating load &the map in",
                                     {32, 88, 201, 17}, kAquaText);
  run_game_toggle_->SetGlyphLayout(SpeedButton::GlyphSide::kLeft, 4);
  Wire(run_game_toggle_, &QAbstractButton::clicked, [this] { ToggleRunGame(); });
  mod_box_ = MakeDropDown(this, "cmbModList", {240, 88, 137, 21}, "Mod");
  Wire(mod_box_, &QComboBox::activated, [this] { model_.ChooseMod(mod_box_->currentIndex()); });
  stale_aas_note_ =
      MakeLabel(this, "StaleAasNote", "", {16, 120, 449, 13}, kSilverText, Sizing::kFixed);
  stale_aas_note_->hide();
  updated_caption_ = MakeLabel(this, "EndStep3",
                               "Your map has been updated to include the new surface "
                               "flags. Click Next...",
                               {16, 144, 449, 13}, kWhiteText, Sizing::kFixed);
  updated_caption_->setWordWrap(true);
  updated_caption_->hide();
  // Shown while the write waits for a map that another program holds: it
  // stops the wait. It acts while the window refuses every other action.
  wait_note_ = MakeLabel(this, "WaitNote",
                         "A program holding the map open blocks the write: waiting for it "
                         "to let go. Cancel (or Esc) stops waiting.",
                         {16, 164, 369, 26}, kSilverText, Sizing::kFixed);
  wait_note_->setWordWrap(true);
  wait_note_->hide();
  cancel_wait_button_ = MakePushButton(this, "btnCancelWait", "&Cancel", {392, 164, 73, 25});
  cancel_wait_button_->hide();
  connect(cancel_wait_button_, &QPushButton::clicked, this, [this] { host_.Work().Cancel(); });
  for (QWidget* control :
       {static_cast<QWidget*>(hint_label_), static_cast<QWidget*>(stale_aas_note_),
        static_cast<QWidget*>(updated_caption_)}) {
    host_.DragsWindow(control);
  }
}

void UpdatePage::Next() {
  if (model_.progress().map == MapProgress::kWritten) {
    CarryOutPendingAction();
  } else {
    WriteMap();
  }
}

void UpdatePage::Opened() {
  model_.OfferGame();
  // The box is shown and enabled before it can take the focus.
  ShowModel();
  if (model_.GameUsable()) mod_box_->setFocus();
}

void UpdatePage::ShowModel() {
  if (model_.mods_generation() != shown_mods_) {
    mod_box_->clear();
    for (std::size_t i = 0; i < model_.mods().size(); ++i) {
      mod_box_->addItem(AnsiToQt(model_.mods().Name(i)));
    }
    shown_mods_ = model_.mods_generation();
  }
  mod_box_->setCurrentIndex(model_.chosen_mod());
  run_game_toggle_->setVisible(model_.game_offered());
  mod_box_->setVisible(model_.game_offered());
  mod_box_->setEnabled(model_.settings().LoadMap);
  ShowToggle(rebuild_aas_toggle_, model_.settings().UpdateAAS);
  ShowToggle(run_game_toggle_, model_.settings().LoadMap);
  updated_caption_->setVisible(model_.progress().map == MapProgress::kWritten);
  ShowPendingAction();
  ShowStaleAasNote();
}

void UpdatePage::ShowStaleAasNote() {
  const std::string map = model_.settings().LastMap;
  const std::string aas = ChangeFileExt(map, ".aas");
  const bool stale = !model_.settings().UpdateAAS && model_.progress().map != MapProgress::kFresh &&
                     host_.Files().FileExists(aas);
  stale_aas_note_->setVisible(stale);
  if (!stale) return;
  // The game refuses a bot file made for the map as it was before.
  const std::string when = model_.progress().map == MapProgress::kWritten ? " is out of date now"
                                                                          : " will be out of date";
  stale_aas_note_->setText(
      PathToQt(FileNamePart(aas) + when + ": switch on the .aas update above to rebuild it."));
}

void UpdatePage::WriteMap() {
  model_.Log("> Saving map file " + model_.settings().LastMap + "... [" + LongTimeText() + "]");
  // A failure ends the action here: the map stays as it was, and so does
  // the page, so the next Next tries again.
  bool check_unchanged = true;
  for (;;) {
    try {
      WriteMapOffThread(check_unchanged);
      break;
    } catch (const MapChangedSinceProcessed&) {
      // Writing now would silently undo what the other program wrote.
      switch (AskAboutChangedMap()) {
        case ChangedMapAnswer::kProcessAgain:
          model_.Log("  The map changed since it was processed: processed again.");
          ProcessAgain();
          return;
        case ChangedMapAnswer::kWriteAnyway:
          model_.Log("  The map changed since it was processed: written anyway.");
          check_unchanged = false;
          continue;
        case ChangedMapAnswer::kCancel:
          model_.Log("  The map changed since it was processed: not written.");
          host_.SetStatus("The map was not written");
          return;
      }
    } catch (const WorkCancelled&) {
      model_.Log("  Not written: the wait for the map was stopped.");
      host_.SetStatus("The map was not written: the wait for it was stopped");
      return;
    }
  }
  model_.MarkWritten();
  model_.Log("  Done. [" + LongTimeText() + "]");
  // Invisible until the first tick of its fade.
  SetFontColor(updated_caption_, BackgroundColor);
  ShowPendingAction();
  updated_caption_->show();
  host_.FadeInCaption(updated_caption_);
}

void UpdatePage::WriteMapOffThread(bool check_unchanged) {
  DiskWork& work = host_.Work();
  MapWriteHooks hooks;
  hooks.progress = WriteProgress(host_, work);
  hooks.lock_wait = [this, &work, told = false](std::chrono::milliseconds) mutable {
    if (work.CancelRequested()) throw WorkCancelled{};
    if (told) return;
    told = true;
    work.Post([this] {
      host_.SetStatus("Waiting for the map...");
      wait_note_->show();
      cancel_wait_button_->show();
      cancel_wait_button_->setFocus(Qt::OtherFocusReason);
    });
  };
  BusyCursor busy;
  struct EndOfWrite {
    PageHost& host;
    QWidget* note;
    QWidget* cancel;
    ~EndOfWrite() {
      note->hide();
      cancel->hide();
      host.SetStatus("");
    }
  } end{host_, wait_note_, cancel_wait_button_};
  work.Run(model_.MapWrite(host_.Files(), hooks, check_unchanged));
}

ChangedMapAnswer UpdatePage::AskAboutChangedMap() {
  const std::string text = ReplaceAll(
      "%mapname%.bsp has changed since it was processed: another program wrote it.\r"
      "Writing the texture list now would undo that program's changes.",
      "%mapname%", MapNameOf(model_.settings().LastMap));
  const int answer =
      host_.Ask().Choose(window(), PathToQt(text), {"&Process again", "&Write anyway", "Cancel"});
  switch (answer) {
    case 0:
      return ChangedMapAnswer::kProcessAgain;
    case 1:
      return ChangedMapAnswer::kWriteAnyway;
    default:
      return ChangedMapAnswer::kCancel;
  }
}

void UpdatePage::ProcessAgain() {
  {
    BusyCursor busy;
    model_.ProcessMap(host_.Files());
  }
  if (model_.bsp().BspStatus != kBspLoaded) {
    host_.SetStatus(QString::fromLatin1(BspStatusText(model_.bsp().BspStatus)));
    return;
  }
  // The list shows the map as it is now, to be checked before the write.
  host_.ShowPage(Page::kEdit);
  host_.SetStatus("The map was processed again");
}

void UpdatePage::ShowPendingAction() {
  const int mod = model_.chosen_mod();
  const std::string mod_name =
      mod >= 0 && static_cast<std::size_t>(mod) < model_.mods().size()
          ? QtToPath(AnsiToQt(model_.mods().Name(static_cast<std::size_t>(mod))))
          : std::string();
  updated_caption_->setText(
      PathToQt(EndStep3Text(model_.NextLaunch(), MapNameOf(model_.settings().LastMap), mod_name)));
}

void UpdatePage::CarryOutPendingAction() {
  switch (CarryOutNextLaunch(model_, {host_.Files(), host_.Ask(), host_.Programs(), window()})) {
    case FollowUpOutcome::kDone:
      break;
    case FollowUpOutcome::kCompilerMissing:
      host_.ShowPage(Page::kMisc);
      host_.SetStatus("Invalid path to bspc.exe");
      if (host_.CurrentPage() == Page::kMisc) ChooseCompiler(host_, model_);
      break;
    case FollowUpOutcome::kAllDone:
      host_.ShowPage(Page::kImport);
      break;
  }
}

void UpdatePage::ToggleRunGame() {
  model_.Toggle(&WizardSettings::LoadMap);
  // The box is enabled before it can take the focus.
  ShowModel();
  if (host_.CurrentPage() == Page::kUpdate && model_.GameUsable()) mod_box_->setFocus();
}

std::vector<QWidget*> UpdatePage::FocusOrder() const {
  return {rebuild_aas_toggle_, run_game_toggle_, mod_box_};
}

}  // namespace tarvo
