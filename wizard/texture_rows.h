// The rows of the texture list without the list: a texture name and a
// material name each, in the order the list shows them.
#ifndef TARVOSE_WIZARD_TEXTURE_ROWS_H_
#define TARVOSE_WIZARD_TEXTURE_ROWS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/texture_materials.h"

namespace tarvo {

// The two columns of the list.
constexpr int kTextureColumn = 0;
constexpr int kMaterialColumn = 1;

struct TextureRow {
  std::string texture;
  std::string material;

  bool operator==(const TextureRow&) const = default;
};

// The core lists, updates and overlays the rows through TextureMaterials; a view
// shows them row for row.
class TextureRows : public TextureMaterials {
 public:
  void Clear() override;
  void Append(const std::string& texture, const std::string& material) override;
  std::size_t Count() const override { return rows_.size(); }
  std::string Texture(std::size_t row) const override { return rows_[row].texture; }
  std::string Material(std::size_t row) const override { return rows_[row].material; }
  void SetMaterial(std::size_t row, const std::string& material) override;

  const TextureRow& operator[](std::size_t row) const { return rows_[row]; }
  const std::vector<TextureRow>& All() const { return rows_; }

  // Counts the times the rows were cleared: a view that shows them builds
  // itself anew when it changed, and otherwise only follows the materials.
  std::uint64_t Generation() const { return generation_; }

  // Puts the rows in the order of `less`, which compares two rows by their
  // positions before the sort; rows that compare equal keep their order.
  // Returns the new position of each row by its old one.
  std::vector<std::size_t> Sort(const std::function<bool(std::size_t, std::size_t)>& less);

 private:
  std::vector<TextureRow> rows_;
  std::uint64_t generation_ = 0;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_TEXTURE_ROWS_H_
