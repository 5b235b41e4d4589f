#include "game/picture_decoder.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string>

#include "game/texture_name.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS 16384
// The decoder's own code is compiled with the warnings it was written for.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace tarvo {
namespace {

std::uint32_t Le16(std::string_view b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) |
         (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8);
}

std::uint32_t Be16(std::string_view b, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at])) << 8) |
         static_cast<std::uint8_t>(b[at + 1]);
}

std::uint32_t Be32(std::string_view b, std::size_t at) {
  return (Be16(b, at) << 16) | Be16(b, at + 2);
}

bool FitsLimit(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width * height <= kMaxPicturePixels;
}

// A TGA file as the engine loads it: no colour map; type 2 (true colour)
// or 10 (the same, run-length compressed) of 24 or 32 bits, type 3 (grey)
// or 11 (the same, compressed) of 8 bits; the pixel data complete. A
// compressed file's packets may run across rows; a last packet reaching
// past the last pixel is cut there, as the engine does.
bool IsWholeTga(std::string_view b) {
  if (b.size() < 18) return false;
  const unsigned id_length = static_cast<std::uint8_t>(b[0]);
  const unsigned colour_map = static_cast<std::uint8_t>(b[1]);
  const unsigned type = static_cast<std::uint8_t>(b[2]);
  const std::int64_t width = Le16(b, 12), height = Le16(b, 14);
  const unsigned depth = static_cast<std::uint8_t>(b[16]);
  if (colour_map != 0) return false;
  const bool grey = type == 3 || type == 11;
  const bool colour = type == 2 || type == 10;
  if (!(grey && depth == 8) && !(colour && (depth == 24 || depth == 32))) return false;
  if (!FitsLimit(width, height)) return false;
  const std::size_t pixel_bytes = depth / 8;
  const std::uint64_t pixels = static_cast<std::uint64_t>(width * height);
  std::size_t at = 18 + id_length;
  if (at > b.size()) return false;
  if (type == 2 || type == 3) return b.size() - at >= pixels * pixel_bytes;
  std::uint64_t done = 0;
  while (done < pixels) {
    if (at >= b.size()) return false;
    const unsigned packet = static_cast<std::uint8_t>(b[at++]);
    const std::uint64_t count = (packet & 0x7F) + 1;
    const std::uint64_t bytes = (packet & 0x80) ? pixel_bytes : count * pixel_bytes;
    if (b.size() - at < bytes) return false;
    at += static_cast<std::size_t>(bytes);
    done += count;
  }
  return true;
}

// The Huffman tables of a DHT segment: each a class and number, 16 counts
// of codes of each length (at most 256 codes in all, as the format allows)
// and then that many values, filling the segment exactly.
bool IsSoundHuffmanSegment(std::string_view segment) {
  std::size_t at = 0;
  while (at < segment.size()) {
    if (segment.size() - at < 17) return false;
    std::size_t codes = 0;
    for (std::size_t i = 0; i < 16; ++i) codes += static_cast<std::uint8_t>(segment[at + 1 + i]);
    if (codes > 256 || segment.size() - at - 17 < codes) return false;
    at += 17 + codes;
  }
  return true;
}

// A JPEG file from its start of image to its end of image: every marker
// segment complete; after each start of scan, the entropy-coded data runs
// to the next marker (bytes 0xFF are stuffed as FF 00 inside it, restart
// markers belong to it), and the file reaches the end-of-image marker.
// The frame header's size is within the limit and the Huffman tables are
// sound.
bool IsWholeJpeg(std::string_view b) {
  if (b.size() < 4 || static_cast<std::uint8_t>(b[0]) != 0xFF ||
      static_cast<std::uint8_t>(b[1]) != 0xD8) {
    return false;
  }
  std::size_t at = 2;
  bool have_frame = false;
  while (at + 1 < b.size()) {
    if (static_cast<std::uint8_t>(b[at]) != 0xFF) return false;
    unsigned marker = static_cast<std::uint8_t>(b[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    at += 2;
    if (marker == 0xD9) return have_frame;                               // end of image
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (at + 2 > b.size()) return false;
    const std::size_t length = Be16(b, at);
    if (length < 2 || at + length > b.size()) return false;
    const bool frame =
        (marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (marker == 0xC4 && !IsSoundHuffmanSegment(b.substr(at + 2, length - 2))) return false;
    if (frame) {
      if (length < 8) return false;
      if (!FitsLimit(Be16(b, at + 5), Be16(b, at + 3))) return false;
      have_frame = true;
    }
    at += length;
    if (marker == 0xDA) {  // start of scan: its data up to the next marker
      if (!have_frame) return false;
      for (;;) {
        if (at + 1 >= b.size()) return false;
        if (static_cast<std::uint8_t>(b[at]) != 0xFF) {
          ++at;
          continue;
        }
        const unsigned next = static_cast<std::uint8_t>(b[at + 1]);
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
          at += 2;
          continue;
        }
        break;
      }
    }
  }
  return false;
}

std::uint32_t Crc32(std::string_view data) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char ch : data) crc = table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// A PNG file: its signature, then chunks each complete with a right check
// sum, the first the header (a size within the limit), up to the end chunk.
bool IsWholePng(std::string_view b) {
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  if (b.substr(0, 8) != kSignature) return false;
  std::size_t at = 8;
  bool first = true;
  while (b.size() - at >= 12) {
    const std::uint64_t length = Be32(b, at);
    if (length > b.size() - at - 12) return false;
    const std::string_view type = b.substr(at + 4, 4);
    const std::string_view typed_data = b.substr(at + 4, 4 + static_cast<std::size_t>(length));
    if (Crc32(typed_data) != Be32(b, at + 8 + static_cast<std::size_t>(length))) return false;
    if (first) {
      if (type != "IHDR" || length < 8) return false;
      if (!FitsLimit(Be32(b, at + 8), Be32(b, at + 12))) return false;
      first = false;
    }
    if (type == "IEND") return true;
    at += 12 + static_cast<std::size_t>(length);
  }
  return false;
}

}  // namespace

PictureFormat FormatOfName(std::string_view file_name) {
  const std::string key = NameKey(file_name);
  const std::size_t dot = key.rfind('.');
  if (dot == std::string::npos || key.find('/', dot) != std::string::npos) {
    return PictureFormat::kNone;
  }
  const std::string_view ending = std::string_view(key).substr(dot + 1);
  if (ending == "tga") return PictureFormat::kTga;
  if (ending == "jpg" || ending == "jpeg") return PictureFormat::kJpeg;
  if (ending == "png") return PictureFormat::kPng;
  return PictureFormat::kNone;
}

PictureFormat FormatOfContent(std::string_view bytes) {
  if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return PictureFormat::kPng;
  if (bytes.substr(0, 2) == "\xFF\xD8") return PictureFormat::kJpeg;
  return PictureFormat::kNone;
}

bool IsWholePicture(std::string_view bytes, PictureFormat format) {
  switch (format) {
    case PictureFormat::kTga:
      return IsWholeTga(bytes);
    case PictureFormat::kJpeg:
      return IsWholeJpeg(bytes);
    case PictureFormat::kPng:
      return IsWholePng(bytes);
    case PictureFormat::kNone:
      break;
  }
  return false;
}

std::optional<DecodedPicture> DecodeTga(std::string_view bytes) {
  if (!IsWholeTga(bytes) || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    return std::nullopt;
  }
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                            static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  if (pixels == nullptr) return std::nullopt;
  DecodedPicture picture;
  if (width == static_cast<int>(Le16(bytes, 12)) && height == static_cast<int>(Le16(bytes, 14))) {
    picture.width = width;
    picture.height = height;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    picture.rgba.assign(pixels, pixels + size);
  }
  stbi_image_free(pixels);
  if (picture.rgba.empty()) return std::nullopt;
  return picture;
}

}  // namespace tarvo
