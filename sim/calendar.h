#pragma once
// The event calendar and the pending list, with the weighted draws that
// settle conflicts and collisions.

#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

#include "net/limits.h"
#include "net/net_model.h"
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

// Transitions 1..64 as one word: bit t-1 stands for transition t.
using TransitionMask = std::uint64_t;
inline constexpr int MaskBits = 64;

// The future events of a run in time order, and the transitions that a
// marking change has just enabled and that wait for their firing time.
// Calendar entries are numbered from 1, entry 1 being the next event. Both
// queues are sized at Reset for the table's transitions (a transition has at
// most one event and one pending record) and keep their storage between runs.
//
// The calls that draw take the stream they draw from (Generators or
// Pcg64Generators), chosen once per run, so the draws of either stream are
// direct calls.
class EventCalendar {
public:
  // Empties both queues and fixes the table and the collision step of a
  // run; the table must stay unchanged until the next Reset. Allocates only
  // when the table has more transitions than any before.
  void Reset(const ParameterTable& parameters, double modelStep);

  // Removes and returns entry 1; the calendar must not be empty.
  CalendarEvent TakeFirstEvent() {
    assert(calendarCount_ > 0);
    const std::size_t slot = static_cast<std::size_t>(head_);
    const CalendarEvent first{times_[slot], tags_[slot].Kind, tags_[slot].Transition};
    ++head_;
    --calendarCount_;
    if (first.Kind == FiringEvent) Unscheduled(first.Transition);
    return first;
  }
  // Appends e, settles collisions, then restores time order; events of
  // equal time keep their order, so e goes behind those already there.
  template <class Random>
  void InsertEvent(const CalendarEvent& e, Random& random);
  // The group of the last pair of firing events of one non-zero collision
  // group that share exactly the same time.
  bool FindCollision(std::int32_t& group) const;
  // Draws a winner among all firing events of a colliding group (whatever
  // their time) and postpones every other member by ModelStep, until no
  // collision is left. A first draw that hits no member is drawn again; at
  // most MaxDrawRepetitions draws per call.
  template <class Random>
  void ResolveCollisions(Random& random);
  bool IsTransitionScheduled(int t) const { return books_[Slot(t)].scheduled != 0; }
  // A firing event of a transition with the same ConflictGroup as t, 0
  // compared like any other value.
  bool IsConflictGroupScheduled(int t) const { return groups_[books_[Slot(t)].group].scheduled != 0; }
  // The transitions among 1..64 for which IsConflictGroupScheduled holds
  // (and so IsTransitionScheduled too, a transition sharing its own group).
  TransitionMask HeldBack() const { return heldBack_; }
  // Whether the calendar holds a firing event, by a scan of the groups (for
  // nets beyond HeldBack's 64 transitions).
  bool AnyFiringEvent() const;

  // Appends transition t, whose record is the table's entry.
  void AppendPending(int t) {
    assert(pendingCount_ < static_cast<int>(pending_.size()));
    pending_[static_cast<std::size_t>(pendingCount_++)] = t;
  }
  // The last pair of pending records sharing a non-zero ConflictGroup.
  bool FindConflict(std::int32_t& group) const;
  // Keeps one drawn winner of every conflicting group, appended last. A
  // draw that hits no member is drawn again; members whose shares add up
  // to 0 or less fail, and so does a group missed MaxDrawRepetitions times.
  template <class Random>
  void ResolveConflicts(Random& random);
  // Gives every pending transition, in list order, the firing time
  // CurrentTime + RandomDelay; the list must not be empty. A delay or a
  // firing time beyond the double range is the overflow of the
  // transition's «Лямда».
  template <class Random>
  void SchedulePending(Random& random);

  int CalendarCount() const { return calendarCount_; }
  CalendarEvent Event(int i) const {
    const std::size_t slot = SlotOf(i);
    return {times_[slot], tags_[slot].Kind, tags_[slot].Transition};
  }
  int PendingCount() const { return pendingCount_; }
  // Uniform values drawn since Reset: by the delays (as many as each law
  // takes) and by the conflict and collision draws.
  std::int64_t ValuesDrawn() const { return valuesDrawn_; }
  const TransitionParameters& Pending(int i) const { return Params(pending_[static_cast<std::size_t>(i - 1)]); }

  double CurrentTime = 0;
  double ModelStep = 0;

private:
  static std::size_t Slot(int t) {
    assert(t >= 1);
    return static_cast<std::size_t>(t - 1);
  }
  const TransitionParameters& Params(int t) const { return (*parameters_)[Slot(t)]; }
  // The buffer slot of calendar entry i (1-based).
  std::size_t SlotOf(int i) const {
    assert(i >= 1 && i <= calendarCount_);
    return static_cast<std::size_t>(head_ + i - 1);
  }
  std::int32_t& PendingAt(int i) { return pending_[static_cast<std::size_t>(i - 1)]; }
  std::int32_t CollisionGroupAt(std::size_t slot) const {
    return tags_[slot].Kind == FiringEvent ? Params(tags_[slot].Transition).CollisionGroup : 0;
  }
  template <class Random>
  void Insert(const CalendarEvent& e, Random& random);
  bool CollidesWithLast() const;
  void SortByTime();
  void SwapEntries(std::size_t a, std::size_t b) {
    std::swap(times_[a], times_[b]);
    std::swap(tags_[a], tags_[b]);
  }
  void Scheduled(int t);
  void Unscheduled(int t) {
    TransitionBook& book = books_[Slot(t)];
    --book.scheduled;
    GroupBook& group = groups_[book.group];
    if (--group.scheduled == 0) heldBack_ &= ~group.members;
  }

  const ParameterTable* parameters_ = nullptr;
  // The calendar is entries head_ .. head_ + calendarCount_ - 1 of the
  // buffer: taking the first event moves nothing, and the entries move back
  // to the start only when an insertion reaches the end. Times and the rest
  // are kept apart, each always read and written whole, so that a read of
  // an entry just written is served straight from the write.
  struct EventTag {
    std::int32_t Kind = 0;
    std::int32_t Transition = 0;
  };
  // Room for 4 calendars' worth of entries: the entries move back to the
  // start at most once every 3 * capacity_ events taken.
  int capacity_ = 0;  // at most one firing event per transition, plus the start and end events
  std::vector<double> times_;
  std::vector<EventTag> tags_;
  int slotCount_ = 0;
  int head_ = 0;
  int calendarCount_ = 0;
  // Transition numbers; their records are the table's.
  std::vector<std::int32_t> pending_;
  int pendingCount_ = 0;

  // Bookkeeping that answers the scans of the calendar without scanning:
  // firing events per transition and per conflict group (groups numbered
  // densely per run), and the delay law of every transition.
  // Per transition, read together at every event.
  struct TransitionBook {
    std::int32_t scheduled = 0;
    std::uint32_t group = 0;
    std::int32_t valuesPerDelay = 0;
  };
  // Per group: its firing events and its members among transitions 1..64.
  struct GroupBook {
    std::int32_t scheduled = 0;
    TransitionMask members = 0;
  };
  std::vector<TransitionBook> books_;
  std::vector<GroupBook> groups_;
  TransitionMask heldBack_ = 0;
  bool anyCollisionGroup_ = false;
  std::vector<DelayLaw> laws_;
  // The distinct conflict groups of the table, ascending (Reset's work).
  std::vector<std::int32_t> groupValues_;
  std::int64_t valuesDrawn_ = 0;
};

}  // namespace petrilab
