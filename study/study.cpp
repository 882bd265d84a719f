/*
 * Holds one net with its tree, markings, random streams and last run, and tracks which of these
 * are still current. Loading, building and running each replace one part, and a generation counter
 * moves when that part is counted as changed, after which the listener is told. Two flags
 * separately record whether a tree exists and still fits the net; runs and exact solutions check
 * them before using the markings. The usual order is therefore load, build, then simulate or
 * solve.
 */
#include "study/study.h"

#include <cassert>
#include <utility>

#include "net/limits.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "study/run_tables.h"

namespace petrilab {

namespace {

// Whether the two nets agree in everything their counts use.
bool SameNet(const NetModel& a, const NetModel& b) {
  // The counts are compared first because the loops below index both nets by the sizes of a.
  if (a.PlaceCount != b.PlaceCount || a.TransitionCount != b.TransitionCount) return false;
  if (!MarkingsEqual(a, a.InitialMarking, b.InitialMarking)) return false;
  for (int t = 1; t <= a.TransitionCount; ++t) {
    if (a.InstantFlag(t) != b.InstantFlag(t)) return false;
    for (int p = 1; p <= a.PlaceCount; ++p)
      if (a.In(t, p) != b.In(t, p) || a.Out(t, p) != b.Out(t, p)) return false;
  }
  return true;
}

bool SameMarkings(const NetModel& net, const ReachableSet& a, const ReachableSet& b) {
  if (a.LastMarkingIndex != b.LastMarkingIndex) return false;
  // Markings are compared index by index, so the same set numbered in another order counts as
  // different; results refer to markings by number.
  for (int k = 0; k <= a.LastMarkingIndex; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (!MarkingsEqual(net, a.ReachableMarkings[i], b.ReachableMarkings[i])) return false;
  }
  return true;
}

// The cells of the table of additional values that a net of that many
// transitions reads.
std::vector<std::string> TableTexts(const StringGrid& table, int transitions) {
  // The raw texts are kept, not numbers, so rewriting a cell in another form of the same value
  // still counts as a change.
  std::vector<std::string> texts;
  for (int t = 1; t <= transitions; ++t)
    for (int row = 1; row <= TableRows; ++row) texts.push_back(table.Cell(t, row));
  return texts;
}

}  // namespace

// The comparisons with last rely on the enumerators' order. With made {1, 2, 3} and now {1, 3, 3},
// last = Run gives Tree, while last = Net gives nothing, since the net's count is equal.
std::optional<StudyChange> ChangeSince(const Generations& made, const Generations& now, StudyChange last) {
  if (made.net != now.net) return StudyChange::Net;
  if (last >= StudyChange::Tree && made.tree != now.tree) return StudyChange::Tree;
  if (last >= StudyChange::Run && made.run != now.run) return StudyChange::Run;
  return std::nullopt;
}

std::string OutdatedNote(StudyChange change) {
  switch (change) {
    case StudyChange::Net:
      return "устарело: сеть изменена";
    case StudyChange::Tree:
      return "устарело: построено новое дерево";
    case StudyChange::Run:
      return "устарело: выполнен новый прогон";
  }
  return {};
}

SheetGrids::SheetGrids(const NetSheet& sheet)
    : marking(sheet.places, 2, 0, 1),
      table(sheet.transitions + 1, TableRows + 1, 1, 1),
      di(sheet.places + 1, sheet.transitions + 1, 1, 1),
      dq(sheet.places + 1, sheet.transitions + 1, 1, 1) {
  WriteSheetToGrids(sheet, marking, table, di, dq);
}

Study::Study(double uniformState, std::uint64_t pcgSeed) : pcg_(pcgSeed) {
  assert(uniformState >= 0 && uniformState < 1);
  random_.UniformState = uniformState;
}

void Study::Changed(StudyChange change) {
  switch (change) {
    case StudyChange::Net:
      ++generations_.net;
      break;
    case StudyChange::Tree:
      ++generations_.tree;
      break;
    case StudyChange::Run:
      ++generations_.run;
      // Copied after the increment; taken before it, the run would look outdated by itself.
      runMadeAt_ = generations_;
      break;
  }
  if (changed_) changed_(change);
}

// Call this once net_ holds the new values. Two questions are answered apart: a difference in the
// net makes the tree unfit, while a difference in the table's texts alone counts as a change of
// the net but keeps the tree.
void Study::NetMayHaveChanged(const NetModel& before, const StringGrid& table) {
  std::vector<std::string> texts = TableTexts(table, net_.TransitionCount);
  const bool sameNet = SameNet(before, net_);
  // The flag is only cleared here. Loading net B and then A again leaves it false until the next
  // build.
  if (!sameNet) treeOfThisNet_ = false;
  const bool same = sameNet && texts == loadedTable_;
  loadedTable_ = std::move(texts);
  if (!same) Changed(StudyChange::Net);
}

void Study::SetNetSize(int places, int transitions) {
  assert(places >= 1 && transitions >= 1);
  // Equal sizes return before the resize, so neither the tree nor anything shown becomes outdated.
  if (places == net_.PlaceCount && transitions == net_.TransitionCount) return;
  net_.Resize(places, transitions);
  treeOfThisNet_ = false;
  Changed(StudyChange::Net);
}

void Study::LoadNet(const NetGrids& grids) {
  // The copy is needed because loading writes into net_ itself. If loading throws, the comparison
  // is skipped and the counters and stored texts stay as they were.
  const NetModel before = net_;
  LoadNetModel(grids, net_);
  NetMayHaveChanged(before, grids.table);
}

void Study::LoadSheet(const NetSheet& sheet) {
  SheetGrids grids(sheet);
  // Resizing and loading work on a copy, so a bad cell throws before any member is touched; the
  // members are replaced only after the load has succeeded.
  NetModel net = net_;
  net.Resize(sheet.places, sheet.transitions);
  LoadNetModel(grids.View(), net);
  const NetModel before = net_;
  net_ = net;
  sheet_.emplace(std::move(grids));
  // The table is read from sheet_ because the local grids have been moved from.
  NetMayHaveChanged(before, sheet_->table);
}

const StringGrid& Study::SheetTable() const {
  assert(sheet_.has_value());
  return sheet_->table;
}

void Study::BuildTree(const TreeLimits& limits) {
  // The build overwrites reachable_, so the old list is copied to tell whether the numbering
  // really changed. A rebuild that yields the same list leaves earlier runs current.
  const ReachableSet before = reachable_;
  // A build stopped by a limit has published the markings it numbered too.
  const auto compare = [&] {
    treeBuilt_ = treeOfThisNet_ = true;
    if (!SameMarkings(net_, before, reachable_)) Changed(StudyChange::Tree);
  };
  try {
    tree_.BuildReachabilityTree(net_, reachable_, limits);
  } catch (...) {
    // The flags and the counter must be brought up to date before the exception leaves, since
    // reachable_ may already hold new markings.
    compare();
    throw;
  }
  compare();
}

void Study::NeedTreeOfThisNet() const {
  constexpr const char* Build = ": сначала «Построить дерево достижимости»";
  // Tested first because treeOfThisNet_ is false in both cases, and the messages differ.
  if (!treeBuilt_) throw UserError(std::string("Дерево достижимости не построено") + Build);
  if (!treeOfThisNet_) throw UserError(std::string("Дерево достижимости построено для прежней сети") + Build);
}

RunSettings ReadRunSettings(std::string_view time, std::string_view step, std::string_view timeCaption,
                            std::string_view stepCaption) {
  const auto read = [](std::string_view caption, std::string_view text) {
    return caption.empty() ? StrToFloat(text) : FieldToFloat(caption, text);
  };
  RunSettings settings;
  // The time is converted first, so when both texts are bad the error is about the time. Only the
  // step has its range checked here.
  settings.time = read(timeCaption, time);
  settings.step = read(stepCaption, step);
  RefuseModelStep(settings.step, step);
  return settings;
}

void Study::Simulate(const RunSettings& settings, const StringGrid& table, const RunProgress& progress) {
  // Settings can be filled in without ReadRunSettings, so the step is checked again. The table is
  // read next, so a bad cell is reported before a missing tree.
  RefuseModelStep(settings.step, FloatToStr(settings.step));
  const ParameterTable parameters = ReadTransitionParameters(table, net_.TransitionCount);
  NeedTreeOfThisNet();
  // Set before every run, so that a limit from an earlier run does not carry over; 0 or a negative
  // value becomes the largest count.
  runner_.LimitFirings(settings.maxFirings > 0 ? settings.maxFirings : INT64_MAX);
  if (settings.generator == GeneratorKind::Pcg64)
    runner_.DrawFrom(&pcg_);
  else
    runner_.DrawFrom(&random_);
  runner_.Run(net_, reachable_, parameters, settings.time, settings.step, progress);
  // Reached only when the run returns normally: a run that throws leaves the generations, and so
  // RunMadeAt(), describing the previous one.
  Changed(StudyChange::Run);
}

void Study::Simulate(const RunSettings& settings, const RunProgress& progress) {
  Simulate(settings, SheetTable(), progress);
}

// Reads the table and checks the tree in the same order as Simulate, but draws no random numbers
// and counts no change, so the last run stays current.
ExactSolution Study::Solve(const StringGrid& table, std::int64_t stateLimit, const ExactProgress& progress) const {
  const ParameterTable parameters = ReadTransitionParameters(table, net_.TransitionCount);
  NeedTreeOfThisNet();
  return SolveExact(net_, reachable_, parameters, stateLimit, progress);
}

}  // namespace petrilab
