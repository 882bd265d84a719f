// Replications per second of the sample net on J threads: 32 runs of 20 000
// model time units each, the way `simulate --replications 32 --jobs J`
// does them.

#include <benchmark/benchmark.h>

#include <thread>

#include "net/net_sheet.h"
#include "study/replications.h"
#include "study/study.h"

namespace petrilab {
namespace {

constexpr std::int64_t kReplications = 32;

void BM_SampleReplications(benchmark::State& state) {
  Study study(0);
  study.LoadSheet(SampleNetSheet());
  study.BuildTree();
  ReplicationSettings settings;
  settings.run = {"20000", "0,003", 0};
  settings.replications = kReplications;
  settings.jobs = static_cast<int>(state.range(0));
  settings.seed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(RunReplications(study, study.SheetTable(), settings));
  state.counters["replications/s"] =
      benchmark::Counter(static_cast<double>(kReplications), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_SampleReplications)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace petrilab

BENCHMARK_MAIN();
