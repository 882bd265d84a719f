/*
 * Drives the parameter form without a window and watches how its two count edits and four grids
 * reach the net of a Study. Building the form fills the grids with the sample of 11 places and 11
 * transitions and loads it. After that there are two separate steps: SpeedButton4Click checks the
 * counts, resizes the grids and sets the net's counts at once, while SpeedButton5Click reads the
 * cells and changes the net only if all it reads are good. The tests hold the net by reference to
 * see each step, and often a copy from before to compare with. Each builds its own Study and form,
 * so no edit carries over.
 */
#include "desktop/parameter/parameter_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "support/user_error.h"

namespace petrilab {
namespace {

using ::testing::HasSubstr;

// Made by a lambda called on the spot, so that it can be const. Marking counts places from 1 and
// the array from 0: tokens[2] is the 1 in P3. The size is MaxPlaces and not 11 because the test
// compares it whole with the net's marking.
const Marking SampleM0 = [] {
  Marking m(MaxPlaces);
  const int tokens[] = {0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 1};
  for (int p = 1; p <= 11; ++p) m[p] = tokens[p - 1];
  return m;
}();

// Compares counts, both matrices, the marking and the instant flags. The other rows of the table
// of values are not looked at, so a change in them alone would still count as the same net.
bool SameNet(const NetModel& a, const NetModel& b) {
  return a.PlaceCount == b.PlaceCount && a.TransitionCount == b.TransitionCount && a.DI() == b.DI() &&
         a.DQ() == b.DQ() && a.InitialMarking.tokens == b.InitialMarking.tokens && a.InstantFlags() == b.InstantFlags();
}

// Sizes as the grids count them, headings included. The marking grid has no caption column, so 11
// places and 11 transitions give 11, 12, 12, 12.
struct GridShape {
  int markingCols, tableCols, matrixCols, matrixRows;
};

// Also checks what holds at any size: DI and DQ are equally large, the marking has a heading and
// one row, the table a heading and seven rows. It uses EXPECT because googletest's ASSERT cannot
// stand in a function that returns a value.
GridShape ShapeOf(const ParameterForm& form) {
  EXPECT_EQ(form.StringGrid3.ColCount(), form.StringGrid4.ColCount());
  EXPECT_EQ(form.StringGrid3.RowCount(), form.StringGrid4.RowCount());
  EXPECT_EQ(form.StringGrid1.RowCount(), 2);
  EXPECT_EQ(form.StringGrid2.RowCount(), 8);
  return {form.StringGrid1.ColCount(), form.StringGrid2.ColCount(), form.StringGrid3.ColCount(),
          form.StringGrid3.RowCount()};
}

// What the window shows right after creation, before any click.
TEST(ParameterForm, CreationShowsAndLoadsTheSampleNet) {
  Study study(0);
  // A reference, taken before the form exists: the checks see what the form's construction does to
  // the Study's own net.
  const NetModel& net = study.Net();
  ParameterForm form(study);

  EXPECT_EQ(net.PlaceCount, 11);
  EXPECT_EQ(net.TransitionCount, 11);
  EXPECT_EQ(net.InitialMarking.tokens, SampleM0.tokens);
  for (int t = 1; t <= 11; ++t)
    EXPECT_EQ(net.InstantFlag(t), (t == 1 || t == 2 || t == 5 || t == 6 || t == 10) ? 1 : 0) << t;
  // In and Out take the transition first and the place second, the reverse of a matrix grid's
  // Cell(column, row). In(10, 11) is column 11, row 10 of StringGrid3.
  EXPECT_EQ(net.In(1, 1), 2);
  EXPECT_EQ(net.Out(1, 2), 2);
  EXPECT_EQ(net.In(10, 11), 1);
  EXPECT_EQ(net.Out(11, 6), 1);
  EXPECT_FALSE(form.SelectedCell.has_value());

  const GridShape shape = ShapeOf(form);
  EXPECT_EQ(shape.markingCols, 11);
  EXPECT_EQ(shape.tableCols, 12);
  EXPECT_EQ(shape.matrixCols, 12);
  EXPECT_EQ(shape.matrixRows, 12);
  EXPECT_EQ(form.StringGrid1.Cell(0, 0), "P1");
  EXPECT_EQ(form.StringGrid1.Cell(10, 0), "P11");
  EXPECT_EQ(form.StringGrid2.Cell(11, 0), "T11");
  EXPECT_EQ(form.StringGrid3.Cell(11, 0), "P11");
  EXPECT_EQ(form.StringGrid4.Cell(0, 11), "T11");
  const std::vector<std::string> captions = {"Мгновенный", "Конфликты", "Интервал", "Коллизии",
                                             "Интервал",   "Лямда",     "g"};
  // "Интервал" stands twice, so a caption alone does not tell which row is meant; the order
  // matters.
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(form.StringGrid2.Cell(0, row), captions[row - 1]);
  EXPECT_EQ(form.StringGrid2.ColWidth(0), 100);
  EXPECT_EQ(form.StringGrid2.ColWidth(1), 40);
  // Blank cells of the sample table stay empty; a few written ones.
  EXPECT_EQ(form.StringGrid2.Cell(8, 2), "");
  EXPECT_EQ(form.StringGrid2.Cell(3, 7), "0,3333");
  EXPECT_EQ(form.StringGrid2.Cell(8, 6), "20000");

  EXPECT_EQ(form.LabeledEdit1.LabelCaption, "Количество строк");
  EXPECT_EQ(form.LabeledEdit2.LabelCaption, "Количество столбцов");
  EXPECT_FALSE(form.SpeedButton3.Visible);
}

TEST(ParameterForm, TwelvePlacesAddAnEmptyP12ThatBlocksTheLoadUntilFilled) {
  Study study(0);
  const NetModel& net = study.Net();
  ParameterForm form(study);
  // A copy, unlike the reference above, so it keeps the values from before the clicks.
  const NetModel before = net;

  form.LabeledEdit1.Text = "12";
  form.SpeedButton4Click();
  EXPECT_EQ(net.PlaceCount, 12);  // the counts take effect at once
  const GridShape shape = ShapeOf(form);
  EXPECT_EQ(shape.markingCols, 12);
  EXPECT_EQ(shape.matrixCols, 13);
  EXPECT_EQ(shape.matrixRows, 12);
  EXPECT_EQ(form.StringGrid1.Cell(11, 0), "P12");
  EXPECT_EQ(form.StringGrid3.Cell(12, 0), "P12");
  EXPECT_EQ(form.StringGrid4.Cell(12, 0), "P12");
  EXPECT_EQ(form.StringGrid1.Cell(11, 1), "");
  for (int t = 1; t <= 11; ++t) EXPECT_EQ(form.StringGrid3.Cell(12, t), "") << t;
  EXPECT_EQ(form.StringGrid1.Cell(2, 1), "1");  // no other cell is touched

  // P12 is empty in the marking, DI and DQ. The marking is read before the matrices, so its cell
  // is the one reported.
  EXPECT_USER_ERROR(form.SpeedButton5Click(), "Начальная маркировка, P12: '' is not a valid integer value");
  ASSERT_TRUE(form.SelectedCell.has_value());
  EXPECT_EQ(form.SelectedCell->grid, NetGridId::Marking);
  // Column 11 here but 12 for the same place in DI below: only the matrix grids have a heading
  // column in front of P1.
  EXPECT_EQ(form.SelectedCell->col, 11);
  EXPECT_EQ(form.SelectedCell->row, 1);
  EXPECT_EQ(net.DI(), before.DI());
  EXPECT_EQ(net.InitialMarking.tokens, before.InitialMarking.tokens);

  // Filling the marking cell moves the failure on to the first empty DI cell.
  form.StringGrid1.SetCell(11, 1, "3");
  EXPECT_THROW(form.SpeedButton5Click(), UserError);
  EXPECT_EQ(form.SelectedCell->grid, NetGridId::DI);
  EXPECT_EQ(form.SelectedCell->col, 12);
  EXPECT_EQ(form.SelectedCell->row, 1);
  // The 3 just typed was valid and already read, yet the net still has 0, because the DI cell
  // after it failed.
  EXPECT_EQ(net.InitialMarking[12], 0);

  for (int t = 1; t <= 11; ++t) {
    // A single 1, at T4, shows below that the new column reaches the net in the right row: In(4,
    // 12).
    form.StringGrid3.SetCell(12, t, t == 4 ? "1" : "0");
    form.StringGrid4.SetCell(12, t, "0");
  }
  form.SpeedButton5Click();
  // A load that succeeds also clears the cell selected by the failure before it.
  EXPECT_FALSE(form.SelectedCell.has_value());
  EXPECT_EQ(net.InitialMarking[12], 3);
  EXPECT_EQ(net.In(4, 12), 1);
  EXPECT_EQ(net.In(1, 1), 2);
}

TEST(ParameterForm, FivePlacesShrinkTheGridsAndKeepTheHiddenCells) {
  Study study(0);
  const NetModel& net = study.Net();
  ParameterForm form(study);
  const NetModel before = net;

  form.LabeledEdit1.Text = "5";
  form.SpeedButton4Click();
  EXPECT_EQ(net.PlaceCount, 5);
  EXPECT_EQ(net.DI(), before.DI());  // the matrices wait for "Закрепить Параметры"
  GridShape shape = ShapeOf(form);
  EXPECT_EQ(shape.markingCols, 5);
  EXPECT_EQ(shape.tableCols, 12);
  EXPECT_EQ(shape.matrixCols, 6);
  EXPECT_EQ(shape.matrixRows, 12);

  // Edits inside P1..P5 reach the net on "Закрепить"; the cells beyond the
  // counts are not read.
  form.StringGrid1.SetCell(0, 1, "4");
  // T7, P7 lies beyond the five places. Were it read, the "x" would stop the load on the next
  // line.
  form.StringGrid3.SetCell(7, 7, "x");
  form.SpeedButton5Click();
  EXPECT_EQ(net.InitialMarking[1], 4);

  // Growing back shows the hidden cells again as they were.
  form.LabeledEdit1.Text = "11";
  // Only the counts are applied here and no cell is read, so the "x" that comes back into view
  // raises no error yet.
  form.SpeedButton4Click();
  shape = ShapeOf(form);
  EXPECT_EQ(shape.markingCols, 11);
  EXPECT_EQ(form.StringGrid1.Cell(10, 1), "1");
  EXPECT_EQ(form.StringGrid3.Cell(7, 7), "x");
}

// Both counts are checked before anything changes.
TEST(ParameterForm, BadCountsChangeNothing) {
  struct Case {
    const char* places;
    const char* transitions;
    const char* message;
  };
  // Declared outside the table because the cases keep only pointers into its text; it has to
  // outlive them and stay unchanged.
  const std::string range = "Количество мест и переходов должно быть от 1 до 20";
  const Case cases[] = {
      {"0", "11", range.c_str()},
      {"21", "11", range.c_str()},
      {"11", "0", range.c_str()},
      {"11", "21", range.c_str()},
      {"-3", "11", range.c_str()},
      {"abc", "11", "«Количество строк»: 'abc' is not a valid integer value"},
      {"12", "1,5", "«Количество столбцов»: '1,5' is not a valid integer value"},
      {"", "11", "«Количество строк»: '' is not a valid integer value"},
      {"12", " 5", "«Количество столбцов»: ' 5' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.places) + " / " + c.transitions);
    Study study(0);
    const NetModel& net = study.Net();
    ParameterForm form(study);
    const NetModel before = net;
    form.LabeledEdit1.Text = c.places;
    form.LabeledEdit2.Text = c.transitions;
    // The places are read first, then the transitions, and the range is checked on the numbers.
    // With "12" and "1,5" the first count is good by itself and still must not be applied.
    EXPECT_USER_ERROR(form.SpeedButton4Click(), c.message);
    EXPECT_TRUE(SameNet(net, before));
    const GridShape shape = ShapeOf(form);
    EXPECT_EQ(shape.markingCols, 11);
    EXPECT_EQ(shape.tableCols, 12);
    EXPECT_EQ(shape.matrixCols, 12);
    EXPECT_EQ(shape.matrixRows, 12);
    // Three cases ask for 12 places or more beside a bad count. A "P12" heading here would mean
    // the places were applied all the same.
    EXPECT_EQ(form.StringGrid1.Cell(11, 0), "");
  }
}

TEST(ParameterForm, TheBoundsOneAndTwentyAreAccepted) {
  Study study(0);
  const NetModel& net = study.Net();
  ParameterForm form(study);
  // Opposite ends on purpose, so that mixed-up counts would show: the matrices get 21 columns and
  // 2 rows, the table of values 2 columns.
  form.LabeledEdit1.Text = "20";
  form.LabeledEdit2.Text = "1";
  form.SpeedButton4Click();
  EXPECT_EQ(net.PlaceCount, 20);
  EXPECT_EQ(net.TransitionCount, 1);
  EXPECT_EQ(form.StringGrid3.ColCount(), 21);
  EXPECT_EQ(form.StringGrid3.RowCount(), 2);
  EXPECT_EQ(form.StringGrid2.ColCount(), 2);
  EXPECT_EQ(form.StringGrid4.Cell(20, 0), "P20");
}

// A bad cell anywhere stops the load before the net changes, and names the
// cell for the window to select.
TEST(ParameterForm, BadCellKeepsThePreviousNetWholeAndIsSelected) {
  // The column and row are the grid's own, headings included, while the message counts from P1 and
  // T1. Column 3 of the marking is therefore P4, but column 4, row 2 of DI is T2, P4.
  struct Case {
    NetGridId grid;
    int col, row;
    const char* text;
    const char* where;  // how the message names the cell
  };
  const Case cases[] = {
      {NetGridId::Marking, 3, 1, "x", "Начальная маркировка, P4"},
      {NetGridId::Table, 5, 1, "", "Таблица дополнительных значений, T5, «Мгновенный»"},
      {NetGridId::DI, 4, 2, "1,5", "Матрица DI, T2, P4"},
      {NetGridId::DQ, 11, 11, "", "Матрица DQ, T11, P11"},
      {NetGridId::DQ, 1, 1, "99999999999", "Матрица DQ, T1, P1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("cell text '") + c.text + "'");
    Study study(0);
    const NetModel& net = study.Net();
    ParameterForm form(study);
    const NetModel before = net;
    // A valid change in a grid read before the bad cell must not leak in.
    form.StringGrid1.SetCell(0, 1, "7");
    form.StringGrid3.SetCell(1, 1, "5");
    // Indexed by the value of NetGridId, so this order must follow the enum's: marking, table, DI,
    // DQ.
    StringGrid* grids[] = {&form.StringGrid1, &form.StringGrid2, &form.StringGrid3, &form.StringGrid4};
    grids[static_cast<int>(c.grid)]->SetCell(c.col, c.row, c.text);
    // The message quotes the cell's text as typed. 99999999999 consists of digits only but is too
    // large for a 32-bit integer, and it is refused with the same words as "x".
    EXPECT_USER_ERROR(form.SpeedButton5Click(),
                      std::string(c.where) + ": '" + c.text + "' is not a valid integer value");
    EXPECT_TRUE(SameNet(net, before));
    ASSERT_TRUE(form.SelectedCell.has_value());
    EXPECT_EQ(form.SelectedCell->grid, c.grid);
    EXPECT_EQ(form.SelectedCell->col, c.col);
    EXPECT_EQ(form.SelectedCell->row, c.row);
  }
}

}  // namespace
}  // namespace petrilab
