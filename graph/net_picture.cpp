/*
 * Turns a net's matrices into positioned shapes and finds which transition lies under a point.
 * Graphviz gives the node centres and arc curves, which are copied into the picture before names
 * and weights are fitted around them. Node and edge indices are the only link between the layout
 * and the picture, so both sides must be filled in the same order. Labels can be placed only once
 * the bars, discs and curves are registered as obstacles, and the shift to the margin comes last
 * because it moves finished geometry as a whole.
 */
#include "graph/net_picture.h"

#include <algorithm>
#include <cmath>

#include "graph/graphviz.h"
#include "graph/label_placer.h"
#include "platform/convert.h"

namespace petrilab {

namespace {

constexpr double Margin = 8;

void Move(Box& b, double dx, double dy) {
  b.left += dx;
  b.top += dy;
}

// Moves everything to start at (Margin, Margin) and sizes the area to it.
void FitArea(NetPicture& picture) {
  // Inverted infinities let the first box added set all four bounds, with no special case for it.
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  auto add = [&](const Box& b) {
    left = std::min(left, b.left);
    top = std::min(top, b.top);
    right = std::max(right, b.Right());
    bottom = std::max(bottom, b.Bottom());
  };
  for (const PlaceShape& p : picture.places) {
    add(BoxAround({p.x, p.y}, 2 * p.r, 2 * p.r));
    add(p.nameBox);
  }
  for (const TransitionShape& t : picture.transitions) {
    add(t.bar);
    add(t.nameBox);
  }
  for (const ArcShape& a : picture.arcs) {
    // An arc without a weight never had its box placed, so counting it would stretch the area to a
    // meaningless spot.
    if (!a.weight.empty()) add(a.weightBox);
    // A curve may bulge beyond its end points, so 33 samples from 0 to 1 approximate its extent.
    for (int k = 0; k <= 32; ++k) {
      const Point p = PointOnPath(a.path, k / 32.0);
      add({p.x, p.y, 0, 0});
    }
  }
  // With no shapes the bounds are still infinite; returning here keeps the width and height at 0
  // instead of computing with them.
  if (left > right) return;
  const double dx = Margin - left, dy = Margin - top;
  for (PlaceShape& p : picture.places) {
    p.x += dx;
    p.y += dy;
    Move(p.nameBox, dx, dy);
  }
  for (TransitionShape& t : picture.transitions) {
    Move(t.bar, dx, dy);
    Move(t.nameBox, dx, dy);
  }
  for (ArcShape& a : picture.arcs) {
    Move(a.weightBox, dx, dy);
    for (Point& p : a.path) {
      p.x += dx;
      p.y += dy;
    }
  }
  // For example, left 20 and right 120 give dx = -12 and a width of 116: the 100 pixels of content
  // plus 8 on either side.
  picture.width = right - left + 2 * Margin;
  picture.height = bottom - top + 2 * Margin;
}

}  // namespace

// The unbounded marker is tested first, since it also exceeds MaxTokenDots and would otherwise
// print as a number. Thus 3 gives an empty text, 6 gives "6" and a negative count is written out.
std::string TokenText(std::int32_t tokens) {
  if (tokens == OmegaTokens) return "W";
  return tokens > MaxTokenDots || tokens < 0 ? IntToStr(tokens) : std::string();
}

NetPicture LayoutNetPicture(const NetModel& net, const TextMetrics& metrics) {
  NetPicture picture;
  const int n = net.PlaceCount, m = net.TransitionCount;
  std::vector<graphviz::Node> nodes;
  for (int p = 1; p <= n; ++p) {
    const std::string name = "P" + IntToStr(p);
    nodes.push_back({2 * PlaceRadius, 2 * PlaceRadius, false, metrics.width(name) + 2, metrics.height + 2});
    picture.places.push_back({p, 0, 0, PlaceRadius, name, {}});
  }
  for (int t = 1; t <= m; ++t) {
    const std::string name = "T" + IntToStr(t);
    nodes.push_back({BarWidth, BarHeight, true, metrics.width(name) + 2, metrics.height + 2});
    picture.transitions.push_back({t, {}, net.IsInstant(t), name, {}});
  }
  std::vector<graphviz::Edge> edges;
  // Appends one edge and one arc together, so index k means the same connection in both lists.
  // Transition nodes follow the n place nodes: with n = 3, P2 is node 1 and T1 is node 3.
  auto arc = [&](int p, int t, bool input, std::int32_t weight) {
    const int placeNode = p - 1, transitionNode = n + t - 1;
    const std::string label = weight > 1 ? IntToStr(weight) : std::string();
    edges.push_back({input ? placeNode : transitionNode, input ? transitionNode : placeNode, label,
                     label.empty() ? 0 : metrics.width(label) + 4, metrics.height + 4});
    picture.arcs.push_back({p, t, input, {}, label, {}});
  };
  for (int t = 1; t <= m; ++t)
    for (int p = 1; p <= n; ++p)
      if (net.In(t, p) != 0) arc(p, t, true, net.In(t, p));
  for (int t = 1; t <= m; ++t)
    for (int p = 1; p <= n; ++p)
      if (net.Out(t, p) != 0) arc(p, t, false, net.Out(t, p));

  const graphviz::Layout layout = graphviz::Run(
      nodes, edges, "dot", {{"rankdir", "LR"}, {"nodesep", "0.35"}, {"ranksep", "0.45"}, {"forcelabels", "true"}});

  LabelPlacer placer;
  for (int p = 0; p < n; ++p) {
    PlaceShape& shape = picture.places[static_cast<std::size_t>(p)];
    shape.x = layout.nodes[static_cast<std::size_t>(p)].x;
    shape.y = layout.nodes[static_cast<std::size_t>(p)].y;
    placer.AvoidDisc({shape.x, shape.y}, shape.r);
  }
  for (int t = 0; t < m; ++t) {
    TransitionShape& shape = picture.transitions[static_cast<std::size_t>(t)];
    shape.bar = BoxAround(layout.nodes[static_cast<std::size_t>(n + t)], BarWidth, BarHeight);
    placer.AvoidBox(shape.bar);
  }
  // The arcs too: no name or weight is written across one.
  for (std::size_t k = 0; k < picture.arcs.size(); ++k) {
    picture.arcs[k].path = layout.edges[k];
    placer.AvoidPath(picture.arcs[k].path);
  }
  // Names first, each beside its own shape; then the weights along their arcs.
  auto name = [&](std::size_t node, const std::string& text, const Box& shape) {
    const double w = metrics.width(text), h = metrics.height;
    std::vector<Point> candidates = LabelPlacer::AroundBox(shape, w, h);
    // Graphviz's own spot, when it found one, goes ahead of the positions generated around the
    // shape.
    if (layout.names[node]) candidates.insert(candidates.begin(), *layout.names[node]);
    return placer.Place(candidates, w, h);
  };
  for (std::size_t p = 0; p < picture.places.size(); ++p) {
    PlaceShape& s = picture.places[p];
    s.nameBox = name(p, s.name, BoxAround({s.x, s.y}, 2 * s.r, 2 * s.r));
  }
  for (std::size_t t = 0; t < picture.transitions.size(); ++t) {
    TransitionShape& s = picture.transitions[t];
    s.nameBox = name(static_cast<std::size_t>(n) + t, s.name, s.bar);
  }
  for (std::size_t k = 0; k < picture.arcs.size(); ++k) {
    ArcShape& a = picture.arcs[k];
    if (a.weight.empty()) continue;
    const double w = metrics.width(a.weight), h = metrics.height;
    std::vector<Point> candidates = LabelPlacer::AlongPath(a.path, w, h);
    if (layout.labels[k]) candidates.insert(candidates.begin(), *layout.labels[k]);
    a.weightBox = placer.Place(candidates, w, h);
  }
  FitArea(picture);
  return picture;
}

// Only the width is enlarged, half of the shortfall on either side: reach 19 on a bar 9 wide adds
// 5 left and right, while a reach below the bar's width adds nothing. Where widened bars overlap,
// the lower transition number wins. Numbers start at 1, which leaves 0 free for a miss.
int TransitionAt(const NetPicture& picture, Point p, double reach) {
  for (const TransitionShape& t : picture.transitions) {
    const double grow = std::max(0.0, (reach - t.bar.width) / 2);
    if (p.x >= t.bar.left - grow && p.x <= t.bar.Right() + grow && p.y >= t.bar.top && p.y <= t.bar.Bottom())
      return t.transition;
  }
  return 0;
}

}  // namespace petrilab
