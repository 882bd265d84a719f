#include "tree/tree_dot.h"

#include <gtest/gtest.h>

#include "support/nets.h"

namespace petrilab {
namespace {

// T1 moves the token of P1 to P2, T2 puts it back where it was, T3 takes
// the token of P2 and T4 adds one to P3 beside it: every vertex kind, and
// edges from a parent below the root.
TEST(TreeToDot, OneNodePerVertexEdgesFromTheParent) {
  const NetModel net = testing::MakeNet({1, 0, 0}, {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
                                        {{0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 1}});
  ReachabilityTree tree;
  ReachableSet reachable;
  tree.BuildReachabilityTree(net, reachable);
  EXPECT_EQ(TreeToDot(net, tree),
            "digraph tree {\n"
            "  node [shape=box];\n"
            "  v1 [label=\"M0(1,0,0)\", style=solid, tooltip=\"Внутренняя\"];\n"
            "  v2 [label=\"M1(0,1,0)\", style=solid, tooltip=\"Внутренняя\"];\n"
            "  v3 [label=\"M0(1,0,0)\", style=dashed, tooltip=\"Дублирующая\"];\n"
            "  v4 [label=\"M2(0,0,0)\", style=bold, tooltip=\"Тупиковая\"];\n"
            "  v5 [label=\"M3(0,1,W)\", style=diagonals, tooltip=\"Покрывающая\"];\n"
            "  v1 -> v2 [label=\"t1в\"];\n"
            "  v1 -> v3 [label=\"t2в\"];\n"
            "  v2 -> v4 [label=\"t3в\"];\n"
            "  v2 -> v5 [label=\"t4в\"];\n"
            "}\n");
}

}  // namespace
}  // namespace petrilab
