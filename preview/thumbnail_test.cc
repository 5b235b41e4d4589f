#include "preview/thumbnail.h"

#include <gtest/gtest.h>

#include "testing/picture_fixtures.h"

namespace tarvo {
namespace {

using testing::PictureBytes;
using testing::TestPicture;

QByteArray Bytes(const std::string& s) { return QByteArray::fromStdString(s); }

TEST(ScaleToBoxTest, FitsTheBoxKeepingProportions) {
  struct Case {
    QSize picture, box, scaled;
  };
  const Case cases[] = {
      {{256, 256}, {128, 128}, {128, 128}}, {{512, 128}, {128, 128}, {128, 32}},
      {{64, 256}, {128, 128}, {32, 128}},   {{32, 32}, {128, 128}, {128, 128}},
      {{4000, 1}, {128, 128}, {128, 1}},    {{256, 256}, {64, 48}, {48, 48}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleToBox(TestPicture(c.picture.width(), c.picture.height(), 1), c.box).size(),
              c.scaled)
        << c.picture.width() << "x" << c.picture.height();
  }
  EXPECT_TRUE(ScaleToBox(QImage(), {128, 128}).isNull());
}

TEST(DecodeThumbnailTest, DecodesEachFormatToTheScaledPicture) {
  const QImage source = TestPicture(64, 32, 3);
  const QImage expected = ScaleToBox(source, {kThumbnailSize, kThumbnailSize});
  for (const char* format : {"tga", "png"}) {
    const QImage thumbnail =
        DecodeThumbnail(Bytes(PictureBytes(source, format)), std::string("t/a.") + format);
    ASSERT_FALSE(thumbnail.isNull()) << format;
    EXPECT_EQ(thumbnail.convertToFormat(QImage::Format_ARGB32),
              expected.convertToFormat(QImage::Format_ARGB32))
        << format;
  }
  const QImage jpeg = DecodeThumbnail(Bytes(PictureBytes(source, "jpg")), "t/a.JPG");
  EXPECT_EQ(jpeg.size(), QSize(128, 64));
  const QImage progressive = DecodeThumbnail(Bytes(testing::JpegBytes(source, true)), "t/a.jpeg");
  EXPECT_EQ(progressive.size(), QSize(128, 64));
  // A compressed TGA without footer, first row at the bottom.
  const QImage rgba = source.convertToFormat(QImage::Format_RGBA8888);
  std::vector<unsigned char> pixels;
  for (int y = 0; y < rgba.height(); ++y) {
    pixels.insert(pixels.end(), rgba.constScanLine(y), rgba.constScanLine(y) + rgba.width() * 4);
  }
  const QImage rle = DecodeThumbnail(
      Bytes(testing::TgaFileBytes(64, 32, pixels, {10, 32, false, false, ""})), "t/a.tga");
  EXPECT_EQ(rle.convertToFormat(QImage::Format_ARGB32),
            expected.convertToFormat(QImage::Format_ARGB32));
}

TEST(DecodeThumbnailTest, ContentDecidesWhenTheEndingIsWrong) {
  const QImage source = TestPicture(16, 16, 5);
  EXPECT_EQ(DecodeThumbnail(Bytes(PictureBytes(source, "png")), "t/a.jpg").size(), QSize(128, 128));
}

TEST(DecodeThumbnailTest, PicturesThatDoNotDecodeGiveNothing) {
  const std::string tga = PictureBytes(TestPicture(16, 16, 2), "tga");  // with footer
  const std::string jpeg = PictureBytes(TestPicture(64, 64, 2), "jpg");
  const std::string progressive = testing::JpegBytes(TestPicture(64, 64, 2), true);
  std::string huge = tga;  // a header claiming 65535 x 65535 pixels
  huge[12] = huge[13] = huge[14] = huge[15] = '\xFF';
  struct Case {
    const char* what;
    std::string bytes, name;
  };
  const Case cases[] = {
      {"empty", "", "t/a.tga"},
      {"text", "not a picture at all", "t/a.png"},
      {"truncated png", PictureBytes(TestPicture(16, 16, 2), "png").substr(0, 40), "t/a.png"},
      {"truncated tga", tga.substr(0, 30), "t/a.tga"},
      {"tga short of its last byte", tga.substr(0, tga.size() - 26 - 1), "t/a.tga"},
      {"truncated jpeg", jpeg.substr(0, jpeg.size() / 2), "t/a.jpg"},
      {"jpeg without its end", jpeg.substr(0, jpeg.size() - 2), "t/a.jpg"},
      {"truncated progressive jpeg", progressive.substr(0, progressive.size() * 3 / 4), "t/a.jpg"},
      {"too many pixels", huge, "t/a.tga"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(DecodeThumbnail(Bytes(c.bytes), c.name).isNull()) << c.what;
  }
}

}  // namespace
}  // namespace tarvo
