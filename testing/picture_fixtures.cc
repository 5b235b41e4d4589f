#include "testing/picture_fixtures.h"

#include <zip.h>

#include <QBuffer>
#include <QColor>
#include <QImageWriter>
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
        source == nullptr ? -1 : zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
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
      picture.setPixel(
          x, y,
          qRgb(int(a.red() * k + b.red() * (1 - k)), int(a.green() * k + b.green() * (1 - k)),
               int(a.blue() * k + b.blue() * (1 - k))));
    }
  }
  return picture;
}

std::string TgaFileBytes(int width, int height, const std::vector<unsigned char>& rgba,
                         const TgaForm& form) {
  const bool grey = form.type == 3 || form.type == 11;
  const bool compressed = form.type == 10 || form.type == 11;
  const int pixel_bytes = form.depth / 8;
  std::string bytes(18, '\0');
  bytes[0] = static_cast<char>(form.id.size());
  bytes[2] = static_cast<char>(form.type);
  bytes[12] = static_cast<char>(width & 0xFF);
  bytes[13] = static_cast<char>(width >> 8);
  bytes[14] = static_cast<char>(height & 0xFF);
  bytes[15] = static_cast<char>(height >> 8);
  bytes[16] = static_cast<char>(form.depth);
  bytes[17] = static_cast<char>((form.depth == 32 ? 8 : 0) | (form.top_origin ? 0x20 : 0));
  bytes += form.id;
  // The pixels in the order stored, each as stored.
  std::vector<std::string> stored;
  for (int row = 0; row < height; ++row) {
    const int y = form.top_origin ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      std::string pixel;
      if (grey) {
        pixel += static_cast<char>(p[1]);
      } else {
        pixel += static_cast<char>(p[2]);
        pixel += static_cast<char>(p[1]);
        pixel += static_cast<char>(p[0]);
        if (pixel_bytes == 4) pixel += static_cast<char>(p[3]);
      }
      stored.push_back(pixel);
    }
  }
  if (!compressed) {
    for (const std::string& pixel : stored) bytes += pixel;
  } else {
    std::size_t i = 0;
    while (i < stored.size()) {
      std::size_t run = 1;
      while (i + run < stored.size() && run < 128 && stored[i + run] == stored[i]) ++run;
      if (run >= 2) {
        bytes += static_cast<char>(0x80 | (run - 1));
        bytes += stored[i];
        i += run;
        continue;
      }
      std::size_t raw = 1;  // up to the next pair of equal pixels
      while (i + raw < stored.size() && raw < 128 &&
             !(i + raw + 1 < stored.size() && stored[i + raw] == stored[i + raw + 1])) {
        ++raw;
      }
      bytes += static_cast<char>(raw - 1);
      for (std::size_t k = 0; k < raw; ++k) bytes += stored[i + k];
      i += raw;
    }
  }
  if (form.footer) {
    bytes += std::string(8, '\0');
    bytes += "TRUEVISION-XFILE.";
    bytes += '\0';
  }
  return bytes;
}

std::string JpegBytes(const QImage& picture, bool progressive) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  writer.setProgressiveScanWrite(progressive);
  writer.setQuality(90);
  if (!writer.write(picture)) throw std::runtime_error("cannot write a JPEG picture");
  return bytes.toStdString();
}

std::vector<unsigned char> TestPixels(int width, int height, int seed) {
  const QImage rgba = TestPicture(width, height, seed).convertToFormat(QImage::Format_RGBA8888);
  std::vector<unsigned char> pixels;
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = rgba.constScanLine(y);
    pixels.insert(pixels.end(), row, row + static_cast<std::size_t>(width) * 4);
  }
  return pixels;
}

std::string TestJpeg(int width, int height, int seed, bool progressive) {
  return JpegBytes(TestPicture(width, height, seed), progressive);
}

std::string TestPng(int width, int height, int seed) {
  return PictureBytes(TestPicture(width, height, seed), "png");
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
