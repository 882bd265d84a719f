#include "sim/simulation.h"

#include <cassert>
#include <string>

#include "platform/convert.h"
#include "platform/error.h"

namespace petrilab {

namespace {

// An empty cell of the rows that allow it reads as 0.
std::int32_t IntOrZero(const std::string& text) { return text.empty() ? 0 : StrToInt(text); }
double FloatOrZero(const std::string& text) { return text.empty() ? 0 : StrToFloat(text); }

}  // namespace

ParameterTable ReadTransitionParameters(const StringGrid& table, int transitionCount) {
  assert(transitionCount >= 0 && transitionCount <= MaxTransitions);
  ParameterTable parameters{};
  for (int t = 1; t <= transitionCount; ++t) {
    TransitionParameters& p = parameters[static_cast<std::size_t>(t - 1)];
    p.Number = t;
    p.Instant = StrToInt(table.Cell(t, 1));
    p.ConflictGroup = IntOrZero(table.Cell(t, 2));
    p.ConflictInterval = FloatOrZero(table.Cell(t, 3));
    p.CollisionGroup = IntOrZero(table.Cell(t, 4));
    p.CollisionInterval = FloatOrZero(table.Cell(t, 5));
    p.Lambda = FloatOrZero(table.Cell(t, 6));
    p.G = FloatOrZero(table.Cell(t, 7));
  }
  return parameters;
}

void Simulation::Run(const NetModel& net, const ReachableSet& reachable, const ParameterTable& parameters,
                     double endTime, double modelStep, const RunProgress& progress) {
  assert(reachable.LastMarkingIndex >= 0 && reachable.LastMarkingIndex < MaxMarkings);
  net_ = &net;
  reachable_ = &reachable;
  parameters_ = &parameters;
  const int last = reachable.LastMarkingIndex;

  work_ = SimulationResult{};
  work_.LastMarkingIndex = last;
  leaveTimes_ = {};

  stopRequested_ = false;
  calendar_.Reset(parameters, modelStep);
  calendar_.InsertEvent({0, StartEvent, 0});
  calendar_.InsertEvent({endTime, EndEvent, 0});
  calendar_.CurrentTime = 0;
  currentMarking_ = net.InitialMarking;

  std::int64_t events = 0;
  do {
    if (++events % ProgressInterval == 0 && progress && !progress(calendar_.CurrentTime))
      throw UserError(kRunStoppedMessage);
    const CalendarEvent e = calendar_.TakeFirstEvent();
    switch (e.Kind) {
      case StartEvent:
        nextMarking_ = currentMarking_;
        previousTime_ = calendar_.CurrentTime;
        calendar_.CurrentTime = e.Time;
        SettleMarking();
        currentMarking_ = nextMarking_;
        break;
      case FiringEvent:
        nextMarking_ = currentMarking_;
        // A transition disabled since it was scheduled is dropped: clock,
        // marking and statistics stay.
        if (TransitionEnabled(net, nextMarking_, e.Transition)) {
          previousTime_ = calendar_.CurrentTime;
          calendar_.CurrentTime = e.Time;
          nextMarking_ = FireTransition(net, nextMarking_, e.Transition);
          SettleMarking();
          RecordTransition();
          currentMarking_ = nextMarking_;
        }
        break;
      case EndEvent:
        calendar_.CurrentTime = e.Time;
        stopRequested_ = true;
        break;
      default:
        assert(false && "unknown event kind");
    }
  } while (calendar_.CalendarCount() != 0 && !stopRequested_);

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

void Simulation::SettleMarking() {
  const NetModel& net = *net_;
  if (MarkingIsDead(net, nextMarking_)) {
    stopRequested_ = true;
    return;
  }
  nextMarking_ = FireInstantClosure(net, nextMarking_, nullptr);
  for (int t = 1; t <= net.TransitionCount; ++t)
    if (TransitionEnabled(net, nextMarking_, t) && !calendar_.IsTransitionScheduled(t) &&
        !calendar_.IsConflictGroupScheduled(t))
      calendar_.AppendPending((*parameters_)[static_cast<std::size_t>(t - 1)]);
  if (calendar_.PendingCount() != 0) {
    calendar_.ResolveConflicts();
    calendar_.SchedulePending();
  }
}

void Simulation::RecordTransition() {
  const int a = MarkingIndex(currentMarking_);
  const int b = MarkingIndex(nextMarking_);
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

int Simulation::MarkingIndex(const Marking& m) const {
  for (int k = 0; k <= reachable_->LastMarkingIndex; ++k)
    if (MarkingsEqual(*net_, m, reachable_->ReachableMarkings[static_cast<std::size_t>(k)])) return k;
  throw UserError("Маркировка (" + MarkingToText(*net_, m) + ") не найдена среди маркировок дерева");
}

}  // namespace petrilab
