#include "preview/thumbnail_cache.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

QImage Picture(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::red);
  return image;
}

TEST(ThumbnailCacheTest, KeepsWhatFitsDroppingTheLeastRecentlyUsed) {
  const std::size_t one = ThumbnailCache::kEntryBytes + 16 * 16 * 4;
  ThumbnailCache cache(3 * one);
  cache.Insert("a", Picture(16));
  cache.Insert("b", Picture(16));
  cache.Insert("c", Picture(16));
  EXPECT_EQ(cache.bytes(), 3 * one);
  ASSERT_NE(cache.Find("a"), nullptr);  // a is now the most recent
  cache.Insert("d", Picture(16));
  EXPECT_EQ(cache.Find("b"), nullptr);
  EXPECT_NE(cache.Find("a"), nullptr);
  EXPECT_NE(cache.Find("c"), nullptr);
  EXPECT_NE(cache.Find("d"), nullptr);
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(cache.bytes(), 3 * one);
}

TEST(ThumbnailCacheTest, NoPictureIsKeptAndReplacingCountsOnce) {
  ThumbnailCache cache(1 << 20);
  cache.Insert("none", QImage());
  ASSERT_NE(cache.Find("none"), nullptr);
  EXPECT_TRUE(cache.Find("none")->isNull());
  EXPECT_EQ(cache.bytes(), ThumbnailCache::kEntryBytes);
  cache.Insert("none", Picture(8));
  EXPECT_EQ(cache.bytes(), ThumbnailCache::kEntryBytes + 8 * 8 * 4);
  EXPECT_EQ(cache.size(), 1u);
  cache.Clear();
  EXPECT_EQ(cache.Find("none"), nullptr);
  EXPECT_EQ(cache.bytes(), 0u);
}

TEST(ThumbnailCacheTest, AnEntryLargerThanTheLimitStaysAlone) {
  ThumbnailCache cache(100);
  cache.Insert("small", QImage());
  cache.Insert("big", Picture(32));
  EXPECT_NE(cache.Find("big"), nullptr);
  EXPECT_EQ(cache.Find("small"), nullptr);
}

}  // namespace
}  // namespace tarvo
