#include "solve/exact_solution.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "net/load_net.h"
#include "platform/error.h"
#include "sim/generators.h"
#include "sim/simulation.h"
#include "support/nets.h"
#include "support/user_error.h"
#include "tree/reachability_tree.h"

namespace petrilab {
namespace {

using testing::MakeNet;
using testing::Rows;

// The simulation values of one transition.
struct Timing {
  std::int32_t group = 0;
  double share = 0;
  double lambda = 1;
  double g = 1;
};

ParameterTable Parameters(const std::vector<Timing>& timings) {
  ParameterTable table = ParameterTable(MaxTransitions);
  for (std::size_t i = 0; i < timings.size(); ++i) {
    TransitionParameters& p = table[i];
    p.Number = static_cast<std::int32_t>(i) + 1;
    p.ConflictGroup = timings[i].group;
    p.ConflictInterval = timings[i].share;
    p.Lambda = timings[i].lambda;
    p.G = timings[i].g;
  }
  return table;
}

// A net with its tree built, as the simulation window has it.
struct NetCase {
  NetCase(NetModel n, ParameterTable p) : net(n), parameters(p) { tree.BuildReachabilityTree(net, reachable); }

  // The number of the marking written as text ("1,0,0").
  std::size_t Index(const std::string& text) const {
    for (int k = 0; k <= reachable.LastMarkingIndex; ++k)
      if (MarkingToText(net, reachable.ReachableMarkings[static_cast<std::size_t>(k)]) == text)
        return static_cast<std::size_t>(k);
    ADD_FAILURE() << "no marking " << text;
    return 0;
  }
  ExactSolution Solve(std::int64_t limit = MaxExactStates) const {
    return SolveExact(net, reachable, parameters, limit);
  }
  // The message of a run that fails, or "" for one that does not.
  std::string RunFailure() const {
    Generators generators;
    generators.UniformState = 0.5;
    Simulation run(generators);
    try {
      run.Run(net, reachable, parameters, 1000, 0.003);
    } catch (const UserError& e) {
      return e.what();
    }
    return "";
  }

  NetModel net;
  ParameterTable parameters;
  ReachabilityTree tree;
  ReachableSet reachable;
};

std::string SolveFailure(const NetCase& study, std::int64_t limit = MaxExactStates) {
  try {
    study.Solve(limit);
  } catch (const UserError& e) {
    return e.what();
  }
  return "";
}

constexpr double Tight = 1e-12;

// The long-run values of one marking, worked out by hand.
struct Expected {
  std::string marking;
  double probability;
  double meanStay;
};

// Probability and mean stay as given; the leave rate, the mean return and
// the lists' sums follow from them.
void ExpectMarkings(const NetCase& study, const ExactSolution& s, const std::vector<Expected>& expected) {
  ASSERT_TRUE(s.LongRun);
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.marking);
    const std::size_t k = study.Index(e.marking);
    EXPECT_NEAR(s.Probability[k], e.probability, Tight);
    ASSERT_TRUE(s.MeanStay[k].has_value());
    EXPECT_NEAR(*s.MeanStay[k], e.meanStay, Tight);
    const double leave = e.probability / e.meanStay;
    EXPECT_NEAR(s.LeaveRate[k], leave, Tight);
    EXPECT_NEAR(*s.MeanReturn[k], (1 - e.probability) / leave, 1e-11);
    double moves = 0;
    for (const MoveRates::Entry& e : s.MoveRate[k].Entries()) moves += e.rate;
    EXPECT_NEAR(moves, leave, Tight);
  }
  EXPECT_NEAR(std::accumulate(s.Probability.begin(), s.Probability.end(), 0.0), 1.0, Tight);
}

// P1 <-> P2, one token.
NetCase PingPong(Timing there, Timing back) {
  return NetCase(MakeNet({1, 0}, {{1, 0}, {0, 1}}, {{0, 1}, {1, 0}}), Parameters({there, back}));
}

// P1 (one token) to P2 by T1 or to P3 by T2, back by T3 and T4.
NetCase Race(const std::vector<Timing>& timings) {
  return NetCase(
      MakeNet({1, 0, 0}, {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}}),
      Parameters(timings));
}

TEST(ExactSolution, PingPongSharesTimeEvenly) {
  const NetCase study = PingPong({1, 0, 2, 1}, {2, 0, 2, 1});
  const ExactSolution s = study.Solve();
  EXPECT_EQ(s.StateCount, 2u);
  EXPECT_FALSE(s.Ends);
  ExpectMarkings(study, s, {{"1,0", 0.5, 0.5}, {"0,1", 0.5, 0.5}});
  EXPECT_NEAR(s.MoveRate[0][1], 1.0, Tight);
  EXPECT_EQ(s.MoveRate[0][0], 0.0);
}

TEST(ExactSolution, DelayShapesKeepTheMeanAndExpandTheChain) {
  // Erlang of order 2 (g = 0,5) there, exponential of rate 2 back: the
  // stays are 1 and 1/2; the Erlang clock has two phases.
  {
    const NetCase study = PingPong({1, 0, 1, 0.5}, {2, 0, 2, 1});
    const ExactSolution s = study.Solve();
    EXPECT_EQ(s.StateCount, 3u);
    ExpectMarkings(study, s, {{"1,0", 2.0 / 3, 1.0}, {"0,1", 1.0 / 3, 0.5}});
  }
  // Hyperexponential with lambda 0,5 (mean 2) and g = 4: two branches.
  {
    const NetCase study = PingPong({1, 0, 0.5, 4}, {2, 0, 1, 1});
    const ExactSolution s = study.Solve();
    EXPECT_EQ(s.StateCount, 3u);
    ExpectMarkings(study, s, {{"1,0", 2.0 / 3, 2.0}, {"0,1", 1.0 / 3, 1.0}});
  }
}

TEST(ExactSolution, ThreePlaceCycleWithTwoTokens) {
  // T1: P1 -> P2 (rate 1), T2: P2 -> P3 (2), T3: P3 -> P1 (3), each its own
  // group: a closed cycle of three single servers, pi(n) proportional to
  // 1^-n1 2^-n2 3^-n3, which adds up to 85/36.
  const NetCase study(MakeNet({2, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}),
                      Parameters({{1, 0, 1, 1}, {2, 0, 2, 1}, {3, 0, 3, 1}}));
  const ExactSolution s = study.Solve();
  ExpectMarkings(study, s,
                 {{"2,0,0", 36.0 / 85, 1.0},
                  {"1,1,0", 18.0 / 85, 1.0 / 3},
                  {"1,0,1", 12.0 / 85, 1.0 / 4},
                  {"0,2,0", 9.0 / 85, 1.0 / 2},
                  {"0,1,1", 6.0 / 85, 1.0 / 5},
                  {"0,0,2", 4.0 / 85, 1.0 / 3}});
  EXPECT_NEAR(s.MoveRate[study.Index("1,1,0")][study.Index("0,2,0")], 18.0 / 85, Tight);
}

TEST(ExactSolution, RaceAndConflictDiffer) {
  // Rates 1 and 3 from P1; back from P2 at rate 2 and from P3 at rate 5.
  // In separate groups the two race: P1 is left after 1/4 on average, to
  // P2 one time in four; the loser's event stays in the calendar, which
  // changes nothing for exponential clocks.
  {
    const NetCase study = Race({{1, 0, 1, 1}, {2, 0, 3, 1}, {3, 0, 2, 1}, {4, 0, 5, 1}});
    const ExactSolution s = study.Solve();
    // Cycle 1/4 + 1/4 * 1/2 + 3/4 * 1/5 = 21/40.
    ExpectMarkings(study, s, {{"1,0,0", 10.0 / 21, 0.25}, {"0,1,0", 5.0 / 21, 0.5}, {"0,0,1", 6.0 / 21, 0.2}});
    EXPECT_NEAR(s.MoveRate[0][study.Index("0,1,0")] / s.LeaveRate[0], 0.25, Tight);
  }
  // In one conflict group with shares 0,25 and 0,75 only the drawn winner
  // is scheduled: the stay is 1/4 * 1 + 3/4 * 1/3 = 1/2.
  {
    const NetCase study = Race({{1, 0.25, 1, 1}, {1, 0.75, 3, 1}, {3, 0, 2, 1}, {4, 0, 5, 1}});
    const ExactSolution s = study.Solve();
    // Cycle 1/2 + 1/8 + 3/20 = 31/40.
    ExpectMarkings(study, s, {{"1,0,0", 20.0 / 31, 0.5}, {"0,1,0", 5.0 / 31, 0.5}, {"0,0,1", 6.0 / 31, 0.2}});
    EXPECT_NEAR(s.MoveRate[0][study.Index("0,1,0")] / s.LeaveRate[0], 0.25, Tight);
  }
}

TEST(ExactSolution, ConflictSharesAreLaidInListOrderAndCutAtOne) {
  // Shares 0,6 and 0,8 cover [0, 0,6] and [0,6, 1,4]: a draw in [0, 1) picks
  // T1 six times in ten; with 0,2 and 0,2 a miss is drawn again, so both
  // win half the time; a negative share covers nothing.
  for (const auto& [shares, toP2] : std::vector<std::pair<std::pair<double, double>, double>>{
           {{0.6, 0.8}, 0.6}, {{0.2, 0.2}, 0.5}, {{0.9, -0.5}, 1.0}}) {
    SCOPED_TRACE(shares.first);
    const NetCase study = Race({{1, shares.first, 1, 1}, {1, shares.second, 1, 1}, {3, 0, 1, 1}, {4, 0, 1, 1}});
    const ExactSolution s = study.Solve();
    EXPECT_NEAR(s.MoveRate[0][study.Index("0,1,0")] / s.LeaveRate[0], toP2, Tight);
  }
}

TEST(ExactSolution, ConflictsAreSettledInTheRunsListOrder) {
  // T1, T3 take the token of P1 (group 1, shares 0,7 each), T2, T4 that of
  // P2 (group 2, 0,5 each), into dead ends. The list T1 T2 T3 T4 has its
  // last conflicting pair in group 2, which goes first; removing T2 and T4
  // by exchange with the first entry leaves T3 before T1, so T3 gets
  // [0, 0,7] and T1 only 0,3.
  const NetCase study(
      MakeNet({1, 1, 0, 0, 0, 0}, {{1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}},
              {{0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 1}}),
      Parameters({{1, 0.7, 1, 1}, {2, 0.5, 1, 1}, {1, 0.7, 1, 1}, {2, 0.5, 1, 1}}));
  const ExactSolution s = study.Solve();
  ASSERT_TRUE(s.Ends);
  EXPECT_NEAR(s.EndProbability[study.Index("0,0,1,0,1,0")], 0.15, Tight);
  EXPECT_NEAR(s.EndProbability[study.Index("0,0,1,0,0,1")], 0.15, Tight);
  EXPECT_NEAR(s.EndProbability[study.Index("0,0,0,1,1,0")], 0.35, Tight);
  EXPECT_NEAR(s.EndProbability[study.Index("0,0,0,1,0,1")], 0.35, Tight);
  // Two winners, each firing at rate 1: the first after 1/2, the second 1 later.
  EXPECT_NEAR(*s.MeanTimeToEnd, 1.5, Tight);
}

TEST(ExactSolution, FreezeNetKeepsRunning) {
  // All transitions in group 0: T2 fires first three times in four; in P3,
  // T4 is held back by T1's event until that event is dropped, and then
  // the run schedules from P3. Stays: P1 1/4, P2 1/3 + 1/2, P3 1 + 1/5.
  const NetCase study = Race({{0, 0, 1, 1}, {0, 0, 3, 1}, {0, 0, 2, 1}, {0, 0, 5, 1}});
  const ExactSolution s = study.Solve();
  EXPECT_FALSE(s.Ends);
  // Cycle 1/4 + 1/4 * 5/6 + 3/4 * 6/5 = 163/120.
  ExpectMarkings(study, s, {{"1,0,0", 30.0 / 163, 0.25}, {"0,1,0", 25.0 / 163, 5.0 / 6}, {"0,0,1", 108.0 / 163, 1.2}});
}

TEST(ExactSolution, SelfMovesCountAsLeavesAndReturnsOfZero) {
  // T1: P1 -> P1 at rate 1 beside T2: P1 -> P2 at rate 1, back at rate 1.
  const NetCase study(MakeNet({1, 0}, {{1, 0}, {1, 0}, {0, 1}}, {{1, 0}, {0, 1}, {1, 0}}),
                      Parameters({{1, 0, 1, 1}, {2, 0, 1, 1}, {3, 0, 1, 1}}));
  const ExactSolution s = study.Solve();
  ExpectMarkings(study, s, {{"1,0", 0.5, 0.5}, {"0,1", 0.5, 1.0}});
  EXPECT_NEAR(s.MoveRate[0][0], 0.5, Tight);
  // Half the returns take 0, half the stay in P2.
  EXPECT_NEAR(*s.MeanReturn[0], 0.5, Tight);

  // Per step of 0,01: 0,01 * 0,5 / 0,5 = 0,01 to P2 and the rest on the
  // diagonal; P2 never moves to itself, so its diagonal is 0.
  const auto p = StepProbabilities(s, 0.01);
  EXPECT_NEAR(p[0][1], 0.01, Tight);
  EXPECT_NEAR(p[0][0], 0.99, Tight);
  EXPECT_NEAR(p[1][0], 0.01, Tight);
  EXPECT_EQ(p[1][1], 0.0);
  // A step longer than the mean stays: a quotient of 1 or more is 1.
  const auto coarse = StepProbabilities(s, 3);
  EXPECT_EQ(coarse[1][0], 1.0);
  EXPECT_EQ(coarse[0][1], 1.0);
  EXPECT_EQ(coarse[0][0], 0.0);

  EXPECT_THROW(
      try { StepProbabilities(s, 0); } catch (const UserError& e) {
        EXPECT_STREQ(e.what(), DivisionByZeroMessage);
        throw;
      },
      UserError);
  EXPECT_THROW(StepProbabilities(s, -0.01), UserError);
}

TEST(ExactSolution, AStepRowThatAddsUpToOneLeavesADiagonalOfZero) {
  // From P1: T1 back into P1, T2 to P2 at rate 3, T3 to P3 at rate 7; back
  // at rate 1. A step of 0,1 gives 0,3 and 0,7, whose doubles add up to a
  // little over 1: the diagonal is 0, not -1,1E-16.
  const NetCase study(MakeNet({1, 0, 0}, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                              {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}}),
                      Parameters({{1, 0, 1, 1}, {2, 0, 3, 1}, {3, 0, 7, 1}, {4, 0, 1, 1}, {5, 0, 1, 1}}));
  const auto p = StepProbabilities(study.Solve(), 0.1);
  EXPECT_NEAR(p[0][study.Index("0,1,0")], 0.3, Tight);
  EXPECT_NEAR(p[0][study.Index("0,0,1")], 0.7, Tight);
  EXPECT_EQ(p[0][0], 0.0);
}

TEST(ExactSolution, DeadMarkingsEndTheRun) {
  // From P1 an Erlang-2 delay of mean 1 races an exponential of rate 2 into
  // two dead markings: each Erlang phase (rate 2) ends first half the time,
  // so the Erlang side wins 1/4, after 1/4 + 1/2 * 1/4 = 3/8 on average.
  {
    const NetCase study(MakeNet({1, 0, 0}, {{1, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {0, 0, 1}}),
                        Parameters({{1, 0, 1, 0.5}, {2, 0, 2, 1}}));
    const ExactSolution s = study.Solve();
    EXPECT_FALSE(s.LongRun);
    EXPECT_TRUE(s.Probability.empty());
    ASSERT_TRUE(s.Ends);
    EXPECT_NEAR(s.EndProbability[study.Index("0,1,0")], 0.25, Tight);
    EXPECT_NEAR(s.EndProbability[study.Index("0,0,1")], 0.75, Tight);
    EXPECT_EQ(s.EndProbability[0], 0.0);
    ASSERT_TRUE(s.MeanTimeToEnd.has_value());
    EXPECT_NEAR(*s.MeanTimeToEnd, 3.0 / 8, Tight);
    EXPECT_TRUE(StepProbabilities(s, 0.003).empty());
  }
  // A dead marking beside a live cycle: the run ends one time in four, and
  // the long-run values are those of the cycle times 3/4.
  {
    const NetCase study(MakeNet({1, 0, 0, 0}, {{1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
                                {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}}),
                        Parameters({{1, 0, 1, 1}, {2, 0, 3, 1}, {3, 0, 1, 1}, {4, 0, 3, 1}}));
    const ExactSolution s = study.Solve();
    ASSERT_TRUE(s.Ends);
    ASSERT_TRUE(s.LongRun);
    EXPECT_NEAR(s.EndProbability[study.Index("0,1,0,0")], 0.25, Tight);
    EXPECT_FALSE(s.MeanTimeToEnd.has_value());
    EXPECT_NEAR(s.Probability[study.Index("0,0,1,0")], 0.75 * 0.75, Tight);
    EXPECT_NEAR(s.Probability[study.Index("0,0,0,1")], 0.75 * 0.25, Tight);
    EXPECT_EQ(s.Probability[0], 0.0);
    EXPECT_FALSE(s.MeanStay[0].has_value());
    // Within the cycle P3 is left at rate 3/4; the mean stay is the cycle's.
    EXPECT_NEAR(*s.MeanStay[study.Index("0,0,1,0")], 1.0, Tight);
    EXPECT_NEAR(*s.MeanReturn[study.Index("0,0,1,0")], 1.0 / 3, Tight);
  }
}

TEST(ExactSolution, ExtremeRatesKeepSmallValuesWithoutCancellation) {
  // A token between two markings: each probability is its mean stay over
  // the cycle, and the mean return of one is the mean stay in the other,
  // however far apart the two are.
  struct Case {
    const char* name;
    Timing there, back;
    double stay0, stay1;
  };
  const std::vector<Case> cases = {
      {"Erlang-50, lambda 1e-300 against 20000", {1, 0, 1e-300, 0.02}, {2, 0, 20000, 0.02}, 1e300, 5e-5},
      {"Erlang-50, lambda 1e-300 against 1", {1, 0, 1e-300, 0.02}, {2, 0, 1, 0.02}, 1e300, 1},
      {"lambda 1 against 1e16", {1, 0, 1, 1}, {2, 0, 1e16, 1}, 1, 1e-16},
      {"lambda 1e16 against 1", {1, 0, 1e16, 1}, {2, 0, 1, 1}, 1e-16, 1},
      {"Erlang-1000 against a hyperexponential", {1, 0, 1e-12, 0.001}, {2, 0, 1, 5}, 1e12, 1},
  };
  const auto near = [](double actual, double expected) {
    EXPECT_NEAR(actual, expected, 1e-9 * expected) << "expected " << expected;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NetCase study = PingPong(c.there, c.back);
    const ExactSolution s = study.Solve();
    ASSERT_TRUE(s.LongRun);
    const double cycle = c.stay0 + c.stay1;
    near(s.Probability[0], c.stay0 / cycle);
    near(s.Probability[1], c.stay1 / cycle);
    near(*s.MeanStay[0], c.stay0);
    near(*s.MeanStay[1], c.stay1);
    near(*s.MeanReturn[0], c.stay1);
    near(*s.MeanReturn[1], c.stay0);
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_LE(s.Probability[k], 1.0);
      EXPECT_GE(*s.MeanReturn[k], 0.0);
    }
  }
}

TEST(ExactSolution, LawsAtTheEdgeOfTheDoubleRange) {
  // A mean delay beyond the double range overflows the run's draw; the
  // chain refuses it in lambda's cell.
  const NetCase huge = PingPong({1, 0, 4.9e-324, 1}, {2, 0, 1, 1});
  EXPECT_NE(huge.RunFailure(), "");
  try {
    huge.Solve();
    ADD_FAILURE() << "solved";
  } catch (const CellError& e) {
    EXPECT_STREQ(e.what(), "Таблица дополнительных значений, T1, «Лямда»: Floating point overflow");
    EXPECT_EQ(e.col, 1);
  }
  // g = 1e20 leaves the slow branch a probability of 0 and no rate: the run
  // only ever draws the fast one, of rate 2 lambda.
  const NetCase fastOnly = PingPong({1, 0, 1, 1e20}, {2, 0, 1, 1});
  EXPECT_EQ(fastOnly.RunFailure(), "");
  ExpectMarkings(fastOnly, fastOnly.Solve(), {{"1,0", 1.0 / 3, 0.5}, {"0,1", 2.0 / 3, 1.0}});
}

TEST(ExactSolution, FailsWhereTheRunFails) {
  struct Case {
    const char* name;
    NetCase study;
  };
  const std::vector<Case> cases = {
      // A marking with an unbounded place, which the tree numbered with W.
      {"not numbered", NetCase(MakeNet({1, 0}, {{1, 0}}, {{1, 1}}), Parameters({{1, 0, 1, 1}}))},
      {"zero rate", PingPong({1, 0, 0, 1}, {2, 0, 1, 1})},
      {"zero shares", Race({{1, 0, 1, 1}, {1, 0, 1, 1}, {3, 0, 1, 1}, {4, 0, 1, 1}})},
      {"draw misses", Race({{1, 1e-9, 1, 1}, {1, 1e-9, 1, 1}, {3, 0, 1, 1}, {4, 0, 1, 1}})},
      {"Erlang order over 1000", PingPong({1, 0, 1, 0.0009}, {2, 0, 1, 1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string run = c.study.RunFailure();
    ASSERT_NE(run, "");
    EXPECT_EQ(SolveFailure(c.study), run);
  }
}

TEST(ExactSolution, RefusesWhatItCannotSolve) {
  // The uniform law only where it is drawn: T1 never is here.
  const NetCase unused(MakeNet({0, 1}, {{1, 0}, {0, 1}}, {{1, 0}, {0, 1}}),
                       Parameters({{1, 0, 1, 0.333}, {2, 0, 1, 1}}));
  EXPECT_EQ(SolveFailure(unused), "");
  const NetCase uniform = PingPong({1, 0, 1, 1}, {2, 0, 1, 0.333});
  EXPECT_EQ(SolveFailure(uniform), "Переход T2: равномерное распределение задержки (g = 0,333) не решается точно");

  // Erlang of order 1000: 1001 states of the chain.
  const NetCase big = PingPong({1, 0, 1, 0.001}, {2, 0, 1, 1});
  EXPECT_EQ(big.Solve().StateCount, 1001u);
  EXPECT_EQ(SolveFailure(big, 1000), "Точный анализ: цепь прогона больше 1000 состояний, точное решение не строится");
}

TEST(ExactSolution, ProgressIsReportedAndStopsTheSolve) {
  // Erlang of order 1000 there: 1001 states, one system to solve.
  const NetCase study = PingPong({1, 0, 1, 0.001}, {2, 0, 1, 1});
  std::size_t lastStates = 0;
  int solved = 0;
  ExactProgress watch;
  watch.building = [&](std::size_t states) {
    EXPECT_GE(states, lastStates);
    lastStates = states;
    return true;
  };
  watch.solving = [&](int, double) { return ++solved > 0; };
  const ExactSolution s = SolveExact(study.net, study.reachable, study.parameters, MaxExactStates, watch);
  EXPECT_EQ(lastStates, s.StateCount);
  EXPECT_GE(solved, 1);
  EXPECT_LE(s.Residual, 1e-14);

  struct Case {
    const char* name;
    bool stopBuilding;
  };
  for (const Case& c : std::vector<Case>{{"while building", true}, {"while solving", false}}) {
    SCOPED_TRACE(c.name);
    ExactProgress stop;
    stop.building = [&](std::size_t) { return !c.stopBuilding; };
    stop.solving = [](int, double) { return false; };
    EXPECT_USER_ERROR(SolveExact(study.net, study.reachable, study.parameters, MaxExactStates, stop),
                      ExactStoppedMessage);
  }
}

TEST(ExactSolution, LargeChainsAreSolvedExactly) {
  // One token around six places, T_i of rate i, Erlang of order 1000: a
  // cycle of 6000 states. The stays keep
  // their means 1/i, so the shares of time are those of the means.
  Rows di(6, std::vector<int>(6, 0)), dq = di;
  std::vector<Timing> timings;
  for (int i = 0; i < 6; ++i) {
    di[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 1;
    dq[static_cast<std::size_t>(i)][static_cast<std::size_t>((i + 1) % 6)] = 1;
    timings.push_back({i + 1, 0, static_cast<double>(i + 1), 0.001});
  }
  const NetCase study(MakeNet({1, 0, 0, 0, 0, 0}, di, dq), Parameters(timings));
  const ExactSolution s = study.Solve();
  EXPECT_EQ(s.StateCount, 6000u);
  const double meanSum = 1 + 1.0 / 2 + 1.0 / 3 + 1.0 / 4 + 1.0 / 5 + 1.0 / 6;
  for (int i = 0; i < 6; ++i) {
    std::vector<int> marking(6, 0);
    marking[static_cast<std::size_t>(i)] = 1;
    std::string text;
    for (int m : marking) text += (text.empty() ? "" : ",") + std::to_string(m);
    const std::size_t k = study.Index(text);
    EXPECT_NEAR(s.Probability[k], 1.0 / (i + 1) / meanSum, 1e-10) << text;
    EXPECT_NEAR(*s.MeanStay[k], 1.0 / (i + 1), 1e-10) << text;
  }
}

TEST(ExactSolution, RingsOfErlangDelaysKeepTheirSymmetry) {
  // Two tokens around three places, every T_i Erlang-100 of mean 1: 30 300
  // states, most of the time with the tokens apart. Turning the ring maps
  // the markings onto each other, so their values agree. Past 20 000 states
  // the state fixed at 1 is the most likely one, not the first.
  const Rows di{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, dq{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
  const NetCase study(MakeNet({2, 0, 0}, di, dq), Parameters({{1, 0, 1, 0.01}, {2, 0, 1, 0.01}, {3, 0, 1, 0.01}}));
  const ExactSolution s = study.Solve();
  EXPECT_EQ(s.StateCount, 30300u);
  EXPECT_LE(s.Residual, 1e-14);
  for (const auto& turn :
       std::vector<std::vector<std::string>>{{"2,0,0", "0,2,0", "0,0,2"}, {"1,1,0", "0,1,1", "1,0,1"}}) {
    SCOPED_TRACE(turn[0]);
    const std::size_t first = study.Index(turn[0]);
    EXPECT_GT(s.Probability[first], 0.0);
    for (const std::string& other : turn) {
      const std::size_t k = study.Index(other);
      EXPECT_NEAR(s.Probability[k], s.Probability[first], 1e-9 * s.Probability[first]) << other;
      EXPECT_NEAR(*s.MeanReturn[k], *s.MeanReturn[first], 1e-9 * *s.MeanReturn[first]) << other;
    }
  }
  EXPECT_NEAR(std::accumulate(s.Probability.begin(), s.Probability.end(), 0.0), 1.0, 1e-12);
}

// The built-in sample net: conflicts of four transitions, Erlang orders 3, 6
// and 50, a hyperexponential delay, instantaneous transitions.
TEST(ExactSolution, SampleNetIsSolvedQuickly) {
  const NetModel net = testing::SampleNet();
  const NetSheet sheet = SampleNetSheet();
  StringGrid table(sheet.transitions + 1, TableRows + 1, 1, 1), marking(sheet.places, 2, 0, 1),
      di(sheet.places + 1, sheet.transitions + 1, 1, 1), dq(sheet.places + 1, sheet.transitions + 1, 1, 1);
  WriteSheetToGrids(sheet, marking, table, di, dq);
  NetCase study(net, ReadTransitionParameters(table, net.TransitionCount));
  const auto start = std::chrono::steady_clock::now();
  const ExactSolution s = study.Solve();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("states", static_cast<int>(s.StateCount));
  RecordProperty("seconds", std::to_string(seconds));
  ASSERT_TRUE(s.LongRun);
  EXPECT_FALSE(s.Ends);
  EXPECT_NEAR(std::accumulate(s.Probability.begin(), s.Probability.end(), 0.0), 1.0, 1e-12);
  // Flow balance: every marking is entered as often as it is left.
  for (std::size_t b = 0; b < s.Probability.size(); ++b) {
    double in = 0;
    for (std::size_t a = 0; a < s.Probability.size(); ++a) in += s.MoveRate[a][b];
    EXPECT_NEAR(in, s.LeaveRate[b], 1e-12 * s.LeaveRate[b]) << "M" << b;
  }
  // The tree reaches M12 from M6 by T8, the run never does: in M6 T11 always
  // holds an event, and T8 shares its group 0 (an empty cell).
  EXPECT_EQ(s.Probability[12], 0.0);
  EXPECT_FALSE(s.MeanStay[12].has_value());
  for (std::size_t k = 0; k < s.Probability.size(); ++k) {
    if (k != 12) {
      EXPECT_GT(s.Probability[k], 0.0) << "M" << k;
    }
  }
  // M10 is left by T11 alone (rate 0,2), which holds back the rest of group 0.
  EXPECT_NEAR(*s.MeanStay[10], 5.0, 1e-9);
}

}  // namespace
}  // namespace petrilab
