/*
 * Stores the grid's text in columns that each grow on their own when written, independent of the
 * counts. Reads beyond the stored extent share one empty string, so reading never allocates cells.
 */
#include "platform/string_grid.h"

#include <cassert>

namespace petrilab {

namespace {
const std::string EmptyText;
}

StringGrid::StringGrid(int colCount, int rowCount, int fixedCols, int fixedRows)
    : colCount_(colCount), rowCount_(rowCount), fixedCols_(fixedCols), fixedRows_(fixedRows) {
  assert(colCount >= 0 && rowCount >= 0);
}

void StringGrid::SetColCount(int count) {
  assert(count >= 0);
  colCount_ = count;
}

void StringGrid::SetRowCount(int count) {
  assert(count >= 0);
  rowCount_ = count;
}

void StringGrid::ClearCells() {
  // Bounded by the storage, not the counts; strings are emptied in place and no column shrinks.
  for (std::size_t col = static_cast<std::size_t>(fixedCols_); col < cells_.size(); ++col)
    for (std::size_t row = static_cast<std::size_t>(fixedRows_); row < cells_[col].size(); ++row)
      cells_[col][row].clear();
}

const std::string& StringGrid::Cell(int col, int row) const {
  assert(col >= 0 && row >= 0);
  if (static_cast<std::size_t>(col) >= cells_.size()) return EmptyText;
  const auto& column = cells_[static_cast<std::size_t>(col)];
  if (static_cast<std::size_t>(row) >= column.size()) return EmptyText;
  // This refers into the store: a SetCell that grows the column invalidates it.
  return column[static_cast<std::size_t>(row)];
}

void StringGrid::SetCell(int col, int row, std::string text) {
  assert(col >= 0 && row >= 0);
  const auto c = static_cast<std::size_t>(col);
  const auto r = static_cast<std::size_t>(row);
  // Writing (3, 5) into an empty grid makes 4 columns, of which only column 3 gets rows, 6 of
  // them.
  if (c >= cells_.size()) cells_.resize(c + 1);
  if (r >= cells_[c].size()) cells_[c].resize(r + 1);
  cells_[c][r] = std::move(text);
}

int StringGrid::ColWidth(int col) const {
  assert(col >= 0);
  const auto c = static_cast<std::size_t>(col);
  // A negative width also falls back to the default, which is read at each call.
  return c < widths_.size() && widths_[c] > 0 ? widths_[c] : defaultColWidth_;
}

void StringGrid::SetColWidth(int col, int width) {
  assert(col >= 0);
  const auto c = static_cast<std::size_t>(col);
  if (c >= widths_.size()) widths_.resize(c + 1, 0);
  widths_[c] = width;
}

}  // namespace petrilab
