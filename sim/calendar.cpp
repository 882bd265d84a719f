#include "sim/calendar.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/error.h"
#include "sim/internal/delay_draws.h"
#include "sim/run_rules.h"

namespace petrilab {

namespace {

[[noreturn]] void ThrowCollisionUnresolved(std::int32_t group) {
  throw UserError("Коллизия в группе " + std::to_string(group) + " не разрешилась за " +
                  std::to_string(MaxDrawRepetitions) + " розыгрышей");
}

}  // namespace

void EventCalendar::Reset(const ParameterTable& parameters, double modelStep) {
  parameters_ = &parameters;
  ModelStep = modelStep;
  const std::size_t n = parameters.size();
  capacity_ = static_cast<int>(n) + 2;
  if (times_.size() < 4 * static_cast<std::size_t>(capacity_)) {
    times_.resize(4 * static_cast<std::size_t>(capacity_));
    tags_.resize(times_.size());
  }
  slotCount_ = static_cast<int>(times_.size());
  head_ = 0;
  calendarCount_ = 0;
  pending_.resize(n);
  pendingCount_ = 0;
  books_.assign(n, TransitionBook{});
  heldBack_ = 0;
  anyCollisionGroup_ = false;
  valuesDrawn_ = 0;
  // Conflict group values, 0 included, numbered by rank: only their
  // identity matters.
  groupValues_.clear();
  for (const TransitionParameters& p : parameters) groupValues_.push_back(p.ConflictGroup);
  std::sort(groupValues_.begin(), groupValues_.end());
  groupValues_.erase(std::unique(groupValues_.begin(), groupValues_.end()), groupValues_.end());
  groups_.assign(groupValues_.size(), GroupBook{});
  laws_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const TransitionParameters& p = parameters[i];
    const auto g = static_cast<std::size_t>(
        std::lower_bound(groupValues_.begin(), groupValues_.end(), p.ConflictGroup) - groupValues_.begin());
    books_[i].group = static_cast<std::uint32_t>(g);
    if (i < MaskBits) groups_[g].members |= TransitionMask{1} << i;
    if (p.CollisionGroup != 0) anyCollisionGroup_ = true;
    laws_[i] = PlanDelay(p.Lambda, p.G, static_cast<int>(i) + 1);
    books_[i].valuesPerDelay = delay_draws::ValuesTaken(laws_[i]);
  }
}

bool EventCalendar::AnyFiringEvent() const {
  return std::any_of(groups_.begin(), groups_.end(), [](const GroupBook& g) { return g.scheduled != 0; });
}

void EventCalendar::Scheduled(int t) {
  TransitionBook& book = books_[Slot(t)];
  ++book.scheduled;
  GroupBook& group = groups_[book.group];
  if (group.scheduled++ == 0) heldBack_ |= group.members;
}

template <class Random>
void EventCalendar::InsertEvent(const CalendarEvent& e, Random& random) {
  Insert(e, random);
}

// Inlined into SchedulePending, where the delay just drawn is inserted: as a
// call it costs the fastest runs a fifth of their time.
template <class Random>
[[gnu::always_inline]] inline void EventCalendar::Insert(const CalendarEvent& e, Random& random) {
  assert(calendarCount_ < capacity_);
  if (head_ + calendarCount_ == slotCount_) {
    for (int i = 0; i < calendarCount_; ++i) {
      times_[static_cast<std::size_t>(i)] = times_[static_cast<std::size_t>(head_ + i)];
      tags_[static_cast<std::size_t>(i)] = tags_[static_cast<std::size_t>(head_ + i)];
    }
    head_ = 0;
  }
  const double time = e.Time;
  const EventTag tag{e.Kind, e.Transition};
  if (e.Kind == FiringEvent) Scheduled(e.Transition);
  std::size_t j = static_cast<std::size_t>(head_ + calendarCount_);
  ++calendarCount_;
  // Every insertion leaves the calendar sorted and free of collisions, so
  // only a pair with the new event can collide, and without a collision
  // the complete bubble passes come down to moving the new event forward
  // past the events of strictly greater time.
  if (anyCollisionGroup_) {
    times_[j] = time;
    tags_[j] = tag;
    if (CollidesWithLast()) {
      ResolveCollisions(random);
      SortByTime();
      return;
    }
  }
  const std::size_t first = static_cast<std::size_t>(head_);
  for (; j > first && times_[j - 1] > time; --j) {
    times_[j] = times_[j - 1];
    tags_[j] = tags_[j - 1];
  }
  times_[j] = time;
  tags_[j] = tag;
}

bool EventCalendar::CollidesWithLast() const {
  const std::size_t last = SlotOf(calendarCount_);
  const std::int32_t g = CollisionGroupAt(last);
  if (g == 0) return false;
  for (std::size_t i = static_cast<std::size_t>(head_); i < last; ++i)
    if (times_[i] == times_[last] && CollisionGroupAt(i) == g) return true;
  return false;
}

void EventCalendar::SortByTime() {
  // Complete bubble passes; a strict comparison keeps events of equal time
  // in their order.
  for (int i = 2; i <= calendarCount_; ++i)
    for (int j = calendarCount_ - 1; j >= i - 1; --j) {
      const std::size_t a = SlotOf(j), b = SlotOf(j + 1);
      if (times_[a] > times_[b]) SwapEntries(a, b);
    }
}

bool EventCalendar::FindCollision(std::int32_t& group) const {
  bool found = false;
  for (int i = 1; i <= calendarCount_ - 1; ++i) {
    const std::size_t a = SlotOf(i);
    const std::int32_t g = CollisionGroupAt(a);
    if (g == 0) continue;
    for (int j = i + 1; j <= calendarCount_; ++j) {
      const std::size_t b = SlotOf(j);
      if (times_[b] == times_[a] && CollisionGroupAt(b) == g) {
        found = true;
        group = g;
      }
    }
  }
  return found;
}

template <class Random>
void EventCalendar::ResolveCollisions(Random& random) {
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
      ++valuesDrawn_;
      const double u = random.RandomUniform();
      double start = 0;
      for (int i = 1; i <= calendarCount_; ++i) {
        const std::size_t m = SlotOf(i);
        if (CollisionGroupAt(m) != c) continue;
        const TransitionParameters& p = Params(tags_[m].Transition);
        if (NextShare(start, p.CollisionInterval).Covers(u)) {
          winner = p.Number;
          haveWinner = true;
        }
      }
    } while (!haveWinner);
    for (int i = 1; i <= calendarCount_; ++i) {
      const std::size_t m = SlotOf(i);
      if (CollisionGroupAt(m) == c && tags_[m].Transition != winner)
        times_[m] = StoreDouble(static_cast<long double>(times_[m]) + ModelStep);
    }
  }
}

bool EventCalendar::FindConflict(std::int32_t& group) const {
  using Entry = std::remove_cvref_t<decltype(pending_[0])>;
  const std::span<const Entry> list(pending_.data(), static_cast<std::size_t>(pendingCount_));
  return petrilab::FindConflict(
      list, [this](int t) { return Params(t).ConflictGroup; }, group);
}

template <class Random>
void EventCalendar::ResolveConflicts(Random& random) {
  using Entry = std::remove_cvref_t<decltype(pending_[0])>;
  const auto group = [this](int t) { return Params(t).ConflictGroup; };
  const auto share = [this](int t) { return Params(t).ConflictInterval; };
  const auto uniform = [&] {
    ++valuesDrawn_;
    return random.RandomUniform();
  };
  std::int32_t c = 0;
  while (FindConflict(c)) {
    const std::span<const Entry> list(pending_.data(), static_cast<std::size_t>(pendingCount_));
    ConflictShareTotal(list, group, share, c);
    const std::int32_t winner = Params(list[DrawConflictWinner(list, group, share, c, uniform)]).Number;
    std::size_t count = list.size();
    RemoveConflictGroup(pending_.data(), count, group, c);
    pendingCount_ = static_cast<int>(count);
    AppendPending(winner);
  }
}

template <class Random>
void EventCalendar::SchedulePending(Random& random) {
  assert(pendingCount_ > 0);
  // The list is drained from the front; each insertion settles collisions
  // before the next delay is drawn.
  for (int i = 1; i <= pendingCount_; ++i) {
    const int t = PendingAt(i);
    valuesDrawn_ += books_[Slot(t)].valuesPerDelay;
    const double time =
        delay_draws::NamingOverflow(t, [&] { return StoreSum(CurrentTime, random.RandomDelay(laws_[Slot(t)])); });
    Insert({time, FiringEvent, t}, random);
  }
  pendingCount_ = 0;
}

// The two streams a run can draw from.
template void EventCalendar::InsertEvent(const CalendarEvent&, Generators&);
template void EventCalendar::ResolveCollisions(Generators&);
template void EventCalendar::ResolveConflicts(Generators&);
template void EventCalendar::SchedulePending(Generators&);
template void EventCalendar::InsertEvent(const CalendarEvent&, Pcg64Generators&);
template void EventCalendar::ResolveCollisions(Pcg64Generators&);
template void EventCalendar::ResolveConflicts(Pcg64Generators&);
template void EventCalendar::SchedulePending(Pcg64Generators&);

}  // namespace petrilab
