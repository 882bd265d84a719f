/*
 * Turns a run's residence times and transition counts into step counts and per-step probabilities.
 * The full chain passes the residence times through their decimal text, divides them by the step,
 * passes those quotients through text too, and uses the results as divisors for the rows of
 * counts. Extended values are kept beside their shown forms, but the later stage reads the shown
 * ones. Nothing is stored between calls; a step that is not positive, or a step count beyond the
 * double range, ends the chain with UserError.
 */
#include "study/run_tables.h"

#include <cassert>
#include <string>

#include "platform/convert.h"
#include "platform/error.h"

namespace petrilab {

double Shown(double x) { return StrToFloat(FloatToStr(x)); }

double Shown(long double x) { return StrToFloat(FloatToStr(x)); }

void RefuseModelStep(double step, std::string_view text) {
  // The negated test also refuses NaN, for which step <= 0 would be false.
  if (!(step > 0)) throw UserError("Шаг моделирования должен быть больше 0: '" + std::string(text) + "'");
}

double ReadModelStep(std::string_view text) {
  const double step = StrToFloat(text);
  RefuseModelStep(step, text);
  return step;
}

// Residence times {1.5, 3} with step 0.5 give steps {3, 6} and total 4.5: the total adds up times,
// not steps. The step is not checked here, so callers must refuse a bad one first.
StepCounts CountSteps(const std::vector<double>& residence, double step) {
  StepCounts counts;
  counts.steps.reserve(residence.size());
  for (const double time : residence)
    counts.steps.push_back(static_cast<long double>(time) / static_cast<long double>(step));
  for (const double time : residence)
    counts.total = StoreDouble(static_cast<long double>(counts.total) + static_cast<long double>(time));
  return counts;
}

std::vector<double> ShownStepCounts(const StepCounts& counts) {
  std::vector<double> shown;
  shown.reserve(counts.steps.size());
  for (std::size_t c = 0; c < counts.steps.size(); ++c) {
    // A tiny step or a huge residence time gives a count beyond the double
    // range, which only this reading meets.
    try {
      shown.push_back(Shown(counts.steps[c]));
    } catch (const UserError& e) {
      throw UserError("Число шагов в маркировке M" + std::to_string(c) + ": " + e.what());
    }
  }
  return shown;
}

std::vector<ProbabilityCell> TransitionProbabilities(const std::vector<double>& counts,
                                                     const std::vector<double>& divisors, int n) {
  const auto size = static_cast<std::size_t>(n);
  assert(counts.size() == size * size && divisors.size() == size);
  using Kind = ProbabilityCell::Kind;
  std::vector<ProbabilityCell> cells(size * size);
  for (std::size_t a = 0; a < size; ++a) {
    for (std::size_t b = 0; b < size; ++b) {
      ProbabilityCell& cell = cells[a * size + b];
      const double count = counts[a * size + b];
      const double d = divisors[a];
      // A marking can have counts but no steps, when its residence time is 0; testing d keeps that
      // row from being divided by zero.
      if (count > 0 && d > 0) {
        const long double quotient = static_cast<long double>(count) / static_cast<long double>(d);
        // Clamped at 1, also where the quotient rounds up to 1.
        const double q = quotient >= 1 ? 1 : static_cast<double>(quotient);
        cell = q >= 1 ? ProbabilityCell{Kind::One, 1, 1} : ProbabilityCell{Kind::Quotient, q, Shown(q)};
      } else {
        cell = {Kind::Kept, count, count};
      }
    }
  }
  // The diagonal: the probability of staying, completed only for a marking
  // that the run saw go to itself.
  for (std::size_t k = 0; k < size; ++k) {
    // The count's own quotient only decides whether the diagonal is completed. With row 0 counts
    // {5, 2} and divisor 10 the first pass gives 0.5 and 0.2; the diagonal then becomes 1 - 0.2 =
    // 0.8. Only off-diagonal cells are subtracted, so overwriting diagonals in place disturbs no
    // later row.
    ProbabilityCell& diagonal = cells[k * size + k];
    if (diagonal.shown > 0) {
      long double rest = 1;
      for (std::size_t j = 0; j < size; ++j)
        if (j != k) rest -= static_cast<long double>(cells[k * size + j].shown);
      diagonal = {Kind::Rest, rest, Shown(rest)};
    } else {
      diagonal = {Kind::Zero, 0, 0};
    }
  }
  return cells;
}

RunTables TablesOfRun(const SimulationResult& result, double step) {
  RefuseModelStep(step, FloatToStr(step));
  RunTables tables;
  // The last index is inclusive: 4 means five markings, 0 to 4.
  const int n = result.LastMarkingIndex + 1;
  const auto size = static_cast<std::size_t>(n);
  tables.markings = n;
  tables.counts.reserve(size * size);
  std::vector<double> shownCounts;
  shownCounts.reserve(size * size);
  std::vector<double> residence;
  residence.reserve(size);
  for (std::size_t a = 0; a < size; ++a) {
    for (std::size_t b = 0; b < size; ++b) {
      const std::int64_t count = result.TransitionCounts.Count(static_cast<int>(a), static_cast<int>(b));
      tables.counts.push_back(count);
      // The decimal text of a count reads back as its nearest double.
      shownCounts.push_back(static_cast<double>(count));
    }
    tables.statistics.push_back(result.MarkingStatistics[a]);
    // The statistics keep the unrounded time; only the copy that gets divided goes through text.
    residence.push_back(Shown(result.MarkingStatistics[a].ResidenceTime));
  }
  tables.steps = CountSteps(residence, step);
  tables.shownSteps = ShownStepCounts(tables.steps);
  tables.probabilities = TransitionProbabilities(shownCounts, tables.shownSteps, n);
  return tables;
}

}  // namespace petrilab
