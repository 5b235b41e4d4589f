#include "wizard/import_page.h"

#include <QLineEdit>

#include "effects/fade.h"
#include "wizard/busy_cursor.h"
#include "wizard/make_controls.h"

namespace tarvo {

ImportPage::ImportPage(PageHost& host, WizardModel& model)
    : WizardPage(host, model, "Step1", "Back0") {
  map_label_ = MakeLabel(this, "Label1", "BSP &file to process:", {16, 32, 92, 13}, kSilverText);
  processed_caption_ = MakeLabel(this, "EndStep1", "The map file has been processed. Click Next...",
                                 {16, 128, 220, 13}, kWhiteText);
  processed_caption_->hide();
  browse_button_ =
      MakeSpeedButton(this, "btnLocateBSP", "Bro&wse...", {264, 56, 81, 25}, kWhiteText);
  Wire(browse_button_, &QAbstractButton::clicked, [this] { ChooseMap(); });
  process_button_ = MakeSpeedButton(this, "btnProcess", "&Process", {352, 56, 81, 25}, kWhiteText);
  Wire(process_button_, &QAbstractButton::clicked, [this] { Process(); });
  map_path_edit_ = MakePathEdit(this, "txtMapName", {16, 56, 241, 21}, map_label_);
  for (QWidget* control :
       {static_cast<QWidget*>(map_label_), static_cast<QWidget*>(processed_caption_)}) {
    host_.DragsWindow(control);
  }
}

void ImportPage::Next() {
  if (model_.progress().map == MapProgress::kProcessed) {
    host_.ShowPage(Page::kEdit);
  } else {
    Process();
  }
}

void ImportPage::ShowModel() {
  ShowPath(map_path_edit_, model_.settings().LastMap);
  processed_caption_->setVisible(model_.progress().map == MapProgress::kProcessed);
}

void ImportPage::ChooseMap() {
  if (host_.CurrentPage() != Page::kImport) return;
  OpenFileRequest request;
  request.title = "Select .bsp file to update...";
  request.filter = "Quake 3 level (*.bsp)";
  request.default_extension = "bsp";
  std::optional<std::string> chosen = host_.ChooseFile(request, model_.settings().LastMap);
  if (!chosen) return;
  model_.ChooseMap(*chosen);
  host_.SetStatus("");
}

void ImportPage::Process() {
  if (host_.CurrentPage() != Page::kImport) return;
  if (!host_.Files().FileExists(model_.settings().LastMap) || model_.bsp().BspStatus > kBspLoaded) {
    ChooseMap();
    return;
  }
  {
    BusyCursor busy;
    model_.ProcessMap(host_.Files());
  }
  if (model_.bsp().BspStatus != kBspLoaded) {
    host_.SetStatus(QString::fromLatin1(BspStatusText(model_.bsp().BspStatus)));
    return;
  }
  host_.SetStatus("");
  // Invisible until the first tick of its fade.
  SetFontColor(processed_caption_, BackgroundColor);
  processed_caption_->show();
  host_.FadeInCaption(processed_caption_);
}

std::vector<QWidget*> ImportPage::FocusOrder() const {
  return {map_path_edit_, browse_button_, process_button_};
}

}  // namespace tarvo
