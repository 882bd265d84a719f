#pragma once
// The coverability tree of a net, built breadth first, and the numbered
// markings it publishes for the simulation.

#include <array>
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
  std::array<Marking, MaxMarkings> ReachableMarkings{};
  std::int32_t LastMarkingIndex = 0;
};

class ReachabilityTree {
public:
  // Replaces TreeList with the tree of net and publishes its numbered
  // markings into reachable. A build that would make a 101st vertex or a
  // 52nd number, or whose instantaneous closure never ends, keeps the
  // vertices built so far, publishes the markings numbered so far and
  // throws UserError with the message.
  void BuildReachabilityTree(const NetModel& net, ReachableSet& reachable);

  const std::vector<TreeNode>& TreeList() const { return treeList_; }
  // Position in TreeList of the vertex that node i was fired from; the
  // root's is 0, its own.
  std::size_t ParentOf(std::size_t i) const { return parents_[i]; }

private:
  // Sets VertexKind and ResultNumber of a new vertex (dead end, duplicate,
  // covering, internal: the first test that holds); may substitute omegas
  // into its ResultMarking and advance counter.
  void ClassifyVertex(const NetModel& net, TreeNode& node, std::size_t parent, std::int32_t& counter);
  bool FindDuplicateMarking(const NetModel& net, const Marking& m, std::int32_t& number) const;
  bool CoverWithOmega(const NetModel& net, const Marking& m, std::size_t parent, Marking& covered) const;
  static std::int32_t NextNumber(std::int32_t& counter);
  void PublishReachableMarkings(std::int32_t counter, ReachableSet& reachable) const;

  std::vector<TreeNode> treeList_;
  std::vector<std::size_t> parents_;  // position of each vertex's parent; the root's is 0
};

}  // namespace petrilab
