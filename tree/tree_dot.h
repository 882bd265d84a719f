#pragma once
// The tree as a Graphviz digraph: one node per vertex (v1, v2, .. in the
// order of the table's rows) labelled with its marking as the table's
// "Конечная маркировка ветви" shows it, one edge per firing labelled with
// the fired transitions, and the vertex kind as the node's style:
// solid internal, bold dead end, dashed duplicate, diagonals covering.

#include <string>

#include "tree/reachability_tree.h"

namespace petrilab {

std::string TreeToDot(const NetModel& net, const ReachabilityTree& tree);

}  // namespace petrilab
