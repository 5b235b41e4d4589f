// The picture of the selected texture on the Edit page, and the larger
// thumbnail as the tooltip of each row of the texture list. Pictures come
// from the game installation (see preview/texture_previews.h); nothing here
// waits for them: the area is empty until its picture is decoded, and shows
// a neutral "no picture" mark for a texture without one.
#ifndef TARVOSE_WIZARD_TEXTURE_PREVIEW_H_
#define TARVOSE_WIZARD_TEXTURE_PREVIEW_H_

#include <QImage>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/env.h"
#include "preview/texture_previews.h"

class QTreeView;

namespace tarvo {

class TexturePreview : public QWidget {
 public:
  // The area at `place` on `parent`; the rows of `list` get the tooltips.
  // `env` must allow calls from several threads at once: the pictures are
  // read on worker threads (see the threads of Env in platform/env.h).
  TexturePreview(QWidget* parent, const QRect& place, QTreeView* list, Env& env);

  // Looks for pictures in `search_folders` (best first) from now on; the
  // index is built anew, in the background, only when they differ from
  // the last ones.
  void UseFolders(const std::vector<std::string>& search_folders);
  // Called with each line the index build has for the log (a limit it
  // reached), once the index is ready.
  void SetLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
  // Shows the picture of the texture `texture` (as the map spells it); the
  // empty text shows nothing.
  void ShowTexture(const std::string& texture);

  // What the area shows now: the picture's state, and the picture scaled
  // to fit the area (null unless the state is kPicture).
  TexturePreviews::State state() const { return state_; }
  const QImage& shown() const { return shown_; }
  // Where the picture lies within the area.
  QRect PictureRect() const;
  // The text of the last tooltip of a row.
  const QString& tip_text() const { return tip_text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Asks for the picture of `texture_` again and shows what is known.
  void Refresh();
  void PictureReady(const std::string& texture);
  // The tooltip of the row at `at` (in the list's viewport).
  void ShowRowTip(QPoint at, QPoint global);

  QTreeView* list_;
  QWidget* viewport_;  // the list's, whose tooltip events come here
  TexturePreviews previews_;
  std::function<void(const std::string&)> log_;
  std::vector<std::string> folders_;
  bool have_folders_ = false;
  std::string texture_;
  TexturePreviews::State state_ = TexturePreviews::State::kNoPicture;
  QImage shown_;
  // The row of the last tooltip, and its texture while the tooltip waits
  // for the picture (until the mouse leaves the row).
  QPersistentModelIndex tip_row_;
  std::string tip_texture_;
  QPoint tip_at_, tip_global_;
  QString tip_text_;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_TEXTURE_PREVIEW_H_
