// The table model over a StringGrid: what it shows, which cells a user may
// type into, and that typed text lands in the grid.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "desktop/qt/grid_view.h"

namespace petrilab::qt {
namespace {

// Each test puts a GridModel straight over a StringGrid, with no view between, and checks one
// against the other. The grid takes column then row, the model's index row then column, so the
// pair swaps wherever both are used. Text set through the model lands in the grid, while after
// direct changes to a live grid the tests call Refresh before reading the model.
struct EditCase {
  const char* name;
  bool editable;
  int col, row;
  bool accepted;
};

class GridModelEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(GridModelEdit, OnlyNormalCellsOfAnEditableGridTakeText) {
  const EditCase& c = GetParam();
  StringGrid grid(3, 3, 1, 1);
  grid.SetEditable(c.editable);
  // SetCell from code also fills fixed cells and read-only grids, so the refused cases still find
  // "old" afterwards.
  grid.SetCell(c.col, c.row, "old");
  GridModel model(grid);
  QSignalSpy edited(&model, &GridModel::CellEdited);

  const QModelIndex cell = model.index(c.row, c.col);
  EXPECT_EQ(bool(model.flags(cell) & Qt::ItemIsEditable), c.accepted);
  EXPECT_EQ(model.setData(cell, "new"), c.accepted);
  EXPECT_EQ(grid.Cell(c.col, c.row), c.accepted ? "new" : "old");
  // Stops here on a wrong count, since edited[0] below needs a recorded signal.
  ASSERT_EQ(edited.count(), c.accepted ? 1 : 0);
  if (c.accepted) {
    EXPECT_EQ(edited[0][0].toInt(), c.col);
    EXPECT_EQ(edited[0][1].toInt(), c.row);
  }
}

// One fixed column and row in a 3x3 grid leave 1..2 as normal both ways; (2,0) and (0,2) are each
// fixed by one coordinate alone.
INSTANTIATE_TEST_SUITE_P(
    Cells, GridModelEdit,
    ::testing::Values(EditCase{"NormalCell", true, 1, 1, true}, EditCase{"LastNormalCell", true, 2, 2, true},
                      EditCase{"FixedCorner", true, 0, 0, false}, EditCase{"FixedRow", true, 2, 0, false},
                      EditCase{"FixedColumn", true, 0, 2, false}, EditCase{"ReadOnlyGrid", false, 1, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridModel, ShowsCellsColumnFirstWithHeadingColours) {
  StringGrid grid(2, 3, 0, 1);
  grid.SetCell(1, 2, "c1r2");
  grid.SetCell(0, 0, "P1");
  GridModel model(grid);
  model.SetColours(Qt::green, Qt::gray);
  EXPECT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.index(2, 1).data().toString(), "c1r2");
  // Row 0 is the only fixed row, so it takes the second colour and row 1 the first.
  EXPECT_EQ(model.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::gray));
  EXPECT_EQ(model.index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));
}

TEST(GridModel, RefreshFollowsTheCountsAndShowsKeptCellsAgain) {
  StringGrid grid(3, 2, 0, 1);
  grid.SetCell(2, 1, "kept");
  GridModel model(grid);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

  grid.SetColCount(2);
  model.Refresh();
  EXPECT_EQ(model.columnCount(), 2);
  EXPECT_EQ(reset.count(), 1);

  grid.SetColCount(3);
  model.Refresh();
  EXPECT_EQ(model.index(1, 2).data().toString(), "kept");

  // Same shape: texts repaint, the view keeps its current cell.
  grid.SetCell(0, 1, "new");
  model.Refresh();
  // The two resets are the column changes 3 to 2 and 2 to 3; this Refresh adds only a dataChanged.
  EXPECT_EQ(reset.count(), 2);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(model.index(1, 0).data().toString(), "new");
}

}  // namespace
}  // namespace petrilab::qt
