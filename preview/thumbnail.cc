#include "preview/thumbnail.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <string>

#include "game/texture_name.h"

namespace tarvo {
namespace {

QByteArray FormatOf(std::string_view file_name) {
  const std::string key = NameKey(file_name);
  const std::size_t dot = key.rfind('.');
  if (dot == std::string::npos || key.find('/', dot) != std::string::npos) return {};
  return QByteArray::fromStdString(key.substr(dot + 1));
}

// The picture in `bytes` read as `format`, or as its content says when
// `format` is empty; a null image when that fails or it is too large.
QImage Decode(const QByteArray& bytes, const QByteArray& format) {
  QByteArray data = bytes;
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, format);
  reader.setDecideFormatFromContent(format.isEmpty());
  const QSize size = reader.size();
  if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels) return {};
  QImage picture = reader.read();
  if (qint64(picture.width()) * picture.height() > kMaxPicturePixels) return {};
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
  QImage picture = Decode(bytes, FormatOf(file_name));
  if (picture.isNull()) picture = Decode(bytes, {});
  if (picture.isNull()) return {};
  return ScaleToBox(picture.convertToFormat(QImage::Format_ARGB32), QSize(side, side));
}

}  // namespace tarvo
