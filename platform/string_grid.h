#pragma once
// The toolkit-free string grid: the cells that the windows show and that the
// study's steps hand to each other as text. Cells are addressed column
// first. The column and row counts only bound what is shown: cells beyond
// them are kept and read back, as the toolkit's grid does, so shrinking and
// growing a grid never loses text.

#include <string>
#include <vector>

namespace petrilab {

class StringGrid {
public:
  StringGrid(int colCount, int rowCount, int fixedCols = 0, int fixedRows = 0);

  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  void SetColCount(int count);
  void SetRowCount(int count);
  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }

  // Any non-negative address works, inside the counts or not; a cell never
  // written reads as empty.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, std::string text);
  // Empties every cell outside the fixed rows and columns, hidden ones too:
  // for content that replaces the grid's whole.
  void ClearCells();

  // Column widths in pixels; a column without its own width has the default.
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int width) { defaultColWidth_ = width; }
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);

  // Whether the user may type into the normal (non-fixed) cells.
  bool Editable() const { return editable_; }
  void SetEditable(bool editable) { editable_ = editable; }

private:
  int colCount_;
  int rowCount_;
  int fixedCols_;
  int fixedRows_;
  int defaultColWidth_ = 64;
  bool editable_ = false;
  std::vector<std::vector<std::string>> cells_;  // [col][row], grows on write
  std::vector<int> widths_;                      // 0 = default
};

}  // namespace petrilab
