// Nanoseconds per accepted firing of whole runs, and the cost of the two
// steps every delay is made of.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "net/load_net.h"
#include "net/net_sheet.h"
#include "sim/generators.h"
#include "sim/simulation.h"
#include "tree/reachability_tree.h"

namespace petrilab {
namespace {

struct BenchNet {
  NetModel net;
  ReachableSet reachable;
  ParameterTable parameters{};
};

// Two places, a token passed back and forth: DI [[1,0],[0,1]], DQ
// [[0,1],[1,0]], conflict groups 1 and 2 with share 0,5, no collision
// group, rate 20000 for both; g of the second transition as given.
BenchNet PingPong(double g2) {
  BenchNet b;
  b.net.PlaceCount = 2;
  b.net.TransitionCount = 2;
  b.net.DI[0][0] = b.net.DI[1][1] = 1;
  b.net.DQ[0][1] = b.net.DQ[1][0] = 1;
  b.net.InitialMarking[1] = 1;
  for (int t = 1; t <= 2; ++t) {
    TransitionParameters& p = b.parameters[static_cast<std::size_t>(t - 1)];
    p.Number = t;
    p.ConflictGroup = t;
    p.ConflictInterval = 0.5;
    p.Lambda = 20000;
    p.G = 1;
  }
  b.parameters[1].G = g2;
  ReachabilityTree tree;
  tree.BuildReachabilityTree(b.net, b.reachable);
  return b;
}

// The built-in sample net, through the same grids the parameter window uses.
BenchNet Sample() {
  const NetSheet sheet = SampleNetSheet();
  StringGrid marking(sheet.places, 2, 0, 1), table(sheet.transitions + 1, 8, 1, 1),
      di(sheet.places + 1, sheet.transitions + 1, 1, 1), dq(sheet.places + 1, sheet.transitions + 1, 1, 1);
  WriteSheetToGrids(sheet, marking, table, di, dq);
  BenchNet b;
  b.net.PlaceCount = sheet.places;
  b.net.TransitionCount = sheet.transitions;
  LoadNetModel({marking, table, di, dq}, b.net);
  b.parameters = ReadTransitionParameters(table, sheet.transitions);
  ReachabilityTree tree;
  tree.BuildReachabilityTree(b.net, b.reachable);
  return b;
}

void RunNet(benchmark::State& state, const BenchNet& b, double endTime) {
  Generators generators;
  generators.UniformState = 0.5;
  Simulation simulation(generators);
  std::int64_t firings = 0;
  for (auto _ : state) {
    simulation.Run(b.net, b.reachable, b.parameters, endTime, 0.003);
    firings += simulation.Result().AcceptedFirings;
    benchmark::DoNotOptimize(simulation.Result());
  }
  state.counters["firings/run"] =
      static_cast<double>(firings) / static_cast<double>(state.iterations());
  state.counters["per_firing"] = benchmark::Counter(static_cast<double>(firings),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ExponentialPingPong(benchmark::State& state) { RunNet(state, PingPong(1), 20); }
void BM_ErlangPingPong(benchmark::State& state) { RunNet(state, PingPong(0.02), 5); }
void BM_SampleNet(benchmark::State& state) { RunNet(state, Sample(), 10000); }

void BM_UniformStep(benchmark::State& state) {
  double u = 0.5;
  for (auto _ : state) benchmark::DoNotOptimize(u = UniformStepFast(u));
}
void BM_UniformStepPlain(benchmark::State& state) {
  double u = 0.5;
  for (auto _ : state) benchmark::DoNotOptimize(u = UniformStepPlain(u));
}
void BM_Log(benchmark::State& state) {
  double u = 0.5;
  for (auto _ : state) {
    u = UniformStepFast(u);
    benchmark::DoNotOptimize(LogFast(u));
  }
}
void BM_LogPlain(benchmark::State& state) {
  double u = 0.5;
  for (auto _ : state) {
    u = UniformStepFast(u);
    benchmark::DoNotOptimize(LogPlain(u));
  }
}

BENCHMARK(BM_ExponentialPingPong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErlangPingPong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleNet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UniformStep);
BENCHMARK(BM_UniformStepPlain);
BENCHMARK(BM_Log);
BENCHMARK(BM_LogPlain);

}  // namespace
}  // namespace petrilab

BENCHMARK_MAIN();
