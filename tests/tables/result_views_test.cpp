/*
 * Checks the path of a run's results through the window's tables: preparing them for a list of
 * markings, writing counts and statistics, turning residence times into steps per marking, and
 * dividing the counts by those steps. The stages share string grids, so each test builds the grid
 * that the stage before would have left and reads back the cells as text. Marking Mi sits in row
 * or column i+1 of the transition and statistics tables, but in column i of the step table.
 * Numbers in the cells use a decimal comma.
 */
#include "tables/result_views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "support/nets.h"

namespace petrilab {
namespace {

using Rows = std::vector<std::vector<std::string>>;  // [marking left][marking entered]

// The transition table as the window holds it: row i+1, column j+1 is Mi -> Mj.
StringGrid TransitionGrid(const Rows& rows) {
  // One extra row and column hold the headings. Cells are addressed column first, so rows[i][j]
  // goes to cell (j+1, i+1); swapping the two would turn every transition round.
  const int n = static_cast<int>(rows.size());
  StringGrid grid(n + 1, n + 1, 1, 1);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) grid.SetCell(j + 1, i + 1, rows[i][j]);
  return grid;
}

// The inverse of TransitionGrid: it takes the n by n values and leaves the headings out, so a
// table can be compared with the rows it was built from.
Rows ReadRows(const StringGrid& grid, int n) {
  Rows rows(n, std::vector<std::string>(n));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) rows[i][j] = grid.Cell(j + 1, i + 1);
  return rows;
}

// Step counts stand in row 1, with marking Mc in column c, as there is no heading column here.
// Columns past the given counts stay empty, which a test below uses for a marking without a step
// count.
StringGrid StepGrid(const std::vector<std::string>& counts) {
  StringGrid grid(MinStepColumns, 2, 0, 1);
  for (int c = 0; c < static_cast<int>(counts.size()); ++c) grid.SetCell(c, 1, counts[c]);
  return grid;
}

// Fills only column 3, the residence time, from row 1 down; the other columns stay empty, so the
// step counts can depend on nothing else in this table.
StringGrid StatisticsGrid(const std::vector<std::string>& residence) {
  StringGrid grid(StatisticsColumns, MinStatisticsRows, 1, 1);
  for (int i = 0; i < static_cast<int>(residence.size()); ++i) grid.SetCell(3, i + 1, residence[i]);
  return grid;
}

// Returns the message of a UserError, or "no error" if nothing was thrown, so that a missing
// failure shows up as a wrong message. Exceptions of other types pass through and fail the test.
std::string ErrorOf(const auto& action) {
  try {
    action();
  } catch (const UserError& e) {
    return e.what();
  }
  return "no error";
}

// ---- "Моделирование": preparing the two tables ----

TEST(PrepareSimulationTables, BeforeAnyTreeShowsOneMarkingOfZeros) {
  const NetModel net = testing::SampleNet();
  const ReachableSet reachable;  // no build yet: L = 0, entry 0 all zeros
  StringGrid transitions(11, 11, 1, 1), statistics(StatisticsColumns, MinStatisticsRows, 1, 1);
  // A leftover value in the cell that becomes M0 -> M0; it must be empty after the preparation.
  transitions.SetCell(1, 1, "7");
  PrepareSimulationTables(net, reachable, transitions, statistics);

  EXPECT_EQ(transitions.ColCount(), 2);
  EXPECT_EQ(transitions.RowCount(), 2);
  EXPECT_EQ(transitions.Cell(1, 0), "M0");
  EXPECT_EQ(transitions.Cell(0, 1), "M0");
  EXPECT_EQ(transitions.Cell(1, 1), "");
  EXPECT_EQ(statistics.Cell(0, 1), "M0");
  // One number per place, joined by commas: the sample net has eleven places, so M0 is written as
  // eleven zeros.
  EXPECT_EQ(statistics.Cell(1, 1), "0,0,0,0,0,0,0,0,0,0,0");
  EXPECT_EQ(statistics.RowCount(), MinStatisticsRows);
  for (int c = 0; c < StatisticsColumns; ++c) EXPECT_EQ(statistics.Cell(c, 0), StatisticsHeadings[c]) << c;
}

TEST(PrepareSimulationTables, ARowAndColumnForEveryMarking) {
  NetModel net;
  net.Resize(3, 1);
  // The same grids are prepared again and again, from a long list down to a
  // short one, as the user rebuilds trees.
  StringGrid transitions(11, 11, 1, 1), statistics(StatisticsColumns, MinStatisticsRows, 1, 1);
  // The list shrinks, grows and shrinks again to the single marking M0, so leftovers from a longer
  // list would show in the passes after it.
  for (const int last : {40, 6, 35, 0}) {
    SCOPED_TRACE(last);
    ReachableSet reachable;
    reachable.LastMarkingIndex = last;
    reachable.ReachableMarkings.resize(static_cast<std::size_t>(last) + 1);
    // The first place holds i tokens, so the text of each marking, such as "6,0,1" for M6, shows
    // whether it landed in its own row.
    for (int i = 0; i <= last; ++i) reachable.ReachableMarkings[i] = testing::MakeMarking({i, 0, 1});
    // What the previous run left behind.
    for (int c = 1; c <= 42; ++c)
      for (int r = 1; r <= 42; ++r) transitions.SetCell(c, r, "9");
    // Index 42 is one past the longest list, where M40 sits in row 41, so old results also lie
    // outside the current markings.
    for (int r = 1; r <= 42; ++r)
      for (int c = 2; c < StatisticsColumns; ++c) statistics.SetCell(c, r, "1,5");

    PrepareSimulationTables(net, reachable, transitions, statistics);

    EXPECT_EQ(transitions.ColCount(), last + 2);
    EXPECT_EQ(transitions.RowCount(), last + 2);
    for (int i = 0; i <= last; ++i) {
      EXPECT_EQ(transitions.Cell(i + 1, 0), "M" + std::to_string(i));
      EXPECT_EQ(transitions.Cell(0, i + 1), "M" + std::to_string(i));
      for (int j = 0; j <= last; ++j) ASSERT_EQ(transitions.Cell(j + 1, i + 1), "") << i << "," << j;
    }
    // A heading row plus last+1 markings, but not fewer than the minimum. The transition table has
    // no such minimum and shrinks to 2 by 2 for one marking.
    EXPECT_EQ(statistics.RowCount(), std::max(MinStatisticsRows, last + 2));
    for (int i = 0; i <= last; ++i) {
      EXPECT_EQ(statistics.Cell(0, i + 1), "M" + std::to_string(i));
      EXPECT_EQ(statistics.Cell(1, i + 1), std::to_string(i) + ",0,1");
      for (int c = 2; c < StatisticsColumns; ++c) EXPECT_EQ(statistics.Cell(c, i + 1), "");
    }
    // No row of an earlier, longer list stays behind the current markings.
    for (int r = last + 2; r <= MaxMarkings; ++r)
      for (int c = 0; c < StatisticsColumns; ++c) ASSERT_EQ(statistics.Cell(c, r), "") << c << "," << r;
  }
}

// A tree of a large net numbers more markings than the window's 51: every one
// gets its row, and a shorter list after it leaves none of them behind.
TEST(PrepareSimulationTables, AListBeyondFiftyOneMarkingsAndAShortOneAfterIt) {
  NetModel net;
  net.Resize(2, 1);
  StringGrid transitions(11, 11, 1, 1), statistics(StatisticsColumns, MinStatisticsRows, 1, 1);
  // The long list must come first: its rows are what the short one has to clear.
  for (const int last : {120, 3}) {
    SCOPED_TRACE(last);
    ReachableSet reachable;
    reachable.LastMarkingIndex = last;
    reachable.ReachableMarkings.resize(static_cast<std::size_t>(last) + 1);
    for (int i = 0; i <= last; ++i) reachable.ReachableMarkings[i] = testing::MakeMarking({i, 1});
    PrepareSimulationTables(net, reachable, transitions, statistics);
    for (int r = 1; r <= last + 1; ++r)
      for (int c = 2; c < StatisticsColumns; ++c) statistics.SetCell(c, r, "1,5");  // a run's results

    EXPECT_EQ(transitions.RowCount(), last + 2);
    EXPECT_EQ(transitions.Cell(last + 1, 0), "M" + std::to_string(last));
    EXPECT_EQ(statistics.RowCount(), std::max(MinStatisticsRows, last + 2));
    EXPECT_EQ(statistics.Cell(1, last + 1), std::to_string(last) + ",1");
  }
  // After the second pass M0 to M3 fill rows 1 to 4. M120 was in row 121, so rows 5 to 121 are
  // those the long list used and the short one must leave empty.
  for (int r = 5; r <= 121; ++r)
    for (int c = 0; c < StatisticsColumns; ++c) ASSERT_EQ(statistics.Cell(c, r), "") << c << "," << r;
}

// ---- the run's results as text ----

TEST(WriteResults, CountsAndStatisticsOfEveryMarking) {
  SimulationResult result;
  result.LastMarkingIndex = 34;
  result.MarkingStatistics.resize(35);
  // The arguments are marking left, marking entered and count, so this 3 is expected in column 2
  // of row 1, and the 12 set next in column 1 of row 35.
  result.TransitionCounts.Set(0, 1, 3);
  result.TransitionCounts.Set(34, 0, 12);
  result.TransitionCounts.Set(2, 2, 1);
  result.TransitionCounts.Set(1, 2, 3000000000);  // past 2^31
  // The four values are expected in this order from column 2 on, so the second one, 250, lands in
  // the residence column that the step counts are later read from.
  result.MarkingStatistics[0] = {4, 250, 0.125, 0.25};
  result.MarkingStatistics[34] = {1, 9e-5, 0, 0};
  StringGrid transitions(36, 36, 1, 1), statistics(StatisticsColumns, MinStatisticsRows, 1, 1);
  WriteTransitionCounts(result, transitions);
  WriteStatistics(result, statistics);

  EXPECT_EQ(transitions.Cell(2, 1), "3");
  EXPECT_EQ(transitions.Cell(1, 35), "12");
  EXPECT_EQ(transitions.Cell(3, 3), "1");
  EXPECT_EQ(transitions.Cell(3, 2), "3000000000");
  // A pair that was never set is written as 0 as long as both markings exist; cell (36, 36) would
  // belong to M35, past the last marking M34, and stays empty.
  EXPECT_EQ(transitions.Cell(1, 1), "0");
  EXPECT_EQ(transitions.Cell(36, 36), "");  // beyond the markings
  const std::vector<std::string> row1 = {"4", "250", "0,125", "0,25"}, row35 = {"1", "9E-5", "0", "0"};
  for (int c = 2; c < StatisticsColumns; ++c) {
    EXPECT_EQ(statistics.Cell(c, 1), row1[c - 2]);
    EXPECT_EQ(statistics.Cell(c, 35), row35[c - 2]);
  }
  EXPECT_GE(statistics.RowCount(), 36);
}

// ---- "Частоты": steps per marking and the total time ----

TEST(ComputeStepCounts, StepsPerMarkingAndRunningTotal) {
  const StringGrid statistics = StatisticsGrid({"0,3", "0", "1,5", "2,25E-6"});
  StringGrid steps(MinStepColumns, 2, 0, 1);
  // Each residence time is divided by the step: 0,3 / 0,003 = 100 and 2,25E-6 / 0,003 = 0,00075.
  // The returned text is the sum of the times themselves, 0,3 + 0 + 1,5 + 0,00000225.
  EXPECT_EQ(ComputeStepCounts("0,003", statistics, 4, steps), "1,80000225");
  const std::vector<std::string> counts = {"100", "0", "500", "0,00075"};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(steps.Cell(c, 0), std::to_string(c));
    EXPECT_EQ(steps.Cell(c, 1), counts[c]) << c;
  }
  EXPECT_EQ(steps.Cell(4, 0), "");
}

TEST(ComputeStepCounts, QuotientIsFormattedFromExtendedPrecision) {
  // Rounded to double first, this quotient would end in ...676.
  StringGrid steps(MinStepColumns, 2, 0, 1);
  ComputeStepCounts("0,003", StatisticsGrid({"286,441159295603"}), 1, steps);
  // The quotient is 95480,38643186766..., shown here with fifteen significant digits.
  EXPECT_EQ(steps.Cell(0, 1), "95480,3864318677");
}

TEST(ComputeStepCounts, AMarkingForEveryColumnBeyondThirty) {
  std::vector<std::string> residence(40, "0,006");
  StringGrid steps(MinStepColumns, 2, 0, 1);
  // Each marking gets 0,006 / 0,003 = 2 steps, and forty times 0,006 gives the total 0,24. The
  // step table must widen to one column per marking.
  EXPECT_EQ(ComputeStepCounts("0,003", StatisticsGrid(residence), 40, steps), "0,24");
  EXPECT_EQ(steps.ColCount(), 40);
  EXPECT_EQ(steps.Cell(39, 0), "39");
  EXPECT_EQ(steps.Cell(39, 1), "2");
}

TEST(ComputeStepCounts, Failures) {
  struct Case {
    const char* name;
    const char* step;
    std::vector<std::string> residence;
    std::string message;
    const char* heading0;  // column 0 of row 0 afterwards
  } cases[] = {
      {"step not a number", "abc", {"1"}, "'abc' is not a valid floating point value", "old"},
      {"empty residence",
       "0,003",
       {"1", ""},
       "Нет времени пребывания для маркировки M1: сначала нажмите \"Запуск моделирования\"",
       "old"},
      {"negative step", "-1", {"1"}, "Шаг моделирования должен быть больше 0: '-1'", "old"},
      {"zero step", "0", {"1"}, "Шаг моделирования должен быть больше 0: '0'", "old"},
      {"negative zero step", "-0", {"0"}, "Шаг моделирования должен быть больше 0: '-0'", "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringGrid steps(MinStepColumns, 2, 0, 1);
    steps.SetCell(0, 0, "old");
    steps.SetCell(0, 1, "old");
    const StringGrid statistics = StatisticsGrid(c.residence);
    // In the empty residence case M0 has a usable time and only M1 fails, yet column 0 must keep
    // "old": all times have to be checked before the first cell is written.
    EXPECT_EQ(ErrorOf([&] { ComputeStepCounts(c.step, statistics, static_cast<int>(c.residence.size()), steps); }),
              c.message);
    EXPECT_EQ(steps.Cell(0, 0), c.heading0);
    EXPECT_EQ(steps.Cell(0, 1), "old");  // no value is written
  }
}

// ---- "Вероятности": counts into per-step probabilities ----

TEST(ComputeTransitionProbabilities, Cases) {
  // A count is divided by the steps of the marking left, at most 1. A diagonal count above 0 is
  // replaced by 1 minus the rest of its row: with 100 steps, 3 and 1 become 0,03 and 0,01, and the
  // diagonal 0,96, whatever its count was. In the clamping case the rest is 0,5 + 1, so the
  // diagonal is -0,5. With 0 steps the counts 3 and 1 stay, giving 1 - 3 - 1 = -3.
  struct Case {
    const char* name;
    Rows counts;
    std::vector<std::string> steps;
    Rows expected;
  } cases[] = {
      {"row without self-transitions keeps 0 on the diagonal",
       {{"0", "3", "1"}, {"0", "0", "0"}, {"0", "0", "0"}},
       {"100", "100", "100"},
       {{"0", "0,03", "0,01"}, {"0", "0", "0"}, {"0", "0", "0"}}},
      {"self-transitions complete the diagonal",
       {{"2", "3", "1"}, {"0", "4", "0"}, {"0", "0", "0"}},
       {"100", "8", "100"},
       {{"0,96", "0,03", "0,01"}, {"0", "1", "0"}, {"0", "0", "0"}}},
      {"a quotient of 1 or more is 1, the diagonal is not clamped",
       {{"1", "50", "100"}, {"0", "7", "300"}, {"0", "0", "0"}},
       {"100", "100", "100"},
       {{"-0,5", "0,5", "1"}, {"0", "0", "1"}, {"0", "0", "0"}}},
      {"a step count that is not positive keeps the row's counts",
       {{"2", "3", "1"}, {"0", "0", "5"}, {"0", "0", "4"}},
       {"0", "-5", "8"},
       {{"-3", "3", "1"}, {"0", "0", "5"}, {"0", "0", "1"}}},
      {"one marking that goes to itself", {{"5"}}, {"10"}, {{"1"}}},
      {"one marking that never moves", {{"0"}}, {"10"}, {{"0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.counts.size());
    StringGrid transitions = TransitionGrid(c.counts);
    ComputeTransitionProbabilities(StepGrid(c.steps), n, transitions);
    EXPECT_EQ(ReadRows(transitions, n), c.expected);
  }
}

TEST(ComputeTransitionProbabilities, FortyMarkingsUseStepCountsBeyondTheShownColumns) {
  const int n = 40;
  Rows counts(n, std::vector<std::string>(n, "0"));
  counts[39][0] = "5";
  counts[39][39] = "1";
  counts[0][1] = "1";
  std::vector<std::string> stepCounts(n, "10");
  StringGrid steps = StepGrid({});
  // The step table starts at its minimum width and is widened to one column per marking before the
  // counts go in.
  steps.SetColCount(n);
  for (int c = 0; c < n; ++c) steps.SetCell(c, 1, stepCounts[c]);
  StringGrid transitions = TransitionGrid(counts);
  ComputeTransitionProbabilities(steps, n, transitions);
  // M39 has 10 steps and 5 moves to M0, so 5 / 10 = 0,5, and its self-transition makes the
  // diagonal 1 - 0,5. M0 never goes to itself, so its diagonal stays 0 beside the 0,1.
  EXPECT_EQ(transitions.Cell(1, 40), "0,5");
  EXPECT_EQ(transitions.Cell(40, 40), "0,5");
  EXPECT_EQ(transitions.Cell(2, 1), "0,1");
  EXPECT_EQ(transitions.Cell(1, 1), "0");
}

TEST(ComputeTransitionProbabilities, FailuresChangeNoCell) {
  struct Case {
    const char* name;
    Rows counts;
    // May be shorter than the number of markings: the first case gives two counts for three
    // markings, and the empty column of M2 is what gets reported.
    std::vector<std::string> steps;
    std::string message;
  } cases[] = {
      {"a marking without a step count",
       {{"0", "3", "1"}, {"2", "0", "0"}, {"0", "1", "0"}},
       {"100", "100"},
       "Нет числа шагов для маркировки M2: сначала нажмите \"Частоты\""},
      {"empty value cells (tables prepared, no run)",
       {{"", ""}, {"", ""}},
       {"1", "1"},
       "'' is not a valid floating point value"},
      {"a step count beyond the double range (a tiny step)",
       {{"1", "3"}, {"2", "1"}},
       {"10", "4,96715092571687E319"},
       "Число шагов в маркировке M1: '4,96715092571687E319' is not a valid floating point value"},
      {"a cell that is not a number after converted ones",
       {{"1", "3"}, {"2", "x"}},
       {"10", "10"},
       "'x' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.counts.size());
    StringGrid transitions = TransitionGrid(c.counts);
    EXPECT_EQ(ErrorOf([&] { ComputeTransitionProbabilities(StepGrid(c.steps), n, transitions); }), c.message);
    // The table is converted in place, so every cell and step count must be read before any cell
    // is written. In the last case the bad "x" is the final cell, after three good ones; writing
    // along the way would leave probabilities mixed with counts.
    EXPECT_EQ(ReadRows(transitions, n), c.counts);
  }
}

}  // namespace
}  // namespace petrilab
