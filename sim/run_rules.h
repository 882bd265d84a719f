#pragma once
// The rules that decide what happens at an event of a run, in one place:
// the run samples from them, the exact solver enumerates them with their
// probabilities. Nothing here draws or keeps a run's state.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "net/limits.h"
#include "net/net_model.h"
#include "tree/reachability_tree.h"

namespace petrilab {

// The markings the tree numbered, looked up by their tokens. Number k is
// entry k of the reachable set; a marking that the set holds twice has the
// first number. The net and the set must outlive the lookup and stay
// unchanged.
class MarkingNumbers {
public:
  MarkingNumbers() = default;
  MarkingNumbers(const NetModel& net, const ReachableSet& reachable);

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
// after the instantaneous closure, from which the run schedules.
bool SettleMarking(const NetModel& net, Marking& m);

// Conflicts among the pending transitions, settled group by group: the
// group of the last pair of entries that share a non-zero conflict group,
// its members in list order laid end to end on [0, 1) by their shares.
//
// The group of the last such pair of list entries; group(entry) gives an
// entry's conflict group.
template <class List, class Group>
bool FindConflict(const List& list, const Group& group, std::int32_t& found) {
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

// The sum of a group's shares as the run adds them, stored as a double
// after each member; a sum of 0 or less fails.
double ConflictShareTotal(std::int32_t group, const std::vector<double>& shares);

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

// One member's part of [0, 1): [low, high], high worked out in extended
// precision and not stored; the start of the next member is high stored as
// a double. A later member wins a point two parts share.
struct ShareInterval {
  long double low = 0, high = 0;
  bool Covers(double u) const { return low <= u && high >= u; }
};
inline ShareInterval NextShare(double& start, double share) {
  const ShareInterval part{start, static_cast<long double>(start) + share};
  start = static_cast<double>(part.high);
  return part;
}

// The chance that one draw of the winner among members of these shares picks
// each of them (a later member winning where parts overlap), and the chance
// that it picks any: a miss is drawn again.
struct ShareOdds {
  std::vector<long double> wins;
  long double covered = 0;
};
ShareOdds DrawOdds(const std::vector<double>& shares);

// A run gives a group up after MaxDrawRepetitions draws that all miss.
[[noreturn]] void ThrowConflictUnresolved(std::int32_t group);
// Fails when the draws miss so often that a run, which settles conflicts
// many times, would give the group up (more than once in 10^12 settlings).
void CheckConflictResolves(std::int32_t group, long double covered);

}  // namespace petrilab
