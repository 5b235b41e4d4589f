// The textures of a map, each with the name of its material, in an order
// of their own: what the listing fills, the library overlays and the
// updater writes back, and what the wizard's texture list shows row for
// row. Everything reads the names where they are held, without copies.
#ifndef TARVOSE_SURFACE_TEXTURE_MATERIALS_H_
#define TARVOSE_SURFACE_TEXTURE_MATERIALS_H_

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tarvo {

struct TextureMaterial {
  std::string texture;
  std::string material;

  bool operator==(const TextureMaterial&) const = default;
};

class TextureMaterials {
 public:
  void Clear() { rows_.clear(); }
  void Append(std::string texture, std::string material) {
    rows_.push_back({std::move(texture), std::move(material)});
  }
  std::size_t Count() const { return rows_.size(); }
  // Rows in their order, 0 first.
  const TextureMaterial& operator[](std::size_t row) const { return rows_[row]; }
  const std::string& Texture(std::size_t row) const { return rows_[row].texture; }
  const std::string& Material(std::size_t row) const { return rows_[row].material; }
  const std::vector<TextureMaterial>& All() const { return rows_; }
  void SetMaterial(std::size_t row, std::string material) {
    rows_[row].material = std::move(material);
  }

  // Puts the rows in the order of `less`, which compares two rows by their
  // positions before the sort; rows that compare equal keep their order.
  // Returns the new position of each row by its old one.
  std::vector<std::size_t> Sort(const std::function<bool(std::size_t, std::size_t)>& less);

  bool operator==(const TextureMaterials&) const = default;

 private:
  std::vector<TextureMaterial> rows_;
};

}  // namespace tarvo

#endif  // TARVOSE_SURFACE_TEXTURE_MATERIALS_H_
