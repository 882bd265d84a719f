// The coverability tree of nets with many markings: RINGS independent token
// rings of 10 places, 10^RINGS markings (5 rings: 100 000).

#include <benchmark/benchmark.h>

#include "bench/bench_nets.h"
#include "platform/error.h"
#include "study/study.h"

namespace petrilab {
namespace {

void BM_TokenRingsTree(benchmark::State& state) {
  Study study(0);
  try {
    study.LoadSheet(ThroughNetFile(TokenRingsSheet(static_cast<int>(state.range(0)), 10)));
    // Limits high enough for the whole tree (rings vertices per marking).
    const TreeLimits limits{1 << 30, 1 << 30};
    for (auto _ : state) {
      study.BuildTree(limits);
      benchmark::DoNotOptimize(study.Reachable());
    }
  } catch (const UserError& e) {
    state.SkipWithError(e.what());
    return;
  }
  state.counters["markings"] = study.MarkingCount();
  state.counters["vertices"] = static_cast<double>(study.Tree().TreeList().size());
}

BENCHMARK(BM_TokenRingsTree)->ArgName("rings")->DenseRange(3, 5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace petrilab

BENCHMARK_MAIN();
