// Decoding a picture file into a thumbnail, with Qt's image readers (the
// TGA reader comes with Qt's image format plugins).
#ifndef TARVOSE_PREVIEW_THUMBNAIL_H_
#define TARVOSE_PREVIEW_THUMBNAIL_H_

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <string_view>

namespace tarvo {

// The side of the square a cached thumbnail fits into.
inline constexpr int kThumbnailSize = 128;
// A picture of more pixels than this is not decoded (16 384 x 16 384 would
// take a gigabyte).
inline constexpr qint64 kMaxPicturePixels = 4096 * 4096;

// `picture` scaled to the largest size that fits `box` with its
// proportions kept (at least one pixel each way), smoothly. A null
// picture stays null.
QImage ScaleToBox(const QImage& picture, QSize box);

// The picture in `bytes`, scaled by ScaleToBox into a square of `side`;
// a null image when it does not decode or has more than kMaxPicturePixels.
// `file_name`'s ending (".tga", ".jpg", ".png", any case) names the format
// to try first, since a TGA file carries no signature; other formats are
// recognised by their content.
QImage DecodeThumbnail(const QByteArray& bytes, std::string_view file_name,
                       int side = kThumbnailSize);

}  // namespace tarvo

#endif  // TARVOSE_PREVIEW_THUMBNAIL_H_
