/*
 * Turns blocks of grid cells into delimited text and back, and works out edits as lists of
 * changes. Copying goes from a range through CellTexts to TabText or CsvText; pasting goes from
 * ParseTabText to PasteChanges. PasteChanges and ClearChanges only read the grid; writing is left
 * to ApplyChanges and RevertChanges, so one list serves for doing, undoing and redoing.
 */
#include "platform/grid_text.h"

#include <algorithm>
#include <cassert>

namespace petrilab {

namespace {

// A cell is quoted only if it holds a character of special, which must include the quote itself.
// With that, a"b becomes "a""b".
std::string Quoted(const std::string& cell, std::string_view special) {
  if (cell.find_first_of(special) == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char ch : cell) {
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  return quoted + '"';
}

// The line break also follows the last row, which lets a final row of one empty cell survive
// ParseTabText.
std::string Joined(const TextRows& rows, char separator, std::string_view special, const char* lineBreak) {
  std::string text;
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c) text += separator;
      text += Quoted(row[c], special);
    }
    text += lineBreak;
  }
  return text;
}

bool IsNormal(const StringGrid& grid, int col, int row) {
  return col >= grid.FixedCols() && row >= grid.FixedRows() && col < grid.ColCount() && row < grid.RowCount();
}

}  // namespace

// When all columns or rows are fixed, the last index falls one short of the first and the range is
// Empty.
CellRange NormalCells(const StringGrid& grid) {
  return {grid.FixedCols(), grid.FixedRows(), grid.ColCount() - 1, grid.RowCount() - 1};
}

TextRows CellTexts(const StringGrid& grid, const CellRange& range, bool withHeadings) {
  TextRows rows;
  if (range.Empty()) return rows;
  const bool headingRow = withHeadings && grid.FixedRows() > 0;
  const bool headingCol = withHeadings && grid.FixedCols() > 0;
  // The heading of a column or row is the last fixed cell before it.
  const int headingRowIndex = grid.FixedRows() - 1;
  const int headingColIndex = grid.FixedCols() - 1;
  auto rowOf = [&](int r) {
    std::vector<std::string> row;
    if (headingCol) row.push_back(grid.Cell(headingColIndex, r));
    for (int c = range.left; c <= range.right; ++c) row.push_back(grid.Cell(c, r));
    return row;
  };
  // rowOf also adds the heading column's cell to this row, which fills the corner.
  if (headingRow) rows.push_back(rowOf(headingRowIndex));
  for (int r = range.top; r <= range.bottom; ++r) rows.push_back(rowOf(r));
  return rows;
}

std::string TabText(const TextRows& rows) { return Joined(rows, '\t', "\t\r\n\"", "\n"); }

std::string CsvText(const TextRows& rows) { return Joined(rows, ',', ",\r\n\"", "\r\n"); }

TextRows ParseTabText(std::string_view text) {
  TextRows rows;
  std::vector<std::string> row;
  std::string cell;
  bool cellStarted = false;  // something of the current row was read
  std::size_t i = 0;
  auto endCell = [&] {
    row.push_back(std::move(cell));
    // A moved-from string has no guaranteed content, so it is cleared before the next cell.
    cell.clear();
  };
  auto endRow = [&] {
    endCell();
    rows.push_back(std::move(row));
    row.clear();
    cellStarted = false;
  };
  while (i < text.size()) {
    const char ch = text[i];
    // A quote opens a quoted cell only at its start; in 5" it is an ordinary character. If the
    // closing quote is missing, the rest of the text belongs to the cell.
    if (ch == '"' && cell.empty()) {
      // A quoted cell: up to the quote that is not doubled.
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            cell += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        cell += text[i++];
      }
      // Needed for a quoted empty cell at the very end of the text, which leaves both cell and row
      // empty but still counts as a row.
      cellStarted = true;
      continue;
    }
    if (ch == '\t') {
      endCell();
      cellStarted = true;
    } else if (ch == '\r' || ch == '\n') {
      endRow();
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cell += ch;
      cellStarted = true;
    }
    ++i;
  }
  // Ends a last row that has no line break. "a\n" has nothing left over and stays one row; "a\t"
  // gives two cells, the second empty.
  if (cellStarted || !row.empty()) endRow();
  return rows;
}

std::vector<CellChange> PasteChanges(const StringGrid& grid, int col, int row, const TextRows& rows) {
  std::vector<CellChange> changes;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const int targetCol = col + static_cast<int>(c);
      const int targetRow = row + static_cast<int>(r);
      // Cells are skipped one at a time, so a block that hangs over the edge is clipped and the
      // part inside is still pasted.
      if (!IsNormal(grid, targetCol, targetRow)) continue;
      const std::string& before = grid.Cell(targetCol, targetRow);
      if (before != rows[r][c]) changes.push_back({targetCol, targetRow, before, rows[r][c]});
    }
  }
  return changes;
}

std::vector<CellChange> ClearChanges(const StringGrid& grid, const CellRange& range) {
  std::vector<CellChange> changes;
  for (int r = range.top; r <= range.bottom; ++r)
    for (int c = range.left; c <= range.right; ++c)
      if (IsNormal(grid, c, r) && !grid.Cell(c, r).empty()) changes.push_back({c, r, grid.Cell(c, r), ""});
  return changes;
}

void ApplyChanges(StringGrid& grid, const std::vector<CellChange>& changes) {
  for (const CellChange& change : changes) grid.SetCell(change.col, change.row, change.after);
}

void RevertChanges(StringGrid& grid, const std::vector<CellChange>& changes) {
  // Going backwards matters if a cell occurs twice: after A to B and B to C, the last text written
  // back is A.
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) grid.SetCell(it->col, it->row, it->before);
}

}  // namespace petrilab
