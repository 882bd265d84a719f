#include "tree/reachability_tree.h"

#include <cassert>
#include <cstddef>

#include "platform/convert.h"
#include "platform/error.h"

namespace petrilab {

namespace {

const std::string TreeTooLarge = "Дерево достижимости превышает " + IntToStr(MaxTreeNodes) + " вершин";
const std::string TooManyMarkings = "Дерево достижимости содержит больше " + IntToStr(MaxMarkings) + " маркировки";

}  // namespace

bool ReachabilityTree::FindDuplicateMarking(const NetModel& net, const Marking& m, std::int32_t& number) const {
  // The whole tree takes part and the scan does not stop at a match: the
  // last equal vertex gives the number.
  bool found = false;
  for (const TreeNode& x : treeList_) {
    if (MarkingsEqual(net, x.ResultMarking, m)) {
      number = x.ResultNumber;
      found = true;
    }
  }
  return found;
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

std::int32_t ReachabilityTree::NextNumber(std::int32_t& counter) {
  if (counter + 1 >= MaxMarkings) throw UserError(TooManyMarkings);
  return ++counter;
}

void ReachabilityTree::ClassifyVertex(const NetModel& net, TreeNode& node, std::size_t parent, std::int32_t& counter) {
  // A dead marking is a new dead-end vertex each time it is reached, even
  // when an equal one is already in the tree.
  if (MarkingIsDead(net, node.ResultMarking)) {
    node.ResultNumber = NextNumber(counter);
    node.VertexKind = KindDeadEnd;
    return;
  }
  std::int32_t found = 0;
  if (FindDuplicateMarking(net, node.ResultMarking, found)) {
    node.ResultNumber = found;
    node.VertexKind = KindDuplicate;
    return;
  }
  Marking covered;
  if (CoverWithOmega(net, node.ResultMarking, parent, covered)) {
    node.ResultNumber = NextNumber(counter);
    node.ResultMarking = covered;
    node.VertexKind = KindCovering;
    return;
  }
  node.ResultNumber = NextNumber(counter);
  node.VertexKind = KindInternal;
}

void ReachabilityTree::PublishReachableMarkings(std::int32_t counter, ReachableSet& reachable) const {
  assert(counter >= 0 && counter < MaxMarkings);
  reachable.LastMarkingIndex = counter;
  for (std::int32_t i = 0; i <= counter; ++i) {
    for (const TreeNode& x : treeList_) {
      if (x.ResultNumber == i) {
        reachable.ReachableMarkings[static_cast<std::size_t>(i)] = x.ResultMarking;
        break;
      }
    }
  }
}

void ReachabilityTree::BuildReachabilityTree(const NetModel& net, ReachableSet& reachable) {
  assert(net.PlaceCount >= 1 && net.TransitionCount >= 0);
  treeList_.clear();
  parents_.clear();
  treeList_.reserve(MaxTreeNodes);
  parents_.reserve(MaxTreeNodes);

  TreeNode root;
  root.Tier = 0;
  root.Branch = 1;
  root.SourceMarking = net.InitialMarking;
  root.ResultMarking = net.InitialMarking;
  root.FiredTransitions = "-";
  root.VertexKind = KindInternal;
  treeList_.push_back(root);
  parents_.push_back(0);

  // The queue holds positions in treeList_; expanded in creation order, so
  // the tiers come one after the other.
  std::array<std::size_t, MaxTreeNodes> queue{};
  std::size_t head = 0, tail = 0;
  queue[tail++] = 0;

  std::int32_t counter = 0;
  std::int32_t currentTier = 0;
  std::int32_t branch = 0;
  try {
    while (head < tail) {
      const std::size_t position = queue[head++];
      const TreeNode node = treeList_[position];
      if (node.Tier != currentTier) {
        currentTier = node.Tier;
        branch = 0;
      }
      for (int t = 1; t <= net.TransitionCount; ++t) {
        // Any non-zero flag keeps a transition out of the timed steps; the
        // closure fires only flag 1.
        if (net.InstantFlag(t) != 0) continue;
        if (!TransitionEnabled(net, node.ResultMarking, t)) continue;
        std::string label = "t" + std::to_string(t) + "в";
        const Marking fired = FireInstantClosure(net, FireTransition(net, node.ResultMarking, t), &label);
        if (treeList_.size() >= static_cast<std::size_t>(MaxTreeNodes)) throw UserError(TreeTooLarge);

        TreeNode child;
        child.Tier = currentTier + 1;
        child.Branch = ++branch;
        child.SourceMarking = node.ResultMarking;
        child.FiredTransitions = std::move(label);
        child.ResultMarking = fired;
        child.SourceNumber = node.ResultNumber;
        ClassifyVertex(net, child, position, counter);
        treeList_.push_back(child);
        parents_.push_back(position);
        if (child.VertexKind == KindInternal) queue[tail++] = treeList_.size() - 1;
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
