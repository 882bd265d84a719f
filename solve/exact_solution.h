#pragma once
// The exact long-run values of what a simulation run estimates, from the
// run's own process (see run_chain.h) solved as a Markov chain. Marking k is
// entry k of every per-marking list.
//
// Long-run values are limits of the run's statistics divided by the run
// time, as the run time grows without end:
//  - probability: the share of time spent in the marking (the run's
//    "Вероятность пребывания");
//  - leave rate: accepted firings out of the marking per unit time
//    ("Частота" / time), firings that lead back into it included;
//  - mean stay: time in the marking per leave (probability / leave rate);
//  - mean return: time from a leave to the next entry, a firing back into
//    the marking counting 0 (the run's "Суммарное время возвращения" per
//    return);
//  - move rate: accepted firings from marking a into marking b per unit time
//    (the count table per unit time).
// When the run can settle into one of several closed sets of states, each
// value is the average over the runs, weighted by the probability of
// reaching each set. A run that ends (a marking in which it has no event
// left, a dead marking above all) contributes nothing to the long-run
// values; when it ends with probability 1 there are none, and the
// probability of ending in each marking and the mean time until the end
// take their place.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "net/net_model.h"
#include "sim/calendar.h"
#include "solve/run_chain.h"
#include "tree/reachability_tree.h"

namespace petrilab {

// Accepted firings per unit time from marking a into marking b, kept only
// for the pairs between which the run moves (a net of many markings moves
// between few of their pairs); every other pair's rate is 0.
class MoveRates {
public:
  struct Entry {
    std::uint32_t to = 0;
    double rate = 0;
  };
  struct Move {
    std::uint32_t from = 0, to = 0;
    double rate = 0;
  };
  // The moves out of one marking.
  class Row {
  public:
    explicit Row(std::span<const Entry> entries) : entries_(entries) {}
    double operator[](std::size_t b) const;
    std::span<const Entry> Entries() const { return entries_; }  // by ascending target
  private:
    std::span<const Entry> entries_;
  };

  MoveRates() = default;
  // Rates of markings 0..markings-1; a pair appears at most once.
  MoveRates(std::size_t markings, std::vector<Move> moves);

  std::size_t size() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
  Row operator[](std::size_t a) const;
  // Every pair, for a writer of the whole square table.
  std::vector<std::vector<double>> Square() const;

private:
  std::vector<std::size_t> offsets_;  // row a: entries_[offsets_[a] .. offsets_[a+1])
  std::vector<Entry> entries_;
};

struct ExactSolution {
  std::int32_t LastMarkingIndex = 0;
  std::size_t StateCount = 0;  // states of the chain (markings with their held clocks)
  // The largest backward error of the linear systems solved,
  // |b - A x| / (|A| |x| + |b|) in the 1-norm: 0 when none was needed.
  double Residual = 0;

  // False when the run ends with probability 1: the long-run lists below
  // are then empty.
  bool LongRun = false;
  std::vector<double> Probability;
  std::vector<double> LeaveRate;
  // Empty for a marking that is never left in the long run.
  std::vector<std::optional<double>> MeanStay;
  std::vector<std::optional<double>> MeanReturn;
  MoveRates MoveRate;  // [a][b]

  // True when the run can end; EndProbability then holds the probability
  // of ending in each marking (0 where it cannot end), and MeanTimeToEnd
  // the mean model time until it ends, when it ends with probability 1.
  bool Ends = false;
  std::vector<double> EndProbability;
  std::optional<double> MeanTimeToEnd;
};

// What a long solve reports now and then; either returning false stops it
// with UserError(ExactStoppedMessage).
struct ExactProgress {
  std::function<bool(std::size_t states)> building;  // states of the chain so far
  // An iterative solve's step and its backward error; step 0 before and
  // after a system is solved.
  std::function<bool(int iteration, double residual)> solving;
};

// Builds the run's chain and solves it. Fails with UserError where the run
// would fail, for a uniform delay law, above stateLimit states of the chain,
// and when the linear systems cannot be solved.
ExactSolution SolveExact(const NetModel& net, const ReachableSet& reachable, const ParameterTable& parameters,
                         std::int64_t stateLimit = MaxExactStates, const ExactProgress& progress = {});

// The per-step probabilities that "Вероятности" gives from a run with step
// D, in the long run: row i divided by the steps spent in marking i,
//   p[i][j] = min(1, D * MoveRate[i][j] / Probability[i])  for a move that happens,
// 0 for one that does not; the diagonal is 1 minus the rest of its row when
// the marking moves to itself, and 0 otherwise. Empty without long-run
// values. A zero step fails as "Частоты" fails on it; a negative one is
// refused.
std::vector<std::vector<double>> StepProbabilities(const ExactSolution& solution, double step);

}  // namespace petrilab
