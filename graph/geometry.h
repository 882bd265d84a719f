#pragma once
// Plane geometry of the drawings (pixels, x to the right, y down): points,
// boxes and the cubic Bézier paths that arrows and arcs are made of.

#include <functional>
#include <string>
#include <vector>

namespace petrilab {

struct Point {
  double x = 0, y = 0;
};

struct Box {
  double left = 0, top = 0, width = 0, height = 0;

  double Right() const { return left + width; }
  double Bottom() const { return top + height; }
  Point Centre() const { return {left + width / 2, top + height / 2}; }
  // Overlap of positive area: boxes that only touch do not intersect.
  bool Intersects(const Box& other) const;
};

// A box centred on c.
Box BoxAround(Point c, double width, double height);

// Whether the box and the disc (centre c, radius r) share a point of
// positive area.
bool BoxMeetsDisc(const Box& box, Point c, double r);

// A path of cubic Bézier segments: points[0], then three points per segment
// (two control points and the segment's end).
using BezierPath = std::vector<Point>;

// The point at t in [0, 1] along the whole path, each segment an equal share.
Point PointOnPath(const BezierPath& path, double t);
// The unit tangent at t (direction of travel).
Point TangentOnPath(const BezierPath& path, double t);
// The smallest distance between c and the path, sampled finely.
double DistanceToPath(const BezierPath& path, Point c);

// How wide a text stands in the font a drawing is painted with, and how
// high a line of it is. The window measures its own font; the default is a
// plain estimate for 8 pt.
struct TextMetrics {
  std::function<double(const std::string&)> width = [](const std::string& text) {
    return 7.0 * static_cast<double>(text.size()) + 2;
  };
  double height = 13;
};

}  // namespace petrilab
