#include "study/replications.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/convert.h"
#include "platform/error.h"
#include "study/study.h"
#include "tables/result_views.h"

namespace petrilab {
namespace {

using Rows = std::vector<std::vector<int>>;

// A net sheet from its matrices (transition by place), with every
// transition in a conflict group of its own unless groups says otherwise.
NetSheet Sheet(const std::vector<int>& initial, const Rows& di, const Rows& dq, const std::vector<std::string>& lambda,
               const std::vector<std::string>& g, std::vector<std::string> groups = {}) {
  NetSheet sheet;
  sheet.places = static_cast<int>(initial.size());
  sheet.transitions = static_cast<int>(di.size());
  for (int m : initial) sheet.marking.push_back(std::to_string(m));
  const auto texts = [](const Rows& rows) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : rows) {
      out.emplace_back();
      for (int v : row) out.back().push_back(std::to_string(v));
    }
    return out;
  };
  sheet.di = texts(di);
  sheet.dq = texts(dq);
  if (groups.empty())
    for (int t = 1; t <= sheet.transitions; ++t) groups.push_back(std::to_string(t));
  for (int t = 0; t < sheet.transitions; ++t) {
    const auto i = static_cast<std::size_t>(t);
    sheet.table[0].push_back("0");
    sheet.table[1].push_back(groups[i]);
    sheet.table[2].push_back("1");
    sheet.table[3].push_back("");
    sheet.table[4].push_back("");
    sheet.table[5].push_back(lambda[i]);
    sheet.table[6].push_back(g[i]);
  }
  return sheet;
}

NetSheet PingPong() { return Sheet({1, 0}, {{1, 0}, {0, 1}}, {{0, 1}, {1, 0}}, {"1", "2"}, {"1", "0,5"}); }

struct Prepared {
  explicit Prepared(const NetSheet& sheet) : study(0) {
    study.LoadSheet(sheet);
    study.BuildTree();
  }
  ReplicationSummary Run(const ReplicationSettings& settings, const ReplicationKeepGoing& keepGoing = {}) {
    return RunReplications(study, study.SheetTable(), settings, keepGoing);
  }
  Study study;
};

TEST(Replications, StudentQuantiles) {
  const std::vector<std::pair<std::int64_t, double>> table = {{1, 12.706204736174707},
                                                              {2, 4.302652729749464},
                                                              {9, 2.2621571627982053},
                                                              {29, 2.045229642132703},
                                                              {1000, 1.9623390808264078}};
  for (const auto& [df, t] : table) EXPECT_NEAR(StudentT975(df), t, 1e-10 * t) << df;
}

TEST(Replications, AreSingleRunsFromStatesDrawnFromTheSeed) {
  // The estimates are those of N runs of the study, replication r started
  // from the r-th state of std::mt19937_64(seed); the first is the state
  // of a single run with that seed.
  const NetSheet sheet = PingPong();
  Prepared replicated(sheet);
  ReplicationSettings settings;
  settings.run = {50, 0.01, 0};
  settings.replications = 5;
  settings.jobs = 2;
  settings.seed = 2026;
  const ReplicationSummary summary = replicated.Run(settings);
  EXPECT_EQ(summary.replications, 5);

  std::mt19937_64 seeder(2026);
  std::vector<double> residence, counts, probabilities;
  for (int r = 0; r < 5; ++r) {
    const double state = static_cast<double>(seeder() >> 11) * 0x1p-53;
    if (r == 0) {
      EXPECT_EQ(state, SeedFromInteger(2026));
    }
    Study single(state);
    single.LoadSheet(sheet);
    single.BuildTree();
    single.Simulate(settings.run);
    residence.push_back(single.Runner().Result().MarkingStatistics[0].ResidenceTime);
    counts.push_back(static_cast<double>(single.Runner().Result().TransitionCounts.Count(0, 1)));
    // "Частоты" and "Вероятности" as the window takes them.
    SimulationTables tables;
    const int n = single.MarkingCount();
    PrepareSimulationTables(single.Net(), single.Reachable(), tables.transitions, tables.statistics);
    WriteTransitionCounts(single.Runner().Result(), tables.transitions);
    WriteStatistics(single.Runner().Result(), tables.statistics);
    ComputeStepCounts(settings.run.step, tables.statistics, n, tables.steps);
    ComputeTransitionProbabilities(tables.steps, n, tables.transitions);
    probabilities.push_back(StrToFloat(tables.transitions.Cell(2, 1)));
  }
  const auto check = [](const std::vector<double>& x, const Estimate& e) {
    double mean = 0, squares = 0;
    for (double v : x) mean += v / static_cast<double>(x.size());
    for (double v : x) squares += (v - mean) * (v - mean);
    const double sd = std::sqrt(squares / static_cast<double>(x.size() - 1));
    EXPECT_NEAR(e.mean, mean, 1e-12 * std::fabs(mean));
    EXPECT_NEAR(e.sd, sd, 1e-9 * sd);
    EXPECT_NEAR(e.halfWidth95, 2.7764451051977987 * sd / std::sqrt(5.0), 1e-9 * sd);
  };
  check(residence, summary.statistics[0][1]);
  check(counts, summary.transitionCounts[0][1]);
  check(probabilities, summary.probabilities[0][1]);
}

bool SameBits(const Estimate& a, const Estimate& b) {
  return std::memcmp(&a.mean, &b.mean, sizeof(double)) == 0 && std::memcmp(&a.sd, &b.sd, sizeof(double)) == 0 &&
         std::memcmp(&a.halfWidth95, &b.halfWidth95, sizeof(double)) == 0;
}

TEST(Replications, ThreadsDoNotChangeABit) {
  Prepared sample(SampleNetSheet());
  ReplicationSettings settings;
  settings.run = {300, 0.003, 0};
  settings.replications = 7;
  settings.seed = 11;
  settings.jobs = 1;
  const ReplicationSummary one = sample.Run(settings);
  for (int jobs : {3, 7, 16}) {
    settings.jobs = jobs;
    const ReplicationSummary many = sample.Run(settings);
    const std::size_t n = one.statistics.size();
    ASSERT_EQ(many.statistics.size(), n);
    for (std::size_t a = 0; a < n; ++a) {
      for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(SameBits(one.statistics[a][i], many.statistics[a][i]));
      EXPECT_TRUE(SameBits(one.steps[a], many.steps[a]));
      for (std::size_t b = 0; b < n; ++b) {
        EXPECT_TRUE(SameBits(one.transitionCounts[a][b], many.transitionCounts[a][b]));
        EXPECT_TRUE(SameBits(one.probabilities[a][b], many.probabilities[a][b]));
      }
    }
  }
}

std::string Failure(Prepared& p, const ReplicationSettings& settings, const ReplicationKeepGoing& keepGoing = {}) {
  try {
    p.Run(settings, keepGoing);
  } catch (const UserError& e) {
    return e.what();
  }
  return "";
}

TEST(Replications, OneFailureStopsThemAll) {
  ReplicationSettings settings;
  settings.run = {1e9, 0.003, 1000};
  settings.replications = 64;
  settings.jobs = 4;
  Prepared sample(SampleNetSheet());
  EXPECT_EQ(Failure(sample, settings), "Моделирование остановлено: достигнут предел числа срабатываний (1000)");
  // The caller's stop: every run ends at its next look, with the run's message.
  settings.run = {1e9, 0.003, 0};
  EXPECT_EQ(Failure(sample, settings, [] { return false; }), RunStoppedMessage);
  // A failure of every replication after its run: "Частоты" with a step so
  // small that the step counts pass the double range.
  settings.run = {10, 1e-320, 0};
  EXPECT_THAT(Failure(sample, settings), testing::StartsWith("Число шагов в маркировке M0: '"));
  // Step 0 is refused before any run.
  settings.run = {10, 0, 0};
  EXPECT_EQ(Failure(sample, settings), "Шаг моделирования должен быть больше 0: '0'");
}

TEST(Replications, ValuesWhoseSquaresOverflowKeepTheirSpread) {
  // Without collision groups the step only divides the steps: with a step
  // of 1e-160 they are those of step 1 times 1e160, and their squares lie
  // beyond the double range.
  Prepared p(PingPong());
  ReplicationSettings settings;
  settings.replications = 4;
  settings.seed = 1;
  settings.run = {20, 1, 0};
  const ReplicationSummary unit = p.Run(settings);
  settings.run = {20, 1e-160, 0};
  const ReplicationSummary tiny = p.Run(settings);
  for (std::size_t a = 0; a < 2; ++a) {
    const Estimate& u = unit.steps[a];
    const Estimate& t = tiny.steps[a];
    ASSERT_GT(u.sd, 0);
    EXPECT_NEAR(t.mean / 1e160, u.mean, 1e-12 * u.mean) << a;
    EXPECT_NEAR(t.sd / 1e160, u.sd, 1e-9 * u.sd) << a;
    EXPECT_NEAR(t.halfWidth95 / 1e160, u.halfWidth95, 1e-9 * u.halfWidth95) << a;
  }
}

TEST(Replications, AHalfWidthBeyondTheDoubleRangeIsRefusedByName) {
  // One firing into a dead end after a delay of mean 5e307: the residence
  // times of two replications lie so far apart that 95 % of Student's
  // interval is beyond the largest double.
  Prepared p(Sheet({1, 0}, {{1, 0}}, {{0, 1}}, {"2e-308"}, {"1"}));
  ReplicationSettings settings;
  settings.replications = 2;
  settings.seed = 1;
  settings.run = {1.7E308, 1e300, 0};
  EXPECT_EQ(Failure(p, settings),
            "Полуширина 95 % доверительного интервала (суммарное время пребывания маркировки M0) больше "
            "наибольшего представимого числа 1,79769313486232E308");
}

// Replication r of a classic study with seed, run alone as a single run.
struct SingleRun {
  SingleRun(const NetSheet& sheet, double state, const RunSettings& settings) : study(state) {
    study.LoadSheet(sheet);
    study.BuildTree();
    study.Simulate(settings);
  }
  const SimulationResult& Result() const { return study.Runner().Result(); }
  Study study;
};

std::vector<double> StatesOf(std::uint64_t seed, int n) {
  std::mt19937_64 seeder(seed);
  std::vector<double> states;
  for (int r = 0; r < n; ++r) states.push_back(static_cast<double>(seeder() >> 11) * 0x1p-53);
  return states;
}

TEST(Replications, SayWhichMarkingsSomeRunsNeverVisitedAndGiveTheirStayOnlyWhenEveryRunLeftThem) {
  // The ping-pong of P1 and P2, and from P1 rarely to P3 and back, and from
  // P3 almost never to P4: in 20 time units some runs reach (0,0,1,0),
  // none (0,0,0,1).
  const NetSheet sheet = Sheet({1, 0, 0, 0}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}},
                               {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}},
                               {"1", "1", "0,05", "1", "0,000000001"}, {"1", "1", "1", "1", "1"});
  Prepared p(sheet);
  ReplicationSettings settings;
  settings.run = {20, 0.01, 0};
  settings.replications = 12;
  settings.jobs = 3;
  settings.seed = 7;
  const ReplicationSummary summary = p.Run(settings);
  const std::size_t m = summary.unvisited.size();
  ASSERT_EQ(m, 4u);

  std::vector<std::int64_t> unvisited(m, 0), unleft(m, 0);
  std::vector<double> stays(m, 0);
  for (const double state : StatesOf(settings.seed, 12)) {
    const SingleRun single(sheet, state, settings.run);
    const SimulationResult& result = single.Result();
    for (std::size_t a = 0; a < m; ++a) {
      const MarkingStats& s = result.MarkingStatistics[a];
      bool entered = false;
      for (std::size_t b = 0; b < m; ++b)
        entered = entered || result.TransitionCounts.Count(static_cast<int>(b), static_cast<int>(a)) > 0;
      if (s.Frequency == 0 && !entered && a != 0) ++unvisited[a];
      if (s.Frequency == 0) ++unleft[a];
      if (s.Frequency > 0) stays[a] += s.ResidenceTime / static_cast<double>(s.Frequency) / 12;
    }
  }
  // The fixture has each kind: visited always, sometimes, never.
  ASSERT_EQ(unvisited[0], 0);
  ASSERT_GT(unvisited[2], 0);
  ASSERT_LT(unvisited[2], 12);
  ASSERT_EQ(unvisited[3], 12);
  for (std::size_t a = 0; a < m; ++a) {
    SCOPED_TRACE(a);
    EXPECT_EQ(summary.unvisited[a], unvisited[a]);
    EXPECT_EQ(summary.VisitedByNone(a), unvisited[a] == 12);
    // A stay per leave only where every replication left the marking.
    ASSERT_EQ(summary.meanStay[a].has_value(), unleft[a] == 0);
    EXPECT_EQ(summary.meanReturn[a].has_value(), unleft[a] == 0);
    if (summary.meanStay[a]) {
      EXPECT_NEAR(summary.meanStay[a]->mean, stays[a], 1e-12 * stays[a]);
    }
  }
}

TEST(Replications, TheFirstFailureInReplicationOrderWhateverTheThreads) {
  // With a step of 1e-320 the step counts pass the double range and
  // "Вероятности" names the count of M0 it cannot read: a text of each
  // run's own residence time, so every replication fails with a message of
  // its own, and the one reported is replication 0's.
  const NetSheet sheet = PingPong();
  Prepared p(sheet);
  ReplicationSettings settings;
  settings.run = {5, 1e-320, 0};
  settings.replications = 8;
  int differing = 0;
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    settings.seed = seed;
    std::vector<std::string> messages;
    for (const double state : StatesOf(seed, 8)) {
      SingleRun single(sheet, state, settings.run);
      SimulationTables tables;
      const int n = single.study.MarkingCount();
      PrepareSimulationTables(single.study.Net(), single.study.Reachable(), tables.transitions, tables.statistics);
      WriteTransitionCounts(single.Result(), tables.transitions);
      WriteStatistics(single.Result(), tables.statistics);
      ComputeStepCounts(settings.run.step, tables.statistics, n, tables.steps);
      try {
        ComputeTransitionProbabilities(tables.steps, n, tables.transitions);
        messages.emplace_back();
      } catch (const UserError& e) {
        messages.emplace_back(e.what());
      }
    }
    ASSERT_FALSE(messages[0].empty());
    for (const std::string& m : messages) differing += m != messages[0];
    for (int jobs : {1, 8}) {
      settings.jobs = jobs;
      EXPECT_EQ(Failure(p, settings), messages[0]) << jobs << " jobs";
    }
  }
  // The replications do fail with other messages than the first.
  EXPECT_GT(differing, 30 * 6);
}

TEST(Replications, Pcg64IntervalsCoverTheExactValues) {
  // Over a fixed set of nets, with pcg64 and a fixed seed: the share of
  // cells whose 95 % interval holds the exact value (residence
  // probabilities, leaves and moves per run time) is near 0,95; a biased
  // stream, mixed-up streams or a wrong half-width moves it far away.
  const std::vector<NetSheet> nets = {
      PingPong(),
      Sheet({2, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {"1", "2", "3"},
            {"1", "1", "1"}),
      // The race of rates 1 and 3, back at 2 and 5; the same net in group 0
      // is the one whose run froze.
      Sheet({1, 0, 0}, {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}},
            {"1", "3", "2", "5"}, {"1", "1", "1", "1"}),
      Sheet({1, 0, 0}, {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}},
            {"1", "3", "2", "5"}, {"1", "1", "1", "1"}, {"0", "0", "0", "0"}),
      Sheet({1, 0, 0}, {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}},
            {"1", "0,7", "2", "1,5"}, {"0,25", "4", "1", "0,5"}),
  };
  constexpr double ModelTime = 2000;
  int cells = 0, covered = 0;
  for (const NetSheet& sheet : nets) {
    Prepared p(sheet);
    const ExactSolution exact = p.study.Solve();
    ASSERT_TRUE(exact.LongRun);
    ReplicationSettings settings;
    settings.run = {2000, 0.003, 0, GeneratorKind::Pcg64};
    settings.replications = 30;
    settings.jobs = 4;
    settings.seed = 2026;
    const ReplicationSummary s = p.Run(settings);
    const auto check = [&](const Estimate& e, double value) {
      ++cells;
      if (std::fabs(e.mean - value) <= e.halfWidth95) ++covered;
    };
    for (std::size_t a = 0; a < exact.Probability.size(); ++a) {
      check(s.statistics[a][3], exact.Probability[a]);
      check(s.statistics[a][0], exact.LeaveRate[a] * ModelTime);
      for (std::size_t b = 0; b < exact.Probability.size(); ++b)
        if (exact.MoveRate[a][b] > 0) check(s.transitionCounts[a][b], exact.MoveRate[a][b] * ModelTime);
    }
  }
  const double share = static_cast<double>(covered) / cells;
  RecordProperty("cells", cells);
  RecordProperty("covered", covered);
  EXPECT_GE(share, 0.85) << covered << " of " << cells;
  EXPECT_LE(share, 1.0);
}

}  // namespace
}  // namespace petrilab
