// The rows of the wizard's texture list: a texture name and a material name
// each. The core lists, updates and overlays rows through this interface;
// the wizard passes its list view, everything else a VectorRowList.
#ifndef TARVOSE_COMMON_ROW_LIST_H_
#define TARVOSE_COMMON_ROW_LIST_H_

#include <string>
#include <utility>
#include <vector>

namespace tarvo {

class RowList {
 public:
  virtual ~RowList() = default;
  virtual void Clear() = 0;
  virtual void Append(const std::string& texture, const std::string& material) = 0;
  virtual std::size_t Count() const = 0;
  // Rows in display order, 0 at the top.
  virtual std::string Texture(std::size_t row) const = 0;
  virtual std::string Material(std::size_t row) const = 0;
  virtual void SetMaterial(std::size_t row, const std::string& material) = 0;
};

class VectorRowList : public RowList {
 public:
  struct Row {
    std::string texture;
    std::string material;
    bool operator==(const Row&) const = default;
  };

  void Clear() override { rows_.clear(); }
  void Append(const std::string& texture, const std::string& material) override {
    rows_.push_back({texture, material});
  }
  std::size_t Count() const override { return rows_.size(); }
  std::string Texture(std::size_t row) const override { return rows_[row].texture; }
  std::string Material(std::size_t row) const override { return rows_[row].material; }
  void SetMaterial(std::size_t row, const std::string& material) override {
    rows_[row].material = material;
  }
  const std::vector<Row>& rows() const { return rows_; }

 private:
  std::vector<Row> rows_;
};

}  // namespace tarvo

#endif  // TARVOSE_COMMON_ROW_LIST_H_
