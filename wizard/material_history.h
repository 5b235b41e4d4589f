// The material changes of the texture list within a session, for undo and
// redo: each edit holds the rows it changed with their materials before
// and after, and the history knows whether the rows are as they were when
// last saved.
#ifndef TARVOSE_WIZARD_MATERIAL_HISTORY_H_
#define TARVOSE_WIZARD_MATERIAL_HISTORY_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {

struct MaterialChange {
  std::size_t row;
  std::string before;
  std::string after;

  bool operator==(const MaterialChange&) const = default;
};

// What one action changed: the material box or menu for the selected
// rows, or the library for the rows it had entries for.
using MaterialEdit = std::vector<MaterialChange>;

class MaterialHistory {
 public:
  // Forgets every edit; the rows as they are now count as saved.
  void Clear();
  // `edit` was made: it is the one to undo next, and what was undone can
  // no longer be redone. An edit that changed nothing is not kept.
  void Record(MaterialEdit edit);
  bool CanUndo() const { return !done_.empty(); }
  bool CanRedo() const { return !undone_.empty(); }
  // The edit to take back (to be given its `before` materials), or to make
  // again (its `after` ones); it moves to the other side. Null when there
  // is none.
  const MaterialEdit* Undo();
  const MaterialEdit* Redo();
  // The rows as they are now are the ones saved.
  void MarkSaved() { saved_ = done_.size(); }
  // The edits since the rows were saved have all been undone, or redone
  // back to it.
  bool AtSaved() const { return saved_ == done_.size(); }
  // The rows moved: `new_position` gives each row's new place by its old.
  void Renumber(const std::vector<std::size_t>& new_position);

 private:
  std::vector<MaterialEdit> done_;
  std::vector<MaterialEdit> undone_;
  // How many edits were done when the rows were saved; none when that
  // state cannot be reached again.
  std::optional<std::size_t> saved_ = 0;
};

}  // namespace tarvo

#endif  // TARVOSE_WIZARD_MATERIAL_HISTORY_H_
