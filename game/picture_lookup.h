// Finding and reading the picture of a texture as the engine finds its
// files.
#ifndef TARVOSE_GAME_PICTURE_LOOKUP_H_
#define TARVOSE_GAME_PICTURE_LOOKUP_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "game/game_file.h"
#include "game/texture_index.h"
#include "platform/env.h"

namespace tarvo {

// The largest picture file read (a 2048 x 2048 picture of 32-bit pixels,
// uncompressed, with room to spare); a larger one has no picture.
inline constexpr std::size_t kMaxPictureFileBytes = 32 << 20;

// Where a picture was found.
struct PictureFile {
  std::string name;  // the picture's name as tried; its ending gives the format
  GameFile file;
  bool operator==(const PictureFile&) const = default;
};

// The picture of the texture `texture`, or none. A shader of that name
// (in `index`) gives its editor image, else its first stage image, each
// tried before the texture's own name; a shader whose script broke off
// inside it has no picture. Each name is tried as PictureFileNames lists
// it; each of those in every folder of `index`, best first, and there as
// a loose file before the folder's archives. Names match without regard to
// case; a name that is not clean (CleanTextureName) has no picture.
std::optional<PictureFile> FindPicture(Env& env, const TextureIndex& index,
                                       std::string_view texture);

}  // namespace tarvo

#endif  // TARVOSE_GAME_PICTURE_LOOKUP_H_
