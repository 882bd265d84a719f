/*
 * Turns a built tree into Graphviz text in two passes over TreeList, vertices first and then arcs.
 * Both name a vertex by its position plus one, so arcs meet the right nodes.
 */
#include "tree/tree_dot.h"

#include <cassert>
#include <string_view>

#include "tree/tree_table.h"

namespace petrilab {

namespace {

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    // A bare quote would end the DOT string early, so a"b becomes a\"b.
    if (ch == '"' || ch == '\\') out.push_back('\\');
    out.push_back(ch);
  }
  return out + "\"";
}

const char* Style(std::string_view kind) {
  if (kind == KindInternal) return "solid";
  if (kind == KindDeadEnd) return "bold";
  if (kind == KindDuplicate) return "dashed";
  assert(kind == KindCovering);
  return "diagonals";
}

}  // namespace

std::string TreeToDot(const NetModel& net, const ReachabilityTree& tree) {
  const auto& nodes = tree.TreeList();
  std::string out = "digraph tree {\n  node [shape=box];\n";
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto cells = TreeRowCells(net, nodes[i], static_cast<int>(i) + 1);
    out += "  v" + std::to_string(i + 1) + " [label=" + Quoted(cells[5]) + ", style=" + Style(nodes[i].VertexKind) +
           ", tooltip=" + Quoted(nodes[i].VertexKind) + "];\n";
  }
  // Starts at 1 because the root is its own parent and would get a loop.
  for (std::size_t i = 1; i < nodes.size(); ++i)
    out += "  v" + std::to_string(tree.ParentOf(i) + 1) + " -> v" + std::to_string(i + 1) +
           " [label=" + Quoted(nodes[i].FiredTransitions) + "];\n";
  return out + "}\n";
}

}  // namespace petrilab
