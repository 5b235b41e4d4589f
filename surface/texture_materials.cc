#include "surface/texture_materials.h"

#include "platform/stable_order.h"

namespace tarvo {

std::vector<std::size_t> TextureMaterials::Sort(
    const std::function<bool(std::size_t, std::size_t)>& less) {
  return StableSortPositions(rows_, less);
}

}  // namespace tarvo
