#include "graph/label_placer.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace petrilab {

namespace {

// Room between a label and what it must not touch.
constexpr double Padding = 2;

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

int LabelPlacer::Clashes(const Box& box) const {
  const Box padded{box.left - Padding, box.top - Padding, box.width + 2 * Padding, box.height + 2 * Padding};
  int clashes = 0;
  for (const Disc& d : discs_)
    if (BoxMeetsDisc(padded, d.centre, d.r)) ++clashes;
  for (const Box& other : boxes_)
    if (padded.Intersects(other)) ++clashes;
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
