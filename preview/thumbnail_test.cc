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
}

TEST(DecodeThumbnailTest, ContentDecidesWhenTheEndingIsWrong) {
  const QImage source = TestPicture(16, 16, 5);
  EXPECT_EQ(DecodeThumbnail(Bytes(PictureBytes(source, "png")), "t/a.jpg").size(),
            QSize(128, 128));
}

TEST(DecodeThumbnailTest, PicturesThatDoNotDecodeGiveNothing) {
  const std::string tga = PictureBytes(TestPicture(16, 16, 2), "tga");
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
      {"too many pixels", huge, "t/a.tga"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(DecodeThumbnail(Bytes(c.bytes), c.name).isNull()) << c.what;
  }
}

}  // namespace
}  // namespace tarvo
