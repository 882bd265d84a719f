/*
 * Chooses places for labels among candidates, by counting what each place would cover. Paths,
 * heads, discs and boxes to keep clear of are gathered first; Place then scores the candidates
 * with Clashes and adds the chosen box to the obstacles, so labels placed earlier have the freer
 * choice. The static functions propose candidates for a line, a loop, a point or a box, listing
 * the preferred places first.
 */
#include "graph/label_placer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace petrilab {

namespace {

// Room between a label and what it must not touch.
constexpr double Padding = 2;
// A label on a shape or on another label hides it; a line under a label
// only runs behind it. Where every place clashes, lines are crossed first.
constexpr int HardClash = 1000;

}  // namespace

Box LabelPlacer::Place(const std::vector<Point>& candidates, double width, double height) {
  assert(!candidates.empty());
  Box best;
  int fewest = std::numeric_limits<int>::max();
  for (Point p : candidates) {
    const Box box = BoxAround(p, width, height);
    // The best count so far lets Clashes stop early: what it then returns is no smaller and cannot
    // win. The strict comparison below leaves a tie with the earlier candidate.
    const int clashes = Clashes(box, fewest);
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
  // An edge without a drawn path has nothing to avoid.
  if (path.size() < 4) return;
  Line line{PathPolyline(path, LineSteps), {}};
  double left = line.points[0].x, top = line.points[0].y, right = left, bottom = top;
  for (const Point& p : line.points) {
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
  }
  line.bounds = {left, top, right - left, bottom - top};
  lines_.push_back(std::move(line));
}

// The head is an obstacle besides its line, so a label over the arrow's end can count 2 clashes.
void LabelPlacer::AvoidArrow(const BezierPath& path) {
  if (path.size() < 4) return;
  AvoidPath(path);
  heads_.push_back(ArrowHead(path));
}

int LabelPlacer::Clashes(const Box& box, int enough) const {
  // A label of 20 by 10 is tested as 24 by 14, which keeps the padding free on every side.
  const Box padded{box.left - Padding, box.top - Padding, box.width + 2 * Padding, box.height + 2 * Padding};
  int clashes = 0;
  // Shapes and labels are counted before any early return. One of them weighs as much as 1000
  // lines or heads.
  for (const Disc& d : discs_)
    if (BoxMeetsDisc(padded, d.centre, d.r)) clashes += HardClash;
  for (const Box& other : boxes_)
    if (padded.Intersects(other)) clashes += HardClash;
  for (const Triangle& head : heads_) {
    if (clashes >= enough) return clashes;
    if (TriangleMeetsBox(head, padded)) ++clashes;
  }
  for (const Line& line : lines_) {
    if (clashes >= enough) return clashes;
    // Bounds that only touch still count: a straight line has no width.
    const Box& b = line.bounds;
    // The bounding boxes rule out distant lines without a walk over their points.
    if (b.left > padded.Right() || b.Right() < padded.left || b.top > padded.Bottom() || b.Bottom() < padded.top)
      continue;
    for (std::size_t k = 1; k < line.points.size(); ++k)
      if (SegmentMeetsBox(line.points[k - 1], line.points[k], padded)) {
        ++clashes;
        // A line counts once, however many of its pieces cross the label.
        break;
      }
  }
  return clashes;
}

std::vector<Point> LabelPlacer::AlongPath(const BezierPath& path, double width, double height) {
  std::vector<Point> out;
  auto along = [&](double t, double steps) {
    const Point p = PointOnPath(path, t);
    const Point d = TangentOnPath(path, t);
    // Travel to the right, (1, 0), gives (0, -1), which is above the line on the screen.
    const Point left{d.y, -d.x};  // y down
    // Just clear of the line: the box's half-extent across it.
    const double aside = std::abs(left.x) * width / 2 + std::abs(left.y) * height / 2 + Padding;
    out.push_back({p.x + left.x * aside * steps, p.y + left.y * aside * steps});
  };
  // Near the middle first, on either side and then on the line itself. The finer sweep below also
  // moves farther out, up to 4.5 times the clear distance.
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
  // The direction from the middle between the loop's ends to its apex, which is outward.
  // Candidates start there and turn up to 1.6 radians either way, in rings from 0 to 60 farther
  // out.
  const double angle = std::atan2(apex.y - (start.y + end.y) / 2, apex.x - (start.x + end.x) / 2);
  for (double dist = 0; dist <= 60; dist += 10)
    for (double turn : {0.0, 0.5, -0.5, 1.0, -1.0, 1.6, -1.6}) {
      const Point dir{std::cos(angle + turn), std::sin(angle + turn)};
      const double extent = std::abs(dir.x) * width / 2 + std::abs(dir.y) * height / 2 + Padding + dist;
      out.push_back({apex.x + dir.x * extent, apex.y + dir.y * extent});
    }
  return out;
}

std::vector<Point> LabelPlacer::AroundPoint(Point centre, double width, double height) {
  std::vector<Point> out;
  const double start = std::max(width, height) / 2 + Padding;
  for (double r = start; r <= start + 120; r += 8) {
    // About 10 pixels between neighbours on a ring, and at least 8 places. A label of 30 by 10
    // starts at radius 17 with 10 places.
    const int steps = std::max(8, static_cast<int>(2 * std::numbers::pi * r / 10));
    for (int k = 0; k < steps; ++k) {
      const double angle = 2 * std::numbers::pi * k / steps;
      out.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
    }
  }
  return out;
}

std::vector<Point> LabelPlacer::AroundBox(const Box& shape, double width, double height) {
  std::vector<Point> out;
  const Point c = shape.Centre();
  // Starting 1 beyond the padding keeps the padded label from touching the shape. For a shape of
  // 20 by 20 and a label of 30 by 10, the first offsets are 18 down or up and 28 sideways. Above
  // comes first and the corners last, then the gap grows by 6.
  for (double gap = Padding + 1; gap <= 40; gap += 6) {
    const double dy = shape.height / 2 + height / 2 + gap, dx = shape.width / 2 + width / 2 + gap;
    for (Point d : {Point{0, -dy}, Point{0, dy}, Point{-dx, 0}, Point{dx, 0}, Point{-dx, -dy}, Point{dx, -dy},
                    Point{-dx, dy}, Point{dx, dy}})
      out.push_back({c.x + d.x, c.y + d.y});
  }
  return out;
}

}  // namespace petrilab
