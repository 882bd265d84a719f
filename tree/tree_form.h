#pragma once
// The tree window (Form2) without a toolkit: its table and its button.

#include "net/net_model.h"
#include "platform/controls.h"
#include "platform/string_grid.h"
#include "tree/reachability_tree.h"

namespace petrilab {

class TreeForm {
public:
  // The form builds from net into tree and publishes into reachable; all
  // three belong to the study and outlive the form.
  TreeForm(const NetModel& net, ReachabilityTree& tree, ReachableSet& reachable);

  Window Form{"Дерево достижимости"};
  Button SpeedButton1{"Построить дерево достижимости"};
  // 7 columns, one fixed heading row, no fixed column, not editable.
  StringGrid StringGrid1;

  // "Построить дерево достижимости": BuildReachabilityTree, then ShowTree.
  // A build that stops at a limit still shows the vertices it built before
  // its UserError goes on to the caller.
  void SpeedButton1Click();
  // Rows 1..node count from TreeList; the heading row is not touched.
  void ShowTree();

  // What "Построение дерева" of the parameter window does to this window's
  // table before showing it: headings, column widths, 15 rows, the cells of
  // rows 1..19 emptied. The tree itself is not touched.
  void ResetTable();

private:
  const NetModel& net_;
  ReachabilityTree& tree_;
  ReachableSet& reachable_;
};

}  // namespace petrilab
