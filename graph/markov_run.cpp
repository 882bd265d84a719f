#include "graph/markov_run.h"

#include <algorithm>

namespace petrilab {

MarkovRun MakeMarkovRun(int lastMarkingIndex, const SimulationResult& result, const NetModel& net,
                        const ReachableSet& reachable) {
  MarkovRun run;
  run.lastMarkingIndex = lastMarkingIndex;
  // Ascending by (from, to), so each pair is appended.
  for (const TransitionCountTable::Entry& e : result.TransitionCounts.Entries())
    if (e.from <= lastMarkingIndex && e.to <= lastMarkingIndex) run.counts.Set(e.from, e.to, e.count);
  const int known = std::min(lastMarkingIndex, reachable.LastMarkingIndex);
  for (int k = 0; k <= known; ++k) {
    // A hand-over number beyond the run's markings reads as never visited.
    const auto i = static_cast<std::size_t>(k);
    const MarkingStats stats = i < result.MarkingStatistics.size() ? result.MarkingStatistics[i] : MarkingStats{};
    run.markings.push_back(
        {MarkingToText(net, reachable.ReachableMarkings[i]), stats.Frequency, stats.ResidenceProbability});
  }
  return run;
}

}  // namespace petrilab
