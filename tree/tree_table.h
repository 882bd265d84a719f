#pragma once
// The tree as the seven-column table of the tree window (and the command
// line's "tree" output): the same cell texts wherever they are shown.

#include <array>
#include <string>

#include "platform/string_grid.h"
#include "tree/reachability_tree.h"

namespace petrilab {

inline constexpr int TreeTableColumns = 7;
inline constexpr std::array<const char*, TreeTableColumns> TreeTableHeadings = {"№",
                                                                                "№ Яруса",
                                                                                "№ Ветви",
                                                                                "Исходная маркировка ветви",
                                                                                "Запускаемые переходы",
                                                                                "Конечная маркировка ветви",
                                                                                "Признак вершины"};

// The cells of table row `row` (from 1) for node: "2", "1", "1",
// "M0(0,0,1,...)", "t3в, t2м", "M0(...)", "Дублирующая".
std::array<std::string, TreeTableColumns> TreeRowCells(const NetModel& net, const TreeNode& node, int row);

// Row count = nodes + 1, rows 1..nodes written; the heading row is not touched.
void ShowTree(const NetModel& net, const ReachabilityTree& tree, StringGrid& grid);

}  // namespace petrilab
