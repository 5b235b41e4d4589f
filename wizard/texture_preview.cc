#include "wizard/texture_preview.h"

#include <QBuffer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QTreeView>

#include "game/texture_name.h"
#include "preview/thumbnail.h"
#include "wizard/ansi_text.h"
#include "wizard/texture_list_view.h"

namespace tarvo {
namespace {

using State = TexturePreviews::State;

const QColor kFrameColor(96, 96, 96);
const QColor kMarkColor(128, 128, 128);

// `picture` as an HTML image a tooltip shows.
QString ImageHtml(const QImage& picture) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return QString("<img src=\"data:image/png;base64,%1\" width=\"%2\" height=\"%3\">")
      .arg(QString::fromLatin1(png.toBase64()))
      .arg(picture.width())
      .arg(picture.height());
}

// The row at `at` in the viewport of `list`, as its first column; invalid
// where no row is.
QModelIndex RowAt(const QTreeView* list, QPoint at) {
  const QModelIndex index = list->indexAt(at);
  return index.isValid() ? index.siblingAtColumn(0) : QModelIndex();
}

// Where `row` lies in the viewport, across the columns in sight.
QRect RowRect(const QTreeView* list, const QModelIndex& row) {
  const QHeaderView* header = list->header();
  const int first = header->logicalIndexAt(-header->offset());
  const int last = header->logicalIndexAt(header->length() - header->offset() - 1);
  return list->visualRect(row.siblingAtColumn(first)) | list->visualRect(row.siblingAtColumn(last));
}

}  // namespace

TexturePreview::TexturePreview(QWidget* parent, const QRect& place, QTreeView* list, Env& env)
    : QWidget(parent), list_(list), viewport_(list->viewport()), previews_(env) {
  setObjectName("TexturePreview");
  setGeometry(place);
  previews_.SetOnPictureReady([this](const std::string& texture) { PictureReady(texture); });
  previews_.SetOnIndexReady([this] {
    if (!log_) return;
    for (const std::string& line : previews_.index()->notes) log_(line);
  });
  viewport_->installEventFilter(this);
}

void TexturePreview::UseFolders(const std::vector<std::string>& search_folders) {
  if (have_folders_ && search_folders == folders_) return;
  folders_ = search_folders;
  have_folders_ = true;
  previews_.SetSearchFolders(folders_);
  Refresh();
}

void TexturePreview::ShowTexture(const std::string& texture) {
  if (texture == texture_) return;
  texture_ = texture;
  Refresh();
}

void TexturePreview::Refresh() {
  state_ = State::kNoPicture;
  shown_ = QImage();
  if (!texture_.empty() && have_folders_) {
    const TexturePreviews::Preview preview = previews_.Find(texture_);
    state_ = preview.state;
    if (state_ == State::kPicture) shown_ = ScaleToBox(preview.thumbnail, PictureRect().size());
  }
  update();
}

QRect TexturePreview::PictureRect() const {
  const QRect inside = rect().adjusted(1, 1, -1, -1);
  if (shown_.isNull()) return inside;
  QRect picture(QPoint(0, 0), shown_.size());
  picture.moveCenter(inside.center());
  return picture;
}

void TexturePreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(kFrameColor);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  if (state_ == State::kPicture) {
    painter.drawImage(PictureRect().topLeft(), shown_);
  } else if (state_ == State::kNoPicture && !texture_.empty()) {
    // The neutral mark: a crossed box and the words.
    const QRect inside = rect().adjusted(6, 6, -7, -7);
    painter.setPen(kMarkColor);
    painter.drawLine(inside.topLeft(), inside.bottomRight());
    painter.drawLine(inside.topRight(), inside.bottomLeft());
    QFont small = font();
    small.setPixelSize(10);
    painter.setFont(small);
    const QRect words(0, height() / 2 - 8, width(), 16);
    painter.fillRect(words.adjusted(8, 2, -8, -2), Qt::black);
    painter.drawText(words, Qt::AlignCenter, "no picture");
  }
}

bool TexturePreview::eventFilter(QObject* watched, QEvent* event) {
  // Compared with the viewport kept, never asked of the list: the
  // viewport's last events come while the list is being destroyed.
  if (watched != viewport_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::ToolTip: {
      const auto* help = static_cast<QHelpEvent*>(event);
      ShowRowTip(help->pos(), help->globalPos());
      return true;
    }
    case QEvent::MouseMove:
      // Off the row whose picture the tooltip waits for: it waits no more.
      if (RowAt(list_, static_cast<QMouseEvent*>(event)->position().toPoint()) != tip_row_) {
        tip_texture_.clear();
      }
      break;
    case QEvent::Leave:
      tip_texture_.clear();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TexturePreview::ShowRowTip(QPoint at, QPoint global) {
  const QModelIndex row = RowAt(list_, at);
  tip_row_ = row;
  if (!row.isValid() || !have_folders_) {
    tip_texture_.clear();
    tip_text_.clear();
    QToolTip::hideText();
    return;
  }
  const std::string texture = RowTexture(list_, row.row());
  const TexturePreviews::Preview preview = previews_.Find(texture);
  tip_texture_ = preview.state == State::kPending ? texture : std::string();
  tip_at_ = at;
  tip_global_ = global;
  const QString name = AnsiToQt(texture).toHtmlEscaped();
  tip_text_ = name;
  if (preview.state == State::kPicture) {
    tip_text_ = ImageHtml(preview.thumbnail) + "<br>" + name;
  } else if (preview.state == State::kNoPicture) {
    tip_text_ = name + "<br><i>no picture</i>";
  }
  QToolTip::showText(global, tip_text_, viewport_, RowRect(list_, row));
}

void TexturePreview::PictureReady(const std::string& texture) {
  const std::string key = NameKey(texture);
  if (!texture_.empty() && NameKey(texture_) == key) Refresh();
  if (!tip_texture_.empty() && NameKey(tip_texture_) == key) {
    ShowRowTip(tip_at_, tip_global_);
  }
}

}  // namespace tarvo
