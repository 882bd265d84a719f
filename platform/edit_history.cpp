/*
 * Keeps the steps in one list with a count of those applied; undo and redo move the count and
 * rewrite the step's own grid.
 */
#include "platform/edit_history.h"

namespace petrilab {

void EditHistory::Record(StringGrid& grid, std::vector<CellChange> changes) {
  if (changes.empty()) return;
  // Cuts off the undone steps first, so done_ again equals the list's size after the push.
  steps_.resize(done_);
  steps_.push_back({&grid, std::move(changes)});
  done_ = steps_.size();
}

const EditHistory::Step* EditHistory::Undo() {
  if (!CanUndo()) return nullptr;
  // The returned pointer refers into steps_, so it must not be kept past the next Record or Clear.
  const Step& step = steps_[--done_];
  RevertChanges(*step.grid, step.changes);
  return &step;
}

const EditHistory::Step* EditHistory::Redo() {
  if (!CanRedo()) return nullptr;
  const Step& step = steps_[done_++];
  ApplyChanges(*step.grid, step.changes);
  return &step;
}

void EditHistory::Clear() {
  steps_.clear();
  done_ = 0;
}

}  // namespace petrilab
