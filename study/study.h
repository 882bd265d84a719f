#pragma once
// One study of one net, as every front end drives it: the net, its tree and
// numbered markings, the random stream, the run and its statistics, and the
// steps that turn them into the simulation window's tables. The windows keep
// their grids as the cells a user sees; the study reads and writes through
// them. Without windows, a net sheet is kept in grids of the study's own,
// shaped as the parameter window's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/load_net.h"
#include "net/net_model.h"
#include "net/net_sheet.h"
#include "platform/string_grid.h"
#include "sim/generators.h"
#include "sim/simulation.h"
#include "solve/exact_solution.h"
#include "tree/reachability_tree.h"

namespace petrilab {

// The settings of one run as the simulation window holds them: texts,
// converted when the run starts.
struct RunSettings {
  std::string time = "1000";    // "Задаваемое время"
  std::string step = "0,003";   // "Шаг моделирования"
  std::int64_t maxFirings = 0;  // a run stops with a message after this many firings; 0: no limit
  // "Генератор": the classic stream (the default) or PCG64.
  GeneratorKind generator = GeneratorKind::Classic;
};

// The simulation window's three tables, in the shapes the window gives them
// before its first run.
struct SimulationTables {
  SimulationTables();
  StringGrid transitions;  // counts or probabilities: marking i is row and column i+1
  StringGrid statistics;   // per marking: "№", "Маркировка", then the four statistics
  StringGrid steps;        // column c: marking c, row 1 its steps
};

// The parameter window's four grids holding a net sheet.
struct SheetGrids {
  explicit SheetGrids(const NetSheet& sheet);
  NetGrids View() const { return {marking, table, di, dq}; }
  StringGrid marking, table, di, dq;
};

class Study {
public:
  // The classic stream starts at uniformState (0 <= uniformState < 1), the
  // PCG64 one as pcg64(pcgSeed, 0).
  explicit Study(double uniformState, std::uint64_t pcgSeed = 0);
  // Run draws from this study's own Random; a copy would draw from another's.
  Study(const Study&) = delete;
  Study& operator=(const Study&) = delete;

  // The counts of places and transitions, as "Утвердить" sets them.
  void SetNetSize(int places, int transitions);
  // "Закрепить Параметры": every cell that the net needs, for the counts in
  // Net. On the first bad cell it throws CellError and Net stays whole.
  void LoadNet(const NetGrids& grids);
  // A sheet (a net file's or the sample's) into the study's own grids, then
  // loaded as above; their table of additional values is what the runs
  // without a table of their own read. On failure nothing changes.
  void LoadSheet(const NetSheet& sheet);
  // The table of additional values of the last LoadSheet.
  const StringGrid& SheetTable() const;

  // Builds the coverability tree of Net and numbers its markings. A build
  // stopped by a limit throws, and Tree keeps the vertices built before.
  void BuildTree();

  // "Запуск моделирования": the time and the step converted in that order
  // (a negative step refused), then the table's values, then the run,
  // drawing from the stream settings.generator names (each stream goes on
  // from where the previous run on it stopped). A failure throws UserError
  // and Run.Result() keeps the previous run.
  // progress is called now and then with the model time; false stops.
  void Simulate(const RunSettings& settings, const StringGrid& table, const RunProgress& progress = {});
  void Simulate(const RunSettings& settings, const RunProgress& progress = {});

  // The exact long-run values of the run's process for the table's values,
  // read as a run reads them; the tree must be built. Throws UserError as
  // SolveExact does.
  ExactSolution Solve(const StringGrid& table, std::int64_t stateLimit = MaxExactStates) const;
  ExactSolution Solve() const { return Solve(SheetTable()); }

  // "Моделирование": the transition and statistics tables sized, headed and
  // emptied for the numbered markings.
  void PrepareTables(StringGrid& transitions, StringGrid& statistics) const;
  // The counts and the statistics of the last run into the tables.
  void ShowCounts(StringGrid& transitions) const;
  void ShowStatistics(StringGrid& statistics) const;
  // "Частоты": steps per marking into the step table from the residence
  // times of the statistics table; returns "Время (подсчитанное)".
  std::string ComputeStepCounts(std::string_view stepText, const StringGrid& statistics, StringGrid& steps) const;
  // "Вероятности": the transition table rewritten in place from counts into
  // per-step probabilities, from the step table.
  void ComputeProbabilities(const StringGrid& steps, StringGrid& transitions) const;

  int MarkingCount() const { return Reachable.LastMarkingIndex + 1; }

  NetModel Net;
  ReachabilityTree Tree;
  ReachableSet Reachable;
  Generators Random;    // the classic stream
  Pcg64Generators Pcg;  // the PCG64 stream
  Simulation Run{Random};

private:
  std::optional<SheetGrids> sheet_;
};

}  // namespace petrilab
