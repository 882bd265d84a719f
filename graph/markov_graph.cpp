#include "graph/markov_graph.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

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

// The drawing area of the fixed ring: the window's client area.
constexpr double FixedRingWidth = 800;
constexpr double FixedRingHeight = 775;
constexpr double Margin = 8;
// How far the loop's centre lies outside the marking's centre, beyond r:
// less than the loop's radius, so the loop cuts into the circle.
constexpr double LoopInset = 0.6 * LoopRadius;
constexpr double LabelGap = 4;
// Rough text extents for keeping labels inside the drawing area.
constexpr double CharWidth = 7;
constexpr double TextHeight = 13;
// Room kept around a computed ring for loop labels of up to nine digits.
constexpr double LoopLabelRoom = 9 * CharWidth + 2;
// A computed ring is never smaller than the fixed one.
constexpr double MinRingRadius = 310;
// Arrow labels stand this far along the arrow and this far to its left,
// so the labels of an arrow pair end up at opposite ends.
constexpr double ArrowLabelAt = 0.3;
constexpr double ArrowLabelAside = 9;

double TextWidth(const std::string& text) { return CharWidth * static_cast<double>(text.size()) + 2; }

struct Bounds {
  double left = 0, top = 0, right = 0, bottom = 0;
  void Add(double l, double t, double r, double b) {
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
  }
  void AddText(const std::string& text, double x, double y) {
    double w = TextWidth(text);
    Add(x - w / 2, y - TextHeight / 2, x + w / 2, y + TextHeight / 2);
  }
};

std::string MarkingLabel(int k) { return "M" + IntToStr(k); }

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

Circle RingCircle(int k, double cx, double cy, double ringRadius, double angle) {
  Circle c;
  c.marking = k;
  c.label = MarkingLabel(k);
  c.r = RingCircleRadius;
  c.x = cx + ringRadius * std::cos(angle);
  c.y = cy + ringRadius * std::sin(angle);
  c.box = {c.x - c.r, c.y - c.r, 2 * c.r, 2 * c.r};
  double w = c.label.size() <= 2 ? 15 : 21;
  c.labelBox = {c.x - w / 2, c.y - TextHeight / 2, w, TextHeight};
  return c;
}

LoopSide FixedLoopSide(int k) {
  if (k >= 1 && k <= 4) return LoopSide::Above;
  if (k >= 5 && k <= 7) return LoopSide::Right;
  if (k >= 8 && k <= 12) return LoopSide::Below;
  return LoopSide::Left;  // M13..M15 and M0
}

Loop MakeLoop(const Circle& c, LoopSide side, double dirX, double dirY, std::int64_t count) {
  Loop loop;
  loop.marking = c.marking;
  loop.side = side;
  loop.dirX = dirX;
  loop.dirY = dirY;
  loop.r = LoopRadius;
  const double d = c.r + LoopInset;
  loop.x = c.x + dirX * d;
  loop.y = c.y + dirY * d;
  // The two crossings of the circles: a along dir from the marking's
  // centre, h to either side.
  const double a = (d * d + c.r * c.r - loop.r * loop.r) / (2 * d);
  const double h = std::sqrt(c.r * c.r - a * a);
  const double nx = -dirY, ny = dirX;
  loop.x1 = c.x + dirX * a + nx * h;
  loop.y1 = c.y + dirY * a + ny * h;
  loop.x2 = c.x + dirX * a - nx * h;
  loop.y2 = c.y + dirY * a - ny * h;
  loop.label = IntToStr(count);
  // Beside a side loop the label would run into the window's edge or the
  // ring; it goes above the loop instead. Otherwise it continues outward.
  if (side == LoopSide::Left || side == LoopSide::Right) {
    loop.labelX = loop.x;
    loop.labelY = loop.y - loop.r - LabelGap - TextHeight / 2;
  } else {
    const double extent = std::abs(dirX) * TextWidth(loop.label) + std::abs(dirY) * TextHeight;
    const double out = d + loop.r + LabelGap + extent / 2;
    loop.labelX = c.x + dirX * out;
    loop.labelY = c.y + dirY * out;
  }
  return loop;
}

Arrow MakeArrow(const Circle& from, const Circle& to, bool paired, std::int64_t count) {
  Arrow arrow;
  arrow.from = from.marking;
  arrow.to = to.marking;
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double len = std::hypot(dx, dy);
  assert(len > from.r + to.r);
  const double ux = dx / len, uy = dy / len;
  // Left of the direction of travel on a y-down screen.
  const double nx = uy, ny = -ux;
  const double off = paired ? ArrowPairOffset : 0;
  const double sFrom = std::sqrt(from.r * from.r - off * off);
  const double sTo = std::sqrt(to.r * to.r - off * off);
  arrow.x1 = from.x + ux * sFrom + nx * off;
  arrow.y1 = from.y + uy * sFrom + ny * off;
  arrow.x2 = to.x - ux * sTo + nx * off;
  arrow.y2 = to.y - uy * sTo + ny * off;
  arrow.label = IntToStr(count);
  arrow.labelX = arrow.x1 + (arrow.x2 - arrow.x1) * ArrowLabelAt + nx * ArrowLabelAside;
  arrow.labelY = arrow.y1 + (arrow.y2 - arrow.y1) * ArrowLabelAt + ny * ArrowLabelAside;
  return arrow;
}

}  // namespace

int ReadHandOverNumber(std::string_view text) { return StrToInt(text); }

std::optional<MarkovGraph> LayoutMarkovGraph(int lastMarkingIndex, const TransitionCountTable& counts) {
  if (lastMarkingIndex < 0 || lastMarkingIndex >= MaxMarkings) return std::nullopt;
  const int n = lastMarkingIndex + 1;
  const bool fixedRing = n <= SixteenRingPositions;

  MarkovGraph graph;
  double cx = 0, cy = 0;
  std::vector<double> angles;
  if (fixedRing) {
    for (int k = 0; k < n; ++k) graph.circles.push_back(FixedCircle(k));
    graph.width = FixedRingWidth;
    graph.height = FixedRingHeight;
  } else {
    // Neighbours stand 2 R sin(pi / n) apart, centre to centre.
    const double spacing = 2 * RingCircleRadius + RingCircleGap;
    const double ringRadius = std::max(MinRingRadius, spacing / (2 * std::sin(std::numbers::pi / n)));
    const double room = RingCircleRadius + LoopInset + 2 * LoopRadius + LabelGap + LoopLabelRoom + Margin;
    cx = cy = ringRadius + room;
    graph.width = graph.height = 2 * cx;
    for (int k = 0; k < n; ++k) {
      const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * k / n;
      angles.push_back(angle);
      graph.circles.push_back(RingCircle(k, cx, cy, ringRadius, angle));
    }
  }

  Bounds bounds{0, 0, graph.width - Margin, graph.height - Margin};
  for (const Circle& c : graph.circles) bounds.Add(c.box.left, c.box.top, c.box.left + c.box.width, c.box.top + c.box.height);

  for (int i = 0; i < n; ++i) {
    const auto& row = counts[static_cast<std::size_t>(i)];
    for (int j = 0; j < n; ++j) {
      const std::int64_t count = row[static_cast<std::size_t>(j)];
      if (count <= 0) continue;
      const Circle& from = graph.circles[static_cast<std::size_t>(i)];
      if (i == j) {
        LoopSide side = LoopSide::Outward;
        double dirX = 0, dirY = 0;
        if (fixedRing) {
          side = FixedLoopSide(i);
          dirX = side == LoopSide::Right ? 1 : side == LoopSide::Left ? -1 : 0;
          dirY = side == LoopSide::Below ? 1 : side == LoopSide::Above ? -1 : 0;
        } else {
          dirX = std::cos(angles[static_cast<std::size_t>(i)]);
          dirY = std::sin(angles[static_cast<std::size_t>(i)]);
        }
        Loop loop = MakeLoop(from, side, dirX, dirY, count);
        bounds.Add(loop.x - loop.r, loop.y - loop.r, loop.x + loop.r, loop.y + loop.r);
        bounds.AddText(loop.label, loop.labelX, loop.labelY);
        graph.loops.push_back(std::move(loop));
      } else {
        const bool paired = counts[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] > 0;
        Arrow arrow = MakeArrow(from, graph.circles[static_cast<std::size_t>(j)], paired, count);
        bounds.AddText(arrow.label, arrow.labelX, arrow.labelY);
        graph.arrows.push_back(std::move(arrow));
      }
    }
  }
  // Labels that reach past the right or lower edge widen the area; the
  // ring itself is never moved.
  graph.width = bounds.right + Margin;
  graph.height = bounds.bottom + Margin;
  return graph;
}

}  // namespace petrilab
