// Texture and picture names as the engine reads them: "/" separates
// folders ("\" is taken for it), letters compare without regard to case.
#ifndef TARVOSE_GAME_TEXTURE_NAME_H_
#define TARVOSE_GAME_TEXTURE_NAME_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

// `name` with every "\" turned into "/"; none when the name could reach
// outside a game folder or cannot name a file: empty, starting with "/",
// holding "..", ":" or a control character (a zero byte among them).
std::optional<std::string> CleanTextureName(std::string_view name);

// The key that names equal without regard to case share: a to z folded to
// lower case, as the engine compares names inside its archives.
std::string NameKey(std::string_view name);

// The picture files that stand for the picture `name` (a clean name), in
// the order they are tried: the name itself when it ends in ".tga",
// ".jpg" or ".png" (any case), then the name without such an ending with
// ".tga", ".jpg" and ".png", each once.
std::vector<std::string> PictureFileNames(std::string_view name);

}  // namespace tarvo

#endif  // TARVOSE_GAME_TEXTURE_NAME_H_
