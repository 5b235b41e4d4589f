// Decoding a picture file into a thumbnail: checked and, for TGA, decoded
// by game/picture_decoder.h; JPEG and PNG read by Qt's readers.
#ifndef TARVOSE_PREVIEW_THUMBNAIL_H_
#define TARVOSE_PREVIEW_THUMBNAIL_H_

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <string_view>

#include "game/picture_decoder.h"

namespace tarvo {

// The side of the square a cached thumbnail fits into.
inline constexpr int kThumbnailSize = 128;

// `picture` scaled to the largest size that fits `box` with its
// proportions kept (at least one pixel each way), smoothly. A null
// picture stays null.
QImage ScaleToBox(const QImage& picture, QSize box);

// The picture in `bytes`, scaled by ScaleToBox into a square of `side`;
// a null image when it is not a whole, sound picture (IsWholePicture) or
// has more than kMaxPicturePixels. `file_name`'s ending (".tga", ".jpg",
// ".jpeg", ".png", any case) names the format to try first, since a TGA
// file carries no signature; then the format its content shows.
QImage DecodeThumbnail(const QByteArray& bytes, std::string_view file_name,
                       int side = kThumbnailSize);

}  // namespace tarvo

#endif  // TARVOSE_PREVIEW_THUMBNAIL_H_
