// What a run allocates, and the process's peak resident size, for runs of
// model time T and 10 T: a run's memory is fixed by its net, not its length,
// so both lengths should show the same allocations and no growth of the peak.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "bench/allocation_count.h"
#include "bench/bench_nets.h"
#include "net/net_sheet.h"
#include "platform/error.h"
#include "study/study.h"

namespace petrilab {
namespace {

double PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss);
}

// range(0): the net (0 the sample, T = 10000; 1 the ring of rings of 50
// modules, T = 20000); range(1): the multiple of T.
void BM_RunMemory(benchmark::State& state) {
  const bool ring = state.range(0) == 1;
  const std::int64_t time = (ring ? 20000 : 10000) * state.range(1);
  Study study(0.5, 2026);
  const RunSettings settings{static_cast<double>(time), StrToFloat(DefaultModelStep), 0, GeneratorKind::Classic};
  std::int64_t runAllocations = 0, runBytes = 0, firings = 0;
  double peakBefore = 0;
  try {
    study.LoadSheet(ThroughNetFile(ring ? RingOfRingsSheet(50) : SampleNetSheet()));
    study.BuildTree(BenchTreeLimits);
    study.Simulate(settings);  // the first run sizes what later runs reuse
    peakBefore = PeakResidentKilobytes();
    for (auto _ : state) {
      const AllocationCounts before = AllocationsSoFar();
      study.Simulate(settings);
      const AllocationCounts after = AllocationsSoFar();
      runAllocations += after.allocations - before.allocations;
      runBytes += after.bytes - before.bytes;
      firings += study.Runner().Result().AcceptedFirings;
    }
  } catch (const UserError& e) {
    state.SkipWithError(e.what());
    return;
  }
  const auto perRun = [&](std::int64_t n) { return static_cast<double>(n) / static_cast<double>(state.iterations()); };
  state.counters["firings/run"] = perRun(firings);
  state.counters["allocs/run"] = perRun(runAllocations);
  state.counters["bytes/run"] = perRun(runBytes);
  // The process's peak so far, and how far the timed runs raised it.
  state.counters["peak_rss_kB"] = PeakResidentKilobytes();
  state.counters["peak_growth_kB"] = PeakResidentKilobytes() - peakBefore;
}

BENCHMARK(BM_RunMemory)
    ->ArgNames({"ring", "T"})
    ->ArgsProduct({{0, 1}, {1, 10}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace petrilab

BENCHMARK_MAIN();
