/*
 * Drives the simulation form without any widgets: the tests call its click and check handlers
 * directly and read the grids, edits and flags left behind. SimWindow loads the sample net into a
 * study and puts a form over it. The usual path is the tree, PrepareTables for the headings,
 * SpeedButton1Click for counts and statistics, Button1Click for steps per marking and
 * CheckRadioButton2 for probabilities. Later stages read cells that earlier ones wrote, so some
 * tests fill cells by hand to get exact inputs. Row and SameCells compare grids as text, in which
 * numbers carry a decimal comma.
 */
#include "desktop/simulation/simulation_form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/net_sheet.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "support/nets.h"
#include "support/study_internals.h"
#include "support/user_error.h"

namespace petrilab {
namespace {

using ::testing::HasSubstr;

// The simulation window over the sample net, with the parameter window's
// table of additional values as the sample fills it.
struct SimWindow {
  // Stops once the net is loaded: no tree is built and no table prepared, so a test decides the
  // order of those steps itself. The state 0.5 is where the classic generator starts, which is why
  // two default windows taken through the same steps give equal runs.
  explicit SimWindow(double state = 0.5) : study(state) {
    study.SetNetSize(sheet.places, sheet.transitions);
    study.LoadNet(grids.View());
    form.ConnectGraphWindow(graph);
  }
  void BuildTree() { study.BuildTree(); }
  // Tree, "Моделирование", "Запуск моделирования".
  void RunStudy() {
    // Uses the inputs the form starts with, step 0,003 and time 1000, unless a test changed them
    // first. The sample tree numbers its markings M0 to M15, hence the 17 columns and rows
    // compared below: sixteen markings and one heading.
    BuildTree();
    form.PrepareTables();
    form.SpeedButton1Click();
  }

  // The order of these members matters, since C++ initializes them as declared: grids reads sheet,
  // table refers into grids, net, reachable and run refer into study, and form takes both study
  // and table. Moving one above what it depends on would bind it to an object not yet constructed.
  Study study;
  const NetSheet sheet = SampleNetSheet();
  SheetGrids grids{sheet};
  StringGrid& table = grids.table;
  // References into the study's own data, not copies, so a test can swap the net or plant a list
  // of markings and the form sees the change at its next call.
  NetModel& net = StudyInternals::Net(study);
  ReachableSet& reachable = StudyInternals::Reachable(study);
  const Simulation& run = study.Runner();
  SimulationForm form{study, table};
  Window graph;
};

// Both column bounds are inclusive, so 0 to 1 yields two cells. Grid cells are addressed column
// first, then row, the reverse of this function's own parameters.
std::vector<std::string> Row(const StringGrid& grid, int row, int firstCol, int lastCol) {
  std::vector<std::string> cells;
  for (int col = firstCol; col <= lastCol; ++col) cells.push_back(grid.Cell(col, row));
  return cells;
}

// Looks only at the top left block of the given size and ignores the grids' own dimensions;
// callers pass the part that holds headings and data, such as 6 by 17 of a statistics table that
// has 30 rows.
bool SameCells(const StringGrid& a, const StringGrid& b, int cols, int rows) {
  for (int col = 0; col < cols; ++col)
    for (int row = 0; row < rows; ++row)
      if (a.Cell(col, row) != b.Cell(col, row)) return false;
  return true;
}

TEST(SimulationForm, StartsWithTheWindowsControls) {
  SimWindow w;
  const SimulationForm& f = w.form;
  EXPECT_FALSE(f.Form.Visible);
  EXPECT_EQ(f.LabeledEdit2.Text, "0,003");
  EXPECT_EQ(f.LabeledEdit2.LabelCaption, "Шаг моделирования");
  EXPECT_EQ(f.LabeledEdit1.Text, "0");
  EXPECT_TRUE(f.LabeledEdit1.ReadOnly);
  EXPECT_EQ(f.SpinEdit1.Text, "1000");
  EXPECT_EQ(f.Edit1.Text, "0");
  EXPECT_FALSE(f.Edit1.Visible);
  EXPECT_TRUE(f.RadioButton1.Checked);
  EXPECT_FALSE(f.RadioButton2.Checked);
  EXPECT_FALSE(f.RadioButton2.Visible);
  EXPECT_FALSE(f.Button1.Visible);
  EXPECT_FALSE(f.Button2.Visible);
  // These are the sizes before PrepareTables has run. It fits StringGrid1 to the markings, so
  // without a tree the 11 columns become 2, while the 30 rows of StringGrid2 are a minimum that it
  // keeps.
  EXPECT_EQ(f.StringGrid1.ColCount(), 11);
  EXPECT_EQ(f.StringGrid1.ColWidth(0), 28);
  EXPECT_EQ(f.StringGrid1.ColWidth(1), 65);
  EXPECT_EQ(f.StringGrid2.ColCount(), 6);
  EXPECT_EQ(f.StringGrid2.RowCount(), 30);
  EXPECT_EQ(f.StringGrid4.ColCount(), 30);
  EXPECT_EQ(f.StringGrid4.RowCount(), 2);
  EXPECT_EQ(f.StringGrid4.ColWidth(0), 55);
  EXPECT_EQ(f.StringGrid4.ColWidth(21), 47);
  EXPECT_EQ(f.StringGrid4.ColWidth(29), 64);
  EXPECT_FALSE(f.StringGrid1.Editable());
  EXPECT_FALSE(f.StringGrid2.Editable());
  EXPECT_FALSE(f.StringGrid4.Editable());
  EXPECT_EQ(f.GeneratorChoice.LabelCaption, "Генератор:");
  EXPECT_EQ(f.GeneratorChoice.Items, (std::vector<std::string>{"классический", "PCG64"}));
  EXPECT_EQ(f.GeneratorChoice.ItemIndex, 0);
}

TEST(SimulationForm, BeforeAnyTreeTheTablesHoldOneMarkingOfZeros) {
  SimWindow w;
  // With no tree the last marking index still counts as 0, so there is one marking, M0, and the
  // count table gets 0 + 2 = 2 columns and rows. Its inner cell stays empty because only a run
  // writes counts.
  w.form.PrepareTables();
  const StringGrid& t = w.form.StringGrid1;
  const StringGrid& s = w.form.StringGrid2;
  EXPECT_EQ(t.ColCount(), 2);
  EXPECT_EQ(t.RowCount(), 2);
  EXPECT_EQ(t.Cell(1, 0), "M0");
  EXPECT_EQ(t.Cell(0, 1), "M0");
  EXPECT_EQ(t.Cell(1, 1), "");
  EXPECT_EQ(Row(s, 0, 0, 5), (std::vector<std::string>{"№", "Маркировка", "Частота", "Суммарное время пребывания",
                                                       "Суммарное время возвращения", "Вероятность пребывания"}));
  EXPECT_EQ(Row(s, 1, 0, 1), (std::vector<std::string>{"M0", "0,0,0,0,0,0,0,0,0,0,0"}));
  const int widths[] = {35, 200, 50, 150, 150, 150};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(s.ColWidth(c), widths[c]);
  EXPECT_EQ(s.RowCount(), 30);
}

// A row and a column for every marking, however many the tree numbered; a
// shorter list after a longer one leaves no marking of the longer on show.
TEST(SimulationForm, TablesGetARowAndColumnForEveryMarking) {
  SimWindow w;
  struct Case {
    int last;
    int statisticsRows;
  };
  // The count table needs last + 2 rows, one for the heading and one for each marking from 0 to
  // last. The statistics table needs as many but never goes below 30: 50 gives 52, while 6 would
  // give 8 and stays at 30. The cases alternate long and short on one form, so leftovers of a
  // longer list would show up in the next case.
  for (const Case c : {Case{50, 52}, Case{6, 30}, Case{40, 42}, Case{15, 30}}) {
    SCOPED_TRACE(c.last);
    w.reachable.LastMarkingIndex = c.last;
    w.reachable.ReachableMarkings.resize(static_cast<std::size_t>(c.last) + 1);
    for (int k = 0; k <= c.last; ++k)
      w.reachable.ReachableMarkings[static_cast<std::size_t>(k)] = testing::MakeMarking({k});
    // Both cells lie inside the tables even for the shortest list, which has 8 columns, so finding
    // them empty afterwards proves that they were cleared and not merely cut off by a smaller
    // size.
    w.form.StringGrid1.SetCell(3, 3, "old");
    w.form.StringGrid2.SetCell(4, 2, "old");
    w.form.PrepareTables();
    const StringGrid& t = w.form.StringGrid1;
    const StringGrid& s = w.form.StringGrid2;
    EXPECT_EQ(t.ColCount(), c.last + 2);
    EXPECT_EQ(t.RowCount(), c.last + 2);
    const std::string lastHeading = "M" + IntToStr(c.last);
    EXPECT_EQ(t.Cell(c.last + 1, 0), lastHeading);
    EXPECT_EQ(t.Cell(0, c.last + 1), lastHeading);
    EXPECT_EQ(t.Cell(3, 3), "");
    EXPECT_EQ(s.RowCount(), c.statisticsRows);
    EXPECT_EQ(s.Cell(0, c.last + 1), lastHeading);
    EXPECT_EQ(s.Cell(1, c.last + 1), IntToStr(c.last) + ",0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(s.Cell(4, 2), "");
    // The first row past the last marking. After the case of 50, the case of 6 looks at row 8
    // here, which held M7 until the tables were prepared again.
    EXPECT_EQ(s.Cell(0, c.last + 2), "");
    EXPECT_EQ(s.Cell(1, c.last + 2), "");
  }
}

TEST(SimulationForm, TheSampleTreeGivesSixteenMarkingsWithTheirTexts) {
  SimWindow w;
  w.BuildTree();
  w.form.PrepareTables();
  EXPECT_EQ(w.form.StringGrid1.ColCount(), 17);
  EXPECT_EQ(Row(w.form.StringGrid2, 1, 0, 1), (std::vector<std::string>{"M0", "0,0,1,1,0,0,1,0,0,1,1"}));
  EXPECT_EQ(Row(w.form.StringGrid2, 2, 0, 1), (std::vector<std::string>{"M1", "0,0,0,2,0,1,1,0,0,1,1"}));
  EXPECT_EQ(Row(w.form.StringGrid2, 3, 0, 1), (std::vector<std::string>{"M2", "1,0,1,1,0,0,0,1,0,1,1"}));
  EXPECT_EQ(w.form.StringGrid2.Cell(0, 16), "M15");
  EXPECT_EQ(w.form.StringGrid2.Cell(2, 1), "");
}

TEST(SimulationForm, ARunFillsTheTablesAndEmptiesTheStepsOfThePreviousRun) {
  SimWindow w;
  w.BuildTree();
  w.form.PrepareTables();
  // Stands in for the steps and total of an earlier run. Column 40 lies beyond the 30 columns the
  // step table starts with, so clearing just the initial width would leave its value behind.
  w.form.StringGrid4.SetCell(3, 0, "3");
  w.form.StringGrid4.SetCell(3, 1, "12,5");
  w.form.StringGrid4.SetCell(40, 1, "9");
  w.form.LabeledEdit1.Text = "77";
  w.form.SpeedButton1Click();

  EXPECT_TRUE(w.form.Button1.Visible);
  EXPECT_TRUE(w.form.Button2.Visible);
  EXPECT_FALSE(w.form.RadioButton2.Visible);
  EXPECT_EQ(w.form.Edit1.Text, "15");
  const SimulationResult& r = w.run.Result();
  // Stops the test if the index differs, because the loops below use 0 to 15 as subscripts into
  // the result.
  ASSERT_EQ(r.LastMarkingIndex, 15);
  EXPECT_GT(r.AcceptedFirings, 0);
  for (int a = 0; a <= 15; ++a) {
    // The row is the marking left and the column the marking reached, each shifted by one for the
    // headings: the count for M0 to M2 stands in column 3, row 1.
    for (int b = 0; b <= 15; ++b)
      EXPECT_EQ(w.form.StringGrid1.Cell(b + 1, a + 1), IntToStr(r.TransitionCounts.Count(a, b)));
    const MarkingStats& s = r.MarkingStatistics[static_cast<std::size_t>(a)];
    EXPECT_EQ(Row(w.form.StringGrid2, a + 1, 2, 5),
              (std::vector<std::string>{IntToStr(s.Frequency), FloatToStr(s.ResidenceTime), FloatToStr(s.ReturnTime),
                                        FloatToStr(s.ResidenceProbability)}));
  }
  EXPECT_EQ(w.form.StringGrid2.Cell(1, 1), "0,0,1,1,0,0,1,0,0,1,1");  // the run leaves the marking texts
  for (int c : {3, 40}) {
    EXPECT_EQ(w.form.StringGrid4.Cell(c, 0), "");
    EXPECT_EQ(w.form.StringGrid4.Cell(c, 1), "");
  }
  EXPECT_EQ(w.form.LabeledEdit1.Text, "0");

  // The same state gives the same run.
  SimWindow again;
  again.RunStudy();
  EXPECT_TRUE(SameCells(w.form.StringGrid2, again.form.StringGrid2, 6, 17));
  EXPECT_TRUE(SameCells(w.form.StringGrid1, again.form.StringGrid1, 17, 17));
}

// "Генератор" picks the stream of the next run; the classic one is left
// where it stood by a PCG64 run.
TEST(SimulationForm, TheGeneratorChoiceNamesTheStreamOfTheRun) {
  SimWindow classic, pcg;
  pcg.form.GeneratorChoice.ItemIndex = 1;
  classic.RunStudy();
  pcg.RunStudy();
  // An exact comparison of doubles is right here, as a PCG64 run must not write this state at all.
  // The later classic run on the same study depends on it: it has to start from 0.5 to match the
  // other window cell by cell.
  EXPECT_EQ(pcg.study.Random().UniformState, 0.5);
  EXPECT_NE(classic.study.Random().UniformState, 0.5);
  EXPECT_FALSE(SameCells(classic.form.StringGrid1, pcg.form.StringGrid1, 17, 17));
  // Back to the classic generator: the run is the classic one from 0.5.
  pcg.form.GeneratorChoice.ItemIndex = 0;
  pcg.form.SpeedButton1Click();
  EXPECT_TRUE(SameCells(classic.form.StringGrid1, pcg.form.StringGrid1, 17, 17));
  EXPECT_TRUE(SameCells(classic.form.StringGrid2, pcg.form.StringGrid2, 6, 17));
}

// "Моделирование" before the tree was built: the run's markings are not the
// ones the tables were headed with, so the run heads them anew.
TEST(SimulationForm, ARunAfterANewTreeHeadsTheTablesForItsMarkings) {
  SimWindow w;
  w.form.PrepareTables();
  ASSERT_EQ(w.form.StringGrid1.ColCount(), 2);
  w.BuildTree();
  w.form.SpeedButton1Click();
  EXPECT_EQ(w.form.StringGrid1.ColCount(), 17);
  EXPECT_EQ(w.form.StringGrid1.Cell(16, 0), "M15");
  EXPECT_EQ(w.form.StringGrid1.Cell(0, 16), "M15");
  EXPECT_EQ(Row(w.form.StringGrid2, 1, 0, 1), (std::vector<std::string>{"M0", "0,0,1,1,0,0,1,0,0,1,1"}));
  EXPECT_EQ(w.form.StringGrid2.Cell(0, 16), "M15");
  EXPECT_EQ(w.form.StringGrid1.Cell(3, 1), IntToStr(w.run.Result().TransitionCounts.Count(0, 2)));

  // With the tables already right, a run leaves the headings as they are.
  w.form.StringGrid2.SetCell(1, 1, "as prepared");
  w.form.SpeedButton1Click();
  EXPECT_EQ(w.form.StringGrid2.Cell(1, 1), "as prepared");
}

// The tables are for the markings of the tree they were prepared for: a
// net with a third place that no arc touches has markings equal to the
// ping-pong's on the places they share, as many of them, and texts of
// three places each.
TEST(SimulationForm, TablesPreparedForAnotherNumberOfPlacesArePreparedAgain) {
  SimWindow w;
  w.net = testing::MakeNet({1, 0}, {{1, 0}, {0, 1}}, {{0, 1}, {1, 0}});
  w.BuildTree();
  w.form.PrepareTables();
  ASSERT_EQ(w.form.StringGrid2.Cell(1, 1), "1,0");
  // False means that the tables still fit the current tree and nothing was dropped. The call after
  // the next tree returns true and also puts the total time back to 0.
  EXPECT_FALSE(w.form.ForgetOldMarkings());

  w.net = testing::MakeNet({1, 0, 0}, {{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}});
  w.BuildTree();
  // Both trees end at index 1, so comparing the number of markings could not tell them apart. What
  // differs is the number of places, and with it the texts: 1,0 becomes 1,0,0.
  ASSERT_EQ(w.reachable.LastMarkingIndex, 1);
  w.form.LabeledEdit1.Text = "12";
  EXPECT_TRUE(w.form.ForgetOldMarkings());
  EXPECT_EQ(w.form.LabeledEdit1.Text, "0");
  w.form.ShowStatistics();
  EXPECT_EQ(w.form.StringGrid2.Cell(1, 1), "1,0,0");
  EXPECT_EQ(w.form.StringGrid2.Cell(1, 2), "0,1,0");
}

// A run that fails or is cancelled shows its message and leaves every table
// as the previous run left it.
TEST(SimulationForm, AFailedOrCancelledRunLeavesTheTables) {
  struct Case {
    const char* name;
    std::function<void(SimWindow&)> spoil;
    std::string message;
    RunProgress progress;
  };
  // One input is spoiled in each case. In the table of additional values the column is the
  // transition and the row the property: column 4, row 1 is the instantaneous flag of T4, and
  // column 11, row 6 the rate of T11. The text 1,5 is refused as a conflict group because that
  // cell must hold an integer. The cancelled case raises the time to 10000 so that the run lasts
  // long enough to ask its progress callback, which answers false at once.
  const Case cases[] = {
      {"time not a number",
       [](SimWindow& w) { w.form.SpinEdit1.Text = "abc"; },
       "«Задаваемое время»: 'abc' is not a valid floating point value",
       {}},
      {"empty step",
       [](SimWindow& w) { w.form.LabeledEdit2.Text = ""; },
       "«Шаг моделирования»: '' is not a valid floating point value",
       {}},
      {"zero step",
       [](SimWindow& w) { w.form.LabeledEdit2.Text = "0"; },
       "Шаг моделирования должен быть больше 0: '0'",
       {}},
      {"negative step",
       [](SimWindow& w) { w.form.LabeledEdit2.Text = "-1"; },
       "Шаг моделирования должен быть больше 0: '-1'",
       {}},
      {"empty instantaneous flag",
       [](SimWindow& w) { w.table.SetCell(4, 1, ""); },
       "Таблица дополнительных значений, T4, «Мгновенный»: '' is not a valid integer value",
       {}},
      {"bad conflict group",
       [](SimWindow& w) { w.table.SetCell(4, 2, "1,5"); },
       "Таблица дополнительных значений, T4, «Конфликты»: '1,5' is not a valid integer value",
       {}},
      {"bad collision share",
       [](SimWindow& w) { w.table.SetCell(3, 5, "abc"); },
       "Таблица дополнительных значений, T3, «Интервал»: 'abc' is not a valid floating point value",
       {}},
      {"empty g of a timed transition",
       [](SimWindow& w) { w.table.SetCell(3, 7, ""); },
       "Таблица дополнительных значений, T3, «g»: Floating point division by zero",
       {}},
      {"zero rate",
       [](SimWindow& w) { w.table.SetCell(11, 6, "0"); },
       "Таблица дополнительных значений, T11, «Лямда»: Floating point division by zero",
       {}},
      {"cancelled", [](SimWindow& w) { w.form.SpinEdit1.Text = "10000"; }, RunStoppedMessage,
       [](double) { return false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimWindow w;
    w.RunStudy();
    w.form.Button1Click();
    // Copies taken by value before the input is spoiled. The good run and the click on Button1
    // came first so that all three tables hold real results; on blank tables a run that wiped them
    // would go unnoticed.
    const StringGrid counts = w.form.StringGrid1, statistics = w.form.StringGrid2, steps = w.form.StringGrid4;
    const std::string total = w.form.LabeledEdit1.Text;
    c.spoil(w);
    EXPECT_USER_ERROR(w.form.SpeedButton1Click(c.progress), c.message);
    EXPECT_TRUE(SameCells(w.form.StringGrid1, counts, 17, 17));
    EXPECT_TRUE(SameCells(w.form.StringGrid2, statistics, 6, 17));
    EXPECT_TRUE(SameCells(w.form.StringGrid4, steps, 30, 2));
    EXPECT_EQ(w.form.LabeledEdit1.Text, total);
    EXPECT_EQ(w.form.Edit1.Text, "15");
  }
}

TEST(SimulationForm, ProgressSeesTheModelTimeGrowOnALongRun) {
  SimWindow w;
  w.BuildTree();
  w.form.PrepareTables();
  w.form.SpinEdit1.Text = "10000";
  std::vector<double> times;
  // Returning true lets the run go on; false would cancel it. The times may repeat but must not
  // fall or pass the requested 10000.
  w.form.SpeedButton1Click([&](double t) {
    times.push_back(t);
    return true;
  });
  ASSERT_FALSE(times.empty());
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i], times[i - 1]);
  EXPECT_LE(times.back(), 10000.0);
  EXPECT_NE(w.form.StringGrid2.Cell(2, 1), "");
}

TEST(SimulationForm, ARunBeforeAnyTreeFindsNoNumberForTheInitialMarking) {
  SimWindow w;
  w.form.PrepareTables();
  // The tables have their M0 headings, yet the study has no tree in which to look up the initial
  // marking. The error has to come before the first cell is written, so the count and frequency of
  // M0 remain empty.
  EXPECT_THROW(w.form.SpeedButton1Click(), UserError);
  EXPECT_EQ(w.form.StringGrid1.Cell(1, 1), "");
  EXPECT_EQ(w.form.StringGrid2.Cell(2, 1), "");
}

// "Частоты" and "Вероятности" on hand-filled tables of three markings: M0
// spends 100 steps, M1 166,67, M2 none.
class HandFilledViews : public ::testing::Test {
protected:
  // Residence times go in after PrepareTables, which would otherwise empty them. Button1Click then
  // divides each by the step of 0,003: 0,3 gives 100 steps and 0,5 gives 166,67. The probabilities
  // need these step counts.
  void SetUp() override {
    w.reachable.LastMarkingIndex = 2;
    w.reachable.ReachableMarkings.resize(3);
    w.form.PrepareTables();
    const char* residence[] = {"0,3", "0,5", "0"};
    for (int i = 0; i < 3; ++i) w.form.StringGrid2.SetCell(3, i + 1, residence[i]);
    w.form.Button1Click();
  }
  // Writes counts straight into the grid in place of a run; rows[r][c] is the move from marking r
  // to marking c and lands one cell further right and down, past the headings.
  void FillCounts(const std::vector<std::vector<const char*>>& rows) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) w.form.StringGrid1.SetCell(c + 1, r + 1, rows[r][c]);
  }
  SimWindow w;
};

TEST_F(HandFilledViews, FrequenciesGiveStepsPerMarkingAndTheTotalTime) {
  EXPECT_TRUE(w.form.RadioButton2.Visible);
  EXPECT_EQ(Row(w.form.StringGrid4, 0, 0, 2), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(Row(w.form.StringGrid4, 1, 0, 2), (std::vector<std::string>{"100", "166,666666666667", "0"}));
  EXPECT_EQ(w.form.StringGrid4.Cell(3, 0), "");
  EXPECT_EQ(w.form.LabeledEdit1.Text, "0,8");
}

// A count off the diagonal is divided by the steps of its row's marking and limited to 1. A
// diagonal count of 0 stays 0; a positive one becomes 1 minus the other cells of the row. With 100
// steps, 2, 3, 1 gives 0,03 and 0,01, then 1 - 0,04 = 0,96. For 1, 100, 50 the others add up to
// 1,5 and the diagonal is -0,5. In M2 it is 1 - 4 - 5 = -8.
TEST_F(HandFilledViews, ProbabilitiesDivideEachRowByTheStepsOfTheMarkingLeft) {
  struct Case {
    std::vector<const char*> m0;        // counts M0 -> M0, M1, M2
    std::vector<std::string> expected;  // the row after "Вероятности"
  };
  const Case cases[] = {
      {{"0", "3", "1"}, {"0", "0,03", "0,01"}},
      {{"2", "3", "1"}, {"0,96", "0,03", "0,01"}},
      {{"0", "150", "0"}, {"0", "1", "0"}},  // more transitions than steps
      {{"1", "100", "50"}, {"-0,5", "1", "0,5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m0[0] + std::string(",") + c.m0[1] + "," + c.m0[2]);
    // Leaves the state of the previous case first. With RadioButton2 still checked, choosing it
    // below would do nothing, and filling the counts before this switch would expose them to
    // whatever the switch writes.
    w.form.CheckRadioButton1();
    FillCounts({c.m0, {"0", "0", "0"}, {"4", "5", "6"}});
    w.form.CheckRadioButton2();
    EXPECT_TRUE(w.form.RadioButton2.Checked);
    EXPECT_FALSE(w.form.RadioButton1.Checked);
    EXPECT_EQ(Row(w.form.StringGrid1, 1, 1, 3), c.expected);
    // No steps in M2: its counts stay, its positive diagonal is 1 minus the rest.
    EXPECT_EQ(Row(w.form.StringGrid1, 3, 1, 3), (std::vector<std::string>{"4", "5", "-8"}));
    // Choosing the checked button again converts nothing twice.
    w.form.CheckRadioButton2();
    EXPECT_EQ(Row(w.form.StringGrid1, 1, 1, 3), c.expected);
  }
}

TEST(SimulationFormViews, ASingleMarkingGetsOneOrZero) {
  for (const char* count : {"5", "0"}) {
    SimWindow w;
    w.form.PrepareTables();
    // Gives M0 100 steps. With no other marking there is nothing to subtract, so a positive count
    // on the diagonal turns into 1 and a zero count stays 0.
    w.form.StringGrid2.SetCell(3, 1, "0,3");
    w.form.Button1Click();
    w.form.StringGrid1.SetCell(1, 1, count);
    w.form.CheckRadioButton2();
    EXPECT_EQ(w.form.StringGrid1.Cell(1, 1), std::string(count) == "5" ? "1" : "0");
  }
}

TEST(SimulationFormViews, RadioButtonsRunTheirHandlerOnlyWhenTheyBecomeChecked) {
  SimWindow w;
  w.RunStudy();
  const StringGrid counts = w.form.StringGrid1;

  // Already checked: nothing runs, a hand-made cell stays.
  w.form.StringGrid1.SetCell(1, 1, "hand");
  w.form.CheckRadioButton1();
  EXPECT_EQ(w.form.StringGrid1.Cell(1, 1), "hand");
  // Puts the true count back, since the conversion below works on what the grid holds and is later
  // compared with the saved counts.
  w.form.StringGrid1.SetCell(1, 1, counts.Cell(1, 1));

  w.form.Button1Click();
  w.form.CheckRadioButton2();
  const StringGrid probabilities = w.form.StringGrid1;
  EXPECT_FALSE(SameCells(probabilities, counts, 17, 17));
  w.form.CheckRadioButton2();
  EXPECT_TRUE(SameCells(w.form.StringGrid1, probabilities, 17, 17));

  w.form.CheckRadioButton1();
  EXPECT_TRUE(w.form.RadioButton1.Checked);
  EXPECT_FALSE(w.form.RadioButton2.Checked);
  EXPECT_TRUE(SameCells(w.form.StringGrid1, counts, 17, 17));
  w.form.CheckRadioButton2();
  EXPECT_TRUE(SameCells(w.form.StringGrid1, probabilities, 17, 17));

  // A run while "Вероятности" is checked goes back to "Частоты" and counts.
  w.form.SpeedButton1Click();
  EXPECT_TRUE(w.form.RadioButton1.Checked);
  EXPECT_FALSE(w.form.RadioButton2.Checked);
  // Compared with the new result and not with the saved counts, because the classic generator has
  // moved on and this run differs from the first.
  for (int a = 0; a <= 15; ++a)
    for (int b = 0; b <= 15; ++b)
      EXPECT_EQ(w.form.StringGrid1.Cell(b + 1, a + 1), IntToStr(w.run.Result().TransitionCounts.Count(a, b)));
}

TEST(SimulationFormViews, ProbabilitiesWithoutStepCountsAskForFrequenciesFirst) {
  SimWindow w;
  w.RunStudy();
  w.form.Button1Click();
  w.form.SpeedButton1Click();  // the new run empties the step table
  const StringGrid counts = w.form.StringGrid1;
  // The call is wrapped in a lambda because ThrowsMessage runs it itself and inspects the
  // exception. The refusal must leave the choice on RadioButton1 and the counts unconverted.
  EXPECT_THAT([&] { w.form.CheckRadioButton2(); }, ::testing::ThrowsMessage<UserError>(HasSubstr("Частоты")));
  EXPECT_TRUE(SameCells(w.form.StringGrid1, counts, 17, 17));
  EXPECT_TRUE(w.form.RadioButton1.Checked);
  EXPECT_FALSE(w.form.RadioButton2.Checked);

  // "Частоты" first, then it works.
  w.form.Button1Click();
  w.form.CheckRadioButton2();
  EXPECT_TRUE(w.form.RadioButton2.Checked);
  EXPECT_FALSE(SameCells(w.form.StringGrid1, counts, 17, 17));
}

TEST(SimulationFormViews, FrequenciesStopAtABadStepOrAnEmptyResidenceTime) {
  struct Case {
    const char* name;
    const char* step;
    const char* m0Residence;  // nullptr: as the run wrote it
    std::string message;
    const char* firstHeading;  // column 0, row 0 of the step table afterwards
  };
  // The steps come from a finished run, so the step table and the total are empty before the
  // click. An empty residence time imitates tables that no run has filled. The text -0 parses to a
  // zero that is not greater than 0, so it is refused before 0 is divided by 0, and the message
  // quotes it as typed.
  const Case cases[] = {
      {"step not a number", "abc", nullptr, "«Шаг моделирования»: 'abc' is not a valid floating point value", ""},
      {"no run since the tables were prepared", "0,003", "",
       "Нет времени пребывания для маркировки M0: сначала нажмите \"Запуск моделирования\"", ""},
      {"zero step", "0", "2,5", "Шаг моделирования должен быть больше 0: '0'", ""},
      {"negative zero step and zero time", "-0", "0", "Шаг моделирования должен быть больше 0: '-0'", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimWindow w;
    w.RunStudy();
    w.form.LabeledEdit2.Text = c.step;
    if (c.m0Residence != nullptr) w.form.StringGrid2.SetCell(3, 1, c.m0Residence);
    EXPECT_USER_ERROR(w.form.Button1Click(), c.message);
    // The handler makes RadioButton2 visible before it checks its inputs, so this holds even
    // though the click failed. The headings, steps and total must still be untouched.
    EXPECT_TRUE(w.form.RadioButton2.Visible);
    EXPECT_EQ(w.form.StringGrid4.Cell(0, 0), c.firstHeading);
    EXPECT_EQ(w.form.StringGrid4.Cell(0, 1), "");
    EXPECT_EQ(w.form.LabeledEdit1.Text, "0");
  }
}

TEST(SimulationFormViews, BuildGraphShowsTheGraphWindowAndBringsItToTheFront) {
  SimWindow w;
  w.form.Button2Click();
  EXPECT_TRUE(w.graph.Visible);
  w.form.Button2Click();
  // Counts both clicks: the first shows the window and also brings it forward, and the second
  // brings it forward although it is already visible.
  EXPECT_EQ(w.graph.FrontRequests, 2);
}

}  // namespace
}  // namespace petrilab
