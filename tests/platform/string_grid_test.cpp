/*
 * Pins down that cell texts and column widths stay addressable outside the grid's current counts.
 */
#include "platform/string_grid.h"

#include <gtest/gtest.h>

namespace petrilab {
namespace {

TEST(StringGrid, CellsBeyondTheCountsAreKeptAndReadBack) {
  StringGrid grid(3, 2, 1, 1);
  grid.SetCell(2, 1, "x");
  grid.SetColCount(1);
  EXPECT_EQ(grid.ColCount(), 1);
  EXPECT_EQ(grid.Cell(2, 1), "x");
  grid.SetCell(40, 60, "far");
  EXPECT_EQ(grid.Cell(40, 60), "far");
  // Storing a far cell must leave its unset neighbour reading as empty text.
  EXPECT_EQ(grid.Cell(39, 60), "");
  grid.SetColCount(5);
  EXPECT_EQ(grid.Cell(2, 1), "x");
}

TEST(StringGrid, ColumnWidthsFallBackToTheDefault) {
  StringGrid grid(4, 4);
  grid.SetDefaultColWidth(25);
  grid.SetColWidth(2, 100);
  EXPECT_EQ(grid.ColWidth(0), 25);
  EXPECT_EQ(grid.ColWidth(2), 100);
  // Column 9 lies past the four columns, yet gets the default.
  EXPECT_EQ(grid.ColWidth(9), 25);
}

}  // namespace
}  // namespace petrilab
