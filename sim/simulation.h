#pragma once
// One timed stochastic run of a net over the markings its tree numbered,
// and the statistics it gathers.

#include <cstdint>
#include <functional>
#include <span>
#include <variant>
#include <vector>

#include "net/limits.h"
#include "net/net_model.h"
#include "platform/string_grid.h"
#include "sim/calendar.h"
#include "sim/generators.h"
#include "sim/run_rules.h"
#include "tree/reachability_tree.h"

namespace petrilab {

struct MarkingStats {
  std::int64_t Frequency = 0;
  double ResidenceTime = 0;
  double ReturnTime = 0;
  double ResidenceProbability = 0;
};

struct LeaveRecord {
  double LastLeaveTime = 0;
  bool WasLeft = false;
};

// Accepted firings between numbered markings: (a, b) counts the firings
// that led from marking a to marking b. Only the pairs with a count are
// kept, so a run over many markings costs what its firings touched. 64
// bits: a fast loop passes 2^31 firings in well under a minute.
class TransitionCountTable {
public:
  struct Entry {
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int64_t count = 0;
    bool operator==(const Entry&) const = default;
  };

  // The count of (a, b), 0 for a pair that has none.
  std::int64_t Count(int a, int b) const;
  // Sets the count of (a, b); 0 removes the pair.
  void Set(int a, int b, std::int64_t count);
  // Every pair with a count, ascending by (from, to).
  std::span<const Entry> Entries() const { return entries_; }
  // The pairs from marking a, ascending by to.
  std::span<const Entry> Row(int a) const;

  // Empties the table, keeping its storage.
  void Clear() { entries_.clear(); }
  // Adds a pair behind every pair there is: (a, b) must come after the
  // last one in the table's order, and count must not be 0.
  void Append(int a, int b, std::int64_t count);

  bool operator==(const TransitionCountTable&) const = default;

private:
  std::vector<Entry> entries_;
};

// What a finished run hands to the result views: counts and statistics of
// markings 0..LastMarkingIndex (before any run, the one marking 0).
struct SimulationResult {
  std::int32_t LastMarkingIndex = 0;
  TransitionCountTable TransitionCounts;
  std::vector<MarkingStats> MarkingStatistics = std::vector<MarkingStats>(1);
  double LastEventTime = 0;  // the clock when the run ended
  std::int64_t AcceptedFirings = 0;
};

// The message of a run that the progress callback stopped.
inline constexpr const char* RunStoppedMessage = "Моделирование прервано";

// Called every few thousand events, or as many uniform values drawn, with
// the model time reached; returning false stops the run, which then fails
// like any other.
using RunProgress = std::function<bool(double modelTime)>;

// The stream a run draws from.
using RandomSource = std::variant<Generators*, Pcg64Generators*>;

class Simulation {
public:
  // Runs draw from generators until DrawFrom names another stream.
  explicit Simulation(Generators& generators) : random_(&generators) {}
  // The stream of the later runs. It is chosen once per run: the loop is
  // built for each stream, with its draws as direct calls.
  void DrawFrom(RandomSource random) { random_ = random; }

  // Runs from net.InitialMarking up to endTime. On success the statistics
  // become Result(); on any failure (a conversion or arithmetic fault, a
  // marking the tree did not number, a stop asked for by progress) it throws
  // UserError, with its RunPlace set, and Result() keeps the previous run.
  // The net may have any number of transitions and the set any number of
  // markings; the run's tables are sized here and keep their storage, so a
  // run of a net no larger than the last allocates only for the markings it
  // works out in full (once per marking and firing).
  void Run(const NetModel& net, const ReachableSet& reachable, const ParameterTable& parameters, double endTime,
           double modelStep, const RunProgress& progress = {});

  const SimulationResult& Result() const { return result_; }

  // Stops every later run with a message after n accepted firings (n >= 1);
  // without it a run stops only before its firing count would overflow.
  void LimitFirings(std::int64_t n) { firingLimit_ = n; }
  // Accepted firings of the run in progress, for a progress report.
  std::int64_t FiringsSoFar() const { return work_.AcceptedFirings; }
  // Uniform values the run in progress (or the last one) has drawn.
  std::int64_t ValuesDrawnSoFar() const { return calendar_.ValuesDrawn(); }

  // At most how many events, or uniform values drawn, pass between two
  // calls of the progress callback.
  static constexpr std::int64_t ProgressInterval = 4096;
  // A run whose clock, over StallWindow events or as many values drawn (as
  // counted between progress calls), moves too little to reach its end
  // within the range of the firing count is stopped.
  static constexpr std::int64_t StallWindow = ProgressInterval * 256;

private:
  // A marking number, or one of these for a marking held in full.
  static constexpr int NotLookedUp = -1;
  static constexpr int NotNumbered = -2;
  // Where firing a transition from a numbered marking leads: the marking
  // after the instant closure and whether the firing ends in a dead
  // marking. Firing is deterministic, so this is worked out once per run;
  // the step also counts its accepted firings.
  struct Step {
    std::int32_t next = NotLookedUp;
    bool dead = false;
    bool known = false;
    std::int64_t firings = 0;
  };
  // Nets of up to 64 transitions whose steps fit a table of a row per
  // marking are run narrow: an enabled set is one word and a step is found
  // by its transition's number. Wider nets keep enabled sets of several
  // words and only the steps of enabled transitions, found by rank.
  static constexpr std::int64_t MaxNarrowSteps = std::int64_t{1} << 20;

  // The steps of a run: a clean state and the start and end events; the
  // three events; the probabilities once the loop has ended.
  // Random is the stream of the run (Generators or Pcg64Generators).
  template <class Random>
  void RunWith(Random& random, const NetModel& net, const ReachableSet& reachable, const ParameterTable& parameters,
               double endTime, double modelStep, const RunProgress& progress);
  template <class Random, bool Wide>
  void Loop(Random& random, double endTime, const RunProgress& progress);
  void Reset(const NetModel& net, const ReachableSet& reachable);
  template <class Random>
  void StartCalendar(Random& random, const ParameterTable& parameters, double endTime, double modelStep);
  template <class Random, bool Wide>
  void Start(Random& random, double time);
  template <class Random, bool Wide>
  void FireFromNumbered(Random& random, int t, double time);
  // Only while the current marking has no number (the run then fails at
  // the firing's record).
  template <class Random, bool Wide>
  void FireFromUnnumbered(Random& random, int t, double time);
  void Finish(double endTime);

  // Enabled sets: words_ words per numbered marking, bit (t-1) % 64 of word
  // (t-1) / 64 for transition t.
  const std::uint64_t* EnabledIn(int k) const { return &enabled_[static_cast<std::size_t>(k) * words_]; }
  template <bool Wide>
  const std::uint64_t* EnabledSet(int k) const {
    return Wide ? EnabledIn(k) : &enabled_[static_cast<std::size_t>(k)];
  }
  // The enabled set of m into words.
  void FillEnabled(const Marking& m, std::uint64_t* words) const;
  // Makes marking index (a number or NotNumbered) the current one.
  template <bool Wide>
  void Enter(int index);
  // The step of firing t from the current, numbered marking.
  template <bool Wide>
  Step& CurrentStep(int t);
  // The steps of marking a, as Finish reads them.
  std::span<const Step> StepsOf(int a) const;
  // A dead m ends the run (true); otherwise m becomes the marking after the
  // instant closure and its newly enabled transitions are scheduled. index
  // is m's number or NotNumbered.
  template <class Random, bool Wide>
  bool Settle(Random& random, Marking& m, int& index);
  template <class Random, bool Wide>
  void SchedulePendingFrom(Random& random, const std::uint64_t* enabled);
  // One accepted firing from marking number a to b; a number below 0 is
  // the error naming the marking (the current one for a, next for b).
  void RecordTransition(int a, int b, const Marking& next);
  // A dropped event that leaves no firing event behind: the transitions it
  // held back are scheduled from its time, so a live net cannot stand still.
  template <class Random, bool Wide>
  void ScheduleAfterDrop(Random& random, double dropTime);
  [[noreturn]] void ThrowFiringLimit() const;
  // Fails when the clock, which stood at from the given number of events
  // ago, cannot reach endTime at its pace.
  void CheckStall(double from, double endTime, std::int64_t events) const;
  // m's number, or NotNumbered.
  int FindNumber(const Marking& m) const;

  RandomSource random_;
  EventCalendar calendar_;
  SimulationResult result_;
  // The run in progress; it becomes result_ only when it succeeds.
  SimulationResult work_;
  std::vector<LeaveRecord> leaveTimes_;
  const NetModel* net_ = nullptr;
  const ReachableSet* reachable_ = nullptr;
  int transitions_ = 0;
  std::size_t words_ = 1;
  bool wide_ = false;
  // Per numbered marking: its enabled transitions, and the firings from it
  // (narrow: transitions_ per marking; wide: the enabled ones, marking k's
  // from stepStart_[k]).
  std::vector<std::uint64_t> enabled_;
  std::vector<Step> steps_;
  std::vector<std::size_t> stepStart_;
  // The enabled set of a marking without a number.
  std::vector<std::uint64_t> looseEnabled_;
  MarkingNumbers numbers_;
  // Finish's work: a row of counts and where each target stands in it.
  std::vector<TransitionCountTable::Entry> row_;
  std::vector<std::int32_t> rowAt_;
  // The current marking by number; in full only while it has no number.
  int currentIndex_ = NotLookedUp;
  Step* currentSteps_ = nullptr;  // the steps from it, while it has a number
  Marking currentMarking_{};
  // Room for a firing's marking and the start of its closure, made once per
  // run so that the first firing of a step allocates nothing.
  Marking fired_{};
  Marking closureStart_{};
  double previousTime_ = 0;
  bool stopRequested_ = false;
  std::int64_t firingLimit_ = INT64_MAX;
};

}  // namespace petrilab
