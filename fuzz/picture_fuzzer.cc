// Picture files of any content through the checks of each of the three
// formats and the TGA decoder: a picture that decodes passed its check, has
// the size its header gives, within the limit, and all its pixels; the
// check lets no file through that the decoder would read beyond (the
// sanitizers see every byte it reads).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "game/picture_decoder.h"

namespace tarvo {
namespace {

void Check(const std::optional<DecodedPicture>& picture) {
  if (!picture) return;
  FUZZ_CHECK(picture->width > 0 && picture->height > 0);
  FUZZ_CHECK(static_cast<std::int64_t>(picture->width) * picture->height <= kMaxPicturePixels);
  FUZZ_CHECK(picture->rgba.size() ==
             static_cast<std::size_t>(picture->width) * picture->height * 4);
}

}  // namespace
}  // namespace tarvo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvo;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (PictureFormat format : {PictureFormat::kJpeg, PictureFormat::kPng}) {
    if (IsWholePicture(bytes, format)) FUZZ_CHECK(FormatOfContent(bytes) == format);
  }
  const std::optional<DecodedPicture> tga = DecodeTga(bytes);
  if (tga) FUZZ_CHECK(IsWholePicture(bytes, PictureFormat::kTga));
  Check(tga);
  return 0;
}
