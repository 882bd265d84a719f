/*
 * Numbers markings through a hash table and works out conflict odds. Assign fills the table that
 * Find then probes, comparing tokens through the net and set it was given. DrawOdds turns the
 * members' intervals into exact chances, and CheckConflictResolves takes the covered total to
 * refuse a group whose draws would miss too often.
 */
#include "sim/run_rules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/error.h"

namespace petrilab {

namespace {

// A run resolves a conflict many times; a draw that misses so often that it
// fails more than once in this many resolutions is a failing run.
constexpr double ConflictFailureBound = 1e-12;

}  // namespace

void MarkingNumbers::Assign(const NetModel& net, const ReachableSet& reachable) {
  net_ = &net;
  reachable_ = &reachable;
  const std::size_t count = static_cast<std::size_t>(reachable.LastMarkingIndex) + 1;
  // A power of two, so that the mask can wrap positions, and at least twice the count, so that a
  // free entry ends each probe: 20 markings get 64 entries.
  std::size_t size = 16;
  while (size < 2 * count) size *= 2;
  table_.assign(size, 0);
  mask_ = size - 1;
  for (std::size_t k = 0; k < count; ++k) {
    const Marking& m = reachable.ReachableMarkings[k];
    std::uint64_t pos = Hash(m) & mask_;
    bool seen = false;
    // Goes on to a free entry even after a match; a repeated marking is then not stored, so the
    // lower number stays.
    for (; table_[pos] != 0; pos = (pos + 1) & mask_)
      if (MarkingsEqual(net, m, reachable.ReachableMarkings[table_[pos] - 1])) seen = true;
    if (!seen) table_[pos] = static_cast<std::uint32_t>(k + 1);
  }
}

std::uint64_t MarkingNumbers::Hash(const Marking& m) const { return HashMarking(*net_, m); }

std::int64_t MarkingNumbers::Find(const Marking& m) const {
  for (std::uint64_t pos = Hash(m) & mask_; table_[pos] != 0; pos = (pos + 1) & mask_)
    if (MarkingsEqual(*net_, m, reachable_->ReachableMarkings[table_[pos] - 1])) return table_[pos] - 1;
  return -1;
}

void MarkingNumbers::ThrowNotNumbered(const Marking& m) const {
  throw UserError("Маркировка (" + MarkingToText(*net_, m) + ") не найдена среди маркировок дерева");
}

bool SettleMarking(const NetModel& net, Marking& m, Marking& scratch) {
  // The dead test comes before the closure.
  if (MarkingIsDead(net, m)) return true;
  FireInstantClosureInPlace(net, m, scratch, nullptr);
  return false;
}

void ThrowConflictShares(std::int32_t group) {
  throw UserError("Конфликт в группе " + std::to_string(group) + ": сумма интервалов участников не больше 0");
}

ShareOdds DrawOdds(const std::vector<ShareInterval>& parts) {
  // [0, 1) cut where a part starts or ends; each piece goes to the last
  // member whose part holds it.
  std::vector<long double> cuts{0.0L, 1.0L};
  for (const ShareInterval& part : parts)
    for (long double x : {part.low, part.high})
      if (x > 0 && x < 1) cuts.push_back(x);
  std::sort(cuts.begin(), cuts.end());
  ShareOdds odds;
  odds.wins.assign(parts.size(), 0.0L);
  // No part starts or ends inside a piece, so its midpoint decides for all of it. Parts [0, 0.5]
  // and [0.5, 0.75] give wins 0.5 and 0.25, covered 0.75.
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const long double width = cuts[k + 1] - cuts[k];
    if (width <= 0) continue;
    const long double mid = (cuts[k] + cuts[k + 1]) / 2;
    for (std::size_t i = parts.size(); i-- > 0;)
      if (parts[i].low <= mid && parts[i].high >= mid) {
        odds.wins[i] += width;
        odds.covered += width;
        break;
      }
  }
  return odds;
}

void ThrowConflictUnresolved(std::int32_t group) {
  throw UserError("Конфликт в группе " + std::to_string(group) + " не разрешился за " +
                  std::to_string(MaxDrawRepetitions) + " розыгрышей");
}

void CheckConflictResolves(std::int32_t group, long double covered) {
  // The chance that all draws miss, (1 - covered)^MaxDrawRepetitions, compared as logarithms; full
  // cover gives minus infinity and passes.
  if (covered <= 0 || MaxDrawRepetitions * std::log1p(-static_cast<double>(covered)) > std::log(ConflictFailureBound))
    ThrowConflictUnresolved(group);
}

}  // namespace petrilab
