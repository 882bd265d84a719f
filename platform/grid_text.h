#pragma once
// Cell blocks of a StringGrid as text for other programs: tab-separated for
// the clipboard (as spreadsheets copy and paste), RFC 4180 CSV for files,
// and the changes that pasting or clearing makes. No toolkit.

#include <string>
#include <string_view>
#include <vector>

#include "platform/string_grid.h"

namespace petrilab {

// A rectangle of cells, bounds inclusive, column first as in the grid.
struct CellRange {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;

  bool Empty() const { return right < left || bottom < top; }
};

using TextRows = std::vector<std::vector<std::string>>;

// Every normal (non-fixed) cell within the grid's counts.
CellRange NormalCells(const StringGrid& grid);

// The texts of range, row by row. With headings, the grid's fixed row is put
// above (the texts of the range's columns) and its fixed column to the left
// (the texts of the range's rows), with the corner where both meet.
TextRows CellTexts(const StringGrid& grid, const CellRange& range, bool withHeadings);

// Tab between cells, a line break after every row. A cell holding a tab,
// a line break or a quote is quoted, its quotes doubled.
std::string TabText(const TextRows& rows);
// Reads what TabText or a spreadsheet writes: "\n", "\r\n" or "\r" between
// rows, quoted cells, no empty row for a final line break.
TextRows ParseTabText(std::string_view text);
// Comma between cells, quoted where a cell holds a comma (every decimal
// comma), a quote or a line break.
std::string CsvText(const TextRows& rows);

// One cell's text before and after an edit.
struct CellChange {
  int col;
  int row;
  std::string before;
  std::string after;
};

// What pasting rows with their top-left cell at (col, row) changes: only
// normal cells within the grid's counts, as typing could reach them; rows
// and cells that fall outside are dropped, unchanged cells left out.
std::vector<CellChange> PasteChanges(const StringGrid& grid, int col, int row, const TextRows& rows);
// What emptying the normal cells of range changes.
std::vector<CellChange> ClearChanges(const StringGrid& grid, const CellRange& range);

// Writes the after (or, undoing, the before) texts, in order (reverse order
// when undoing).
void ApplyChanges(StringGrid& grid, const std::vector<CellChange>& changes);
void RevertChanges(StringGrid& grid, const std::vector<CellChange>& changes);

}  // namespace petrilab
