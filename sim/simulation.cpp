#include "sim/simulation.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <string>

#include "platform/convert.h"
#include "platform/error.h"

namespace petrilab {

std::int64_t TransitionCountTable::Count(int a, int b) const {
  const std::span<const Entry> row = Row(a);
  const auto it = std::lower_bound(row.begin(), row.end(), b, [](const Entry& e, int to) { return e.to < to; });
  return it != row.end() && it->to == b ? it->count : 0;
}

std::span<const TransitionCountTable::Entry> TransitionCountTable::Row(int a) const {
  const auto first =
      std::lower_bound(entries_.begin(), entries_.end(), a, [](const Entry& e, int from) { return e.from < from; });
  const auto last = std::upper_bound(first, entries_.end(), a, [](int from, const Entry& e) { return from < e.from; });
  return {first, last};
}

void TransitionCountTable::Set(int a, int b, std::int64_t count) {
  assert(a >= 0 && b >= 0);
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), std::pair{a, b}, [](const Entry& e, auto key) {
    return e.from != key.first ? e.from < key.first : e.to < key.second;
  });
  const bool present = it != entries_.end() && it->from == a && it->to == b;
  if (count == 0) {
    if (present) entries_.erase(it);
  } else if (present) {
    it->count = count;
  } else {
    entries_.insert(it, Entry{a, b, count});
  }
}

void TransitionCountTable::Append(int a, int b, std::int64_t count) {
  assert(a >= 0 && b >= 0 && count != 0);
  assert(entries_.empty() || entries_.back().from < a || (entries_.back().from == a && entries_.back().to < b));
  entries_.push_back({a, b, count});
}

void Simulation::Run(const NetModel& net, const ReachableSet& reachable, const ParameterTable& parameters,
                     double endTime, double modelStep, const RunProgress& progress) {
  try {
    std::visit([&](auto* random) { RunWith(*random, net, reachable, parameters, endTime, modelStep, progress); },
               random_);
  } catch (UserError& e) {
    // The clock and the firing the run was at; a failure in a dropped
    // event's scheduling keeps the drop's time.
    e.Place = RunPlace{calendar_.CurrentTime, work_.AcceptedFirings + 1};
    throw;
  }
}

template <class Random>
void Simulation::RunWith(Random& random, const NetModel& net, const ReachableSet& reachable,
                         const ParameterTable& parameters, double endTime, double modelStep,
                         const RunProgress& progress) {
  Reset(net, reachable);
  StartCalendar(random, parameters, endTime, modelStep);
  if (wide_)
    Loop<Random, true>(random, endTime, progress);
  else
    Loop<Random, false>(random, endTime, progress);
  Finish(endTime);
}

template <class Random, bool Wide>
void Simulation::Loop(Random& random, double endTime, const RunProgress& progress) {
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
        Start<Random, Wide>(random, e.Time);
        break;
      case FiringEvent:
        if (currentIndex_ >= 0)
          FireFromNumbered<Random, Wide>(random, e.Transition, e.Time);
        else
          FireFromUnnumbered<Random, Wide>(random, e.Transition, e.Time);
        break;
      case EndEvent:
        calendar_.CurrentTime = e.Time;
        stopRequested_ = true;
        break;
      default:
        assert(false && "unknown event kind");
    }
  } while (calendar_.CalendarCount() != 0 && !stopRequested_);
}

void Simulation::Reset(const NetModel& net, const ReachableSet& reachable) {
  assert(reachable.LastMarkingIndex >= 0);
  assert(net.TransitionCount >= 0);
  net_ = &net;
  reachable_ = &reachable;
  const int last = reachable.LastMarkingIndex;
  const auto markings = static_cast<std::size_t>(last) + 1;
  transitions_ = net.TransitionCount;
  const auto n = static_cast<std::size_t>(transitions_);
  wide_ = transitions_ > MaskBits || markings * n > static_cast<std::size_t>(MaxNarrowSteps);
  words_ = wide_ ? (n + MaskBits - 1) / MaskBits : 1;

  work_.LastMarkingIndex = last;
  work_.TransitionCounts.Clear();
  work_.MarkingStatistics.assign(markings, MarkingStats{});
  work_.LastEventTime = 0;
  work_.AcceptedFirings = 0;
  leaveTimes_.assign(markings, LeaveRecord{});
  enabled_.assign(markings * words_, 0);
  for (std::size_t k = 0; k < markings; ++k) FillEnabled(reachable.ReachableMarkings[k], &enabled_[k * words_]);
  if (!wide_) {
    steps_.assign(markings * n, Step{});
  } else {
    stepStart_.resize(markings + 1);
    std::size_t total = 0;
    for (std::size_t k = 0; k < markings; ++k) {
      stepStart_[k] = total;
      for (std::size_t w = 0; w < words_; ++w)
        total += static_cast<std::size_t>(std::popcount(enabled_[k * words_ + w]));
    }
    stepStart_[markings] = total;
    steps_.assign(total, Step{});
  }
  looseEnabled_.assign(words_, 0);
  numbers_.Assign(net, reachable);
  rowAt_.assign(markings, -1);
  row_.reserve(n);

  stopRequested_ = false;
  currentMarking_ = net.InitialMarking;
  fired_ = net.InitialMarking;
  closureStart_ = net.InitialMarking;
  currentIndex_ = NotLookedUp;
}

template <class Random>
void Simulation::StartCalendar(Random& random, const ParameterTable& parameters, double endTime, double modelStep) {
  assert(parameters.size() >= static_cast<std::size_t>(transitions_));
  calendar_.Reset(parameters, modelStep);
  calendar_.InsertEvent({0, StartEvent, 0}, random);
  calendar_.InsertEvent({endTime, EndEvent, 0}, random);
  calendar_.CurrentTime = 0;
}

template <bool Wide>
void Simulation::Enter(int index) {
  currentIndex_ = index;
  if (index < 0) return;
  const auto k = static_cast<std::size_t>(index);
  currentSteps_ = steps_.data() + (Wide ? stepStart_[k] : k * static_cast<std::size_t>(transitions_));
}

template <bool Wide>
Simulation::Step& Simulation::CurrentStep(int t) {
  const auto bit = static_cast<std::size_t>(t - 1);
  if constexpr (!Wide) {
    return currentSteps_[bit];
  } else {
    // The rank of t among the transitions enabled in the current marking.
    const std::uint64_t* enabled = EnabledIn(currentIndex_);
    const std::size_t word = bit / MaskBits;
    std::size_t rank =
        static_cast<std::size_t>(std::popcount(enabled[word] & ((std::uint64_t{1} << bit % MaskBits) - 1)));
    for (std::size_t w = 0; w < word; ++w) rank += static_cast<std::size_t>(std::popcount(enabled[w]));
    return currentSteps_[rank];
  }
}

std::span<const Simulation::Step> Simulation::StepsOf(int a) const {
  const auto k = static_cast<std::size_t>(a);
  if (!wide_) {
    const auto n = static_cast<std::size_t>(transitions_);
    return {steps_.data() + k * n, n};
  }
  return {steps_.data() + stepStart_[k], stepStart_[k + 1] - stepStart_[k]};
}

template <class Random, bool Wide>
void Simulation::Start(Random& random, double time) {
  // Into the run's own room, so that a repeated run allocates nothing here.
  Marking& m = fired_;
  m = currentIndex_ >= 0 ? reachable_->ReachableMarkings[static_cast<std::size_t>(currentIndex_)] : currentMarking_;
  previousTime_ = calendar_.CurrentTime;
  calendar_.CurrentTime = time;
  int index = NotNumbered;
  if (Settle<Random, Wide>(random, m, index)) stopRequested_ = true;
  Enter<Wide>(index);
  currentMarking_ = m;
}

// Nearly every event of a long run comes here; as a call of its own it costs
// some 6 % of the run.
template <class Random, bool Wide>
[[gnu::always_inline]] inline void Simulation::FireFromNumbered(Random& random, int t, double time) {
  const int a = currentIndex_;
  // A transition disabled since it was scheduled is dropped: clock,
  // marking and statistics stay.
  const auto bit = static_cast<unsigned>(t - 1);
  const std::uint64_t word = Wide ? EnabledIn(a)[bit / MaskBits] : enabled_[static_cast<std::size_t>(a)];
  if ((word >> (bit % MaskBits) & 1u) == 0) {
    if (SchedulesAfterDrop(Wide ? calendar_.AnyFiringEvent() : calendar_.HeldBack() != 0))
      ScheduleAfterDrop<Random, Wide>(random, time);
    return;
  }
  previousTime_ = calendar_.CurrentTime;
  calendar_.CurrentTime = time;
  Step& step = CurrentStep<Wide>(t);
  if (!step.known) {
    Marking& m = fired_;
    m = reachable_->ReachableMarkings[static_cast<std::size_t>(a)];
    FireTransitionInPlace(*net_, m, t);
    int index = NotNumbered;
    const bool dead = Settle<Random, Wide>(random, m, index);
    if (dead) stopRequested_ = true;
    // A marking without a number fails here, after the same draws.
    RecordTransition(a, index, m);
    step.next = index;
    step.dead = dead;
    step.known = true;
    ++step.firings;
    Enter<Wide>(index);
    return;
  }
  // The same firing from the same marking again: where it leads is known,
  // and only the scheduling of the marking it enters remains.
  if (step.dead)
    stopRequested_ = true;
  else
    SchedulePendingFrom<Random, Wide>(random, EnabledSet<Wide>(step.next));
  RecordTransition(a, step.next, currentMarking_);
  ++step.firings;
  Enter<Wide>(step.next);
}

template <class Random, bool Wide>
void Simulation::FireFromUnnumbered(Random& random, int t, double time) {
  if (!TransitionEnabled(*net_, currentMarking_, t)) {
    if (SchedulesAfterDrop(Wide ? calendar_.AnyFiringEvent() : calendar_.HeldBack() != 0))
      ScheduleAfterDrop<Random, Wide>(random, time);
    return;
  }
  previousTime_ = calendar_.CurrentTime;
  calendar_.CurrentTime = time;
  Marking m = FireTransition(*net_, currentMarking_, t);
  int index = NotNumbered;
  if (Settle<Random, Wide>(random, m, index)) stopRequested_ = true;
  RecordTransition(currentIndex_, index, m);
  Enter<Wide>(index);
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
  // The steps' firings summed per target, a row per marking.
  for (int a = 0; a <= last; ++a) {
    for (const Step& s : StepsOf(a)) {
      if (s.firings == 0) continue;
      std::int32_t& at = rowAt_[static_cast<std::size_t>(s.next)];
      if (at < 0) {
        at = static_cast<std::int32_t>(row_.size());
        row_.push_back({a, s.next, s.firings});
      } else {
        row_[static_cast<std::size_t>(at)].count += s.firings;
      }
    }
    std::sort(row_.begin(), row_.end(), [](const auto& x, const auto& y) { return x.to < y.to; });
    for (const TransitionCountTable::Entry& e : row_) {
      work_.TransitionCounts.Append(a, e.to, e.count);
      rowAt_[static_cast<std::size_t>(e.to)] = -1;
    }
    row_.clear();
  }
  work_.LastEventTime = calendar_.CurrentTime;
  result_ = work_;
}

void Simulation::FillEnabled(const Marking& m, std::uint64_t* words) const {
  std::fill(words, words + words_, 0);
  for (int t = 1; t <= transitions_; ++t)
    if (TransitionEnabled(*net_, m, t)) {
      const auto bit = static_cast<std::size_t>(t - 1);
      words[bit / MaskBits] |= std::uint64_t{1} << bit % MaskBits;
    }
}

template <class Random, bool Wide>
bool Simulation::Settle(Random& random, Marking& m, int& index) {
  if (SettleMarking(*net_, m, closureStart_)) {
    index = FindNumber(m);
    return true;
  }
  index = FindNumber(m);
  if (index >= 0) {
    SchedulePendingFrom<Random, Wide>(random, EnabledSet<Wide>(index));
  } else {
    FillEnabled(m, looseEnabled_.data());
    SchedulePendingFrom<Random, Wide>(random, looseEnabled_.data());
  }
  return false;
}

template <class Random, bool Wide>
void Simulation::SchedulePendingFrom(Random& random, const std::uint64_t* enabled) {
  // In ascending order, every enabled transition whose conflict group has
  // no firing event (which covers its own event).
  if constexpr (!Wide) {
    for (TransitionMask candidates = enabled[0] & ~calendar_.HeldBack(); candidates != 0; candidates &= candidates - 1)
      calendar_.AppendPending(std::countr_zero(candidates) + 1);
  } else {
    for (std::size_t w = 0; w < words_; ++w)
      for (std::uint64_t bits = enabled[w]; bits != 0; bits &= bits - 1) {
        const int t = static_cast<int>(w) * MaskBits + std::countr_zero(bits) + 1;
        if (!calendar_.IsConflictGroupScheduled(t)) calendar_.AppendPending(t);
      }
  }
  if (calendar_.PendingCount() != 0) {
    // A single record has nothing to conflict with.
    if (calendar_.PendingCount() > 1) calendar_.ResolveConflicts(random);
    calendar_.SchedulePending(random);
  }
}

template <class Random, bool Wide>
void Simulation::ScheduleAfterDrop(Random& random, double dropTime) {
  // No firing event is left, so nothing holds a transition back any more.
  // Their delays count from the drop, while the clock goes back to the
  // entry into the current marking, so that its stay is measured whole.
  const double entered = calendar_.CurrentTime;
  calendar_.CurrentTime = dropTime;
  if (currentIndex_ >= 0) {
    SchedulePendingFrom<Random, Wide>(random, EnabledSet<Wide>(currentIndex_));
  } else {
    FillEnabled(currentMarking_, looseEnabled_.data());
    SchedulePendingFrom<Random, Wide>(random, looseEnabled_.data());
  }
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

[[gnu::always_inline]] inline void Simulation::RecordTransition(int a, int b, const Marking& next) {
  // Before the count would pass the limit, which by default is the end of
  // its range.
  if (work_.AcceptedFirings == firingLimit_) [[unlikely]]
    ThrowFiringLimit();
  if (a < 0) numbers_.ThrowNotNumbered(currentMarking_);
  if (b < 0) numbers_.ThrowNotNumbered(next);
  const double now = calendar_.CurrentTime;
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
  const std::int64_t k = numbers_.Find(m);
  return k >= 0 ? static_cast<int>(k) : NotNumbered;
}

}  // namespace petrilab
