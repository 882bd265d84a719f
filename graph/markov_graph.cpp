#include "graph/markov_graph.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "graph/graphviz.h"
#include "graph/label_placer.h"
#include "platform/convert.h"

namespace petrilab {

const std::array<RingPosition, SixteenRingPositions> SixteenRingBoxes = {{
    {{224, 88, 49, 41}, {242, 102, 15, 13}},   // M0
    {{352, 64, 49, 41}, {369, 78, 15, 13}},    // M1
    {{488, 80, 41, 41}, {501, 93, 15, 13}},    // M2
    {{592, 136, 41, 41}, {606, 150, 15, 13}},  // M3
    {{672, 224, 49, 41}, {690, 238, 15, 13}},  // M4
    {{704, 344, 41, 41}, {718, 358, 15, 13}},  // M5
    {{680, 464, 49, 41}, {699, 478, 15, 13}},  // M6
    {{624, 600, 41, 41}, {638, 614, 15, 13}},  // M7
    {{512, 664, 41, 41}, {525, 678, 15, 13}},  // M8
    {{384, 688, 49, 41}, {399, 703, 15, 13}},  // M9
    {{264, 680, 41, 41}, {275, 695, 21, 13}},  // M10
    {{153, 644, 41, 49}, {163, 663, 21, 13}},  // M11
    {{75, 534, 49, 41}, {89, 548, 21, 13}},    // M12
    {{72, 416, 41, 41}, {83, 430, 21, 13}},    // M13
    {{80, 288, 41, 41}, {90, 303, 21, 13}},    // M14
    {{120, 160, 41, 41}, {131, 174, 21, 13}},  // M15
}};

namespace {

constexpr double Margin = 8;
// A computed ring is never smaller than the fixed one.
constexpr double MinRingRadius = 310;
// How far a loop reaches beyond its circle, and how wide it opens (the
// half-angle between its two ends on the circle, in radians).
constexpr double LoopReach = 30;
constexpr double LoopOpening = 0.45;
// A ring arrow bends by this share of its length to its own left, at least
// MinBend pixels; a pair's two arrows thus lie on opposite sides.
constexpr double BendShare = 0.12;
constexpr double MinBend = 12;
// Room kept free between a line and a circle it passes.
constexpr double Clearance = 3;
// Room Graphviz keeps round a label.
constexpr double LabelPadding = 2;
// How far apart the middles of a pair's two arrows must stand to be told
// apart.
constexpr double MinPairGap = 10;
// How far either arrow of a pair routed as one edge runs beside that edge.
constexpr double PairOffset = 8;
// Above this many markings Graphviz only places them (see LayOutSpread),
// and the places are spread by this factor.
constexpr int MaxRoutedMarkings = 51;
constexpr double SpreadFactor = 1.5;

std::string MarkingLabel(int k) { return "M" + IntToStr(k); }

Point Unit(double dx, double dy) {
  const double len = std::hypot(dx, dy);
  return len == 0 ? Point{1, 0} : Point{dx / len, dy / len};
}

Point Centre(const Circle& c) { return {c.x, c.y}; }

// A quadratic curve through control point k, as one cubic segment.
BezierPath Quadratic(Point a, Point k, Point b) {
  return {a,
          {a.x + 2 * (k.x - a.x) / 3, a.y + 2 * (k.y - a.y) / 3},
          {b.x + 2 * (k.x - b.x) / 3, b.y + 2 * (k.y - b.y) / 3},
          b};
}

Circle MakeCircle(int k, Point centre, double r, const TextMetrics& metrics) {
  Circle c;
  c.marking = k;
  c.label = MarkingLabel(k);
  c.r = r;
  c.x = centre.x;
  c.y = centre.y;
  c.box = BoxAround(centre, 2 * r, 2 * r);
  c.labelBox = BoxAround(centre, metrics.width(c.label), metrics.height);
  return c;
}

Circle FixedCircle(int k) {
  const RingPosition& pos = SixteenRingBoxes[static_cast<std::size_t>(k)];
  Circle c;
  c.marking = k;
  c.label = MarkingLabel(k);
  c.box = pos.circle;
  c.labelBox = pos.label;
  c.r = std::min(pos.circle.width, pos.circle.height) / 2;
  c.x = pos.circle.left + pos.circle.width / 2;
  c.y = pos.circle.top + pos.circle.height / 2;
  return c;
}

// The loop sides of the fixed ring: above M1..M4, right of M5..M7, below
// M8..M12, left of M13..M15 and M0.
Point FixedLoopDirection(int k) {
  if (k >= 1 && k <= 4) return {0, -1};
  if (k >= 5 && k <= 7) return {1, 0};
  if (k >= 8 && k <= 12) return {0, 1};
  return {-1, 0};
}

BezierPath LoopPath(const Circle& c, Point dir) {
  const double angle = std::atan2(dir.y, dir.x);
  auto at = [&](double a, double dist) { return Point{c.x + dist * std::cos(a), c.y + dist * std::sin(a)}; };
  const double reach = c.r + LoopReach;
  return {at(angle - LoopOpening, c.r), at(angle - 2.2 * LoopOpening, reach * 1.25),
          at(angle + 2.2 * LoopOpening, reach * 1.25), at(angle + LoopOpening, c.r)};
}

// A ring arrow bent by `bend` pixels to the left of its travel; it leaves
// and enters the circles towards the bend.
BezierPath RingArrowPath(const Circle& from, const Circle& to, double bend) {
  const Point u = Unit(to.x - from.x, to.y - from.y);
  const Point left{u.y, -u.x};  // y down
  const Point mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
  const Point k{mid.x + left.x * 2 * bend, mid.y + left.y * 2 * bend};
  const Point a = Unit(k.x - from.x, k.y - from.y);
  const Point b = Unit(k.x - to.x, k.y - to.y);
  return Quadratic({from.x + a.x * from.r, from.y + a.y * from.r}, k, {to.x + b.x * to.r, to.y + b.y * to.r});
}

// Circles other than the arrow's own that the path runs through.
int CirclesCrossed(const BezierPath& path, const std::vector<Circle>& circles, int from, int to) {
  int crossed = 0;
  for (const Circle& c : circles)
    if (c.marking != from && c.marking != to && DistanceToPath(path, Centre(c)) < c.r + Clearance) ++crossed;
  return crossed;
}

// The bend that crosses fewest circles, trying the gentle ones first. A
// pair's arrows keep to their own side so the two stay apart.
BezierPath RingArrow(const Circle& from, const Circle& to, bool paired, const std::vector<Circle>& circles) {
  const double len = std::hypot(to.x - from.x, to.y - from.y);
  const double b = std::max(MinBend, BendShare * len);
  const std::vector<double> bends = paired
                                        ? std::vector<double>{b, 1.8 * b, 2.6 * b, 3.5 * b}
                                        : std::vector<double>{b, -b, 2 * b, -2 * b, 3 * b, -3 * b, 4.5 * b, -4.5 * b};
  BezierPath best;
  int fewest = std::numeric_limits<int>::max();
  for (double bend : bends) {
    BezierPath path = RingArrowPath(from, to, bend);
    const int crossed = CirclesCrossed(path, circles, from.marking, to.marking);
    if (crossed < fewest) {
      fewest = crossed;
      best = std::move(path);
    }
    if (crossed == 0) break;
  }
  return best;
}

// Label boxes clear of every circle, every line and arrowhead and of each
// other: loops first, as they have the least room to choose from. A label
// with no room beside its own line looks further round its middle.
void PlaceLabels(MarkovGraph& graph, const TextMetrics& metrics, const std::vector<std::optional<Point>>& preferred) {
  LabelPlacer placer;
  for (const Circle& c : graph.circles) placer.AvoidDisc(Centre(c), c.r);
  for (const Arrow& a : graph.arrows) placer.AvoidArrow(a.path);
  for (bool loops : {true, false})
    for (std::size_t k = 0; k < graph.arrows.size(); ++k) {
      Arrow& arrow = graph.arrows[k];
      if ((arrow.from == arrow.to) != loops) continue;
      const double w = metrics.width(arrow.label), h = metrics.height;
      std::vector<Point> candidates =
          loops ? LabelPlacer::BeyondLoop(arrow.path, w, h) : LabelPlacer::AlongPath(arrow.path, w, h);
      if (k < preferred.size() && preferred[k]) candidates.insert(candidates.begin(), *preferred[k]);
      const std::vector<Point> further = LabelPlacer::AroundPoint(PointOnPath(arrow.path, 0.5), w, h);
      candidates.insert(candidates.end(), further.begin(), further.end());
      arrow.labelBox = placer.Place(candidates, w, h);
    }
}

std::string ArrowTooltip(int from, int to, std::int64_t count) {
  return MarkingLabel(from) + " → " + MarkingLabel(to) + ": " + IntToStr(count);
}

std::string CircleTooltip(const MarkovRun& run, int k) {
  std::string text = MarkingLabel(k);
  if (static_cast<std::size_t>(k) >= run.markings.size()) return text;
  const MarkingSummary& m = run.markings[static_cast<std::size_t>(k)];
  return text + " (" + m.text + ")\nЧастота: " + IntToStr(m.frequency) + "\nВероятность: " + FloatToStr(m.probability);
}

std::int64_t Count(const MarkovRun& run, int a, int b) { return run.counts(a, b); }

// A count that makes an arrow: positive, between markings of the list.
bool Drawn(const MarkovRun& run, const PairCounts::Entry& e) {
  return e.count > 0 && e.from >= 0 && e.to >= 0 && e.from <= run.lastMarkingIndex && e.to <= run.lastMarkingIndex;
}

// Arrows (and loops) of the positive counts, ascending (from, to), paths
// not yet set.
std::vector<Arrow> ArrowsOf(const MarkovRun& run) {
  std::vector<Arrow> arrows;
  for (const PairCounts::Entry& e : run.counts.Entries()) {
    if (!Drawn(run, e)) continue;
    Arrow arrow;
    arrow.from = e.from;
    arrow.to = e.to;
    arrow.label = IntToStr(e.count);
    arrow.tooltip = ArrowTooltip(e.from, e.to, e.count);
    arrows.push_back(std::move(arrow));
  }
  return arrows;
}

void LayOutRing(const MarkovRun& run, const TextMetrics& metrics, MarkovGraph& graph) {
  const int n = run.lastMarkingIndex + 1;
  std::vector<Point> outward;
  if (n <= SixteenRingPositions) {
    for (int k = 0; k < n; ++k) {
      graph.circles.push_back(FixedCircle(k));
      outward.push_back(FixedLoopDirection(k));
    }
  } else {
    // Neighbours stand 2 R sin(pi / n) apart, centre to centre.
    const double spacing = 2 * RingCircleRadius + RingCircleGap;
    const double ringRadius = std::max(MinRingRadius, spacing / (2 * std::sin(std::numbers::pi / n)));
    for (int k = 0; k < n; ++k) {
      const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * k / n;
      const Point dir{std::cos(angle), std::sin(angle)};
      graph.circles.push_back(MakeCircle(k, {ringRadius * dir.x, ringRadius * dir.y}, RingCircleRadius, metrics));
      outward.push_back(dir);
    }
  }
  graph.arrows = ArrowsOf(run);
  for (Arrow& arrow : graph.arrows) {
    const Circle& from = graph.circles[static_cast<std::size_t>(arrow.from)];
    if (arrow.from == arrow.to) {
      arrow.path = LoopPath(from, outward[static_cast<std::size_t>(arrow.from)]);
    } else {
      const bool paired = Count(run, arrow.to, arrow.from) > 0;
      arrow.path = RingArrow(from, graph.circles[static_cast<std::size_t>(arrow.to)], paired, graph.circles);
    }
  }
  PlaceLabels(graph, metrics, {});
}

// No two circles overlap, no label box meets a circle or another label, no
// arrow runs through a circle it does not join, and the two directions of
// a pair part in their middles.
bool Readable(const MarkovGraph& graph) {
  const auto& circles = graph.circles;
  for (std::size_t a = 0; a < circles.size(); ++a)
    for (std::size_t b = a + 1; b < circles.size(); ++b)
      if (std::hypot(circles[a].x - circles[b].x, circles[a].y - circles[b].y) < circles[a].r + circles[b].r)
        return false;
  const auto& arrows = graph.arrows;
  for (std::size_t k = 0; k < arrows.size(); ++k) {
    const Arrow& a = arrows[k];
    for (const Circle& c : circles) {
      if (BoxMeetsDisc(a.labelBox, Centre(c), c.r)) return false;
      if (c.marking != a.from && c.marking != a.to && DistanceToPath(a.path, Centre(c)) < c.r) return false;
    }
    for (std::size_t j = k + 1; j < arrows.size(); ++j) {
      const Arrow& b = arrows[j];
      if (a.labelBox.Intersects(b.labelBox)) return false;
      if (a.from == b.to && a.to == b.from && a.from != a.to) {
        const Point p = PointOnPath(a.path, 0.5), q = PointOnPath(b.path, 0.5);
        if (std::hypot(p.x - q.x, p.y - q.y) < MinPairGap) return false;
      }
    }
  }
  return true;
}

// The path moved sideways by d (to the left of its direction of travel),
// its two ends put back on the borders of the circles they leave and
// reach.
BezierPath Beside(const BezierPath& path, double d, const Circle& from, const Circle& to) {
  const Point a = path.front(), b = path.back();
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  if (length == 0) return path;
  const Point shift{(b.y - a.y) / length * d, -(b.x - a.x) / length * d};
  BezierPath moved;
  for (const Point& p : path) moved.push_back({p.x + shift.x, p.y + shift.y});
  const auto onBorder = [](Point p, const Circle& c) {
    const Point centre = Centre(c);
    const double r = std::hypot(p.x - centre.x, p.y - centre.y);
    return r == 0 ? p : Point{centre.x + (p.x - centre.x) / r * c.r, centre.y + (p.y - centre.y) / r * c.r};
  };
  moved.front() = onBorder(moved.front(), from);
  moved.back() = onBorder(moved.back(), to);
  return moved;
}

BezierPath Reversed(BezierPath path) {
  std::reverse(path.begin(), path.end());
  return path;
}

void LayOutWithGraphviz(const MarkovRun& run, const TextMetrics& metrics, const char* engine, MarkovGraph& graph) {
  const int n = run.lastMarkingIndex + 1;
  graph.circles.clear();
  graph.arrows = ArrowsOf(run);
  std::vector<graphviz::Node> nodes(static_cast<std::size_t>(n),
                                    graphviz::Node{2 * RingCircleRadius, 2 * RingCircleRadius, false});
  // neato spreads the markings in the plane, so a big graph stays about as
  // wide as it is high; dot ranks them, which suits dense graphs better.
  const bool spread = std::strcmp(engine, "neato") == 0;
  // Graphviz 2.43's neato corrupts the heap when it routes two edges between
  // one pair of nodes: it routes one edge a pair, and the two arrows of the
  // pair are drawn along it, one on either side.
  std::vector<int> routedBy(graph.arrows.size(), -1);
  std::vector<bool> reverse(graph.arrows.size(), false);
  std::vector<graphviz::Edge> edges;
  for (std::size_t k = 0; k < graph.arrows.size(); ++k) {
    const Arrow& a = graph.arrows[k];
    if (spread && a.from > a.to && Count(run, a.to, a.from) > 0) {
      reverse[k] = true;
      continue;
    }
    routedBy[k] = static_cast<int>(edges.size());
    edges.push_back(
        {a.from, a.to, a.label, metrics.width(a.label) + 2 * LabelPadding, metrics.height + 2 * LabelPadding});
  }
  const graphviz::Layout layout =
      spread ? graphviz::Run(nodes, edges, engine, {{"overlap", "false"}, {"sep", "+14"}, {"splines", "true"}})
             : graphviz::Run(nodes, edges, engine, {{"nodesep", "0.45"}, {"ranksep", "0.55"}, {"splines", "true"}});
  for (int k = 0; k < n; ++k)
    graph.circles.push_back(MakeCircle(k, layout.nodes[static_cast<std::size_t>(k)], RingCircleRadius, metrics));

  std::vector<std::optional<Point>> labels(graph.arrows.size());
  std::vector<int> arrowOfEdge(edges.size());
  for (std::size_t k = 0; k < graph.arrows.size(); ++k)
    if (routedBy[k] >= 0) arrowOfEdge[static_cast<std::size_t>(routedBy[k])] = static_cast<int>(k);
  for (std::size_t k = 0; k < graph.arrows.size(); ++k) {
    Arrow& a = graph.arrows[k];
    const Circle& from = graph.circles[static_cast<std::size_t>(a.from)];
    const Circle& to = graph.circles[static_cast<std::size_t>(a.to)];
    if (!reverse[k]) {
      const auto e = static_cast<std::size_t>(routedBy[k]);
      const bool paired = spread && a.from != a.to && Count(run, a.to, a.from) > 0;
      a.path = paired ? Beside(layout.edges[e], PairOffset, from, to) : layout.edges[e];
      if (!paired) labels[k] = layout.labels[e];
      continue;
    }
    // The pair's edge was routed from a.to to a.from.
    std::size_t e = 0;
    while (graph.arrows[static_cast<std::size_t>(arrowOfEdge[e])].from != a.to ||
           graph.arrows[static_cast<std::size_t>(arrowOfEdge[e])].to != a.from)
      ++e;
    a.path = Reversed(Beside(layout.edges[e], -PairOffset, to, from));
  }
  PlaceLabels(graph, metrics, labels);
}

// A large graph: Graphviz's neato places the markings (routing its edges
// round every circle costs far more than the placing), spread out to leave
// room for the counts, and the arrows are bent round circles in their way
// as on the ring. A loop points away from the markings its circle is joined
// to.
void LayOutSpread(const MarkovRun& run, const TextMetrics& metrics, MarkovGraph& graph) {
  const int n = run.lastMarkingIndex + 1;
  graph.circles.clear();
  graph.arrows = ArrowsOf(run);
  const std::vector<graphviz::Node> nodes(static_cast<std::size_t>(n),
                                          graphviz::Node{2 * RingCircleRadius, 2 * RingCircleRadius, false});
  // One edge a pair (see LayOutWithGraphviz), none for a loop.
  std::vector<graphviz::Edge> edges;
  for (const Arrow& a : graph.arrows)
    if (a.from != a.to && (a.from < a.to || Count(run, a.to, a.from) <= 0)) edges.push_back({a.from, a.to, "", 0, 0});
  const graphviz::Layout layout =
      graphviz::Run(nodes, edges, "neato", {{"overlap", "false"}, {"sep", "+14"}, {"splines", "false"}});
  for (int k = 0; k < n; ++k) {
    const Point p = layout.nodes[static_cast<std::size_t>(k)];
    graph.circles.push_back(MakeCircle(k, {p.x * SpreadFactor, p.y * SpreadFactor}, RingCircleRadius, metrics));
  }
  std::vector<Point> away(static_cast<std::size_t>(n), Point{0, 0});
  for (const Arrow& a : graph.arrows) {
    if (a.from == a.to) continue;
    const Circle &from = graph.circles[static_cast<std::size_t>(a.from)],
                 &to = graph.circles[static_cast<std::size_t>(a.to)];
    const Point u = Unit(to.x - from.x, to.y - from.y);
    away[static_cast<std::size_t>(a.from)].x -= u.x;
    away[static_cast<std::size_t>(a.from)].y -= u.y;
    away[static_cast<std::size_t>(a.to)].x += u.x;
    away[static_cast<std::size_t>(a.to)].y += u.y;
  }
  for (Arrow& arrow : graph.arrows) {
    const Circle& from = graph.circles[static_cast<std::size_t>(arrow.from)];
    if (arrow.from == arrow.to) {
      const Point d = away[static_cast<std::size_t>(arrow.from)];
      arrow.path = LoopPath(from, std::hypot(d.x, d.y) < 1e-9 ? Point{0, -1} : Unit(d.x, d.y));
    } else {
      const bool paired = Count(run, arrow.to, arrow.from) > 0;
      arrow.path = RingArrow(from, graph.circles[static_cast<std::size_t>(arrow.to)], paired, graph.circles);
    }
  }
  PlaceLabels(graph, metrics, {});
}

// Moves everything so that the drawing starts at (Margin, Margin) when
// anything reaches above or left of it, and sizes the area to hold it all.
// The fixed ring stays where it is whenever it fits.
void FitArea(MarkovGraph& graph) {
  double left = Margin, top = Margin, right = 0, bottom = 0;
  auto add = [&](const Box& b) {
    left = std::min(left, b.left);
    top = std::min(top, b.top);
    right = std::max(right, b.Right());
    bottom = std::max(bottom, b.Bottom());
  };
  auto addPoint = [&](Point p) { add({p.x, p.y, 0, 0}); };
  for (const Circle& c : graph.circles) add(c.box);
  for (const Arrow& a : graph.arrows) {
    add(a.labelBox);
    for (int k = 0; k <= 32; ++k) addPoint(PointOnPath(a.path, k / 32.0));
  }
  const double dx = Margin - left, dy = Margin - top;
  auto move = [&](Box& b) {
    b.left += dx;
    b.top += dy;
  };
  if (dx != 0 || dy != 0) {
    for (Circle& c : graph.circles) {
      c.x += dx;
      c.y += dy;
      move(c.box);
      move(c.labelBox);
    }
    for (Arrow& a : graph.arrows) {
      move(a.labelBox);
      for (Point& p : a.path) {
        p.x += dx;
        p.y += dy;
      }
    }
  }
  graph.width = right + dx + Margin;
  graph.height = bottom + dy + Margin;
}

}  // namespace

void PairCounts::Set(int from, int to, std::int64_t count) {
  const auto before = [](const Entry& e, std::pair<int, int> key) { return std::pair(e.from, e.to) < key; };
  const auto at = entries_.empty() || before(entries_.back(), {from, to})
                      ? entries_.end()
                      : std::lower_bound(entries_.begin(), entries_.end(), std::pair(from, to), before);
  if (at != entries_.end() && at->from == from && at->to == to)
    at->count = count;
  else
    entries_.insert(at, {from, to, count});
}

std::int64_t PairCounts::operator()(int from, int to) const {
  const auto at =
      std::lower_bound(entries_.begin(), entries_.end(), std::pair(from, to),
                       [](const Entry& e, std::pair<int, int> key) { return std::pair(e.from, e.to) < key; });
  return at != entries_.end() && at->from == from && at->to == to ? at->count : 0;
}

std::int64_t ArrowCount(const MarkovRun& run) {
  const auto& entries = run.counts.Entries();
  return std::count_if(entries.begin(), entries.end(), [&](const PairCounts::Entry& e) { return Drawn(run, e); });
}

bool TooLargeToDraw(const MarkovRun& run) {
  return run.lastMarkingIndex >= MaxDrawnMarkings || ArrowCount(run) > MaxDrawnArrows;
}

int ReadHandOverNumber(std::string_view text) { return StrToInt(text); }

GraphLayout DefaultLayout(int lastMarkingIndex) {
  return lastMarkingIndex + 1 <= SixteenRingPositions ? GraphLayout::Ring : GraphLayout::Graphviz;
}

std::optional<MarkovGraph> LayoutMarkovGraph(const MarkovRun& run, GraphLayout layout, const TextMetrics& metrics) {
  if (run.lastMarkingIndex < 0) return std::nullopt;
  MarkovGraph graph;
  graph.layout = layout;
  if (layout == GraphLayout::Ring)
    LayOutRing(run, metrics, graph);
  else if (run.lastMarkingIndex + 1 > MaxRoutedMarkings)
    LayOutSpread(run, metrics, graph);
  else {
    // The spread layout when it is readable, else the ranked one.
    LayOutWithGraphviz(run, metrics, "neato", graph);
    if (!Readable(graph)) LayOutWithGraphviz(run, metrics, "dot", graph);
  }
  for (Circle& c : graph.circles) c.tooltip = CircleTooltip(run, c.marking);
  FitArea(graph);
  return graph;
}

const std::string* TooltipAt(const MarkovGraph& graph, Point p, double tolerance) {
  for (const Circle& c : graph.circles)
    if (std::hypot(p.x - c.x, p.y - c.y) <= c.r) return &c.tooltip;
  for (const Arrow& a : graph.arrows)
    if (p.x >= a.labelBox.left && p.x <= a.labelBox.Right() && p.y >= a.labelBox.top && p.y <= a.labelBox.Bottom())
      return &a.tooltip;
  const Arrow* nearest = nullptr;
  double best = tolerance;
  for (const Arrow& a : graph.arrows)
    if (const double d = DistanceToPath(a.path, p); d <= best) {
      best = d;
      nearest = &a;
    }
  return nearest ? &nearest->tooltip : nullptr;
}

namespace {

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    if (ch == '\n') {
      out += "\\n";
      continue;
    }
    out += ch;
  }
  return out + "\"";
}

// The run's digraph, with graphLine (graph attributes, or nothing) after
// the defaults.
std::string DotText(const MarkovRun& run, const std::string& graphLine) {
  std::string dot =
      "digraph markov {\n  node [shape=circle, fixedsize=true, width=0.6, fontsize=11];\n"
      "  edge [fontsize=10];\n" +
      graphLine;
  const int n = std::max(run.lastMarkingIndex, -1) + 1;
  for (int k = 0; k < n; ++k) dot += "  " + MarkingLabel(k) + " [tooltip=" + Quoted(CircleTooltip(run, k)) + "];\n";
  for (const PairCounts::Entry& e : run.counts.Entries())
    if (Drawn(run, e))
      dot += "  " + MarkingLabel(e.from) + " -> " + MarkingLabel(e.to) + " [label=" + Quoted(IntToStr(e.count)) +
             ", tooltip=" + Quoted(ArrowTooltip(e.from, e.to, e.count)) + "];\n";
  return dot + "}\n";
}

}  // namespace

std::string MarkovGraphToDot(const MarkovRun& run) { return DotText(run, ""); }

std::string MarkovGraphToSvg(const MarkovRun& run) {
  if (run.lastMarkingIndex + 1 <= MaxRoutedMarkings) return graphviz::Render(MarkovGraphToDot(run), "dot", "svg");
  // dot's ranking takes minutes past a hundred markings; sfdp places
  // thousands in seconds, with straight edges.
  return graphviz::Render(DotText(run, "  graph [splines=false, overlap=prism];\n"), "sfdp", "svg");
}

}  // namespace petrilab
