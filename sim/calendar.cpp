#include "sim/calendar.h"

#include <cassert>
#include <limits>
#include <string>
#include <utility>

#include "platform/error.h"

namespace petrilab {

namespace {

[[noreturn]] void ThrowCollisionUnresolved(std::int32_t group) {
  throw UserError("Коллизия в группе " + std::to_string(group) + " не разрешилась за " +
                  std::to_string(MaxDrawRepetitions) + " розыгрышей");
}

[[noreturn]] void ThrowConflictUnresolved(std::int32_t group) {
  throw UserError("Конфликт в группе " + std::to_string(group) + " не разрешился за " +
                  std::to_string(MaxDrawRepetitions) + " розыгрышей");
}

[[noreturn]] void ThrowConflictShares(std::int32_t group) {
  throw UserError("Конфликт в группе " + std::to_string(group) +
                  ": сумма интервалов участников не больше 0");
}

// A stored time beyond the double range is the platform's overflow fault.
double StoreTime(long double t) {
  const double stored = static_cast<double>(t);
  if (stored > std::numeric_limits<double>::max() || stored < -std::numeric_limits<double>::max())
    throw UserError("Floating point overflow");
  return stored;
}

// One step of the winner draw: the member with share s covers [acc, acc + s]
// (the end computed in extended precision, not stored); acc is then stored
// as a double. A later member wins a shared boundary.
inline bool Covers(double& acc, double share, double u) {
  const long double end = static_cast<long double>(acc) + share;
  const bool hit = acc <= u && end >= u;
  acc = static_cast<double>(end);
  return hit;
}

}  // namespace

void EventCalendar::Reset(const ParameterTable& parameters, double modelStep) {
  parameters_ = &parameters;
  ModelStep = modelStep;
  calendarCount_ = 0;
  pendingCount_ = 0;
}

CalendarEvent EventCalendar::TakeFirstEvent() {
  assert(calendarCount_ > 0);
  const CalendarEvent first = At(1);
  for (int i = 2; i <= calendarCount_; ++i) At(i - 1) = At(i);
  --calendarCount_;
  return first;
}

void EventCalendar::InsertEvent(const CalendarEvent& e) {
  assert(calendarCount_ < CalendarCapacity);
  ++calendarCount_;
  At(calendarCount_) = e;
  ResolveCollisions();
  SortByTime();
}

void EventCalendar::SortByTime() {
  // Complete bubble passes; a strict comparison keeps events of equal time
  // in their order.
  for (int i = 2; i <= calendarCount_; ++i)
    for (int j = calendarCount_ - 1; j >= i - 1; --j)
      if (At(j).Time > At(j + 1).Time) std::swap(At(j), At(j + 1));
}

bool EventCalendar::FindCollision(std::int32_t& group) const {
  bool found = false;
  for (int i = 1; i <= calendarCount_ - 1; ++i) {
    const CalendarEvent& a = Event(i);
    if (a.Kind != FiringEvent) continue;
    const std::int32_t g = Params(a.Transition).CollisionGroup;
    if (g == 0) continue;
    for (int j = i + 1; j <= calendarCount_; ++j) {
      const CalendarEvent& b = Event(j);
      if (b.Kind == FiringEvent && b.Time == a.Time && Params(b.Transition).CollisionGroup == g) {
        found = true;
        group = g;
      }
    }
  }
  return found;
}

void EventCalendar::ResolveCollisions() {
  // The winner is shared by all repetitions of one call: a later draw that
  // hits no member keeps the previous winner, so every other member moves
  // again. Only the first draw of a call is repeated on a miss.
  std::int32_t winner = 0;
  bool haveWinner = false;
  int draws = 0;
  std::int32_t c = 0;
  while (FindCollision(c)) {
    do {
      if (draws == MaxDrawRepetitions) ThrowCollisionUnresolved(c);
      ++draws;
      const double u = generators_.RandomUniform();
      double acc = 0;
      for (int i = 1; i <= calendarCount_; ++i) {
        const CalendarEvent& m = Event(i);
        if (m.Kind != FiringEvent || Params(m.Transition).CollisionGroup != c) continue;
        if (Covers(acc, Params(m.Transition).CollisionInterval, u)) {
          winner = Params(m.Transition).Number;
          haveWinner = true;
        }
      }
    } while (!haveWinner);
    for (int i = 1; i <= calendarCount_; ++i) {
      CalendarEvent& m = At(i);
      if (m.Kind == FiringEvent && Params(m.Transition).CollisionGroup == c && m.Transition != winner)
        m.Time = StoreTime(static_cast<long double>(m.Time) + ModelStep);
    }
  }
}

bool EventCalendar::IsTransitionScheduled(int t) const {
  for (int i = 1; i <= calendarCount_; ++i)
    if (Event(i).Kind == FiringEvent && Event(i).Transition == t) return true;
  return false;
}

bool EventCalendar::IsConflictGroupScheduled(int t) const {
  const std::int32_t group = Params(t).ConflictGroup;
  for (int i = 1; i <= calendarCount_; ++i)
    if (Event(i).Kind == FiringEvent && Params(Event(i).Transition).ConflictGroup == group) return true;
  return false;
}

void EventCalendar::AppendPending(const TransitionParameters& r) {
  assert(pendingCount_ < MaxTransitions);
  ++pendingCount_;
  PendingAt(pendingCount_) = r;
}

TransitionParameters EventCalendar::TakeFirstPending() {
  assert(pendingCount_ > 0);
  const TransitionParameters first = PendingAt(1);
  for (int i = 2; i <= pendingCount_; ++i) PendingAt(i - 1) = PendingAt(i);
  --pendingCount_;
  return first;
}

bool EventCalendar::FindConflict(std::int32_t& group) const {
  bool found = false;
  for (int i = 1; i <= pendingCount_ - 1; ++i) {
    const std::int32_t g = Pending(i).ConflictGroup;
    if (g == 0) continue;
    for (int j = i + 1; j <= pendingCount_; ++j)
      if (Pending(j).ConflictGroup == g) {
        found = true;
        group = g;
      }
  }
  return found;
}

void EventCalendar::ResolveConflicts() {
  std::int32_t c = 0;
  while (FindConflict(c)) {
    double total = 0;
    for (int i = 1; i <= pendingCount_; ++i)
      if (Pending(i).ConflictGroup == c)
        total = static_cast<double>(static_cast<long double>(total) + Pending(i).ConflictInterval);
    if (total <= 0) ThrowConflictShares(c);

    // A draw that hits no member is drawn again.
    std::int32_t winner = 0;
    bool haveWinner = false;
    for (int draws = 0; !haveWinner; ++draws) {
      if (draws == MaxDrawRepetitions) ThrowConflictUnresolved(c);
      const double u = generators_.RandomUniform();
      double acc = 0;
      for (int i = 1; i <= pendingCount_; ++i) {
        if (Pending(i).ConflictGroup != c) continue;
        if (Covers(acc, Pending(i).ConflictInterval, u)) {
          winner = Pending(i).Number;
          haveWinner = true;
        }
      }
    }

    // Removal by exchange with the first entry; the exchanges reorder the
    // remaining entries, which keep the order this leaves.
    bool memberLeft = true;
    while (memberLeft) {
      for (int j = 1; j <= pendingCount_; ++j) {
        if (Pending(j).ConflictGroup == c) {
          std::swap(PendingAt(j), PendingAt(1));
          TakeFirstPending();
        }
      }
      memberLeft = false;
      for (int j = 1; j <= pendingCount_; ++j)
        if (Pending(j).ConflictGroup == c) memberLeft = true;
    }
    AppendPending(Params(winner));
  }
}

void EventCalendar::SchedulePending() {
  assert(pendingCount_ > 0);
  do {
    const TransitionParameters r = TakeFirstPending();
    const double d = generators_.RandomDelay(r.Lambda, r.G, r.Number);
    const double time = StoreTime(static_cast<long double>(CurrentTime) + d);
    InsertEvent({time, FiringEvent, r.Number});
  } while (pendingCount_ > 0);
}

}  // namespace petrilab
