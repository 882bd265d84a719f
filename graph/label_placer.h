#pragma once
// Places label boxes where they meet no shape, no line, no arrowhead and no
// label placed before: each label tries its candidate centres in order and
// takes the first free one (or, when none is free, the one with the fewest
// clashes, a shape or a label weighing more than any number of lines).

#include <vector>

#include "graph/geometry.h"

namespace petrilab {

class LabelPlacer {
public:
  void AvoidDisc(Point centre, double r) { discs_.push_back({centre, r}); }
  void AvoidBox(const Box& box) { boxes_.push_back(box); }
  // A line drawn along the path (an arc), followed in LineSteps chords
  // per cubic segment.
  void AvoidPath(const BezierPath& path);
  // An arrow: its line and its head.
  void AvoidArrow(const BezierPath& path);

  // The chosen box, which later labels then avoid. candidates is not empty.
  Box Place(const std::vector<Point>& candidates, double width, double height);

  // Candidates beside a path: points along it, just clear of the line on
  // either side, then further off, the middle first.
  static std::vector<Point> AlongPath(const BezierPath& path, double width, double height);
  // Candidates around a loop's far end, outward first.
  static std::vector<Point> BeyondLoop(const BezierPath& loop, double width, double height);
  // Candidates round a shape's box: above, below, left, right, corners.
  static std::vector<Point> AroundBox(const Box& shape, double width, double height);
  // Candidates on rings round a point, nearest first: for a label that
  // finds no room beside its own line.
  static std::vector<Point> AroundPoint(Point centre, double width, double height);

  // How finely a line is followed: segments per cubic segment. A box kept
  // Padding clear of these chords is clear of the curve too.
  static constexpr int LineSteps = 16;

private:
  struct Disc {
    Point centre;
    double r;
  };
  struct Line {
    std::vector<Point> points;
    Box bounds;
  };
  // The clashes of box, weighted; counting may stop at enough.
  int Clashes(const Box& box, int enough) const;

  std::vector<Disc> discs_;
  std::vector<Box> boxes_;
  std::vector<Line> lines_;
  std::vector<Triangle> heads_;
};

}  // namespace petrilab
