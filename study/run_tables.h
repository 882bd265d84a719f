#pragma once
// The simulation window's tables as numbers: a run's counts and statistics,
// then "Частоты" (steps per marking and "Время (подсчитанное)") and
// "Вероятности" (per-step probabilities). Where the window's arithmetic
// reads a value out of a table, it reads the number the cell shows: the
// value formatted as the table writes it and converted back (Shown), so
// that the numbers here and the cells of the window agree to the bit.

#include <cstdint>
#include <string_view>
#include <vector>

#include "sim/simulation.h"

namespace petrilab {

// A number as a table cell shows it, read back: parse(format(x)).
double Shown(double x);
double Shown(long double x);

// Refuses a step that is not greater than 0, naming it by text: a negative
// step would run the clock backwards and make the step counts negative, and
// 0 would divide the residence times by zero after the whole run.
void RefuseModelStep(double step, std::string_view text);
// The text of "Шаг моделирования" as a real, refused as above.
double ReadModelStep(std::string_view text);

// "Частоты" from the residence times as the statistics table shows them.
struct StepCounts {
  // Per marking: residence time / step, the extended quotient, which its
  // cell formats as it is (rounding it to double first can change the
  // fifteenth digit).
  std::vector<long double> steps;
  // "Время (подсчитанное)": the running total from 0, each partial sum
  // formed in extended precision and stored as a double, in marking order.
  double total = 0;
};
StepCounts CountSteps(const std::vector<double>& residence, double step);

// The step counts as their cells show them: the divisors of "Вероятности".
// A count beyond the double range fails with the marking's name.
std::vector<double> ShownStepCounts(const StepCounts& counts);

// One cell of "Вероятности".
struct ProbabilityCell {
  enum class Kind {
    Kept,      // nothing to divide (no count or no steps): the cell keeps what it showed
    One,       // a quotient of 1 or more: "1"
    Quotient,  // value: the quotient rounded to double
    Rest,      // the diagonal: value is 1 less the rest of the row, extended, not clamped
    Zero,      // the diagonal of a marking the run did not see go to itself: "0"
  };
  Kind kind = Kind::Kept;
  long double value = 0;
  double shown = 0;  // the cell's number as read back
};

// counts[a * n + b]: Ma -> Mb as the transition table shows it; divisors:
// the step counts as shown. Row a is divided by the step count of Ma; then
// each diagonal cell, when positive, becomes 1 less the other cells of its
// row taken off one at a time in ascending order.
std::vector<ProbabilityCell> TransitionProbabilities(const std::vector<double>& counts,
                                                     const std::vector<double>& divisors, int n);

// What one run gives the window's tables, in the order the window makes
// them: counts, statistics, step counts, probabilities.
struct RunTables {
  int markings = 0;                      // n: markings 0..n-1
  std::vector<std::int64_t> counts;      // [a * n + b]: Ma -> Mb
  std::vector<MarkingStats> statistics;  // per marking
  StepCounts steps;
  std::vector<double> shownSteps;              // the step counts as their cells show them
  std::vector<ProbabilityCell> probabilities;  // [a * n + b]
};
// The run's result through "Частоты" with step (refused unless > 0) and
// "Вероятности".
RunTables TablesOfRun(const SimulationResult& result, double step);

}  // namespace petrilab
