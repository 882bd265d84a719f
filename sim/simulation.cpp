#include "sim/simulation.h"

#include <bit>
#include <cassert>
#include <string>

#include "platform/convert.h"
#include "platform/error.h"

namespace petrilab {

void Simulation::Run(const NetModel& net, const ReachableSet& reachable, const ParameterTable& parameters,
                     double endTime, double modelStep, const RunProgress& progress) {
  // The run's tables are sized for the parameter window's nets.
  if (net.TransitionCount > MaxTransitions || parameters.size() > static_cast<std::size_t>(MaxTransitions))
    throw UserError("Моделирование принимает не больше " + IntToStr(MaxTransitions) + " переходов, в сети их " +
                    IntToStr(net.TransitionCount));
  if (reachable.LastMarkingIndex >= MaxMarkings)
    throw UserError("Моделирование принимает не больше " + IntToStr(MaxMarkings) + " маркировок дерева, в дереве их " +
                    IntToStr(reachable.LastMarkingIndex + 1));
  std::visit([&](auto* random) { RunWith(*random, net, reachable, parameters, endTime, modelStep, progress); },
             random_);
}

template <class Random>
void Simulation::RunWith(Random& random, const NetModel& net, const ReachableSet& reachable,
                         const ParameterTable& parameters, double endTime, double modelStep,
                         const RunProgress& progress) {
  Reset(random, net, reachable, parameters, endTime, modelStep);

  // The callback is called after every ProgressInterval events, or sooner
  // once the run has drawn ProgressInterval uniform values since the last
  // call, so that what passes between two calls is bounded whatever an
  // event costs; the clock is checked for a stall at every
  // StallWindow / ProgressInterval-th call.
  std::int64_t untilProgress = ProgressInterval;
  std::int64_t drawnUntilProgress = ProgressInterval;
  int untilStallCheck = StallWindow / ProgressInterval;
  std::int64_t windowEvents = 0;
  double stallCheckedAt = 0;
  do {
    // One branch for both counts.
    if (static_cast<int>(--untilProgress == 0) | static_cast<int>(calendar_.ValuesDrawn() >= drawnUntilProgress))
        [[unlikely]] {
      windowEvents += ProgressInterval - untilProgress;
      untilProgress = ProgressInterval;
      drawnUntilProgress = calendar_.ValuesDrawn() + ProgressInterval;
      if (progress && !progress(calendar_.CurrentTime)) throw UserError(RunStoppedMessage);
      if (--untilStallCheck == 0) {
        untilStallCheck = StallWindow / ProgressInterval;
        CheckStall(stallCheckedAt, endTime, windowEvents);
        stallCheckedAt = calendar_.CurrentTime;
        windowEvents = 0;
      }
    }
    const CalendarEvent e = calendar_.TakeFirstEvent();
    switch (e.Kind) {
      case StartEvent:
        Start(random, e.Time);
        break;
      case FiringEvent:
        if (currentIndex_ >= 0)
          FireFromNumbered(random, e.Transition, e.Time);
        else
          FireFromUnnumbered(random, e.Transition, e.Time);
        break;
      case EndEvent:
        calendar_.CurrentTime = e.Time;
        stopRequested_ = true;
        break;
      default:
        assert(false && "unknown event kind");
    }
  } while (calendar_.CalendarCount() != 0 && !stopRequested_);

  Finish(endTime);
}

template <class Random>
void Simulation::Reset(Random& random, const NetModel& net, const ReachableSet& reachable,
                       const ParameterTable& parameters, double endTime, double modelStep) {
  assert(reachable.LastMarkingIndex >= 0 && reachable.LastMarkingIndex < MaxMarkings);
  assert(net.TransitionCount >= 0 && net.TransitionCount <= MaxTransitions);
  net_ = &net;
  reachable_ = &reachable;
  const int last = reachable.LastMarkingIndex;

  work_ = SimulationResult{};
  work_.LastMarkingIndex = last;
  leaveTimes_ = {};
  for (int k = 0; k <= last; ++k) {
    enabled_[static_cast<std::size_t>(k)] = EnabledMask(reachable.ReachableMarkings[static_cast<std::size_t>(k)]);
    steps_[static_cast<std::size_t>(k)].fill(Step{});
  }

  stopRequested_ = false;
  calendar_.Reset(parameters, modelStep);
  calendar_.InsertEvent({0, StartEvent, 0}, random);
  calendar_.InsertEvent({endTime, EndEvent, 0}, random);
  calendar_.CurrentTime = 0;
  currentMarking_ = net.InitialMarking;
  fired_ = net.InitialMarking;
  closureStart_ = net.InitialMarking;
  currentIndex_ = NotLookedUp;
}

template <class Random>
void Simulation::Start(Random& random, double time) {
  Marking m =
      currentIndex_ >= 0 ? reachable_->ReachableMarkings[static_cast<std::size_t>(currentIndex_)] : currentMarking_;
  previousTime_ = calendar_.CurrentTime;
  calendar_.CurrentTime = time;
  int index = NotNumbered;
  if (Settle(random, m, index)) stopRequested_ = true;
  currentIndex_ = index;
  currentMarking_ = m;
}

// Nearly every event of a long run comes here; as a call of its own it costs
// some 6 % of the run.
template <class Random>
[[gnu::always_inline]] inline void Simulation::FireFromNumbered(Random& random, int t, double time) {
  const int a = currentIndex_;
  // A transition disabled since it was scheduled is dropped: clock,
  // marking and statistics stay.
  if ((enabled_[static_cast<std::size_t>(a)] >> (t - 1) & 1u) == 0) {
    if (calendar_.HeldBack() == 0) ScheduleAfterDrop(random, time);
    return;
  }
  previousTime_ = calendar_.CurrentTime;
  calendar_.CurrentTime = time;
  Step& step = steps_[static_cast<std::size_t>(a)][static_cast<std::size_t>(t - 1)];
  if (!step.known) {
    Marking& m = fired_;
    m = reachable_->ReachableMarkings[static_cast<std::size_t>(a)];
    FireTransitionInPlace(*net_, m, t);
    int index = NotNumbered;
    const bool dead = Settle(random, m, index);
    if (dead) stopRequested_ = true;
    // A marking without a number fails here, after the same draws.
    RecordTransition(a, index, m);
    step = {static_cast<std::int16_t>(index), dead, true};
    currentIndex_ = index;
    return;
  }
  // The same firing from the same marking again: where it leads is known,
  // and only the scheduling of the marking it enters remains.
  if (step.dead)
    stopRequested_ = true;
  else
    SchedulePendingFrom(random, enabled_[static_cast<std::size_t>(step.next)]);
  RecordTransition(a, step.next, currentMarking_);
  currentIndex_ = step.next;
}

template <class Random>
void Simulation::FireFromUnnumbered(Random& random, int t, double time) {
  if (!TransitionEnabled(*net_, currentMarking_, t)) {
    if (calendar_.HeldBack() == 0) ScheduleAfterDrop(random, time);
    return;
  }
  previousTime_ = calendar_.CurrentTime;
  calendar_.CurrentTime = time;
  Marking m = FireTransition(*net_, currentMarking_, t);
  int index = NotNumbered;
  if (Settle(random, m, index)) stopRequested_ = true;
  RecordTransition(currentIndex_, index, m);
  currentIndex_ = index;
  currentMarking_ = m;
}

void Simulation::Finish(double endTime) {
  const int last = work_.LastMarkingIndex;
  for (int k = 0; k <= last; ++k) {
    MarkingStats& s = work_.MarkingStatistics[static_cast<std::size_t>(k)];
    // 0/0 is the platform's invalid operation, x/0 its zero divide.
    if (endTime == 0) {
      if (s.ResidenceTime == 0) ThrowInvalidOperation();
      ThrowDivisionByZero();
    }
    s.ResidenceProbability = static_cast<double>(static_cast<long double>(s.ResidenceTime) / endTime);
  }
  work_.LastEventTime = calendar_.CurrentTime;
  result_ = work_;
}

TransitionMask Simulation::EnabledMask(const Marking& m) const {
  TransitionMask mask = 0;
  for (int t = 1; t <= net_->TransitionCount; ++t)
    if (TransitionEnabled(*net_, m, t)) mask |= TransitionMask{1} << (t - 1);
  return mask;
}

template <class Random>
bool Simulation::Settle(Random& random, Marking& m, int& index) {
  const NetModel& net = *net_;
  if (MarkingIsDead(net, m)) {
    index = FindNumber(m);
    return true;
  }
  FireInstantClosureInPlace(net, m, closureStart_, nullptr);
  index = FindNumber(m);
  SchedulePendingFrom(random, index >= 0 ? enabled_[static_cast<std::size_t>(index)] : EnabledMask(m));
  return false;
}

template <class Random>
void Simulation::SchedulePendingFrom(Random& random, TransitionMask enabled) {
  // In ascending order, every enabled transition whose conflict group has
  // no firing event (which covers its own event).
  for (TransitionMask candidates = enabled & ~calendar_.HeldBack(); candidates != 0; candidates &= candidates - 1)
    calendar_.AppendPending(std::countr_zero(candidates) + 1);
  if (calendar_.PendingCount() != 0) {
    // A single record has nothing to conflict with.
    if (calendar_.PendingCount() > 1) calendar_.ResolveConflicts(random);
    calendar_.SchedulePending(random);
  }
}

template <class Random>
void Simulation::ScheduleAfterDrop(Random& random, double dropTime) {
  // No firing event is left, so nothing holds a transition back any more.
  // Their delays count from the drop, while the clock goes back to the
  // entry into the current marking, so that its stay is measured whole.
  const double entered = calendar_.CurrentTime;
  calendar_.CurrentTime = dropTime;
  SchedulePendingFrom(
      random, currentIndex_ >= 0 ? enabled_[static_cast<std::size_t>(currentIndex_)] : EnabledMask(currentMarking_));
  calendar_.CurrentTime = entered;
}

void Simulation::CheckStall(double from, double endTime, std::int64_t events) const {
  const double now = calendar_.CurrentTime;
  if (now >= endTime) return;
  // Events the rest of the run would take at the pace of the last window:
  // beyond the range of the firing count the end is never reached.
  const long double moved = static_cast<long double>(now) - from;
  if (moved > 0 && (static_cast<long double>(endTime) - now) / moved * static_cast<long double>(events) <
                       static_cast<long double>(INT64_MAX))
    return;
  throw UserError("Модельное время не продвигается: за " + IntToStr(events) + " событий часы сдвинулись с " +
                  FloatToStr(from) + " только до " + FloatToStr(now) + ", и время " + FloatToStr(endTime) +
                  " не будет достигнуто");
}

void Simulation::ThrowFiringLimit() const {
  throw UserError("Моделирование остановлено: достигнут предел числа срабатываний (" + IntToStr(firingLimit_) + ")");
}

void Simulation::RecordTransition(int a, int b, const Marking& next) {
  // Before the count would pass the limit, which by default is the end of
  // its range.
  if (work_.AcceptedFirings == firingLimit_) [[unlikely]]
    ThrowFiringLimit();
  if (a < 0) ThrowNotNumbered(currentMarking_);
  if (b < 0) ThrowNotNumbered(next);
  const double now = calendar_.CurrentTime;
  ++work_.TransitionCounts[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
  MarkingStats& sa = work_.MarkingStatistics[static_cast<std::size_t>(a)];
  ++sa.Frequency;
  sa.ResidenceTime =
      static_cast<double>(static_cast<long double>(sa.ResidenceTime) + (static_cast<long double>(now) - previousTime_));
  LeaveRecord& la = leaveTimes_[static_cast<std::size_t>(a)];
  la.LastLeaveTime = now;
  la.WasLeft = true;
  // After the leave of a is recorded, so a firing back into a adds 0.
  const LeaveRecord& lb = leaveTimes_[static_cast<std::size_t>(b)];
  if (lb.WasLeft) {
    MarkingStats& sb = work_.MarkingStatistics[static_cast<std::size_t>(b)];
    sb.ReturnTime = static_cast<double>(static_cast<long double>(sb.ReturnTime) +
                                        (static_cast<long double>(now) - lb.LastLeaveTime));
  }
  ++work_.AcceptedFirings;
}

int Simulation::FindNumber(const Marking& m) const {
  for (int k = 0; k <= reachable_->LastMarkingIndex; ++k)
    if (MarkingsEqual(*net_, m, reachable_->ReachableMarkings[static_cast<std::size_t>(k)])) return k;
  return NotNumbered;
}

void Simulation::ThrowNotNumbered(const Marking& m) const {
  throw UserError("Маркировка (" + MarkingToText(*net_, m) + ") не найдена среди маркировок дерева");
}

}  // namespace petrilab
