#pragma once
// The event calendar and the pending list, with the weighted draws that
// settle conflicts and collisions.

#include <array>
#include <cstdint>

#include "net/limits.h"
#include "sim/generators.h"

namespace petrilab {

inline constexpr std::int32_t StartEvent = 1;
inline constexpr std::int32_t FiringEvent = 3;
inline constexpr std::int32_t EndEvent = 4;

struct CalendarEvent {
  double Time = 0;
  std::int32_t Kind = 0;
  std::int32_t Transition = 0;
};

struct TransitionParameters {
  std::int32_t Number = 0;
  std::int32_t Instant = 0;
  std::int32_t ConflictGroup = 0;
  double ConflictInterval = 0;
  std::int32_t CollisionGroup = 0;
  double CollisionInterval = 0;
  double Lambda = 0;
  double G = 0;
};

// Entry t-1 describes transition t.
using ParameterTable = std::array<TransitionParameters, MaxTransitions>;

// The future events of a run in time order, and the transitions that a
// marking change has just enabled and that wait for their firing time.
// Positions are 1-based as in the draws' descriptions; both queues are
// fixed arrays (a transition has at most one event and one pending record).
class EventCalendar {
public:
  explicit EventCalendar(Generators& generators) : generators_(generators) {}

  // Empties both queues and fixes the table and the collision step of a run.
  void Reset(const ParameterTable& parameters, double modelStep);

  // Removes and returns entry 1; the calendar must not be empty.
  CalendarEvent TakeFirstEvent();
  // Appends e, settles collisions, then restores time order; events of
  // equal time keep their order, so e goes behind those already there.
  void InsertEvent(const CalendarEvent& e);
  // The group of the last pair of firing events of one non-zero collision
  // group that share exactly the same time.
  bool FindCollision(std::int32_t& group) const;
  // Draws a winner among all firing events of a colliding group (whatever
  // their time) and postpones every other member by ModelStep, until no
  // collision is left. At most MaxDrawRepetitions draws per call.
  void ResolveCollisions();
  bool IsTransitionScheduled(int t) const;
  // A firing event of a transition with the same ConflictGroup as t, 0
  // compared like any other value.
  bool IsConflictGroupScheduled(int t) const;

  void AppendPending(const TransitionParameters& r);
  TransitionParameters TakeFirstPending();
  // The last pair of pending records sharing a non-zero ConflictGroup.
  bool FindConflict(std::int32_t& group) const;
  // Keeps one drawn winner of every conflicting group, appended last.
  void ResolveConflicts();
  // Gives every pending transition, in list order, the firing time
  // CurrentTime + RandomDelay; the list must not be empty.
  void SchedulePending();

  int CalendarCount() const { return calendarCount_; }
  const CalendarEvent& Event(int i) const { return events_[static_cast<std::size_t>(i - 1)]; }
  int PendingCount() const { return pendingCount_; }
  const TransitionParameters& Pending(int i) const { return pending_[static_cast<std::size_t>(i - 1)]; }

  double CurrentTime = 0;
  double ModelStep = 0;

private:
  const TransitionParameters& Params(int t) const { return (*parameters_)[static_cast<std::size_t>(t - 1)]; }
  CalendarEvent& At(int i) { return events_[static_cast<std::size_t>(i - 1)]; }
  TransitionParameters& PendingAt(int i) { return pending_[static_cast<std::size_t>(i - 1)]; }
  void SortByTime();

  Generators& generators_;
  const ParameterTable* parameters_ = nullptr;
  std::array<CalendarEvent, CalendarCapacity> events_{};
  int calendarCount_ = 0;
  std::array<TransitionParameters, MaxTransitions> pending_{};
  int pendingCount_ = 0;
};

}  // namespace petrilab
