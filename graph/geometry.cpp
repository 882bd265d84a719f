/*
 * Evaluates Bézier paths and answers the overlap questions that placing labels asks. Points,
 * tangents, distances and polylines all go through Locate, which turns a parameter of the whole
 * path into one cubic segment and a parameter inside it. The arrow head is built from the tangent
 * at the path's end, and the triangle test rests on the segment test. Paths must hold 3n + 1
 * points with n at least 1.
 */
#include "graph/geometry.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace petrilab {

namespace {

// Segment k of the path and the parameter inside it.
std::size_t Locate(const BezierPath& path, double t, double& local) {
  assert(path.size() >= 4 && (path.size() - 1) % 3 == 0);
  const std::size_t segments = (path.size() - 1) / 3;
  const double s = std::clamp(t, 0.0, 1.0) * static_cast<double>(segments);
  // At t = 1 the product equals the segment count, so the index is held to the last segment and
  // local becomes 1. With 7 points (2 segments), t = 0.75 gives s = 1.5, segment 1, local 0.5 and
  // first point 3.
  const std::size_t k = std::min(static_cast<std::size_t>(s), segments - 1);
  local = s - static_cast<double>(k);
  return 3 * k;
}

}  // namespace

bool Box::Intersects(const Box& other) const {
  return left < other.Right() && other.left < Right() && top < other.Bottom() && other.top < Bottom();
}

Box BoxAround(Point c, double width, double height) { return {c.x - width / 2, c.y - height / 2, width, height}; }

// Clamping the centre to the box gives the box's nearest point. For a box from 0 to 10 on both
// axes and a disc of radius 3 at (13, 4) that is (10, 4), at distance 3: they only touch, so the
// answer is false.
bool BoxMeetsDisc(const Box& box, Point c, double r) {
  const double nx = std::clamp(c.x, box.left, box.Right());
  const double ny = std::clamp(c.y, box.top, box.Bottom());
  return std::hypot(c.x - nx, c.y - ny) < r;
}

Point PointOnPath(const BezierPath& path, double t) {
  double u = 0;
  const std::size_t i = Locate(path, t, u);
  const double a = (1 - u) * (1 - u) * (1 - u), b = 3 * u * (1 - u) * (1 - u), c = 3 * u * u * (1 - u), d = u * u * u;
  return {a * path[i].x + b * path[i + 1].x + c * path[i + 2].x + d * path[i + 3].x,
          a * path[i].y + b * path[i + 1].y + c * path[i + 2].y + d * path[i + 3].y};
}

Point TangentOnPath(const BezierPath& path, double t) {
  double u = 0;
  const std::size_t i = Locate(path, t, u);
  // Derivatives of the four weights in PointOnPath. At u = 0 they are -3, 3, 0 and 0, so the
  // direction is from the end point to its control point.
  const double a = -3 * (1 - u) * (1 - u), b = 3 * (1 - u) * (1 - u) - 6 * u * (1 - u), c = 6 * u * (1 - u) - 3 * u * u,
               d = 3 * u * u;
  Point v{a * path[i].x + b * path[i + 1].x + c * path[i + 2].x + d * path[i + 3].x,
          a * path[i].y + b * path[i + 1].y + c * path[i + 2].y + d * path[i + 3].y};
  double len = std::hypot(v.x, v.y);
  if (len == 0) {
    // A degenerate end (control point on the end point): the chord instead.
    v = {path[i + 3].x - path[i].x, path[i + 3].y - path[i].y};
    len = std::hypot(v.x, v.y);
    // All the points that count coincide, so any unit vector will do; it spares the division by
    // zero below.
    if (len == 0) return {1, 0};
  }
  return {v.x / len, v.y / len};
}

double DistanceToPath(const BezierPath& path, Point c) {
  const std::size_t segments = (path.size() - 1) / 3;
  // One segment gives 41 samples, both ends included. The samples lie on the path, so the result
  // can exceed the true distance slightly but not fall below it, rounding aside.
  const int samples = static_cast<int>(40 * segments);
  double best = INFINITY;
  for (int k = 0; k <= samples; ++k) {
    const Point p = PointOnPath(path, static_cast<double>(k) / samples);
    best = std::min(best, std::hypot(p.x - c.x, p.y - c.y));
  }
  return best;
}

}  // namespace petrilab

namespace petrilab {

// Neighbouring segments share their joint: 2 segments at 4 steps give 9 points, with the joint at
// index 4. perSegment must be at least 1, or the parameter becomes 0 / 0.
std::vector<Point> PathPolyline(const BezierPath& path, int perSegment) {
  const int steps = static_cast<int>((path.size() - 1) / 3) * perSegment;
  std::vector<Point> points;
  points.reserve(static_cast<std::size_t>(steps) + 1);
  for (int k = 0; k <= steps; ++k) points.push_back(PointOnPath(path, static_cast<double>(k) / steps));
  return points;
}

Triangle ArrowHead(const BezierPath& path) {
  const Point tip = path.back(), dir = TangentOnPath(path, 1);
  const Point base{tip.x - dir.x * HeadLength, tip.y - dir.y * HeadLength};
  // The direction turned by a quarter. A tip at (100, 50) travelling along (1, 0) has its base at
  // (91, 50) and corners at (91, 53.5) and (91, 46.5).
  const Point side{-dir.y * HeadHalfWidth, dir.x * HeadHalfWidth};
  return {tip, Point{base.x + side.x, base.y + side.y}, Point{base.x - side.x, base.y - side.y}};
}

bool SegmentMeetsBox(Point a, Point b, const Box& box) {
  // Liang-Barsky: the part of the segment inside each slab, intersected.
  double enter = 0, leave = 1;
  const double d[2] = {b.x - a.x, b.y - a.y};
  const double low[2] = {box.left - a.x, box.top - a.y};
  const double high[2] = {box.Right() - a.x, box.Bottom() - a.y};
  for (int axis = 0; axis < 2; ++axis) {
    // Parallel to this slab: dividing would fail, so the fixed coordinate alone decides. A segment
    // of zero length takes this branch on both axes and becomes a point test.
    if (d[axis] == 0) {
      if (low[axis] > 0 || high[axis] < 0) return false;
      continue;
    }
    double t0 = low[axis] / d[axis], t1 = high[axis] / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

bool TriangleMeetsBox(const Triangle& triangle, const Box& box) {
  for (std::size_t k = 0; k < 3; ++k)
    if (SegmentMeetsBox(triangle[k], triangle[(k + 1) % 3], box)) return true;
  // No edge meets the box: the box is wholly inside the triangle or apart.
  const Point c = box.Centre();
  // The sign tells on which side of the edge the box's centre lies. Equal signs on all three edges
  // mean inside, whichever way round the corners run.
  const auto side = [&](Point p, Point q) { return (q.x - p.x) * (c.y - p.y) - (q.y - p.y) * (c.x - p.x); };
  const double s0 = side(triangle[0], triangle[1]), s1 = side(triangle[1], triangle[2]),
               s2 = side(triangle[2], triangle[0]);
  return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

}  // namespace petrilab
