/*
 * Formats tree vertices as rows of text for a grid. ShowTree sizes the grid and fills it from
 * TreeRowCells, which TreeToDot also calls, so both show a marking alike.
 */
#include "tree/tree_table.h"

#include "platform/convert.h"

namespace petrilab {

namespace {

std::string MarkingCell(const NetModel& net, std::int32_t number, const Marking& m) {
  return "M" + IntToStr(number) + "(" + MarkingToText(net, m) + ")";
}

}  // namespace

std::array<std::string, TreeTableColumns> TreeRowCells(const NetModel& net, const TreeNode& node, int row) {
  // The order must match TreeTableHeadings, and TreeToDot takes its label from index 5.
  return {IntToStr(row),         IntToStr(node.Tier),
          IntToStr(node.Branch), MarkingCell(net, node.SourceNumber, node.SourceMarking),
          node.FiredTransitions, MarkingCell(net, node.ResultNumber, node.ResultMarking),
          node.VertexKind};
}

void ShowTree(const NetModel& net, const ReachabilityTree& tree, StringGrid& grid) {
  const auto& nodes = tree.TreeList();
  // Three vertices give four rows, row 0 staying for the headings.
  grid.SetRowCount(static_cast<int>(nodes.size()) + 1);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const auto cells = TreeRowCells(net, nodes[i], row);
    for (int col = 0; col < TreeTableColumns; ++col) grid.SetCell(col, row, cells[static_cast<std::size_t>(col)]);
  }
}

}  // namespace petrilab
