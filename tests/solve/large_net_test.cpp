// The exact solution of a net far beyond the parameter window's size: a
// ring of 33 places with two tokens, each place left by two transitions in
// one conflict group (66 transitions, 561 markings). Every place is like
// every other, so markings that are rotations of each other must come out
// alike; and long runs of the pcg64 stream must agree with the values.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <vector>

#include "sim/generators.h"
#include "sim/simulation.h"
#include "solve/exact_solution.h"

namespace petrilab {
namespace {

constexpr int Places = 33;

// Place i (0-based) is left towards place i + 1 by transition 2i + 1
// (exponential, share 0,3) and 2i + 2 (Erlang of order 2, share 0,7), both
// in conflict group i + 1.
struct Ring {
  Ring() {
    net.Resize(Places, 2 * Places);
    for (int i = 0; i < Places; ++i)
      for (int t : {2 * i + 1, 2 * i + 2}) {
        net.SetIn(t, i + 1, 1);
        net.SetOut(t, (i + 1) % Places + 1, 1);
        TransitionParameters p;
        p.Number = t;
        p.ConflictGroup = i + 1;
        p.ConflictInterval = t % 2 == 1 ? 0.3 : 0.7;
        p.Lambda = t % 2 == 1 ? 1 : 3;
        p.G = t % 2 == 1 ? 1 : 0.5;
        parameters.push_back(p);
      }
    net.InitialMarking[1] = 2;
    // Every marking, numbered in the order of a breadth-first search.
    std::vector<Marking> markings{net.InitialMarking};
    number[Tokens(net.InitialMarking)] = 0;
    for (std::size_t k = 0; k < markings.size(); ++k)
      for (int t = 1; t <= net.TransitionCount; ++t)
        if (TransitionEnabled(net, markings[k], t)) {
          const Marking next = FireTransition(net, markings[k], t);
          if (number.emplace(Tokens(next), static_cast<int>(markings.size())).second) markings.push_back(next);
        }
    reachable.ReachableMarkings = markings;
    reachable.LastMarkingIndex = static_cast<std::int32_t>(markings.size()) - 1;
  }

  static std::vector<std::int32_t> Tokens(const Marking& m) {
    std::vector<std::int32_t> tokens;
    for (int p = 1; p <= Places; ++p) tokens.push_back(m[p]);
    return tokens;
  }
  // The number of marking k moved one place along the ring.
  int Rotated(int k) const {
    const std::vector<std::int32_t> tokens = Tokens(reachable.ReachableMarkings[static_cast<std::size_t>(k)]);
    std::vector<std::int32_t> moved(tokens.size());
    for (std::size_t p = 0; p < tokens.size(); ++p) moved[(p + 1) % tokens.size()] = tokens[p];
    return number.at(moved);
  }

  // How far apart the two tokens of marking k are, the shorter way round.
  int Distance(int k) const {
    const std::vector<std::int32_t> tokens = Tokens(reachable.ReachableMarkings[static_cast<std::size_t>(k)]);
    std::vector<int> at;
    for (int p = 0; p < Places; ++p)
      for (int n = 0; n < tokens[static_cast<std::size_t>(p)]; ++n) at.push_back(p);
    const int d = at[1] - at[0];
    return std::min(d, Places - d);
  }

  NetModel net;
  ParameterTable parameters;
  ReachableSet reachable;
  std::map<std::vector<std::int32_t>, int> number;
};

TEST(ExactSolutionOfALargeNet, RotatedMarkingsAgreeAndTheProbabilitiesAddUpToOne) {
  const Ring ring;
  ASSERT_EQ(ring.reachable.LastMarkingIndex + 1, Places * (Places + 1) / 2);
  const ExactSolution exact = SolveExact(ring.net, ring.reachable, ring.parameters);
  ASSERT_TRUE(exact.LongRun);
  EXPECT_FALSE(exact.Ends);
  // Each place with a token holds one clock of its group: the exponential
  // one or a phase of the Erlang one. 528 markings have two such places,
  // 33 one.
  EXPECT_EQ(exact.StateCount, 528u * 9 + 33u * 3);

  const double total = std::accumulate(exact.Probability.begin(), exact.Probability.end(), 0.0);
  EXPECT_NEAR(total, 1, 1e-12);
  for (int k = 0; k <= ring.reachable.LastMarkingIndex; ++k) {
    const auto a = static_cast<std::size_t>(k), b = static_cast<std::size_t>(ring.Rotated(k));
    EXPECT_GT(exact.Probability[a], 0) << "M" << k;
    EXPECT_NEAR(exact.Probability[a], exact.Probability[b], 1e-9 * exact.Probability[a]) << "M" << k;
    EXPECT_NEAR(exact.LeaveRate[a], exact.LeaveRate[b], 1e-9 * exact.LeaveRate[a]) << "M" << k;
  }
}

TEST(ExactSolutionOfALargeNet, LongPcg64RunsAgreeWithTheExactValues) {
  const Ring ring;
  const ExactSolution exact = SolveExact(ring.net, ring.reachable, ring.parameters);
  ASSERT_TRUE(exact.LongRun);
  // The time with the tokens a given distance apart, and the firings per
  // unit time: 17 classes of 33 rotated markings each.
  constexpr int Classes = Places / 2 + 1;
  std::vector<double> share(Classes, 0.0);
  double firings = 0;
  for (int k = 0; k <= ring.reachable.LastMarkingIndex; ++k) {
    share[static_cast<std::size_t>(ring.Distance(k))] += exact.Probability[static_cast<std::size_t>(k)];
    firings += exact.LeaveRate[static_cast<std::size_t>(k)];
  }

  // Independent runs of the pcg64 stream from fixed seeds; the mean of
  // RunCount of them within 5 of its standard errors (Student t, 7 degrees
  // of freedom: a correct solution misses by chance about 2e-3 per value).
  constexpr int RunCount = 8;
  constexpr double RunTime = 4000;
  std::vector<std::vector<double>> runShares(Classes);
  std::vector<double> runFirings;
  for (int run = 0; run < RunCount; ++run) {
    Generators classic;
    Pcg64Generators random(2026, static_cast<std::uint64_t>(run));
    Simulation simulation(classic);
    simulation.DrawFrom(&random);
    simulation.Run(ring.net, ring.reachable, ring.parameters, RunTime, 0.003);
    std::vector<double> s(Classes, 0.0);
    for (int k = 0; k <= ring.reachable.LastMarkingIndex; ++k)
      s[static_cast<std::size_t>(ring.Distance(k))] +=
          simulation.Result().MarkingStatistics[static_cast<std::size_t>(k)].ResidenceProbability;
    for (int c = 0; c < Classes; ++c) runShares[static_cast<std::size_t>(c)].push_back(s[static_cast<std::size_t>(c)]);
    runFirings.push_back(static_cast<double>(simulation.Result().AcceptedFirings) / RunTime);
  }
  const auto expectWithin = [](const std::vector<double>& xs, double exactValue, const char* what, int c) {
    const double mean = std::accumulate(xs.begin(), xs.end(), 0.0) / static_cast<double>(xs.size());
    double squares = 0;
    for (double x : xs) squares += (x - mean) * (x - mean);
    const double standardError =
        std::sqrt(squares / static_cast<double>(xs.size() - 1) / static_cast<double>(xs.size()));
    EXPECT_NEAR(mean, exactValue, 5 * standardError) << what << " " << c << " (standard error " << standardError << ")";
  };
  for (int c = 0; c < Classes; ++c)
    expectWithin(runShares[static_cast<std::size_t>(c)], share[static_cast<std::size_t>(c)], "tokens apart by", c);
  expectWithin(runFirings, firings, "firings per unit time", 0);
}

}  // namespace
}  // namespace petrilab
