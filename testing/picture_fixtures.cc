#include "testing/picture_fixtures.h"

#include <zip.h>

#include <QBuffer>
#include <QColor>
#include <stdexcept>

namespace tarvo::testing {
namespace {

[[noreturn]] void Fail(const std::string& path, zip_error_t* error) {
  const std::string message = "cannot write " + path + ": " + zip_error_strerror(error);
  zip_error_fini(error);
  throw std::runtime_error(message);
}

std::string TgaBytes(const QImage& picture) {
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  const int w = argb.width(), h = argb.height();
  std::string bytes(18, '\0');
  bytes[2] = 2;  // uncompressed true colour
  bytes[12] = static_cast<char>(w & 0xFF);
  bytes[13] = static_cast<char>(w >> 8);
  bytes[14] = static_cast<char>(h & 0xFF);
  bytes[15] = static_cast<char>(h >> 8);
  bytes[16] = 32;    // bits per pixel
  bytes[17] = 0x28;  // 8 alpha bits, first row at the top
  bytes.reserve(bytes.size() + static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const QRgb p = argb.pixel(x, y);
      bytes += static_cast<char>(qBlue(p));
      bytes += static_cast<char>(qGreen(p));
      bytes += static_cast<char>(qRed(p));
      bytes += static_cast<char>(qAlpha(p));
    }
  }
  // The footer of the format's second version (no extension area, no
  // developer area), which Qt's reader requires.
  bytes += std::string(8, '\0') + "TRUEVISION-XFILE." + std::string(1, '\0');
  return bytes;
}

}  // namespace

void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
  WriteZip(path, entries.size(), [&entries](std::size_t i) {
    return ZipEntryView{entries[i].name, entries[i].bytes, entries[i].compressed};
  });
}

void WriteZip(const std::string& path, std::size_t count,
              const std::function<ZipEntryView(std::size_t)>& make_entry) {
  zip_error_t error;
  zip_error_init(&error);
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (archive == nullptr) {
    zip_error_init_with_code(&error, code);
    Fail(path, &error);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const ZipEntryView entry = make_entry(i);
    zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    const zip_int64_t index =
        source == nullptr ? -1
                          : zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
    if (index < 0) {
      if (source != nullptr) zip_source_free(source);
      zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
      zip_discard(archive);
      Fail(path, &error);
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                             entry.compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  }
  if (zip_close(archive) != 0) {
    zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), 0);
    zip_discard(archive);
    Fail(path, &error);
  }
  zip_error_fini(&error);
}

QImage TestPicture(int width, int height, int seed) {
  QImage picture(width, height, QImage::Format_ARGB32);
  const QColor a = QColor::fromHsv((seed * 67) % 360, 200, 230);
  const QColor b = QColor::fromHsv((seed * 67 + 150) % 360, 255, 90);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double t = (x + y) / double(width + height);
      const bool check = ((x * 8 / width) + (y * 8 / height)) % 2 == 0;
      const double k = check ? t : 1 - t;
      picture.setPixel(x, y, qRgb(int(a.red() * k + b.red() * (1 - k)),
                                  int(a.green() * k + b.green() * (1 - k)),
                                  int(a.blue() * k + b.blue() * (1 - k))));
    }
  }
  return picture;
}

std::string PictureBytes(const QImage& picture, std::string_view format) {
  if (format == "tga") return TgaBytes(picture);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, std::string(format).c_str())) {
    throw std::runtime_error("cannot write a " + std::string(format) + " picture");
  }
  return bytes.toStdString();
}

}  // namespace tarvo::testing
