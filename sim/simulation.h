#pragma once
// One timed stochastic run of a net over the markings its tree numbered,
// and the statistics it gathers.

#include <array>
#include <cstdint>
#include <functional>
#include <variant>

#include "net/limits.h"
#include "net/net_model.h"
#include "platform/string_grid.h"
#include "sim/calendar.h"
#include "sim/generators.h"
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

// [a][b]: accepted firings that led from marking a to marking b. 64 bits: a
// fast loop passes 2^31 firings in well under a minute.
using TransitionCountTable = std::array<std::array<std::int64_t, MaxMarkings>, MaxMarkings>;

// What a finished run hands to the result views.
struct SimulationResult {
  std::int32_t LastMarkingIndex = 0;
  TransitionCountTable TransitionCounts{};
  std::array<MarkingStats, MaxMarkings> MarkingStatistics{};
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
  // UserError and Result() keeps the previous run.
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
  // marking. Firing is deterministic, so this is worked out once per run.
  struct Step {
    std::int16_t next = NotLookedUp;
    bool dead = false;
    bool known = false;
  };

  // The steps of a run: a clean state and the start and end events; the
  // three events; the probabilities once the loop has ended.
  // Random is the stream of the run (Generators or Pcg64Generators).
  template <class Random>
  void RunWith(Random& random, const NetModel& net, const ReachableSet& reachable, const ParameterTable& parameters,
               double endTime, double modelStep, const RunProgress& progress);
  template <class Random>
  void Reset(Random& random, const NetModel& net, const ReachableSet& reachable, const ParameterTable& parameters,
             double endTime, double modelStep);
  template <class Random>
  void Start(Random& random, double time);
  template <class Random>
  void FireFromNumbered(Random& random, int t, double time);
  // Only while the current marking has no number (the run then fails at
  // the firing's record).
  template <class Random>
  void FireFromUnnumbered(Random& random, int t, double time);
  void Finish(double endTime);

  TransitionMask EnabledMask(const Marking& m) const;
  // A dead m ends the run (true); otherwise m becomes the marking after the
  // instant closure and its newly enabled transitions are scheduled. index
  // is m's number or NotNumbered.
  template <class Random>
  bool Settle(Random& random, Marking& m, int& index);
  template <class Random>
  void SchedulePendingFrom(Random& random, TransitionMask enabled);
  // One accepted firing from marking number a to b; a number below 0 is
  // the error naming the marking (the current one for a, next for b).
  void RecordTransition(int a, int b, const Marking& next);
  // A dropped event that leaves no firing event behind: the transitions it
  // held back are scheduled from its time, so a live net cannot stand still.
  template <class Random>
  void ScheduleAfterDrop(Random& random, double dropTime);
  [[noreturn]] void ThrowFiringLimit() const;
  // Fails when the clock, which stood at from the given number of events
  // ago, cannot reach endTime at its pace.
  void CheckStall(double from, double endTime, std::int64_t events) const;
  int FindNumber(const Marking& m) const;
  [[noreturn]] void ThrowNotNumbered(const Marking& m) const;

  RandomSource random_;
  EventCalendar calendar_;
  SimulationResult result_;
  // The run in progress; it becomes result_ only when it succeeds.
  SimulationResult work_;
  std::array<LeaveRecord, MaxMarkings> leaveTimes_{};
  const NetModel* net_ = nullptr;
  const ReachableSet* reachable_ = nullptr;
  // Per numbered marking: its enabled transitions, and the firings from it.
  std::array<TransitionMask, MaxMarkings> enabled_{};
  std::array<std::array<Step, MaxTransitions>, MaxMarkings> steps_{};
  // The current marking by number; in full only while it has no number.
  int currentIndex_ = NotLookedUp;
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
