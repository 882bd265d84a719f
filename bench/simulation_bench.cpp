// Nanoseconds per accepted firing of whole runs, and the cost of the two
// steps every delay is made of.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_nets.h"
#include "net/net_sheet.h"
#include "platform/error.h"
#include "sim/generators.h"
#include "sim/internal/fast_log.h"
#include "sim/internal/uniform_stream.h"
#include "study/study.h"

namespace petrilab {
namespace {

// Two places, a token passed back and forth: DI [[1,0],[0,1]], DQ
// [[0,1],[1,0]], conflict groups 1 and 2 with share 0,5, no collision
// group, rate 20000 for both; g of the second transition as given.
NetSheet PingPong(const char* g2) {
  NetSheet sheet;
  sheet.places = sheet.transitions = 2;
  sheet.marking = {"1", "0"};
  sheet.di = {{"1", "0"}, {"0", "1"}};
  sheet.dq = {{"0", "1"}, {"1", "0"}};
  sheet.table = {{{"0", "0"}, {"1", "2"}, {"0,5", "0,5"}, {"", ""}, {"", ""}, {"20000", "20000"}, {"1", g2}}};
  return sheet;
}

// Whole runs of the net from one stream, as repeated "Запуск моделирования".
// A net the engine refuses (or a run it fails) skips the benchmark with the
// message.
void RunNet(benchmark::State& state, const NetSheet& sheet, const char* endTime,
            GeneratorKind generator = GeneratorKind::Classic, const TreeLimits& limits = {}) {
  Study study(0.5, 2026);
  RunSettings settings = ReadRunSettings(endTime, DefaultModelStep);
  settings.generator = generator;
  std::int64_t firings = 0;
  try {
    study.LoadSheet(ThroughNetFile(sheet));
    study.BuildTree(limits);
    for (auto _ : state) {
      study.Simulate(settings);
      firings += study.Runner().Result().AcceptedFirings;
      benchmark::DoNotOptimize(study.Runner().Result());
    }
  } catch (const UserError& e) {
    state.SkipWithError(e.what());
    return;
  }
  state.counters["firings/run"] = static_cast<double>(firings) / static_cast<double>(state.iterations());
  state.counters["per_firing"] =
      benchmark::Counter(static_cast<double>(firings), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ExponentialPingPong(benchmark::State& state) { RunNet(state, PingPong("1"), "20"); }
void BM_ErlangPingPong(benchmark::State& state) { RunNet(state, PingPong("0,02"), "5"); }
void BM_SampleNet(benchmark::State& state) { RunNet(state, SampleNetSheet(), "10000"); }
// The same runs on the PCG64 stream.
void BM_ExponentialPingPongPcg64(benchmark::State& state) { RunNet(state, PingPong("1"), "20", GeneratorKind::Pcg64); }
void BM_ErlangPingPongPcg64(benchmark::State& state) { RunNet(state, PingPong("0,02"), "5", GeneratorKind::Pcg64); }
void BM_SampleNetPcg64(benchmark::State& state) { RunNet(state, SampleNetSheet(), "10000", GeneratorKind::Pcg64); }
// 50 modules: 200 places, 150 transitions, 150 markings; about 34 000
// firings a run. The variant: 200 transitions, 100 markings, a conflict
// drawn at every module's end.
void BM_RingOfRings(benchmark::State& state) {
  RunNet(state, RingOfRingsSheet(50), "20000", GeneratorKind::Classic, BenchTreeLimits);
}
void BM_RingOfRingsConflicts(benchmark::State& state) {
  RunNet(state, RingOfRingsSheet(50, RingOfRingsKind::InstantJoinAndConflict), "20000", GeneratorKind::Classic,
         BenchTreeLimits);
}
void BM_RingOfRingsPcg64(benchmark::State& state) {
  RunNet(state, RingOfRingsSheet(50), "20000", GeneratorKind::Pcg64, BenchTreeLimits);
}

// The stream's states for the logarithm benchmarks, the fast way if built.
double NextState(double u) {
#ifndef PETRILAB_PLAIN_ARITHMETIC
  return UniformStepFast(u);
#else
  return UniformStepPlain(u);
#endif
}

#ifndef PETRILAB_PLAIN_ARITHMETIC
void BM_UniformStep(benchmark::State& state) {
  double u = 0.5;
  for (auto _ : state) benchmark::DoNotOptimize(u = UniformStepFast(u));
}
void BM_Log(benchmark::State& state) {
  double u = 0.5;
  for (auto _ : state) {
    u = UniformStepFast(u);
    benchmark::DoNotOptimize(LogFast(u));
  }
}
#endif
void BM_UniformStepPlain(benchmark::State& state) {
  double u = 0.5;
  for (auto _ : state) benchmark::DoNotOptimize(u = UniformStepPlain(u));
}
void BM_LogPlain(benchmark::State& state) {
  double u = 0.5;
  for (auto _ : state) {
    u = NextState(u);
    benchmark::DoNotOptimize(LogPlain(u));
  }
}

BENCHMARK(BM_ExponentialPingPong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErlangPingPong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleNet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExponentialPingPongPcg64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErlangPingPongPcg64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleNetPcg64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RingOfRings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RingOfRingsConflicts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RingOfRingsPcg64)->Unit(benchmark::kMillisecond);
#ifndef PETRILAB_PLAIN_ARITHMETIC
BENCHMARK(BM_UniformStep);
BENCHMARK(BM_Log);
#endif
BENCHMARK(BM_UniformStepPlain);
BENCHMARK(BM_LogPlain);

}  // namespace
}  // namespace petrilab

BENCHMARK_MAIN();
