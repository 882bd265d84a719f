/*
 * Turns simulation results into table text and, in two later steps, turns that text back into
 * numbers to derive more tables. The calls build on each other: PrepareSimulationTables sizes and
 * heads the grids, WriteTransitionCounts and WriteStatistics fill them from a run,
 * ComputeStepCounts reads the residence times, and ComputeTransitionProbabilities divides the
 * counts by the resulting steps. The grids are the only state passed between these steps, so a
 * cell left empty by a skipped step is reported as a UserError. SetCell and Cell take the column
 * before the row throughout.
 */
#include "tables/result_views.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "platform/convert.h"
#include "platform/error.h"

namespace petrilab {

namespace {

// Must stay the column where WriteStatistics puts ResidenceTime, because ComputeStepCounts reads
// it back from there.
constexpr int ResidenceColumn = 3;

std::string MarkingHeading(int k) { return "M" + IntToStr(k); }

}  // namespace

void PrepareSimulationTables(const NetModel& net, const ReachableSet& reachable, StringGrid& transitions,
                             StringGrid& statistics) {
  const int last = reachable.LastMarkingIndex;
  assert(last >= 0);

  // last is an index, so there are last + 1 markings plus one heading line: last = 15 gives a 17 x
  // 17 grid.
  transitions.SetColCount(last + 2);
  transitions.SetRowCount(last + 2);
  for (int i = 0; i <= last; ++i) {
    transitions.SetCell(i + 1, 0, MarkingHeading(i));
    transitions.SetCell(0, i + 1, MarkingHeading(i));
  }
  for (int col = 1; col <= last + 1; ++col)
    for (int row = 1; row <= last + 1; ++row) transitions.SetCell(col, row, "");

  // A row for every marking. Rows left over from a longer list of an earlier
  // tree are emptied too, so no marking of another tree stays on show.
  const int rowsBefore = statistics.RowCount();
  statistics.SetRowCount(std::max(MinStatisticsRows, last + 2));
  // The bound uses the row count from before the resize, so rows cut off by a shorter list are
  // reached too. Column 0 is emptied only below the last marking, since the rows above get their
  // heading in the last loop.
  for (int row = 1; row <= std::max(MaxMarkings, rowsBefore - 1); ++row)
    for (int col = row <= last + 1 ? 1 : 0; col < StatisticsColumns; ++col) statistics.SetCell(col, row, "");
  for (int col = 0; col < StatisticsColumns; ++col)
    statistics.SetCell(col, 0, StatisticsHeadings[static_cast<std::size_t>(col)]);
  for (int i = 0; i <= last; ++i) {
    statistics.SetCell(0, i + 1, MarkingHeading(i));
    statistics.SetCell(1, i + 1, MarkingToText(net, reachable.ReachableMarkings[static_cast<std::size_t>(i)]));
  }
}

void WriteTransitionCounts(const SimulationResult& result, StringGrid& transitions) {
  const int last = result.LastMarkingIndex;
  assert(last >= 0);
  // The marking left, a, is the row and the marking entered, b, is the column, so the indices swap
  // places in SetCell.
  for (int a = 0; a <= last; ++a)
    for (int b = 0; b <= last; ++b) transitions.SetCell(b + 1, a + 1, IntToStr(result.TransitionCounts.Count(a, b)));
}

void WriteStatistics(const SimulationResult& result, StringGrid& statistics) {
  const int last = result.LastMarkingIndex;
  assert(last >= 0);
  // Only ever grows the table, so the minimum height set during preparation survives a small net.
  if (statistics.RowCount() < last + 2) statistics.SetRowCount(last + 2);
  for (int k = 0; k <= last; ++k) {
    const MarkingStats& s = result.MarkingStatistics[static_cast<std::size_t>(k)];
    statistics.SetCell(2, k + 1, IntToStr(s.Frequency));
    statistics.SetCell(3, k + 1, FloatToStr(s.ResidenceTime));
    statistics.SetCell(4, k + 1, FloatToStr(s.ReturnTime));
    statistics.SetCell(5, k + 1, FloatToStr(s.ResidenceProbability));
  }
}

std::string ComputeStepCounts(std::string_view stepText, const StringGrid& statistics, int n, StringGrid& steps) {
  return ComputeStepCounts(ReadModelStep(stepText), statistics, n, steps);
}

std::string ComputeStepCounts(double step, const StringGrid& statistics, int n, StringGrid& steps) {
  assert(n >= 1);
  // The step is checked before any cell is read, as it is the divisor for every residence time.
  RefuseModelStep(step, FloatToStr(step));
  // All times are collected before WriteStepCounts runs, so a missing or unreadable one throws
  // while the step table is still unchanged.
  std::vector<double> residence;
  for (int i = 0; i < n; ++i) {
    const std::string& text = statistics.Cell(ResidenceColumn, i + 1);
    // Empty after "Моделирование" until a run has filled the table.
    if (text.empty())
      throw UserError("Нет времени пребывания для маркировки " + MarkingHeading(i) +
                      ": сначала нажмите \"Запуск моделирования\"");
    residence.push_back(StrToFloat(text));
  }
  return WriteStepCounts(CountSteps(residence, step), steps);
}

std::string WriteStepCounts(const StepCounts& counts, StringGrid& steps) {
  const int n = static_cast<int>(counts.steps.size());
  // A column for every marking.
  steps.SetColCount(std::max(MinStepColumns, n));
  // Row 0 takes the bare marking number and row 1 its steps: a residence time of 6 with step 0.003
  // shows 2000.
  for (int c = 0; c < n; ++c) {
    steps.SetCell(c, 0, IntToStr(c));
    steps.SetCell(c, 1, FloatToStr(counts.steps[static_cast<std::size_t>(c)]));
  }
  return FloatToStr(counts.total);
}

// The transition cells must hold counts on entry. They are overwritten with probabilities, so
// WriteTransitionCounts has to restore the counts before another call, or the probabilities would
// themselves be divided.
void ComputeTransitionProbabilities(const StringGrid& steps, int n, StringGrid& transitions) {
  assert(n >= 1);
  const auto size = static_cast<std::size_t>(n);
  std::vector<double> divisors;
  for (int c = 0; c < n; ++c) {
    const std::string& text = steps.Cell(c, 1);
    if (text.empty())
      throw UserError("Нет числа шагов для маркировки " + MarkingHeading(c) + ": сначала нажмите \"Частоты\"");
    // A tiny step or a huge residence time gives a count beyond the double
    // range, which only this reading meets.
    try {
      divisors.push_back(StrToFloat(text));
    } catch (const UserError& e) {
      // The conversion message names only the text, so the marking is put in front of it.
      throw UserError("Число шагов в маркировке " + MarkingHeading(c) + ": " + e.what());
    }
  }
  // Every cell is read, column by column, before any is written, so a cell
  // that does not convert leaves the table as it was.
  std::vector<double> counts(size * size);
  // Stored row by row, the order WriteProbabilities also expects of its cells: with n = 3, column
  // 2 of row 3 lands at index 2 * 3 + 1 = 7.
  for (int col = 1; col <= n; ++col)
    for (int row = 1; row <= n; ++row)
      counts[static_cast<std::size_t>(row - 1) * size + static_cast<std::size_t>(col - 1)] =
          StrToFloat(transitions.Cell(col, row));
  WriteProbabilities(TransitionProbabilities(counts, divisors, n), n, transitions);
}

void WriteProbabilities(const std::vector<ProbabilityCell>& cells, int n, StringGrid& transitions) {
  const auto size = static_cast<std::size_t>(n);
  assert(cells.size() == size * size);
  using Kind = ProbabilityCell::Kind;
  for (std::size_t a = 0; a < size; ++a) {
    for (std::size_t b = 0; b < size; ++b) {
      const ProbabilityCell& cell = cells[a * size + b];
      const int col = static_cast<int>(b) + 1, row = static_cast<int>(a) + 1;
      switch (cell.kind) {
        case Kind::Kept:
          break;
        case Kind::One:
          transitions.SetCell(col, row, "1");
          break;
        case Kind::Quotient:
          // Rounded to double before formatting, unlike Rest below, which is formatted in the
          // value's own type; merging the two cases could change the digits shown.
          transitions.SetCell(col, row, FloatToStr(static_cast<double>(cell.value)));
          break;
        case Kind::Rest:
          transitions.SetCell(col, row, FloatToStr(cell.value));
          break;
        case Kind::Zero:
          transitions.SetCell(col, row, "0");
          break;
      }
    }
  }
}

// The functions above never set the column count of the statistics or the row count of the steps,
// so those two sizes are fixed here.
SimulationTables::SimulationTables()
    : transitions(11, 11, 1, 1),
      statistics(StatisticsColumns, MinStatisticsRows, 1, 1),
      steps(MinStepColumns, 2, 0, 1) {}

}  // namespace petrilab
