#include "study/run_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/net_sheet.h"
#include "platform/convert.h"
#include "study/study.h"
#include "support/nets.h"
#include "tables/result_views.h"

namespace petrilab {
namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

// The numbers of a run's tables are the ones the window reads out of its
// cells: "Частоты" from the statistics table's texts, "Вероятности" from
// the step table's. Steps whose quotients round differently in the
// fifteenth digit, a step so small that the counts are huge, and nets
// where some markings never go to themselves.
TEST(TablesOfRun, AreTheNumbersTheWindowsCellsShow) {
  struct Case {
    const char* name;
    NetSheet sheet;
    const char* time;
    const char* step;
  };
  const Case cases[] = {
      {"sample", SampleNetSheet(), "1000", "0,003"},
      {"sample, step 0,007", SampleNetSheet(), "300", "0,007"},
      {"ping-pong", testing::PingPongSheet(), "50", "0,01"},
      {"ping-pong, tiny step", testing::PingPongSheet("3", "1", "0,5"), "20", "1e-160"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Study study(0.25);
    study.LoadSheet(c.sheet);
    study.BuildTree();
    const RunSettings settings = ReadRunSettings(c.time, c.step);
    study.Simulate(settings);
    const RunTables numbers = study.Tables(settings.step);
    const int n = study.MarkingCount();
    ASSERT_EQ(numbers.markings, n);

    // The window's way: counts and statistics as text, then the two views
    // reading those texts.
    SimulationTables window;
    PrepareSimulationTables(study.Net(), study.Reachable(), window.transitions, window.statistics);
    WriteTransitionCounts(study.Runner().Result(), window.transitions);
    WriteStatistics(study.Runner().Result(), window.statistics);
    const std::string total = ComputeStepCounts(c.step, window.statistics, n, window.steps);
    ComputeTransitionProbabilities(window.steps, n, window.transitions);

    // The numbers written out.
    SimulationTables written;
    PrepareSimulationTables(study.Net(), study.Reachable(), written.transitions, written.statistics);
    WriteTransitionCounts(study.Runner().Result(), written.transitions);
    EXPECT_EQ(WriteStepCounts(numbers.steps, written.steps), total);
    WriteProbabilities(numbers.probabilities, n, written.transitions);

    for (int a = 0; a < n; ++a) {
      const auto i = static_cast<std::size_t>(a);
      EXPECT_EQ(written.steps.Cell(a, 1), window.steps.Cell(a, 1)) << a;
      EXPECT_TRUE(SameBits(numbers.shownSteps[i], StrToFloat(window.steps.Cell(a, 1)))) << a;
      for (int b = 0; b < n; ++b) {
        const std::string& cell = window.transitions.Cell(b + 1, a + 1);
        EXPECT_EQ(written.transitions.Cell(b + 1, a + 1), cell) << a << "," << b;
        EXPECT_TRUE(SameBits(numbers.probabilities[i * static_cast<std::size_t>(n) + static_cast<std::size_t>(b)].shown,
                             StrToFloat(cell)))
            << a << "," << b;
      }
    }
  }
}

}  // namespace
}  // namespace petrilab
