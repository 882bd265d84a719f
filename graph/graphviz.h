#pragma once
// A thin wrapper over Graphviz's library (gvc and cgraph) for the engine's
// drawings: nodes of given sizes and edges with labels go in, node centres,
// edge paths and label places come out, in pixels with y down. Not part of
// the engine's public interface.

#include <optional>
#include <string>
#include <vector>

#include "graph/geometry.h"

namespace petrilab::graphviz {

struct Node {
  double width = 0, height = 0;  // pixels, kept exactly (fixed size)
  bool box = false;              // a rectangle; otherwise a circle
  // Room for a name beside the node, placed by Graphviz; none when 0.
  double nameWidth = 0, nameHeight = 0;
};

struct Edge {
  int tail = 0, head = 0;  // node indices
  // The label's text and the room it needs; an empty text has no label.
  std::string label;
  double labelWidth = 0, labelHeight = 0;
};

struct Layout {
  std::vector<Point> nodes;                  // centres
  std::vector<std::optional<Point>> names;   // centres of the names beside them
  std::vector<BezierPath> edges;             // from the tail's border to the arrow's tip
  std::vector<std::optional<Point>> labels;  // label centres, where Graphviz put them
  double width = 0, height = 0;              // the bounding box, from (0, 0)
};

// Lays the graph out with the named engine ("dot" or "neato"). graphAttributes
// are name/value pairs for the graph. A Graphviz failure is a UserError.
Layout Run(const std::vector<Node>& nodes, const std::vector<Edge>& edges, const char* engine,
           const std::vector<std::pair<std::string, std::string>>& graphAttributes = {});

// Lays out and renders DOT text with Graphviz's own renderer ("svg", ...).
std::string Render(const std::string& dot, const char* engine, const char* format);

}  // namespace petrilab::graphviz
