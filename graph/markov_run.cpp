#include "graph/markov_run.h"

#include <algorithm>

namespace petrilab {

MarkovRun MakeMarkovRun(int lastMarkingIndex, const SimulationResult& result, const NetModel& net,
                        const ReachableSet& reachable) {
  MarkovRun run;
  run.lastMarkingIndex = lastMarkingIndex;
  run.counts = result.TransitionCounts;
  const int known = std::min({lastMarkingIndex, reachable.LastMarkingIndex, MaxMarkings - 1});
  for (int k = 0; k <= known; ++k) {
    const MarkingStats& stats = result.MarkingStatistics[static_cast<std::size_t>(k)];
    run.markings.push_back({MarkingToText(net, reachable.ReachableMarkings[static_cast<std::size_t>(k)]),
                            stats.Frequency, stats.ResidenceProbability});
  }
  return run;
}

}  // namespace petrilab
