#pragma once
// Undo and redo of cell edits over a few string grids: each step is one
// typed cell, one paste or one clearing, in the grid where it happened.

#include <vector>

#include "platform/grid_text.h"
#include "platform/string_grid.h"

namespace petrilab {

class EditHistory {
public:
  struct Step {
    StringGrid* grid;
    std::vector<CellChange> changes;
  };

  // Records changes already written into grid as one step; a new step
  // drops whatever could have been redone. An empty list records nothing.
  void Record(StringGrid& grid, std::vector<CellChange> changes);

  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < steps_.size(); }
  // Writes the last step's texts back (or again) and returns the step, or
  // null when there is nothing to undo (redo).
  const Step* Undo();
  const Step* Redo();
  void Clear();

private:
  std::vector<Step> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) are in the grids
};

}  // namespace petrilab
