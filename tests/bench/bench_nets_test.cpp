// The benchmark nets at sizes every build handles: their shape, the long-run
// values their rates and shares give, their net files, and that a run of
// ten times the length allocates no more than a short one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "bench/allocation_count.h"
#include "bench/bench_nets.h"
#include "net/net_file.h"
#include "net/net_sheet.h"
#include "study/study.h"

namespace petrilab {
namespace {

// The first place holding a token in marking i.
int FirstMarkedPlace(const Study& study, int i, int places) {
  for (int p = 1; p <= places; ++p)
    if (study.Reachable().ReachableMarkings[static_cast<std::size_t>(i)][p] > 0) return p;
  return 0;
}

// The number of the marking whose first token lies in place p.
int MarkingAt(const Study& study, int p, int places) {
  for (int i = 0; i < study.MarkingCount(); ++i)
    if (FirstMarkedPlace(study, i, places) == p) return i;
  ADD_FAILURE() << "no marking with its first token in P" << p;
  return 0;
}

struct ShapeCase {
  const char* name;
  NetSheet sheet;
  int places, transitions, markings;
};

TEST(BenchNets, SizesMarkingsAndNetFiles) {
  const ShapeCase cases[] = {
      {"ring of rings", RingOfRingsSheet(5), 20, 15, 15},
      {"ring of rings with conflicts", RingOfRingsSheet(5, RingOfRingsKind::InstantJoinAndConflict), 20, 20, 10},
      {"token rings", TokenRingsSheet(2, 4), 8, 8, 16},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.sheet.places, c.places);
    EXPECT_EQ(c.sheet.transitions, c.transitions);
    EXPECT_EQ(ParseNetFile(NetSheetToJson(c.sheet)), c.sheet);
    Study study(0);
    study.LoadSheet(c.sheet);
    study.BuildTree();
    EXPECT_EQ(study.MarkingCount(), c.markings);
  }
}

// Per module the token waits 1 in p1, 0,5 in p2 + p3 and 0,25 in p4; with
// the conflict, p4 is left for the next module three times in four.
TEST(BenchNets, RingOfRingsRatesAndShares) {
  constexpr int Modules = 5;
  {
    Study study(0);
    study.LoadSheet(RingOfRingsSheet(Modules));
    study.BuildTree();
    const ExactSolution exact = study.Solve();
    ASSERT_TRUE(exact.LongRun);
    for (int i = 0; i < study.MarkingCount(); ++i) {
      const int stage = (FirstMarkedPlace(study, i, 4 * Modules) - 1) % 4;
      const double stay = stage == 0 ? 1 : stage == 1 ? 0.5 : 0.25;
      EXPECT_NEAR(exact.Probability[static_cast<std::size_t>(i)], stay / 1.75 / Modules, 1e-9) << "marking " << i;
    }
  }
  Study study(0);
  study.LoadSheet(RingOfRingsSheet(Modules, RingOfRingsKind::InstantJoinAndConflict));
  study.BuildTree();
  const ExactSolution exact = study.Solve();
  ASSERT_TRUE(exact.LongRun);
  const int places = 4 * Modules;
  for (int m = 0; m < Modules; ++m) {
    SCOPED_TRACE("module " + std::to_string(m + 1));
    const auto end = static_cast<std::size_t>(MarkingAt(study, 4 * m + 4, places));
    const auto own = static_cast<std::size_t>(MarkingAt(study, 4 * m + 1, places));
    const auto next = static_cast<std::size_t>(MarkingAt(study, 4 * ((m + 1) % Modules) + 1, places));
    EXPECT_NEAR(exact.Probability[own], 0.8 / Modules, 1e-9);
    EXPECT_NEAR(exact.MoveRate[end][next], 0.75 * exact.LeaveRate[end], 1e-9);
    EXPECT_NEAR(exact.MoveRate[end][own], 0.25 * exact.LeaveRate[end], 1e-9);
  }
}

TEST(BenchNets, TokenRingsMarkingsAreTheProduct) {
  Study study(0);
  study.LoadSheet(TokenRingsSheet(2, 4));
  study.BuildTree();
  const ExactSolution exact = study.Solve();
  ASSERT_TRUE(exact.LongRun);
  for (int i = 0; i < study.MarkingCount(); ++i) {
    const auto& m = study.Reachable().ReachableMarkings[static_cast<std::size_t>(i)];
    EXPECT_EQ(m[1] + m[2] + m[3] + m[4], 1) << "marking " << i;
    EXPECT_EQ(m[5] + m[6] + m[7] + m[8], 1) << "marking " << i;
    EXPECT_NEAR(exact.Probability[static_cast<std::size_t>(i)], 1.0 / 16, 1e-9);
  }
}

struct LengthCase {
  const char* name;
  NetSheet sheet;
  int time;
  GeneratorKind generator;
};

// A run's memory is sized by its net: after a first run, one of length T
// and one of 10 T allocate alike.
TEST(BenchNets, RunAllocationsDoNotGrowWithItsLength) {
  const LengthCase cases[] = {
      {"sample", SampleNetSheet(), 2000, GeneratorKind::Classic},
      {"sample pcg64", SampleNetSheet(), 2000, GeneratorKind::Pcg64},
      {"ring of rings", RingOfRingsSheet(5), 2000, GeneratorKind::Classic},
      {"ring of rings with conflicts", RingOfRingsSheet(5, RingOfRingsKind::InstantJoinAndConflict), 2000,
       GeneratorKind::Pcg64},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.name);
    Study study(0.5, 2026);
    study.LoadSheet(c.sheet);
    study.BuildTree();
    const auto run = [&](int time) {
      const std::int64_t before = AllocationsSoFar().allocations;
      study.Simulate({static_cast<double>(time), 0.003, 0, c.generator});
      return std::pair{AllocationsSoFar().allocations - before, study.Runner().Result().AcceptedFirings};
    };
    run(c.time);
    const auto [shortAllocations, shortFirings] = run(c.time);
    const auto [longAllocations, longFirings] = run(10 * c.time);
    EXPECT_GT(longFirings, 5 * shortFirings);
    EXPECT_EQ(longAllocations, shortAllocations);
  }
}

}  // namespace
}  // namespace petrilab
