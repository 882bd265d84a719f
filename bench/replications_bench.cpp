// Replications per second of the sample net on J threads: 60 runs of
// 20 000 model time units each (whole rounds on 1, 2, 4 and 15 threads),
// the way `simulate --replications 60 --jobs J` does them, with the classic
// generator (second argument 0) and pcg64 (1).

#include <benchmark/benchmark.h>

#include <thread>

#include "net/net_sheet.h"
#include "study/replications.h"
#include "study/study.h"

namespace petrilab {
namespace {

constexpr std::int64_t ReplicationCount = 60;

void BM_SampleReplications(benchmark::State& state) {
  Study study(0);
  study.LoadSheet(SampleNetSheet());
  study.BuildTree();
  ReplicationSettings settings;
  settings.run = {20000, StrToFloat(DefaultModelStep), 0,
                  state.range(1) == 0 ? GeneratorKind::Classic : GeneratorKind::Pcg64};
  settings.replications = ReplicationCount;
  settings.jobs = static_cast<int>(state.range(0));
  settings.seed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(RunReplications(study, study.SheetTable(), settings));
  state.counters["replications/s"] =
      benchmark::Counter(static_cast<double>(ReplicationCount), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_SampleReplications)
    ->ArgsProduct({{1, 2, 4, static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))}, {0, 1}})
    ->ArgNames({"jobs", "pcg64"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace petrilab

BENCHMARK_MAIN();
