#include "wizard/material_history.h"

#include <utility>

namespace tarvo {

void MaterialHistory::Clear() {
  done_.clear();
  undone_.clear();
  saved_ = 0;
}

void MaterialHistory::Record(MaterialEdit edit) {
  if (edit.empty()) return;
  // A saved state among the undone edits is gone with them.
  if (saved_ && *saved_ > done_.size()) saved_.reset();
  undone_.clear();
  done_.push_back(std::move(edit));
}

const MaterialEdit* MaterialHistory::Undo() {
  if (done_.empty()) return nullptr;
  undone_.push_back(std::move(done_.back()));
  done_.pop_back();
  return &undone_.back();
}

const MaterialEdit* MaterialHistory::Redo() {
  if (undone_.empty()) return nullptr;
  done_.push_back(std::move(undone_.back()));
  undone_.pop_back();
  return &done_.back();
}

void MaterialHistory::Renumber(const std::vector<std::size_t>& new_position) {
  for (std::vector<MaterialEdit>* side : {&done_, &undone_}) {
    for (MaterialEdit& edit : *side) {
      for (MaterialChange& change : edit) {
        if (change.row < new_position.size()) change.row = new_position[change.row];
      }
    }
  }
}

}  // namespace tarvo
