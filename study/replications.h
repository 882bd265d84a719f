#pragma once
// Independent replications of one study's run: N runs of the same net with
// the same settings, each from its own random stream, on several threads,
// and for every statistic of the simulation window's tables the mean, the
// standard deviation and the half-width of the 95 % confidence interval
// (Student t, N - 1 degrees of freedom).
//
// The result does not depend on the number of threads: the stream of every
// replication is fixed before any of them starts, and the replications are
// folded into the estimates in replication order.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/string_grid.h"
#include "sim/simulation.h"
#include "study/study.h"

namespace petrilab {

struct ReplicationSettings {
  RunSettings run;
  std::int64_t replications = 30;  // N >= 2
  int jobs = 1;                    // threads, >= 1 (more than N is N)
  // With PCG64 replication r draws from pcg64(seed, r), a stream of its
  // own. With the classic generator it starts from the r-th value in
  // [0, 1) drawn from std::mt19937_64 seeded with seed (the first is the
  // start of a single run with that seed); its short cycles may make runs
  // share stretches of the sequence.
  std::uint64_t seed = 0;
};

// Called from the worker threads (so it must be safe to call from several
// at once) every few thousand events of every run; false stops them all.
using ReplicationKeepGoing = std::function<bool()>;
// Called after each replication that finished, with the count so far, from
// one thread at a time.
using ReplicationDone = std::function<void(std::int64_t done)>;

struct Estimate {
  double mean = 0;
  double sd = 0;           // sample standard deviation (divisor N - 1)
  double halfWidth95 = 0;  // of the 95 % confidence interval: t(0.975, N - 1) * sd / sqrt(N)
};

// The estimates of the tables' values; marking k is entry k.
struct ReplicationSummary {
  std::int64_t replications = 0;
  GeneratorKind generator = GeneratorKind::Classic;
  std::int32_t LastMarkingIndex = 0;
  // Per marking: frequency, residence time, return time, residence probability.
  std::vector<std::array<Estimate, 4>> statistics;
  std::vector<std::vector<Estimate>> transitionCounts;  // [a][b]
  std::vector<Estimate> steps;                          // "Число шагов в маркировках"
  std::vector<std::vector<Estimate>> probabilities;     // "Вероятности", [a][b]
  // Per marking, of each replication's residence time and return time per
  // leave: absent when some replication never left the marking.
  std::vector<std::optional<Estimate>> meanStay, meanReturn;
  // Per marking, the replications that did not visit it: neither entered
  // nor left it, nor started in it. Where
  // that is all of them every value about the marking was 0 in each, and
  // its "interval" 0 ± 0 would claim an exactness the runs never had.
  std::vector<std::int64_t> unvisited;
  bool VisitedByNone(std::size_t marking) const { return unvisited[marking] == replications; }
};

// The 0.975 quantile of Student's t with df >= 1 degrees of freedom.
double StudentT975(std::int64_t df);

// Runs the replications of study's net (on its tree, NeedTreeOfThisNet) with the table of
// additional values table. Each replication takes the steps of the window:
// the run, "Частоты" with the step, then "Вероятности". The first failure,
// in replication order among those that failed, stops all of them and is
// thrown as UserError with its message; a stop asked for by keepGoing is
// thrown as RunStoppedMessage.
ReplicationSummary RunReplications(const Study& study, const StringGrid& table, const ReplicationSettings& settings,
                                   const ReplicationKeepGoing& keepGoing = {}, const ReplicationDone& done = {});

}  // namespace petrilab
