#include "wizard/texture_rows.h"

#include <algorithm>
#include <numeric>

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
  std::vector<std::size_t> order(rows_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), less);
  std::vector<TextureRow> sorted;
  sorted.reserve(rows_.size());
  std::vector<std::size_t> new_position(rows_.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    sorted.push_back(std::move(rows_[order[i]]));
    new_position[order[i]] = i;
  }
  rows_ = std::move(sorted);
  return new_position;
}

}  // namespace tarvo
