// Textures of a map, each with the name of its material, in an order of
// their own: what the listing fills, the library overlays and the updater
// writes back. The wizard passes its texture list, everything else a
// TextureMaterialList.
#ifndef TARVOSE_COMMON_TEXTURE_MATERIALS_H_
#define TARVOSE_COMMON_TEXTURE_MATERIALS_H_

#include <string>
#include <utility>
#include <vector>

namespace tarvo {

class TextureMaterials {
 public:
  virtual ~TextureMaterials() = default;
  virtual void Clear() = 0;
  virtual void Append(const std::string& texture, const std::string& material) = 0;
  virtual std::size_t Count() const = 0;
  // Rows in display order, 0 at the top.
  virtual std::string Texture(std::size_t row) const = 0;
  virtual std::string Material(std::size_t row) const = 0;
  virtual void SetMaterial(std::size_t row, const std::string& material) = 0;
};

class TextureMaterialList : public TextureMaterials {
 public:
  struct Entry {
    std::string texture;
    std::string material;
    bool operator==(const Entry&) const = default;
  };

  void Clear() override { entries_.clear(); }
  void Append(const std::string& texture, const std::string& material) override {
    entries_.push_back({texture, material});
  }
  std::size_t Count() const override { return entries_.size(); }
  std::string Texture(std::size_t row) const override { return entries_[row].texture; }
  std::string Material(std::size_t row) const override { return entries_[row].material; }
  void SetMaterial(std::size_t row, const std::string& material) override {
    entries_[row].material = material;
  }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace tarvo

#endif  // TARVOSE_COMMON_TEXTURE_MATERIALS_H_
