// Archives and pictures made for the tests, the benchmark and the sample
// game installation: zip files written with libzip, pictures drawn with Qt.
#ifndef TARVOSE_TESTING_PICTURE_FIXTURES_H_
#define TARVOSE_TESTING_PICTURE_FIXTURES_H_

#include <QImage>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::testing {

struct ZipEntry {
  std::string name;
  std::string bytes;
  bool compressed = true;  // deflated; else stored as it is
};

// Writes the zip archive `path` holding `entries`, in their order, through
// libzip; throws std::runtime_error when libzip fails.
void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries);

// The same for `count` entries made by `entry(i)`, whose bytes must stay
// valid until the function returns (large archives of a few shared
// contents, without copies).
struct ZipEntryView {
  std::string name;
  std::string_view bytes;
  bool compressed = true;
};
void WriteZip(const std::string& path, std::size_t count,
              const std::function<ZipEntryView(std::size_t)>& entry);

// A `width` x `height` picture whose colours depend on `seed`: a gradient
// with a checker pattern, so that every seed looks different and scaling
// shows.
QImage TestPicture(int width, int height, int seed);

// `picture` as the bytes of a picture file: "tga" (uncompressed 32-bit
// with the footer of the format's second version, written here since Qt
// reads TGA but does not write it), or any format Qt writes ("png",
// "jpg").
std::string PictureBytes(const QImage& picture, std::string_view format);

// How a TGA file is written.
struct TgaForm {
  int type = 2;             // 2, 3, 10 or 11 for the engine; any other is written as asked
  int depth = 32;           // bits per pixel
  bool top_origin = false;  // the first row stored is the top one
  bool footer = false;      // the footer of the format's second version
  std::string id;           // the image ID field after the header
};

// A picture's pixels (rows from the top, red, green, blue, alpha each) as
// a TGA file of `form`: grey-scale types store each pixel's green value; a
// compressed type (10, 11) codes the pixels as one stream, so that runs
// and raw packets run across rows (runs of equal pixels up to 128, the
// rest in raw packets up to 128).
std::string TgaFileBytes(int width, int height, const std::vector<unsigned char>& rgba,
                         const TgaForm& form);

// `picture` as a JPEG file, progressive or baseline.
std::string JpegBytes(const QImage& picture, bool progressive);

// For tests without Qt of their own: TestPicture(width, height, seed) as
// its pixels (rows from the top, red, green, blue, alpha each), as a JPEG
// file and as a PNG file.
std::vector<unsigned char> TestPixels(int width, int height, int seed);
std::string TestJpeg(int width, int height, int seed, bool progressive);
std::string TestPng(int width, int height, int seed);

}  // namespace tarvo::testing

#endif  // TARVOSE_TESTING_PICTURE_FIXTURES_H_
