/*
 * Builds the tree of a tiny unbounded net and checks that showing it fills the grid below an
 * untouched header.
 */
#include "tree/tree_table.h"

#include <gtest/gtest.h>

#include "support/nets.h"

namespace petrilab {
namespace {

TEST(ShowTree, WritesEveryRowAndShrinksTheCount) {
  const NetModel net = testing::MakeNet({1, 0}, {{1, 0}}, {{1, 1}});
  ReachabilityTree tree;
  ReachableSet reachable;
  tree.BuildReachabilityTree(net, reachable);
  StringGrid grid(TreeTableColumns, 15, 0, 1);
  grid.SetCell(0, 0, "№");
  grid.SetCell(6, 3, "old");
  ShowTree(net, tree, grid);
  // The header plus two vertices: t1 turns (1,0) into (1,1), which dominates the root and so
  // becomes (1,W).
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cell(0, 0), "№");
  const char* row2[] = {"2", "1", "1", "M0(1,0)", "t1в", "M1(1,W)", "Покрывающая"};
  for (int c = 0; c < TreeTableColumns; ++c) EXPECT_EQ(grid.Cell(c, 2), row2[c]) << c;
  EXPECT_EQ(grid.Cell(4, 1), "-");
}

}  // namespace
}  // namespace petrilab
