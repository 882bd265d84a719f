#include "tree/reachability_tree.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <utility>

#include "platform/convert.h"
#include "platform/error.h"

namespace petrilab {

namespace {

std::string TreeTooLarge(const TreeLimits& limits) {
  return "Дерево достижимости превышает " + IntToStr(limits.maxVertices) + " " +
         RussianPlural(limits.maxVertices, "вершину", "вершины", "вершин");
}

std::string TooManyMarkings(const TreeLimits& limits) {
  return "Дерево достижимости содержит больше " + IntToStr(limits.maxMarkings) + " " +
         RussianPlural(limits.maxMarkings, "маркировки", "маркировок", "маркировок");
}

constexpr std::size_t FirstTableSize = 64;

}  // namespace

std::size_t ReachabilityTree::SlotOf(const NetModel& net, const Marking& m, std::size_t hash) const {
  assert(!lastWithMarking_.empty());
  const std::size_t mask = lastWithMarking_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::size_t slot = lastWithMarking_[i];
    if (slot == 0 || MarkingsEqual(net, treeList_[slot - 1].ResultMarking, m)) return i;
  }
}

bool ReachabilityTree::FindDuplicateMarking(const NetModel& net, const Marking& m, std::size_t hash,
                                            std::int32_t& number) const {
  // The last vertex with an equal marking gives the number, as a scan of
  // the whole tree would find it.
  const std::size_t slot = lastWithMarking_[SlotOf(net, m, hash)];
  if (slot == 0) return false;
  number = treeList_[slot - 1].ResultNumber;
  return true;
}

void ReachabilityTree::AddVertex(const NetModel& net, TreeNode node, std::size_t parent, std::size_t hash) {
  treeList_.push_back(std::move(node));
  parents_.push_back(parent);
  hashes_.push_back(hash);
  if ((distinctMarkings_ + 1) * 2 > lastWithMarking_.size()) {
    std::vector<std::size_t> old(std::max(FirstTableSize, lastWithMarking_.size() * 2), 0);
    old.swap(lastWithMarking_);
    for (const std::size_t slot : old)
      if (slot != 0) lastWithMarking_[SlotOf(net, treeList_[slot - 1].ResultMarking, hashes_[slot - 1])] = slot;
  }
  std::size_t& slot = lastWithMarking_[SlotOf(net, treeList_.back().ResultMarking, hash)];
  if (slot == 0) ++distinctMarkings_;
  slot = treeList_.size();
}

bool ReachabilityTree::CoverWithOmega(const NetModel& net, const Marking& m, std::size_t parent,
                                      Marking& covered) const {
  // Only the vertices on the path from the root to the parent count: a
  // marking that dominates an unrelated vertex elsewhere in the tree proves
  // nothing about unboundedness.
  covered = m;
  bool changed = false;
  for (std::size_t i = parent;; i = parents_[i]) {
    const Marking& x = treeList_[i].ResultMarking;
    bool dominates = true;
    for (int p = 1; p <= net.PlaceCount && dominates; ++p) dominates = m[p] >= x[p];
    if (dominates) {
      // Compared with the unchanged m, so places found through several
      // ancestors add up.
      for (int p = 1; p <= net.PlaceCount; ++p) {
        if (m[p] > x[p]) {
          covered[p] = OmegaTokens;
          changed = true;
        }
      }
    }
    if (i == 0) break;
  }
  return changed;
}

std::int32_t ReachabilityTree::NextNumber(std::int32_t& counter, const TreeLimits& limits) {
  if (counter + 1 >= limits.maxMarkings) throw UserError(TooManyMarkings(limits));
  return ++counter;
}

std::size_t ReachabilityTree::ClassifyVertex(const NetModel& net, TreeNode& node, std::size_t parent,
                                             std::int32_t& counter, const TreeLimits& limits) {
  const std::size_t hash = HashMarking(net, node.ResultMarking);
  // A dead marking is a new dead-end vertex each time it is reached, even
  // when an equal one is already in the tree.
  if (MarkingIsDead(net, node.ResultMarking)) {
    node.ResultNumber = NextNumber(counter, limits);
    node.VertexKind = KindDeadEnd;
    return hash;
  }
  std::int32_t found = 0;
  if (FindDuplicateMarking(net, node.ResultMarking, hash, found)) {
    node.ResultNumber = found;
    node.VertexKind = KindDuplicate;
    return hash;
  }
  Marking covered;
  if (CoverWithOmega(net, node.ResultMarking, parent, covered)) {
    node.ResultNumber = NextNumber(counter, limits);
    node.ResultMarking = covered;
    node.VertexKind = KindCovering;
    return HashMarking(net, node.ResultMarking);
  }
  node.ResultNumber = NextNumber(counter, limits);
  node.VertexKind = KindInternal;
  return hash;
}

void ReachabilityTree::PublishReachableMarkings(std::int32_t counter, ReachableSet& reachable) const {
  assert(counter >= 0);
  const auto count = static_cast<std::size_t>(counter) + 1;
  reachable.LastMarkingIndex = counter;
  reachable.ReachableMarkings.assign(count, Marking{});
  // Each number's marking is that of the first vertex holding it.
  std::vector<bool> published(count, false);
  for (const TreeNode& x : treeList_) {
    const auto i = static_cast<std::size_t>(x.ResultNumber);
    if (i < count && !published[i]) {
      reachable.ReachableMarkings[i] = x.ResultMarking;
      published[i] = true;
    }
  }
}

void ReachabilityTree::BuildReachabilityTree(const NetModel& net, ReachableSet& reachable, const TreeLimits& limits) {
  assert(net.PlaceCount >= 1 && net.TransitionCount >= 0);
  assert(limits.maxVertices >= 1 && limits.maxMarkings >= 1);
  treeList_.clear();
  parents_.clear();
  hashes_.clear();
  lastWithMarking_.clear();
  distinctMarkings_ = 0;
  const auto expected = static_cast<std::size_t>(std::min(limits.maxVertices, 4096));
  treeList_.reserve(expected);
  parents_.reserve(expected);

  TreeNode root;
  root.Tier = 0;
  root.Branch = 1;
  root.SourceMarking = net.InitialMarking;
  root.ResultMarking = net.InitialMarking;
  root.FiredTransitions = "-";
  root.VertexKind = KindInternal;
  const std::size_t rootHash = HashMarking(net, root.ResultMarking);
  AddVertex(net, std::move(root), 0, rootHash);

  // The queue holds positions in treeList_; expanded in creation order, so
  // the tiers come one after the other.
  std::vector<std::size_t> queue{0};
  std::size_t head = 0;

  std::int32_t counter = 0;
  std::int32_t currentTier = 0;
  std::int32_t branch = 0;
  try {
    while (head < queue.size()) {
      const std::size_t position = queue[head++];
      // Copied: the tree grows while this vertex is expanded.
      const std::int32_t tier = treeList_[position].Tier;
      const std::int32_t number = treeList_[position].ResultNumber;
      const Marking source = treeList_[position].ResultMarking;
      if (tier != currentTier) {
        currentTier = tier;
        branch = 0;
      }
      for (int t = 1; t <= net.TransitionCount; ++t) {
        // Any non-zero flag keeps a transition out of the timed steps; the
        // closure fires only flag 1.
        if (net.InstantFlag(t) != 0) continue;
        if (!TransitionEnabled(net, source, t)) continue;
        std::string label = "t" + std::to_string(t) + "в";
        const Marking fired = FireInstantClosure(net, FireTransition(net, source, t), &label);
        if (treeList_.size() >= static_cast<std::size_t>(limits.maxVertices)) throw UserError(TreeTooLarge(limits));

        TreeNode child;
        child.Tier = currentTier + 1;
        child.Branch = ++branch;
        child.SourceMarking = source;
        child.FiredTransitions = std::move(label);
        child.ResultMarking = fired;
        child.SourceNumber = number;
        const std::size_t hash = ClassifyVertex(net, child, position, counter, limits);
        const bool internal = child.VertexKind == KindInternal;
        AddVertex(net, std::move(child), position, hash);
        if (internal) queue.push_back(treeList_.size() - 1);
      }
    }
  } catch (const UserError&) {
    // The vertices built so far stay, and so do the numbers they hold.
    PublishReachableMarkings(counter, reachable);
    throw;
  }
  PublishReachableMarkings(counter, reachable);
}

}  // namespace petrilab
