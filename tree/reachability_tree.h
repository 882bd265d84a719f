#pragma once
// The coverability tree of a net, built breadth first, and the numbered
// markings it publishes for the simulation.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/limits.h"
#include "net/net_model.h"

namespace petrilab {

inline constexpr const char* KindInternal = "Внутренняя";
inline constexpr const char* KindDeadEnd = "Тупиковая";
inline constexpr const char* KindDuplicate = "Дублирующая";
inline constexpr const char* KindCovering = "Покрывающая";

// One vertex of the tree with the arc that leads to it.
struct TreeNode {
  std::int32_t Tier = 0;
  std::int32_t Branch = 0;
  Marking SourceMarking{};
  std::string FiredTransitions;  // "t3в, t2м"; the root has "-"
  Marking ResultMarking{};
  std::string VertexKind;  // one of the Kind* texts
  std::int32_t SourceNumber = 0;
  std::int32_t ResultNumber = 0;
};

// The markings numbered by the last build: entries 0..LastMarkingIndex.
// Before any build: one all-zero marking, LastMarkingIndex 0.
struct ReachableSet {
  std::vector<Marking> ReachableMarkings = std::vector<Marking>(1);
  std::int32_t LastMarkingIndex = 0;
};

// How far a build goes: the most vertices, and the most numbered markings
// (numbers 0..maxMarkings-1). Both at least 1.
struct TreeLimits {
  int maxVertices = MaxTreeNodes;
  int maxMarkings = MaxMarkings;
};
// The most either limit may be set to, in petrilab-cli and in the tree
// window: a tree of ten million vertices already takes gigabytes, so a
// larger number is a slip of the keyboard.
inline constexpr int MaxTreeLimit = 10'000'000;

class ReachabilityTree {
public:
  // Replaces TreeList with the tree of net and publishes its numbered
  // markings into reachable. A build that would make one vertex more than
  // limits.maxVertices or one number more than limits.maxMarkings, or whose
  // instantaneous closure never ends, keeps the vertices built so far,
  // publishes the markings numbered so far and throws UserError with the
  // message (which names the limit).
  void BuildReachabilityTree(const NetModel& net, ReachableSet& reachable, const TreeLimits& limits = {});

  const std::vector<TreeNode>& TreeList() const { return treeList_; }
  // Position in TreeList of the vertex that node i was fired from; the
  // root's is 0, its own.
  std::size_t ParentOf(std::size_t i) const { return parents_[i]; }

private:
  // Sets VertexKind and ResultNumber of a new vertex (dead end, duplicate,
  // covering, internal: the first test that holds); may substitute omegas
  // into its ResultMarking and advance counter. Returns the hash of the
  // ResultMarking it leaves.
  std::size_t ClassifyVertex(const NetModel& net, TreeNode& node, std::size_t parent, std::int32_t& counter,
                             const TreeLimits& limits);
  bool FindDuplicateMarking(const NetModel& net, const Marking& m, std::size_t hash, std::int32_t& number) const;
  bool CoverWithOmega(const NetModel& net, const Marking& m, std::size_t parent, Marking& covered) const;
  static std::int32_t NextNumber(std::int32_t& counter, const TreeLimits& limits);
  void PublishReachableMarkings(std::int32_t counter, ReachableSet& reachable) const;
  // Appends node (hash: HashMarking of its ResultMarking) to the tree and
  // makes it the last vertex of its marking.
  void AddVertex(const NetModel& net, TreeNode node, std::size_t parent, std::size_t hash);
  // Where m is in lastWithMarking_, or the free slot where it would go.
  std::size_t SlotOf(const NetModel& net, const Marking& m, std::size_t hash) const;

  std::vector<TreeNode> treeList_;
  std::vector<std::size_t> parents_;  // position of each vertex's parent; the root's is 0
  std::vector<std::size_t> hashes_;   // HashMarking of each vertex's ResultMarking
  // Open addressing over the vertices' ResultMarkings: each used slot holds
  // 1 + the position of the last vertex with that marking, 0 is free. The
  // size is a power of two, at most half of it used.
  std::vector<std::size_t> lastWithMarking_;
  std::size_t distinctMarkings_ = 0;
};

}  // namespace petrilab
