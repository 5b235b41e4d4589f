// The picture files the engine reads: TGA (uncompressed and run-length
// compressed, true-colour of 24 or 32 bits and grey-scale of 8, either
// vertical origin, with or without the footer of the format's second
// version), JPEG (baseline and progressive) and PNG.
//
// Decoders make up pixels where a file is cut short, so each file's
// structure is checked against its bytes before any decoder sees it: the
// TGA header, every run-length packet and the pixel data; the JPEG markers
// from the start of the image to its end, with sound Huffman tables; every
// PNG chunk with its check sum, up to the end chunk. A truncated or
// damaged file is no picture, never a garbled one. TGA pixels come from
// stb_image; JPEG and PNG are decoded by the window's image readers (Qt's,
// on libjpeg and libpng) once they pass the check.
#ifndef TARVOSE_GAME_PICTURE_DECODER_H_
#define TARVOSE_GAME_PICTURE_DECODER_H_

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tarvo {

// A picture of more pixels than this is not decoded (16 384 x 16 384 would
// take a gigabyte).
inline constexpr std::int64_t kMaxPicturePixels = 4096 * 4096;

enum class PictureFormat { kNone, kTga, kJpeg, kPng };

struct DecodedPicture {
  int width = 0;
  int height = 0;
  // Rows from the top, each pixel red, green, blue and alpha (255 where the
  // file has no alpha).
  std::vector<std::uint8_t> rgba;
};

// The format `file_name`'s ending names (".tga", ".jpg", ".jpeg", ".png",
// any case); kNone for any other.
PictureFormat FormatOfName(std::string_view file_name);

// The format `bytes` show by their signature: kPng or kJpeg (a TGA file
// has none), else kNone.
PictureFormat FormatOfContent(std::string_view bytes);

// True when `bytes` are a whole, sound file of `format` with at most
// kMaxPicturePixels pixels.
bool IsWholePicture(std::string_view bytes, PictureFormat format);

// The picture of the TGA file `bytes`; none unless IsWholePicture holds
// for it.
std::optional<DecodedPicture> DecodeTga(std::string_view bytes);

}  // namespace tarvo

#endif  // TARVOSE_GAME_PICTURE_DECODER_H_
