#include "graph/markov_run.h"

#include <algorithm>

namespace petrilab {

MarkovRun MakeMarkovRun(int lastMarkingIndex, const SimulationResult& result, const NetModel& net,
                        const ReachableSet& reachable) {
  MarkovRun run;
  run.lastMarkingIndex = lastMarkingIndex;
  const auto& counts = result.TransitionCounts;
  const int counted = std::min(lastMarkingIndex, static_cast<int>(counts.size()) - 1);
  for (int a = 0; a <= counted; ++a)
    for (int b = 0; b <= counted; ++b)
      if (const std::int64_t count = counts[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]; count != 0)
        run.counts.Set(a, b, count);
  const int known =
      std::min({lastMarkingIndex, reachable.LastMarkingIndex, static_cast<int>(result.MarkingStatistics.size()) - 1});
  for (int k = 0; k <= known; ++k) {
    const MarkingStats& stats = result.MarkingStatistics[static_cast<std::size_t>(k)];
    run.markings.push_back({MarkingToText(net, reachable.ReachableMarkings[static_cast<std::size_t>(k)]),
                            stats.Frequency, stats.ResidenceProbability});
  }
  return run;
}

}  // namespace petrilab
