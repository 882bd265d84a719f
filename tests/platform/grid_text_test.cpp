// Cell blocks as clipboard and CSV text, pasting and clearing, and undo of
// those edits.

#include "platform/grid_text.h"

#include <gtest/gtest.h>

#include "platform/edit_history.h"

namespace petrilab {
namespace {

// A 4 x 3 grid with a fixed row "" "P1" "P2" "P3" and a fixed column
// "T1" "T2", as the matrices of the parameter window.
StringGrid Matrix() {
  StringGrid grid(4, 3, 1, 1);
  for (int c = 1; c < 4; ++c) grid.SetCell(c, 0, "P" + std::to_string(c));
  for (int r = 1; r < 3; ++r) grid.SetCell(0, r, "T" + std::to_string(r));
  for (int c = 1; c < 4; ++c)
    for (int r = 1; r < 3; ++r) grid.SetCell(c, r, std::to_string(10 * c + r));
  return grid;
}

TEST(CellTexts, HeadingsOfTheSelectedColumnsAndRowsWithTheCorner) {
  const StringGrid grid = Matrix();
  EXPECT_EQ(CellTexts(grid, {2, 1, 3, 2}, true), (TextRows{{"", "P2", "P3"}, {"T1", "21", "31"}, {"T2", "22", "32"}}));
  EXPECT_EQ(CellTexts(grid, {2, 2, 2, 2}, false), (TextRows{{"22"}}));
  EXPECT_EQ(CellTexts(grid, NormalCells(grid), true).size(), 3u);

  // Only a fixed row (the tree table): no column of row headings.
  StringGrid tree(2, 3, 0, 1);
  tree.SetCell(0, 0, "№");
  tree.SetCell(1, 0, "№ Яруса");
  tree.SetCell(1, 2, "1");
  EXPECT_EQ(CellTexts(tree, NormalCells(tree), true), (TextRows{{"№", "№ Яруса"}, {"", ""}, {"", "1"}}));
  EXPECT_TRUE(CellTexts(tree, CellRange{}, true).empty());
}

TEST(TabText, QuotesOnlyWhatWouldBreakTheBlockAndReadsItBack) {
  const TextRows rows{{"0,5", "a\tb", ""}, {"say \"x\"", "two\nlines", "M0(1,W)"}};
  const std::string text = TabText(rows);
  EXPECT_EQ(text, "0,5\t\"a\tb\"\t\n\"say \"\"x\"\"\"\t\"two\nlines\"\tM0(1,W)\n");
  EXPECT_EQ(ParseTabText(text), rows);
}

TEST(ParseTabText, LineBreaksOfEverySystemAndTrailingCells) {
  struct Case {
    const char* text;
    TextRows rows;
  };
  for (const Case& c :
       {Case{"", {}}, Case{"7", {{"7"}}}, Case{"7\n", {{"7"}}}, Case{"1\t2\r\n3\t4\r\n", {{"1", "2"}, {"3", "4"}}},
        Case{"1\r2", {{"1"}, {"2"}}}, Case{"1\t\n", {{"1", ""}}}, Case{"\t", {{"", ""}}},
        Case{"1\n\n2", {{"1"}, {""}, {"2"}}}, Case{"a\"b", {{"a\"b"}}}})
    EXPECT_EQ(ParseTabText(c.text), c.rows) << c.text;
}

TEST(CsvText, CommaSeparatedWithDecimalCommasQuoted) {
  EXPECT_EQ(CsvText({{"№", "Частота"}, {"M0", "0,25"}, {"a\"b", ""}}), "№,Частота\r\nM0,\"0,25\"\r\n\"a\"\"b\",\r\n");
}

TEST(PasteChanges, StaysInTheNormalCellsAndLeavesEqualTextsOut) {
  const StringGrid grid = Matrix();
  // At P3/T2 only one cell of the 2 x 2 block fits; at the fixed column the
  // heading cells are skipped.
  auto changes = PasteChanges(grid, 3, 2, {{"a", "b"}, {"c", "d"}});
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].col, 3);
  EXPECT_EQ(changes[0].row, 2);
  EXPECT_EQ(changes[0].before, "32");
  EXPECT_EQ(changes[0].after, "a");

  changes = PasteChanges(grid, 0, 1, {{"x", "11", "y"}});
  ASSERT_EQ(changes.size(), 1u);  // "11" is already there
  EXPECT_EQ(changes[0].col, 2);
  EXPECT_EQ(changes[0].after, "y");

  // Cells beyond the counts are kept by the grid but not reachable by a paste.
  StringGrid shrunk = Matrix();
  shrunk.SetColCount(2);
  EXPECT_EQ(PasteChanges(shrunk, 1, 1, {{"5", "6"}}).size(), 1u);
}

TEST(ClearChanges, EmptiesOnlyNonEmptyNormalCells) {
  StringGrid grid = Matrix();
  grid.SetCell(2, 2, "");
  const auto changes = ClearChanges(grid, {0, 0, 2, 2});
  ASSERT_EQ(changes.size(), 3u);  // (1,1), (2,1), (1,2); (2,2) already empty
  ApplyChanges(grid, changes);
  EXPECT_EQ(grid.Cell(1, 1), "");
  EXPECT_EQ(grid.Cell(1, 2), "");
  EXPECT_EQ(grid.Cell(2, 1), "");
  EXPECT_EQ(grid.Cell(3, 1), "31");
  EXPECT_EQ(grid.Cell(0, 1), "T1");
  EXPECT_EQ(grid.Cell(1, 0), "P1");
}

TEST(EditHistory, UndoesAndRedoesStepsInOrderAcrossGrids) {
  StringGrid a = Matrix();
  StringGrid b = Matrix();
  EditHistory history;
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.Undo(), nullptr);

  auto first = PasteChanges(a, 1, 1, {{"x", "y"}});
  ApplyChanges(a, first);
  history.Record(a, first);
  auto second = ClearChanges(b, {1, 1, 1, 2});
  ApplyChanges(b, second);
  history.Record(b, second);
  history.Record(a, {});  // nothing changed: no step

  const EditHistory::Step* step = history.Undo();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->grid, &b);
  EXPECT_EQ(b.Cell(1, 1), "11");
  EXPECT_EQ(b.Cell(1, 2), "12");
  ASSERT_NE(history.Undo(), nullptr);
  EXPECT_EQ(a.Cell(1, 1), "11");
  EXPECT_EQ(a.Cell(2, 1), "21");
  EXPECT_FALSE(history.CanUndo());

  ASSERT_NE(history.Redo(), nullptr);
  EXPECT_EQ(a.Cell(2, 1), "y");
  // A new step after an undo drops the step that could have been redone.
  auto third = PasteChanges(a, 3, 1, {{"z"}});
  ApplyChanges(a, third);
  history.Record(a, third);
  EXPECT_FALSE(history.CanRedo());
  history.Undo();
  history.Undo();
  EXPECT_EQ(a.Cell(3, 1), "31");
  EXPECT_EQ(a.Cell(1, 1), "11");
  EXPECT_EQ(b.Cell(1, 1), "11");  // the dropped clearing stays undone
}

TEST(EditHistory, OneCellEditedTwiceComesBackThroughBothTexts) {
  StringGrid grid = Matrix();
  EditHistory history;
  for (const char* text : {"5", "6"}) {
    auto changes = PasteChanges(grid, 1, 1, {{text}});
    ApplyChanges(grid, changes);
    history.Record(grid, changes);
  }
  history.Undo();
  EXPECT_EQ(grid.Cell(1, 1), "5");
  history.Undo();
  EXPECT_EQ(grid.Cell(1, 1), "11");
  history.Redo();
  history.Redo();
  EXPECT_EQ(grid.Cell(1, 1), "6");
}

}  // namespace
}  // namespace petrilab
