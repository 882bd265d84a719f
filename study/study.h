#pragma once
// One study of one net, as every front end drives it: the net, its tree and
// numbered markings, the random stream, the run and its statistics, and the
// steps that turn them into the simulation window's tables. The windows keep
// their grids as the cells a user sees; the study reads and writes through
// them. Without windows, a net sheet is kept in grids of the study's own,
// shaped as the parameter window's.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/load_net.h"
#include "net/net_model.h"
#include "net/net_sheet.h"
#include "platform/convert.h"
#include "platform/string_grid.h"
#include "sim/generators.h"
#include "sim/simulation.h"
#include "solve/exact_solution.h"
#include "study/run_tables.h"
#include "tree/reachability_tree.h"

namespace petrilab {

// What "Задаваемое время" and "Шаг моделирования" show before a user
// changes them, in the window and as petrilab-cli's defaults.
inline constexpr const char* DefaultRunTime = "1000";
inline constexpr const char* DefaultModelStep = "0,003";

// The settings of one run, converted from the fields by ReadRunSettings.
struct RunSettings {
  double time = StrToFloat(DefaultRunTime);    // "Задаваемое время"
  double step = StrToFloat(DefaultModelStep);  // "Шаг моделирования", > 0
  std::int64_t maxFirings = 0;                 // a run stops with a message after this many firings; 0: no limit
  // "Генератор": the classic stream (the default) or PCG64.
  GeneratorKind generator = GeneratorKind::Classic;
};

// The two fields converted as "Запуск моделирования" converts them: the
// time, then the step, which is refused unless greater than 0. A text that
// is no number is named by its field's caption when one is given.
RunSettings ReadRunSettings(std::string_view time, std::string_view step, std::string_view timeCaption = {},
                            std::string_view stepCaption = {});

// The parameter window's four grids holding a net sheet.
struct SheetGrids {
  explicit SheetGrids(const NetSheet& sheet);
  NetGrids View() const { return {marking, table, di, dq}; }
  StringGrid marking, table, di, dq;
};

// What a study replaces, in the order in which one outdates the next: a
// new net outdates its tree, a new list of markings the runs made on it.
enum class StudyChange { Net, Tree, Run };

// How many times the study's net, its numbered markings and its run were
// replaced. A window keeps the generations that what it shows was made at:
// any that moved on since make that content out of date.
struct Generations {
  int net = 0;   // the counts, the matrices, the marking or the table of additional values changed
  int tree = 0;  // a build changed the numbered markings
  int run = 0;   // a run finished
  bool operator==(const Generations&) const = default;
};

// The first change, in the order net, tree, run and none past last, by which
// now differs from made; nothing while content made at made still belongs.
// Content that depends on the net alone passes last = StudyChange::Net.
std::optional<StudyChange> ChangeSince(const Generations& made, const Generations& now, StudyChange last);
// The note a window shows over content that change made out of date.
std::string OutdatedNote(StudyChange change);

struct StudyInternals;

class Study {
public:
  // The classic stream starts at uniformState (0 <= uniformState < 1), the
  // PCG64 one as pcg64(pcgSeed, 0).
  explicit Study(double uniformState, std::uint64_t pcgSeed = 0);
  // Run draws from this study's own Random; a copy would draw from another's.
  Study(const Study&) = delete;
  Study& operator=(const Study&) = delete;

  // Told after every change that Changes() counts, once it is counted.
  void SetChangeListener(std::function<void(StudyChange)> listener) { changed_ = std::move(listener); }
  const Generations& Changes() const { return generations_; }
  // The generations the last finished run was made at, its own included.
  const Generations& RunMadeAt() const { return runMadeAt_; }

  // The counts of places and transitions, as "Утвердить" sets them.
  void SetNetSize(int places, int transitions);
  // "Закрепить Параметры": every cell that the net needs, for the counts in
  // Net. On the first bad cell it throws CellError and Net stays whole.
  void LoadNet(const NetGrids& grids);
  // The net on screen is another than Net, which stays (a file opened whose
  // cells do not load): counted as a change of the net.
  void NetReplacedOnScreen() { Changed(StudyChange::Net); }
  // A sheet (a net file's or the sample's) into the study's own grids, then
  // loaded as above; their table of additional values is what the runs
  // without a table of their own read. On failure nothing changes.
  void LoadSheet(const NetSheet& sheet);
  // The table of additional values of the last LoadSheet.
  const StringGrid& SheetTable() const;

  // Builds the coverability tree of Net and numbers its markings. A build
  // stopped by a limit throws, and Tree keeps the vertices built before.
  void BuildTree(const TreeLimits& limits = {});
  // A run, a solution and the replications number the markings of this
  // net's tree: with no tree built, or one built before the counts, the
  // matrices, the marking or a flag "Мгновенный" changed, they throw
  // UserError saying so. New values of the other rows of the table keep
  // the tree.
  void NeedTreeOfThisNet() const;

  // "Запуск моделирования": the step refused unless greater than 0, the
  // table's values, the tree checked (NeedTreeOfThisNet), then the run,
  // drawing from the stream settings.generator names (each stream goes on
  // from where the previous run on it stopped). A failure throws UserError
  // and Runner().Result() keeps the previous run.
  // progress is called now and then with the model time; false stops.
  void Simulate(const RunSettings& settings, const StringGrid& table, const RunProgress& progress = {});
  void Simulate(const RunSettings& settings, const RunProgress& progress = {});

  // The exact long-run values of the run's process for the table's values,
  // read as a run reads them, on this net's tree (NeedTreeOfThisNet).
  // Throws UserError as SolveExact does.
  ExactSolution Solve(const StringGrid& table, std::int64_t stateLimit = MaxExactStates,
                      const ExactProgress& progress = {}) const;
  ExactSolution Solve() const { return Solve(SheetTable()); }

  // The tables of the last run through "Частоты" with step (refused unless
  // greater than 0) and "Вероятности", as numbers.
  RunTables Tables(double step) const { return TablesOfRun(runner_.Result(), step); }

  int MarkingCount() const { return reachable_.LastMarkingIndex + 1; }

  const NetModel& Net() const { return net_; }
  const ReachabilityTree& Tree() const { return tree_; }
  // The markings the last build numbered.
  const ReachableSet& Reachable() const { return reachable_; }
  const Generators& Random() const { return random_; }  // the classic stream
  const Pcg64Generators& Pcg() const { return pcg_; }   // the PCG64 stream
  // The simulation that made the last run; its Result() is that run's.
  const Simulation& Runner() const { return runner_; }

private:
  friend struct StudyInternals;  // tests/support: a net or markings set up by hand

  void NetMayHaveChanged(const NetModel& before, const StringGrid& table);
  void Changed(StudyChange change);

  std::optional<SheetGrids> sheet_;
  std::function<void(StudyChange)> changed_;
  Generations generations_;
  Generations runMadeAt_;
  // The texts of the table of additional values of the last load: the run's
  // parameters, which the net model does not hold.
  std::vector<std::string> loadedTable_;
  bool treeBuilt_ = false;
  bool treeOfThisNet_ = false;  // no change of the net that the tree reads since the last build
  NetModel net_;
  ReachabilityTree tree_;
  ReachableSet reachable_;
  Generators random_;
  Pcg64Generators pcg_;
  Simulation runner_{random_};
};

}  // namespace petrilab
