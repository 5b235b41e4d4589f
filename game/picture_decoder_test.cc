#include "game/picture_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/picture_fixtures.h"

namespace tarvo {
namespace {

using testing::TgaFileBytes;
using testing::TgaForm;

TgaForm Form(int type, int depth, bool top = false, bool footer = false, std::string id = "") {
  return TgaForm{type, depth, top, footer, std::move(id)};
}

// A 5 x 4 picture whose pixels repeat in groups of 7 along the rows read
// as one stream, so that every run of a compressed file crosses a row, and
// with a few single pixels between the groups for raw packets.
std::vector<unsigned char> Pixels(int width, int height) {
  std::vector<unsigned char> rgba;
  for (int i = 0; i < width * height; ++i) {
    const int group = i % 9 < 7 ? i / 9 : 100 + i;
    rgba.push_back(static_cast<unsigned char>(20 + group * 13));
    rgba.push_back(static_cast<unsigned char>(200 - group * 7));
    rgba.push_back(static_cast<unsigned char>(group * 31));
    rgba.push_back(static_cast<unsigned char>(255 - group * 3));
  }
  return rgba;
}

// What the engine sees of `rgba` stored as `form`.
std::vector<unsigned char> AsStored(std::vector<unsigned char> rgba, const TgaForm& form) {
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    if (form.type == 3 || form.type == 11) rgba[i] = rgba[i + 2] = rgba[i + 1];
    if (form.depth != 32) rgba[i + 3] = 255;
  }
  return rgba;
}

TEST(DecodePictureTest, EveryTgaFormTheEngineLoads) {
  constexpr int kWidth = 5, kHeight = 4;
  const std::vector<unsigned char> pixels = Pixels(kWidth, kHeight);
  struct Kind {
    int type, depth;
  } kinds[] = {{2, 24}, {2, 32}, {3, 8}, {10, 24}, {10, 32}, {11, 8}};
  for (const Kind& kind : kinds) {
    for (bool top : {false, true}) {
      for (bool footer : {false, true}) {
        for (const char* id : {"", "an image id"}) {
          const TgaForm form{kind.type, kind.depth, top, footer, id};
          const std::string what = "type " + std::to_string(kind.type) + ", " +
                                   std::to_string(kind.depth) + " bits, " +
                                   (top ? "top" : "bottom") + " origin, " +
                                   (footer ? "footer" : "no footer") + ", id '" + id + "'";
          const std::optional<DecodedPicture> picture =
              DecodeTga(TgaFileBytes(kWidth, kHeight, pixels, form));
          ASSERT_TRUE(picture) << what;
          EXPECT_EQ(picture->width, kWidth) << what;
          EXPECT_EQ(picture->height, kHeight) << what;
          EXPECT_EQ(picture->rgba, AsStored(pixels, form)) << what;
        }
      }
    }
  }
}

TEST(DecodePictureTest, CompressedRunsCrossRowsAndALastPacketIsCutAtTheEnd) {
  // Two rows of 3, all one colour: a single run of 6 pixels across both.
  const std::vector<unsigned char> one_colour = {9, 8, 7, 255, 9, 8, 7, 255, 9, 8, 7, 255,
                                                 9, 8, 7, 255, 9, 8, 7, 255, 9, 8, 7, 255};
  const std::string file = TgaFileBytes(3, 2, one_colour, Form(10, 24, true));
  ASSERT_EQ(file.size(), 18u + 1 + 3);  // one packet
  EXPECT_EQ(static_cast<unsigned char>(file[18]), 0x80 | 5);
  std::optional<DecodedPicture> picture = DecodeTga(file);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->rgba, one_colour);
  // The same run claiming 10 pixels: the engine stops at the sixth.
  std::string longer = file;
  longer[18] = static_cast<char>(0x80 | 9);
  picture = DecodeTga(longer);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->rgba, one_colour);
}

TEST(DecodePictureTest, DamagedTgaIsNoPicture) {
  const std::vector<unsigned char> pixels = Pixels(5, 4);
  const std::string raw = TgaFileBytes(5, 4, pixels, Form(2, 24));
  const std::string rle = TgaFileBytes(5, 4, pixels, Form(10, 32));
  // The first run packet of the compressed file: cut inside its pixel.
  std::size_t run = 18;
  while (!(static_cast<unsigned char>(rle[run]) & 0x80)) {
    run += 1 + ((static_cast<unsigned char>(rle[run]) & 0x7F) + 1) * 4;
  }
  auto with = [](std::string bytes, std::size_t at, char value) {
    bytes[at] = value;
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut in the header", raw.substr(0, 10)},
      {"only the header", raw.substr(0, 18)},
      {"cut in the image id",
       TgaFileBytes(5, 4, pixels, Form(2, 24, false, false, "id")).substr(0, 19)},
      {"cut in the raw data", raw.substr(0, raw.size() - 1)},
      {"cut in a raw packet", rle.substr(0, 18 + 1 + 2)},
      {"cut in a run", rle.substr(0, run + 1 + 2)},
      {"cut after a packet header", rle.substr(0, run + 1)},
      {"the last packet missing", rle.substr(0, rle.size() - 5)},
      {"a colour map", with(raw, 1, 1)},
      {"colour-mapped", with(raw, 2, 1)},
      {"16 bits", with(raw, 16, 16)},
      {"grey of 24 bits", with(raw, 2, 3)},
      {"no width", with(with(raw, 12, 0), 13, 0)},
      {"65535 x 65535 pixels",
       with(with(with(with(raw, 12, '\xFF'), 13, '\xFF'), 14, '\xFF'), 15, '\xFF')},
      {"an unknown type", with(raw, 2, 7)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(IsWholePicture(c.bytes, PictureFormat::kTga)) << c.what;
    EXPECT_FALSE(DecodeTga(c.bytes)) << c.what;
  }
}

// The whole files pass the check; cut anywhere, or (PNG, whose chunks
// have check sums) with a byte changed, they do not.
TEST(IsWholePictureTest, JpegAndPngWholeOrNothing) {
  const std::string baseline = testing::TestJpeg(40, 24, 4, false);
  const std::string progressive = testing::TestJpeg(40, 24, 4, true);
  const std::string png = testing::TestPng(40, 24, 4);
  ASSERT_NE(baseline, progressive);
  for (const auto& [what, bytes, format] :
       {std::tuple{"baseline", baseline, PictureFormat::kJpeg},
        std::tuple{"progressive", progressive, PictureFormat::kJpeg},
        std::tuple{"png", png, PictureFormat::kPng}}) {
    EXPECT_TRUE(IsWholePicture(bytes, format)) << what;
    EXPECT_EQ(FormatOfContent(bytes), format) << what;
    for (std::size_t cut : {bytes.size() - 1, bytes.size() - 2, bytes.size() * 2 / 3,
                            bytes.size() / 2, std::size_t{30}, std::size_t{3}}) {
      EXPECT_FALSE(IsWholePicture(bytes.substr(0, cut), format)) << what << " cut to " << cut;
    }
    std::string damaged = bytes;
    damaged[bytes.size() * 3 / 4] ^= 0x5A;
    if (format == PictureFormat::kPng) {
      EXPECT_FALSE(IsWholePicture(damaged, format)) << what;
    }
  }
  EXPECT_FALSE(IsWholePicture(png, PictureFormat::kJpeg));
  EXPECT_FALSE(IsWholePicture(baseline, PictureFormat::kPng));
}

TEST(IsWholePictureTest, JpegHuffmanTablesMustBeSound) {
  std::string jpeg = testing::TestJpeg(8, 8, 1, false);
  std::size_t at = 2;  // the first DHT segment
  while (static_cast<unsigned char>(jpeg[at + 1]) != 0xC4) {
    at += 2 + ((static_cast<unsigned char>(jpeg[at + 2]) << 8) |
               static_cast<unsigned char>(jpeg[at + 3]));
  }
  ASSERT_TRUE(IsWholePicture(jpeg, PictureFormat::kJpeg));
  for (int i = 0; i < 16; ++i) jpeg[at + 5 + i] = '\xFF';  // 4,080 codes, more than 256
  EXPECT_FALSE(IsWholePicture(jpeg, PictureFormat::kJpeg));
}

TEST(PictureFormatTest, ByNameAndByContent) {
  EXPECT_EQ(FormatOfName("textures/a/b.TGA"), PictureFormat::kTga);
  EXPECT_EQ(FormatOfName("b.jpeg"), PictureFormat::kJpeg);
  EXPECT_EQ(FormatOfName("b.Jpg"), PictureFormat::kJpeg);
  EXPECT_EQ(FormatOfName("b.png"), PictureFormat::kPng);
  EXPECT_EQ(FormatOfName("b.tga/c"), PictureFormat::kNone);
  EXPECT_EQ(FormatOfName("b.bmp"), PictureFormat::kNone);
  EXPECT_EQ(FormatOfContent(TgaFileBytes(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, Form(2, 32))),
            PictureFormat::kNone);
}

TEST(IsWholePictureTest, PicturesBeyondTheLimitAreRefusedByTheirHeaders) {
  // The header alone decides: no pixels are needed to refuse.
  std::string tga = TgaFileBytes(1, 1, {0, 0, 0, 0}, Form(10, 24));
  tga[12] = 0x01;
  tga[13] = 0x10;  // 4097
  tga[14] = 0x00;
  tga[15] = 0x10;  // 4096
  EXPECT_FALSE(IsWholePicture(tga, PictureFormat::kTga));
  // A small PNG whose header (with its check sum made right) claims more.
  auto png_of_size = [](std::uint32_t width, std::uint32_t height) {
    std::string png = testing::TestPng(8, 8, 1);
    for (int i = 0; i < 4; ++i) {
      png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
      png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < 12 + 4 + 13; ++i) {
      crc ^= static_cast<unsigned char>(png[i]);
      for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
  };
  EXPECT_TRUE(IsWholePicture(png_of_size(8, 8), PictureFormat::kPng));  // the check sum is right
  EXPECT_FALSE(IsWholePicture(png_of_size(4097, 4096), PictureFormat::kPng));
  // A JPEG frame header claiming 8192 x 8192.
  std::string jpeg = testing::TestJpeg(8, 8, 1, false);
  std::size_t frame = 2;
  while (!(static_cast<unsigned char>(jpeg[frame + 1]) == 0xC0)) {
    frame += 2 + ((static_cast<unsigned char>(jpeg[frame + 2]) << 8) |
                  static_cast<unsigned char>(jpeg[frame + 3]));
  }
  jpeg[frame + 5] = jpeg[frame + 7] = 0x20;
  jpeg[frame + 6] = jpeg[frame + 8] = 0x00;
  EXPECT_FALSE(IsWholePicture(jpeg, PictureFormat::kJpeg));
}

}  // namespace
}  // namespace tarvo
