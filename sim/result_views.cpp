#include "sim/result_views.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "platform/convert.h"
#include "platform/error.h"

namespace petrilab {

namespace {

constexpr int ResidenceColumn = 3;

std::string MarkingHeading(int k) { return "M" + IntToStr(k); }

}  // namespace

void PrepareSimulationTables(const NetModel& net, const ReachableSet& reachable, StringGrid& transitions,
                             StringGrid& statistics) {
  const int last = reachable.LastMarkingIndex;
  assert(last >= 0 && last < MaxMarkings);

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
  statistics.SetRowCount(std::max(MinStatisticsRows, last + 2));
  for (int row = 1; row <= MaxMarkings; ++row)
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
  assert(last >= 0 && last < MaxMarkings);
  for (int a = 0; a <= last; ++a)
    for (int b = 0; b <= last; ++b)
      transitions.SetCell(b + 1, a + 1,
                          IntToStr(result.TransitionCounts[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]));
}

void WriteStatistics(const SimulationResult& result, StringGrid& statistics) {
  const int last = result.LastMarkingIndex;
  assert(last >= 0 && last < MaxMarkings);
  if (statistics.RowCount() < last + 2) statistics.SetRowCount(last + 2);
  for (int k = 0; k <= last; ++k) {
    const MarkingStats& s = result.MarkingStatistics[static_cast<std::size_t>(k)];
    statistics.SetCell(2, k + 1, IntToStr(s.Frequency));
    statistics.SetCell(3, k + 1, FloatToStr(s.ResidenceTime));
    statistics.SetCell(4, k + 1, FloatToStr(s.ReturnTime));
    statistics.SetCell(5, k + 1, FloatToStr(s.ResidenceProbability));
  }
}

double ReadModelStep(std::string_view text) {
  const double step = StrToFloat(text);
  RefuseModelStep(step, text);
  return step;
}

void RefuseModelStep(double step, std::string_view text) {
  if (!(step > 0)) throw UserError("Шаг моделирования должен быть больше 0: '" + std::string(text) + "'");
}

std::string ComputeStepCounts(std::string_view stepText, const StringGrid& statistics, int n, StringGrid& steps) {
  return ComputeStepCounts(ReadModelStep(stepText), statistics, n, steps);
}

std::string ComputeStepCounts(double step, const StringGrid& statistics, int n, StringGrid& steps) {
  assert(n >= 1 && n <= MaxMarkings);
  RefuseModelStep(step, FloatToStr(step));
  std::array<double, MaxMarkings> residence{};
  for (int i = 0; i < n; ++i) {
    const std::string& text = statistics.Cell(ResidenceColumn, i + 1);
    // Empty after "Моделирование" until a run has filled the table.
    if (text.empty())
      throw UserError("Нет времени пребывания для маркировки " + MarkingHeading(i) +
                      ": сначала нажмите \"Запуск моделирования\"");
    residence[static_cast<std::size_t>(i)] = StrToFloat(text);
  }

  // A column for every marking.
  steps.SetColCount(std::max(MinStepColumns, n));
  for (int c = 0; c < n; ++c) {
    steps.SetCell(c, 0, IntToStr(c));
    const double time = residence[static_cast<std::size_t>(c)];
    // Formatted from the extended quotient itself: rounding it to double
    // first can change the fifteenth digit.
    const long double quotient = static_cast<long double>(time) / static_cast<long double>(step);
    steps.SetCell(c, 1, FloatToStr(quotient));
  }

  // The running total starts from 0; each partial sum is formed in extended
  // precision and stored as a double, in marking order.
  double total = 0;
  for (int i = 0; i < n; ++i)
    total = StoreDouble(static_cast<long double>(total) +
                        static_cast<long double>(StrToFloat(statistics.Cell(ResidenceColumn, i + 1))));
  return FloatToStr(total);
}

void ComputeTransitionProbabilities(const StringGrid& steps, int n, StringGrid& transitions) {
  assert(n >= 1 && n <= MaxMarkings);
  const auto at = [n](int col, int row) { return static_cast<std::size_t>((col - 1) * n + (row - 1)); };

  std::array<double, MaxMarkings> divisor{};
  for (int c = 0; c < n; ++c) {
    const std::string& text = steps.Cell(c, 1);
    if (text.empty())
      throw UserError("Нет числа шагов для маркировки " + MarkingHeading(c) + ": сначала нажмите \"Частоты\"");
    // A tiny step or a huge residence time gives a count beyond the double
    // range, which only this reading meets.
    try {
      divisor[static_cast<std::size_t>(c)] = StrToFloat(text);
    } catch (const UserError& e) {
      throw UserError("Число шагов в маркировке " + MarkingHeading(c) + ": " + e.what());
    }
  }

  // The whole table is worked out on texts first and written at the end, so a
  // cell that does not convert leaves the table as it was. Later steps read
  // the texts back, as the table's cells would be read.
  std::vector<std::string> cells(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  for (int col = 1; col <= n; ++col) {
    for (int row = 1; row <= n; ++row) {
      std::string text = transitions.Cell(col, row);
      const double a = StrToFloat(text);
      const double d = divisor[static_cast<std::size_t>(row - 1)];
      if (a > 0 && d > 0) {
        const long double quotient = static_cast<long double>(a) / static_cast<long double>(d);
        const double q = quotient >= 1 ? 1 : static_cast<double>(quotient);
        text = q >= 1 ? "1" : FloatToStr(q);
      }
      cells[at(col, row)] = std::move(text);
    }
  }

  // The diagonal: the probability of staying, completed only for a marking
  // that the run saw go to itself. The other cells of the row are taken off
  // one at a time in ascending order, in extended precision, and the result
  // is not clamped.
  for (int k = 1; k <= n; ++k) {
    std::string& diagonal = cells[at(k, k)];
    if (StrToFloat(diagonal) > 0) {
      long double rest = 1;
      for (int j = 1; j <= n; ++j)
        if (j != k) rest -= static_cast<long double>(StrToFloat(cells[at(j, k)]));
      diagonal = FloatToStr(rest);
    } else {
      diagonal = "0";
    }
  }

  for (int col = 1; col <= n; ++col)
    for (int row = 1; row <= n; ++row) transitions.SetCell(col, row, std::move(cells[at(col, row)]));
}

}  // namespace petrilab
