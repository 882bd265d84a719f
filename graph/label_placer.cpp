#include "graph/label_placer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

namespace petrilab {

namespace {

// Room between a label and what it must not touch.
constexpr double Padding = 2;
// Points a path is followed by, per cubic segment.
constexpr int StepsPerSegment = 24;

// Whether the segment from a to b passes through the inside of the box
// (Liang–Barsky clipping).
bool SegmentMeetsBox(Point a, Point b, const Box& box) {
  double enter = 0, leave = 1;
  const double d[2] = {b.x - a.x, b.y - a.y};
  const double low[2] = {box.left - a.x, box.top - a.y};
  const double high[2] = {box.Right() - a.x, box.Bottom() - a.y};
  for (int axis = 0; axis < 2; ++axis) {
    if (d[axis] == 0) {
      if (low[axis] >= 0 || high[axis] <= 0) return false;
      continue;
    }
    double t0 = low[axis] / d[axis], t1 = high[axis] / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter >= leave) return false;
  }
  return true;
}

}  // namespace

Box LabelPlacer::Place(const std::vector<Point>& candidates, double width, double height) {
  assert(!candidates.empty());
  Box best;
  int fewest = std::numeric_limits<int>::max();
  for (Point p : candidates) {
    const Box box = BoxAround(p, width, height);
    const int clashes = Clashes(box);
    if (clashes < fewest) {
      fewest = clashes;
      best = box;
    }
    if (clashes == 0) break;
  }
  boxes_.push_back(best);
  return best;
}

void LabelPlacer::AvoidPath(const BezierPath& path) {
  if (path.size() < 4) return;
  const int steps = StepsPerSegment * static_cast<int>((path.size() - 1) / 3);
  std::vector<Point> line;
  for (int k = 0; k <= steps; ++k) line.push_back(PointOnPath(path, static_cast<double>(k) / steps));
  lines_.push_back(std::move(line));
}

int LabelPlacer::Clashes(const Box& box) const {
  const Box padded{box.left - Padding, box.top - Padding, box.width + 2 * Padding, box.height + 2 * Padding};
  int clashes = 0;
  for (const Disc& d : discs_)
    if (BoxMeetsDisc(padded, d.centre, d.r)) ++clashes;
  for (const Box& other : boxes_)
    if (padded.Intersects(other)) ++clashes;
  for (const std::vector<Point>& line : lines_)
    for (std::size_t k = 1; k < line.size(); ++k)
      if (SegmentMeetsBox(line[k - 1], line[k], padded)) {
        ++clashes;
        break;
      }
  return clashes;
}

std::vector<Point> LabelPlacer::AlongPath(const BezierPath& path, double width, double height) {
  std::vector<Point> out;
  auto along = [&](double t, double steps) {
    const Point p = PointOnPath(path, t);
    const Point d = TangentOnPath(path, t);
    const Point left{d.y, -d.x};  // y down
    // Just clear of the line: the box's half-extent across it.
    const double aside = std::abs(left.x) * width / 2 + std::abs(left.y) * height / 2 + Padding;
    out.push_back({p.x + left.x * aside * steps, p.y + left.y * aside * steps});
  };
  for (double t : {0.5, 0.4, 0.6, 0.3, 0.7})
    for (double s : {1.0, -1.0, 0.0}) along(t, s);
  for (double t = 0.14; t <= 0.87; t += 0.04)
    for (double s : {1.0, -1.0, 0.0, 2.0, -2.0, 3.0, -3.0, 4.5, -4.5}) along(t, s);
  return out;
}

std::vector<Point> LabelPlacer::BeyondLoop(const BezierPath& loop, double width, double height) {
  std::vector<Point> out;
  const Point apex = PointOnPath(loop, 0.5);
  const Point start = loop.front(), end = loop.back();
  const double angle = std::atan2(apex.y - (start.y + end.y) / 2, apex.x - (start.x + end.x) / 2);
  for (double dist = 0; dist <= 60; dist += 10)
    for (double turn : {0.0, 0.5, -0.5, 1.0, -1.0, 1.6, -1.6}) {
      const Point dir{std::cos(angle + turn), std::sin(angle + turn)};
      const double extent = std::abs(dir.x) * width / 2 + std::abs(dir.y) * height / 2 + Padding + dist;
      out.push_back({apex.x + dir.x * extent, apex.y + dir.y * extent});
    }
  return out;
}

std::vector<Point> LabelPlacer::AroundBox(const Box& shape, double width, double height) {
  std::vector<Point> out;
  const Point c = shape.Centre();
  for (double gap = Padding + 1; gap <= 40; gap += 6) {
    const double dy = shape.height / 2 + height / 2 + gap, dx = shape.width / 2 + width / 2 + gap;
    for (Point d : {Point{0, -dy}, Point{0, dy}, Point{-dx, 0}, Point{dx, 0}, Point{-dx, -dy}, Point{dx, -dy},
                    Point{-dx, dy}, Point{dx, dy}})
      out.push_back({c.x + d.x, c.y + d.y});
  }
  return out;
}

}  // namespace petrilab
