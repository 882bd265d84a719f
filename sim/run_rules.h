#pragma once
// The rules that decide what happens at an event of a run, in one place:
// the run samples from them, the exact solver enumerates them with their
// probabilities. Nothing here keeps a run's state; a draw takes its
// uniform values from the caller.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "net/limits.h"
#include "net/net_model.h"
#include "tree/reachability_tree.h"

namespace petrilab {

// The markings the tree numbered, looked up by their tokens. Number k is
// entry k of the reachable set; a marking that the set holds twice has the
// first number. The net and the set must outlive the lookup and stay
// unchanged until the next Assign.
class MarkingNumbers {
public:
  MarkingNumbers() = default;
  MarkingNumbers(const NetModel& net, const ReachableSet& reachable) { Assign(net, reachable); }
  // Indexes the set; allocates only for more markings than any before.
  void Assign(const NetModel& net, const ReachableSet& reachable);

  // m's number, or -1 for a marking the tree did not number.
  std::int64_t Find(const Marking& m) const;
  // The failure of a run that enters a marking without a number.
  [[noreturn]] void ThrowNotNumbered(const Marking& m) const;

private:
  std::uint64_t Hash(const Marking& m) const;

  const NetModel* net_ = nullptr;
  const ReachableSet* reachable_ = nullptr;
  // Open addressing: marking numbers + 1, 0 for a free entry.
  std::vector<std::uint32_t> table_;
  std::uint64_t mask_ = 0;
};

// What the run does with the marking a firing (or the start) leaves: a dead
// marking ends the run as it is (true); otherwise m becomes the marking
// after the instantaneous closure, from which the run schedules. scratch
// is the closure's work (FireInstantClosureInPlace).
bool SettleMarking(const NetModel& net, Marking& m, Marking& scratch);

// A due event of a transition that is no longer enabled is dropped: the
// clock, the marking and the statistics stay. When it leaves no firing
// event behind, the run schedules from the current marking as after a
// firing (its delays counting from the drop), so that a live net cannot
// stand still.
inline bool SchedulesAfterDrop(bool firingEventLeft) { return !firingEventLeft; }

// Conflicts among the pending transitions, settled group by group as long
// as two entries of the list share a non-zero conflict group: the group of
// the last such pair; its members, in list order, laid end to end on [0, 1)
// by their shares; one winner drawn (a miss drawn again); every member taken
// out of the list and the winner appended. group(entry) and share(entry)
// give an entry's conflict group and share.

// The group of the last pair of entries that share a non-zero group.
template <class Entry, class Group>
bool FindConflict(std::span<const Entry> list, const Group& group, std::int32_t& found) {
  bool any = false;
  const std::size_t n = list.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const std::int32_t g = group(list[i]);
    if (g == 0) continue;
    for (std::size_t j = i + 1; j < n; ++j)
      if (group(list[j]) == g) {
        any = true;
        found = g;
      }
  }
  return any;
}

[[noreturn]] void ThrowConflictShares(std::int32_t group);

// The sum of group c's shares as the run adds them, stored as a double
// after each member; a sum of 0 or less fails.
template <class Entry, class Group, class Share>
double ConflictShareTotal(std::span<const Entry> list, const Group& group, const Share& share, std::int32_t c) {
  double total = 0;
  for (const Entry& e : list)
    if (group(e) == c) total = static_cast<double>(static_cast<long double>(total) + share(e));
  if (total <= 0) ThrowConflictShares(c);
  return total;
}

// One member's part of [0, 1): [low, high], high worked out in extended
// precision and not stored; the next part starts at high stored as a
// double. A later member wins a point two parts share.
struct ShareInterval {
  long double low = 0, high = 0;
  bool Covers(double u) const { return low <= u && high >= u; }
};
inline ShareInterval NextShare(double& start, double share) {
  const ShareInterval part{start, static_cast<long double>(start) + share};
  start = static_cast<double>(part.high);
  return part;
}

// The entry of the list that a draw of u makes group c's winner, or -1 for
// a miss.
template <class Entry, class Group, class Share>
std::ptrdiff_t DrawnMember(std::span<const Entry> list, const Group& group, const Share& share, std::int32_t c,
                           double u) {
  std::ptrdiff_t winner = -1;
  double start = 0;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (group(list[i]) == c && NextShare(start, share(list[i])).Covers(u)) winner = static_cast<std::ptrdiff_t>(i);
  return winner;
}

// A run gives a group up after MaxDrawRepetitions draws that all miss.
[[noreturn]] void ThrowConflictUnresolved(std::int32_t group);

// Draws group c's winner with uniform() until one is hit; its entry.
template <class Entry, class Group, class Share, class Uniform>
std::size_t DrawConflictWinner(std::span<const Entry> list, const Group& group, const Share& share, std::int32_t c,
                               const Uniform& uniform) {
  for (int draws = 0;; ++draws) {
    if (draws == MaxDrawRepetitions) ThrowConflictUnresolved(c);
    const std::ptrdiff_t winner = DrawnMember(list, group, share, c, uniform());
    if (winner >= 0) return static_cast<std::size_t>(winner);
  }
}

// The chance that one draw makes each of group c's members the winner, in
// list order, and the chance that it hits any.
struct ShareOdds {
  std::vector<long double> wins;
  long double covered = 0;
};
ShareOdds DrawOdds(const std::vector<ShareInterval>& parts);
template <class Entry, class Group, class Share>
ShareOdds DrawOdds(std::span<const Entry> list, const Group& group, const Share& share, std::int32_t c) {
  std::vector<ShareInterval> parts;
  double start = 0;
  for (const Entry& e : list)
    if (group(e) == c) parts.push_back(NextShare(start, share(e)));
  return DrawOdds(parts);
}

// Fails when the draws miss so often that a run, which settles conflicts
// many times, would give the group up (more than once in 10^12 settlings).
void CheckConflictResolves(std::int32_t group, long double covered);

// Takes every member of group c out of the list (count entries): each is
// exchanged with the first entry, which is then removed, so the rest is
// reordered; the run keeps the order this leaves.
template <class Entry, class Group>
void RemoveConflictGroup(Entry* list, std::size_t& count, const Group& group, std::int32_t c) {
  const auto takeFirst = [&] {
    for (std::size_t i = 1; i < count; ++i) list[i - 1] = list[i];
    --count;
  };
  bool memberLeft = true;
  while (memberLeft) {
    // Removing an entry moves the next one onto the place just tested, so
    // a pass can miss members; passes are repeated until none is left.
    for (std::size_t j = 0; j < count; ++j)
      if (group(list[j]) == c) {
        std::swap(list[j], list[0]);
        takeFirst();
      }
    memberLeft = false;
    for (std::size_t j = 0; j < count; ++j)
      if (group(list[j]) == c) memberLeft = true;
  }
}

}  // namespace petrilab
