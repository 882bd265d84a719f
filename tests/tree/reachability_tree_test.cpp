#include "tree/reachability_tree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/error.h"
#include "study/study.h"
#include "support/large_net.h"
#include "support/nets.h"
#include "support/user_error.h"
#include "tree/tree_table.h"

namespace petrilab {
namespace {

using testing::MakeMarking;
using testing::MakeNet;
using testing::SampleNet;

std::string Text(const NetModel& net, const Marking& m) { return MarkingToText(net, m); }

TEST(ReachabilityTree, SampleNetShapeAndNumbering) {
  const NetModel net = SampleNet();
  ReachabilityTree tree;
  ReachableSet reachable;
  tree.BuildReachabilityTree(net, reachable);
  const auto& nodes = tree.TreeList();
  ASSERT_EQ(nodes.size(), 55u);
  std::map<int, int> perTier;
  for (const TreeNode& n : nodes) {
    ++perTier[n.Tier];
    EXPECT_TRUE(n.VertexKind == KindInternal || n.VertexKind == KindDuplicate) << n.VertexKind;
  }
  EXPECT_EQ(perTier, (std::map<int, int>{{0, 1}, {1, 6}, {2, 15}, {3, 16}, {4, 10}, {5, 5}, {6, 2}}));
  // Branches run on across the parents of a tier.
  for (const TreeNode& n : nodes) EXPECT_LE(n.Branch, perTier[n.Tier]);
  EXPECT_EQ(nodes.back().Branch, 2);
  EXPECT_EQ(reachable.LastMarkingIndex, 15);
  EXPECT_EQ(Text(net, reachable.ReachableMarkings[0]), "0,0,1,1,0,0,1,0,0,1,1");
  EXPECT_EQ(Text(net, reachable.ReachableMarkings[1]), "0,0,0,2,0,1,1,0,0,1,1");
  EXPECT_EQ(Text(net, reachable.ReachableMarkings[2]), "1,0,1,1,0,0,0,1,0,1,1");
  // Every published number is held first by the vertex that got it.
  for (int i = 0; i <= 15; ++i) {
    std::size_t first = 0;
    while (nodes[first].ResultNumber != i) ++first;
    EXPECT_TRUE(
        MarkingsEqual(net, nodes[first].ResultMarking, reachable.ReachableMarkings[static_cast<std::size_t>(i)]));
    EXPECT_NE(nodes[first].VertexKind, KindDuplicate);
  }

  const char* expected[4][7] = {
      {"1", "0", "1", "M0(0,0,1,1,0,0,1,0,0,1,1)", "-", "M0(0,0,1,1,0,0,1,0,0,1,1)", "Внутренняя"},
      {"2", "1", "1", "M0(0,0,1,1,0,0,1,0,0,1,1)", "t3в, t2м", "M0(0,0,1,1,0,0,1,0,0,1,1)", "Дублирующая"},
      {"3", "1", "2", "M0(0,0,1,1,0,0,1,0,0,1,1)", "t4в, t5м", "M1(0,0,0,2,0,1,1,0,0,1,1)", "Внутренняя"},
      {"4", "1", "3", "M0(0,0,1,1,0,0,1,0,0,1,1)", "t7в", "M2(1,0,1,1,0,0,0,1,0,1,1)", "Внутренняя"},
  };
  for (int r = 0; r < 4; ++r) {
    const auto cells = TreeRowCells(net, nodes[static_cast<std::size_t>(r)], r + 1);
    for (int c = 0; c < 7; ++c) EXPECT_EQ(cells[static_cast<std::size_t>(c)], expected[r][c]) << r << "," << c;
  }
}

TEST(ReachabilityTree, BuildingTwiceGivesTheSameTree) {
  const NetModel net = SampleNet();
  ReachabilityTree tree;
  ReachableSet first, second;
  tree.BuildReachabilityTree(net, first);
  const std::vector<TreeNode> before = tree.TreeList();
  tree.BuildReachabilityTree(net, second);
  ASSERT_EQ(tree.TreeList().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    const auto a = TreeRowCells(net, before[i], 1), b = TreeRowCells(net, tree.TreeList()[i], 1);
    EXPECT_EQ(a, b) << i;
  }
  EXPECT_EQ(first.LastMarkingIndex, second.LastMarkingIndex);
  for (int i = 0; i <= first.LastMarkingIndex; ++i)
    EXPECT_TRUE(MarkingsEqual(net, first.ReachableMarkings[static_cast<std::size_t>(i)],
                              second.ReachableMarkings[static_cast<std::size_t>(i)]));
}

// Small nets given by their rows of (tier, fired, result, kind, number).
struct Vertex {
  int tier;
  const char* fired;
  const char* result;
  const char* kind;
  int number;
};
struct SmallCase {
  const char* name;
  NetModel net;
  std::vector<Vertex> vertices;
  std::vector<const char*> published;
};

TEST(ReachabilityTree, SmallNets) {
  const SmallCase cases[] = {
      {"unbounded: covering leaf",
       MakeNet({1, 0}, {{1, 0}}, {{1, 1}}),
       {{0, "-", "1,0", KindInternal, 0}, {1, "t1в", "1,W", KindCovering, 1}},
       {"1,0", "1,W"}},
      {"dead marking on two paths: numbered twice",
       MakeNet({1, 1}, {{1, 0}, {0, 1}}, {{0, 0}, {0, 0}}),
       {{0, "-", "1,1", KindInternal, 0},
        {1, "t1в", "0,1", KindInternal, 1},
        {1, "t2в", "1,0", KindInternal, 2},
        {2, "t2в", "0,0", KindDeadEnd, 3},
        {2, "t1в", "0,0", KindDeadEnd, 4}},
       {"1,1", "0,1", "1,0", "0,0", "0,0"}},
      // The root is not closed, and a flag other than 0 is never a timed step.
      {"root only",
       MakeNet({1, 0}, {{1, 0}, {1, 0}}, {{0, 1}, {0, 1}}, {1, 2}),
       {{0, "-", "1,0", KindInternal, 0}},
       {"1,0"}},
      // (0,1,1) dominates the unrelated (0,1,0) of the other branch, but none
      // of its ancestors: the net is bounded and gets no omega.
      {"cover compares with ancestors only",
       MakeNet({1, 0, 0}, {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 1, 1}, {0, 0, 0}}),
       {{0, "-", "1,0,0", KindInternal, 0},
        {1, "t1в", "0,1,0", KindInternal, 1},
        {1, "t2в", "0,1,1", KindInternal, 2},
        {2, "t3в", "0,0,0", KindDeadEnd, 3},
        {2, "t3в", "0,0,1", KindDeadEnd, 4}},
       {"1,0,0", "0,1,0", "0,1,1", "0,0,0", "0,0,1"}},
      // (1,0,1) does not dominate its parent (0,1,0) but its grandparent
      // (1,0,0): a cover walk that stopped at the parent would miss it.
      {"cover through the grandparent",
       MakeNet({1, 0, 0}, {{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 1}}),
       {{0, "-", "1,0,0", KindInternal, 0}, {1, "t1в", "0,1,0", KindInternal, 1}, {2, "t2в", "1,0,W", KindCovering, 2}},
       {"1,0,0", "0,1,0", "1,0,W"}},
      // (2,1,1) covers its parent (1,1,0) in P1 and P3, and those become W;
      // against the root (3,0,0) it is the new marking, not the one already
      // covered, that must dominate: P2 stays 1.
      {"cover tests the new marking, not the covered one",
       MakeNet({3, 0, 0}, {{2, 0, 0}, {0, 0, 0}}, {{0, 1, 0}, {1, 0, 1}}),
       {{0, "-", "3,0,0", KindInternal, 0},
        {1, "t1в", "1,1,0", KindInternal, 1},
        {1, "t2в", "W,0,W", KindCovering, 2},
        {2, "t2в", "W,1,W", KindCovering, 3}},
       {"3,0,0", "1,1,0", "W,0,W", "W,1,W"}},
      // The whole list of fired transitions stays, however long.
      {"long firing label",
       MakeNet({1, 0, 0, 0}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
               {{0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}}, {0, 1, 1, 1}),
       {{0, "-", "1,0,0,0", KindInternal, 0}, {1, "t1в, t2м, t3м, t4м", "0,0,0,0", KindDeadEnd, 1}},
       {"1,0,0,0", "0,0,0,0"}},
  };
  for (const SmallCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReachabilityTree tree;
    ReachableSet reachable;
    tree.BuildReachabilityTree(c.net, reachable);
    const auto& nodes = tree.TreeList();
    ASSERT_EQ(nodes.size(), c.vertices.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      EXPECT_EQ(nodes[i].Tier, c.vertices[i].tier) << i;
      EXPECT_EQ(nodes[i].FiredTransitions, c.vertices[i].fired) << i;
      EXPECT_EQ(Text(c.net, nodes[i].ResultMarking), c.vertices[i].result) << i;
      EXPECT_EQ(nodes[i].VertexKind, c.vertices[i].kind) << i;
      EXPECT_EQ(nodes[i].ResultNumber, c.vertices[i].number) << i;
    }
    ASSERT_EQ(reachable.LastMarkingIndex + 1, static_cast<int>(c.published.size()));
    for (std::size_t i = 0; i < c.published.size(); ++i)
      EXPECT_EQ(Text(c.net, reachable.ReachableMarkings[i]), c.published[i]) << i;
  }
}

// Nets that break a limit: the build stops with the message, keeps what it
// built and publishes what it numbered.
TEST(ReachabilityTree, LimitsStopTheBuild) {
  // 20 transitions that all take one token from 30: twenty vertices a tier,
  // one new marking a tier.
  const NetModel wide = MakeNet({30}, testing::Rows(20, {1}), testing::Rows(20, {0}));
  // One transition that takes one token from 60: a new marking per vertex.
  const NetModel chain = MakeNet({60}, {{1}}, {{0}});
  // An instantaneous transition without input places never stops firing.
  const NetModel endless = MakeNet({1, 0}, {{1, 0}, {0, 0}}, {{0, 1}, {0, 1}}, {0, 1});
  struct Case {
    const char* name;
    const NetModel& net;
    std::string message;
    std::size_t vertices;
    int last;
    const char* lastMarking;
  };
  const Case cases[] = {
      {"vertices", wide, "Дерево достижимости превышает 100 вершин", 100, 5, "25"},
      {"markings", chain, "Дерево достижимости содержит больше 51 маркировки", 51, 50, "10"},
      {"endless closure", endless, "Мгновенные переходы срабатывают бесконечно в маркировке (0,1)", 1, 0, "1,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReachabilityTree tree;
    ReachableSet reachable;
    reachable.LastMarkingIndex = 7;  // from an earlier build
    EXPECT_USER_ERROR(tree.BuildReachabilityTree(c.net, reachable), c.message);
    EXPECT_EQ(tree.TreeList().size(), c.vertices);
    EXPECT_EQ(reachable.LastMarkingIndex, c.last);
    EXPECT_EQ(Text(c.net, reachable.ReachableMarkings[static_cast<std::size_t>(c.last)]), c.lastMarking);
    EXPECT_EQ(tree.TreeList().back().ResultNumber <= c.last, true);
  }
}

std::vector<std::int32_t> Places(const NetModel& net, const Marking& m) {
  std::vector<std::int32_t> tokens;
  for (int p = 1; p <= net.PlaceCount; ++p) tokens.push_back(m[p]);
  return tokens;
}

// The 60-place net with limits high enough: its two tokens sit on 39
// tangible positions of the ring (b_20 + 2 c_20 is left at once), any two
// together, so C(40, 2) = 780 markings; a marking fires one transition per
// occupied position, so the tree has 1 + 741 * 2 + 39 * 1 = 1522 vertices.
TEST(ReachabilityTree, ALargeNetWithRaisedLimits) {
  Study study(0);
  study.LoadSheet(testing::LargeNetSheet());
  const NetModel& net = study.Net();
  study.BuildTree({2000, 1000});
  const ReachableSet& reachable = study.Reachable();
  const auto& nodes = study.Tree().TreeList();
  ASSERT_EQ(reachable.LastMarkingIndex + 1, 780);
  ASSERT_EQ(nodes.size(), 1522u);

  // Every vertex is its parent's marking fired by its timed transition and
  // closed; so every numbered marking is reached from the initial one.
  EXPECT_TRUE(MarkingsEqual(net, nodes[0].ResultMarking, net.InitialMarking));
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    const TreeNode& n = nodes[i];
    ASSERT_TRUE(MarkingsEqual(net, n.SourceMarking, nodes[study.Tree().ParentOf(i)].ResultMarking)) << i;
    const int t = std::stoi(n.FiredTransitions.substr(1));
    ASSERT_TRUE(
        MarkingsEqual(net, n.ResultMarking, FireInstantClosure(net, FireTransition(net, n.SourceMarking, t), nullptr)))
        << i;
  }
  // New markings are numbered in creation order, a repeated one like the
  // last earlier vertex of its marking; the published ones are distinct.
  std::map<std::vector<std::int32_t>, int> last;
  int next = 0;
  for (const TreeNode& n : nodes) {
    const std::vector<std::int32_t> key = Places(net, n.ResultMarking);
    const auto seen = last.find(key);
    if (seen == last.end()) {
      EXPECT_EQ(n.VertexKind, KindInternal);
      EXPECT_EQ(n.ResultNumber, next++);
    } else {
      EXPECT_EQ(n.VertexKind, KindDuplicate);
      EXPECT_EQ(n.ResultNumber, seen->second);
    }
    last[key] = n.ResultNumber;
  }
  std::set<std::vector<std::int32_t>> published;
  for (int k = 0; k <= reachable.LastMarkingIndex; ++k)
    published.insert(Places(net, reachable.ReachableMarkings[static_cast<std::size_t>(k)]));
  EXPECT_EQ(published.size(), 780u);
}

// The limits in force stop the build at exactly their count and are the
// numbers the messages name; the defaults keep their messages for a large net too.
TEST(ReachabilityTree, LimitsAreOptions) {
  const NetModel net = testing::LoadSheet(testing::LargeNetSheet());
  struct Case {
    TreeLimits limits;
    std::string message;
    std::size_t vertices;  // 0: not checked
    int last;
  };
  const Case cases[] = {
      {{}, "Дерево достижимости содержит больше 51 маркировки", 0, 50},
      {{500, 1000}, "Дерево достижимости превышает 500 вершин", 500, -1},
      {{2000, 300}, "Дерево достижимости содержит больше 300 маркировок", 0, 299},
      {{1, 1000}, "Дерево достижимости превышает 1 вершину", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ReachabilityTree tree;
    ReachableSet reachable;
    EXPECT_USER_ERROR(tree.BuildReachabilityTree(net, reachable, c.limits), c.message);
    if (c.vertices != 0) {
      EXPECT_EQ(tree.TreeList().size(), c.vertices);
    }
    if (c.last >= 0) {
      EXPECT_EQ(reachable.LastMarkingIndex, c.last);
    }
    EXPECT_LE(tree.TreeList().size(), static_cast<std::size_t>(c.limits.maxVertices));
    EXPECT_LT(reachable.LastMarkingIndex, c.limits.maxMarkings);
    EXPECT_EQ(reachable.ReachableMarkings.size(), static_cast<std::size_t>(reachable.LastMarkingIndex) + 1);
  }
}

}  // namespace
}  // namespace petrilab
