#include "study/study.h"

#include <cassert>
#include <utility>

#include "net/limits.h"
#include "platform/convert.h"
#include "sim/result_views.h"

namespace petrilab {

SimulationTables::SimulationTables()
    : transitions(11, 11, 1, 1),
      statistics(StatisticsColumns, MinStatisticsRows, 1, 1),
      steps(MinStepColumns, 2, 0, 1) {}

SheetGrids::SheetGrids(const NetSheet& sheet)
    : marking(sheet.places, 2, 0, 1),
      table(sheet.transitions + 1, TableRows + 1, 1, 1),
      di(sheet.places + 1, sheet.transitions + 1, 1, 1),
      dq(sheet.places + 1, sheet.transitions + 1, 1, 1) {
  WriteSheetToGrids(sheet, marking, table, di, dq);
}

Study::Study(double uniformState, std::uint64_t pcgSeed) : Pcg(pcgSeed) {
  assert(uniformState >= 0 && uniformState < 1);
  Random.UniformState = uniformState;
}

void Study::SetNetSize(int places, int transitions) {
  assert(places >= 1 && places <= MaxPlaces && transitions >= 1 && transitions <= MaxTransitions);
  Net.PlaceCount = places;
  Net.TransitionCount = transitions;
}

void Study::LoadNet(const NetGrids& grids) { LoadNetModel(grids, Net); }

void Study::LoadSheet(const NetSheet& sheet) {
  SheetGrids grids(sheet);
  NetModel net = Net;
  net.PlaceCount = sheet.places;
  net.TransitionCount = sheet.transitions;
  LoadNetModel(grids.View(), net);
  Net = net;
  sheet_.emplace(std::move(grids));
}

const StringGrid& Study::SheetTable() const {
  assert(sheet_.has_value());
  return sheet_->table;
}

void Study::BuildTree() { Tree.BuildReachabilityTree(Net, Reachable); }

void Study::Simulate(const RunSettings& settings, const StringGrid& table, const RunProgress& progress) {
  const double endTime = StrToFloat(settings.time);
  const double modelStep = ReadModelStep(settings.step);
  const ParameterTable parameters = ReadTransitionParameters(table, Net.TransitionCount);
  Run.LimitFirings(settings.maxFirings > 0 ? settings.maxFirings : INT64_MAX);
  if (settings.generator == GeneratorKind::Pcg64)
    Run.DrawFrom(&Pcg);
  else
    Run.DrawFrom(&Random);
  Run.Run(Net, Reachable, parameters, endTime, modelStep, progress);
}

void Study::Simulate(const RunSettings& settings, const RunProgress& progress) {
  Simulate(settings, SheetTable(), progress);
}

ExactSolution Study::Solve(const StringGrid& table, std::int64_t stateLimit) const {
  const ParameterTable parameters = ReadTransitionParameters(table, Net.TransitionCount);
  return SolveExact(Net, Reachable, parameters, stateLimit);
}

void Study::PrepareTables(StringGrid& transitions, StringGrid& statistics) const {
  PrepareSimulationTables(Net, Reachable, transitions, statistics);
}

void Study::ShowCounts(StringGrid& transitions) const { WriteTransitionCounts(Run.Result(), transitions); }

void Study::ShowStatistics(StringGrid& statistics) const { WriteStatistics(Run.Result(), statistics); }

std::string Study::ComputeStepCounts(std::string_view stepText, const StringGrid& statistics, StringGrid& steps) const {
  return petrilab::ComputeStepCounts(stepText, statistics, MarkingCount(), steps);
}

void Study::ComputeProbabilities(const StringGrid& steps, StringGrid& transitions) const {
  ComputeTransitionProbabilities(steps, MarkingCount(), transitions);
}

}  // namespace petrilab
