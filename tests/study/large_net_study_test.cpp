// The 60-place, 40-transition net through a run, its replications and the
// exact solution: each checked against what must hold whatever the numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "study/replications.h"
#include "study/study.h"
#include "support/large_net.h"

namespace petrilab {
namespace {

TEST(LargeNet, ARunItsReplicationsAndTheExactSolutionAgree) {
  Study study(0.5, 2026);
  study.LoadSheet(testing::LargeNetSheet());
  study.BuildTree({2000, 1000});
  const int n = study.MarkingCount();
  ASSERT_EQ(n, 780);

  const ExactSolution exact = study.Solve();
  ASSERT_TRUE(exact.LongRun);
  ASSERT_EQ(exact.Probability.size(), static_cast<std::size_t>(n));
  double total = 0;
  for (const double p : exact.Probability) {
    EXPECT_GT(p, 0);
    total += p;
  }
  EXPECT_NEAR(total, 1, 1e-9);

  // A run moves only along the tree's arcs and leaves each marking as often
  // as its moves out say; it enters each as often as it leaves it, give or
  // take the first and the last.
  std::set<std::pair<int, int>> arcs;
  for (const TreeNode& v : study.Tree().TreeList())
    if (v.Tier > 0) arcs.insert({v.SourceNumber, v.ResultNumber});
  RunSettings settings;
  settings.time = 500;
  study.Simulate(settings);
  const SimulationResult& run = study.Runner().Result();
  ASSERT_EQ(run.LastMarkingIndex, n - 1);
  std::vector<std::int64_t> left(static_cast<std::size_t>(n), 0), entered(static_cast<std::size_t>(n), 0);
  std::int64_t firings = 0;
  for (const TransitionCountTable::Entry& e : run.TransitionCounts.Entries()) {
    EXPECT_TRUE(arcs.contains({e.from, e.to})) << e.from << " -> " << e.to;
    left[static_cast<std::size_t>(e.from)] += e.count;
    entered[static_cast<std::size_t>(e.to)] += e.count;
    firings += e.count;
  }
  EXPECT_EQ(firings, run.AcceptedFirings);
  EXPECT_GT(firings, 1000);
  for (int k = 0; k < n; ++k) {
    const auto i = static_cast<std::size_t>(k);
    EXPECT_EQ(left[i], run.MarkingStatistics[i].Frequency) << k;
    EXPECT_LE(std::llabs(entered[i] - run.MarkingStatistics[i].Frequency), 1) << k;
  }

  // Long PCG64 runs from a fixed seed: the 95 % intervals of the residence
  // probabilities hold the exact ones for nearly every marking.
  ReplicationSettings replications;
  replications.run = {20000, 0.003, 0, GeneratorKind::Pcg64};
  replications.replications = 10;
  replications.jobs = 4;
  replications.seed = 2026;
  const ReplicationSummary s = RunReplications(study, study.SheetTable(), replications);
  int covered = 0;
  for (int a = 0; a < n; ++a) {
    const Estimate& e = s.statistics[static_cast<std::size_t>(a)][3];
    if (std::fabs(e.mean - exact.Probability[static_cast<std::size_t>(a)]) <= e.halfWidth95) ++covered;
  }
  EXPECT_GE(covered, n * 85 / 100) << covered << " of " << n;
}

}  // namespace
}  // namespace petrilab
