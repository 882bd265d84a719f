// The exact values against long simulation runs of the same nets: the mean
// of independent runs must lie within a few of its standard errors of the
// exact value. The runs start from fixed seeds, so the test is
// deterministic; its tolerance is what the spread of the runs themselves
// says about runs of this length.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sim/generators.h"
#include "sim/simulation.h"
#include "solve/exact_solution.h"
#include "support/nets.h"
#include "tree/reachability_tree.h"

namespace petrilab {
namespace {

using testing::MakeNet;
using testing::Rows;

struct Timing {
  std::int32_t group;
  double lambda;
  double g;
};

struct CheckedNet {
  const char* name;
  std::vector<int> initial;
  Rows di, dq;
  std::vector<Timing> timings;
};

constexpr int RunCount = 12;
constexpr double RunTime = 40000;
// Standard errors of the mean of RunCount runs; 5 of them leave a chance of
// well under 1e-3 per value for a correct solution (Student t, 11 degrees
// of freedom).
constexpr double StandardErrors = 5;
// The classic generator's delays come out 0,056 % long on average; this
// covers what that does to the values.
constexpr double GeneratorBias = 2e-3;

struct Sample {
  double sum = 0, squares = 0;
  int n = 0;
  void Add(double x) {
    sum += x;
    squares += x * x;
    ++n;
  }
  double Mean() const { return sum / n; }
  double StandardError() const {
    const double mean = Mean();
    return std::sqrt(std::max(0.0, (squares - n * mean * mean) / (n - 1)) / n);
  }
};

void ExpectWithin(const char* what, int marking, const Sample& sample, double exact) {
  const double tolerance = StandardErrors * sample.StandardError() + GeneratorBias * std::fabs(exact);
  EXPECT_NEAR(sample.Mean(), exact, tolerance)
      << what << " of M" << marking << " (standard error " << sample.StandardError() << ")";
}

TEST(ExactSolutionAgainstRuns, LongRunsAgreeWithTheExactValues) {
  const std::vector<CheckedNet> nets = {
      {"three-place cycle, two tokens",
       {2, 0, 0},
       {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
       {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
       {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}}},
      // Erlang of order 3 racing a hyperexponential delay: the loser's clock
      // keeps its phase while it waits, disabled, to be dropped or to fire
      // on the next visit.
      {"Erlang against hyperexponential",
       {1, 0, 0},
       {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
       {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}},
       {{1, 1, 1.0 / 3}, {2, 0.7, 4}, {3, 2, 0.5}, {4, 1.5, 1}}},
      // Group 0 holds back group 0: in (1,1) entered by T1 while T2 holds
      // an event, T1 waits for T2.
      {"group 0 holding back", {2, 0}, {{1, 0}, {0, 1}}, {{0, 1}, {1, 0}}, {{0, 1, 1}, {0, 2, 0.5}}},
  };
  for (const CheckedNet& c : nets) {
    SCOPED_TRACE(c.name);
    const NetModel net = MakeNet(c.initial, c.di, c.dq);
    ParameterTable parameters = ParameterTable(MaxTransitions);
    for (std::size_t i = 0; i < c.timings.size(); ++i)
      parameters[i] = {
          static_cast<std::int32_t>(i) + 1, 0, c.timings[i].group, 0, 0, 0, c.timings[i].lambda, c.timings[i].g};
    ReachabilityTree tree;
    ReachableSet reachable;
    tree.BuildReachabilityTree(net, reachable);
    const ExactSolution exact = SolveExact(net, reachable, parameters);
    ASSERT_TRUE(exact.LongRun);

    const std::size_t n = static_cast<std::size_t>(reachable.LastMarkingIndex) + 1;
    std::vector<Sample> probability(n), leave(n), stay(n), back(n);
    for (int run = 0; run < RunCount; ++run) {
      Generators generators;
      generators.UniformState = SeedFromInteger(static_cast<std::uint64_t>(run) + 1);
      Simulation simulation(generators);
      simulation.Run(net, reachable, parameters, RunTime, 0.003);
      for (std::size_t k = 0; k < n; ++k) {
        const MarkingStats& s = simulation.Result().MarkingStatistics[k];
        probability[k].Add(s.ResidenceProbability);
        leave[k].Add(s.Frequency / RunTime);
        if (s.Frequency > 0) {
          stay[k].Add(s.ResidenceTime / s.Frequency);
          back[k].Add(s.ReturnTime / s.Frequency);
        }
      }
    }
    for (std::size_t k = 0; k < n; ++k) {
      const int m = static_cast<int>(k);
      ExpectWithin("probability", m, probability[k], exact.Probability[k]);
      ExpectWithin("leave rate", m, leave[k], exact.LeaveRate[k]);
      if (!exact.MeanStay[k]) continue;
      ASSERT_EQ(stay[k].n, RunCount);
      ExpectWithin("mean stay", m, stay[k], *exact.MeanStay[k]);
      ExpectWithin("mean return", m, back[k], *exact.MeanReturn[k]);
    }
  }
}

}  // namespace
}  // namespace petrilab
