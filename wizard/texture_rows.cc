#include "wizard/texture_rows.h"

#include "platform/stable_order.h"

namespace tarvo {

void TextureRows::Clear() {
  rows_.clear();
  ++generation_;
}

void TextureRows::Append(const std::string& texture, const std::string& material) {
  rows_.push_back({texture, material});
}

void TextureRows::SetMaterial(std::size_t row, const std::string& material) {
  rows_[row].material = material;
}

std::vector<std::size_t> TextureRows::Sort(
    const std::function<bool(std::size_t, std::size_t)>& less) {
  return StableSortPositions(rows_, less);
}

}  // namespace tarvo
