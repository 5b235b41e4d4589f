#include "preview/thumbnail.h"

#include <QBuffer>
#include <QImageReader>
#include <optional>

namespace tarvo {
namespace {

// The picture in `bytes` read as `format`; a null image unless the file is
// whole and sound (IsWholePicture) and the reader gives all its pixels.
QImage Decode(const QByteArray& bytes, PictureFormat format) {
  const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (!IsWholePicture(view, format)) return {};
  if (format == PictureFormat::kTga) {
    const std::optional<DecodedPicture> picture = DecodeTga(view);
    if (!picture) return {};
    return QImage(picture->rgba.data(), picture->width, picture->height,
                  static_cast<qsizetype>(picture->width) * 4, QImage::Format_RGBA8888)
        .copy();
  }
  QByteArray data = bytes;
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, format == PictureFormat::kPng ? "png" : "jpeg");
  reader.setDecideFormatFromContent(false);
  const QSize size = reader.size();
  if (!size.isValid() || qint64(size.width()) * size.height() > kMaxPicturePixels) return {};
  QImage picture = reader.read();
  if (picture.size() != size) return {};
  return picture;
}

}  // namespace

QImage ScaleToBox(const QImage& picture, QSize box) {
  if (picture.isNull()) return {};
  QSize size = picture.size().scaled(box, Qt::KeepAspectRatio);
  size = size.expandedTo(QSize(1, 1));
  return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage DecodeThumbnail(const QByteArray& bytes, std::string_view file_name, int side) {
  // The format the name gives first (a TGA file carries no signature),
  // then the one the content shows.
  const PictureFormat named = FormatOfName(file_name);
  QImage picture = named == PictureFormat::kNone ? QImage() : Decode(bytes, named);
  if (picture.isNull()) {
    const PictureFormat content = FormatOfContent(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (content != PictureFormat::kNone && content != named) picture = Decode(bytes, content);
  }
  if (picture.isNull()) return {};
  return ScaleToBox(picture.convertToFormat(QImage::Format_ARGB32), QSize(side, side));
}

}  // namespace tarvo
