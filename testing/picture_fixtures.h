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

}  // namespace tarvo::testing

#endif  // TARVOSE_TESTING_PICTURE_FIXTURES_H_
