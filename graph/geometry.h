#pragma once
// Plane geometry of the drawings (pixels, x to the right, y down): points,
// boxes and the cubic Bézier paths that arrows and arcs are made of.

#include <array>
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

// The path as a polyline: `perSegment` equal steps of t per cubic segment.
std::vector<Point> PathPolyline(const BezierPath& path, int perSegment);

// The filled head at the end of an arrow: the tip on the path's end, the
// base HeadLength back along the last tangent, HeadHalfWidth to either side.
using Triangle = std::array<Point, 3>;
inline constexpr double HeadLength = 9;
inline constexpr double HeadHalfWidth = 3.5;
Triangle ArrowHead(const BezierPath& path);

// Whether the segment from a to b has a point inside the box (its border
// included).
bool SegmentMeetsBox(Point a, Point b, const Box& box);
// Whether the triangle and the box share a point (borders included).
bool TriangleMeetsBox(const Triangle& triangle, const Box& box);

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
