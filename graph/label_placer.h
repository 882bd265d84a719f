#pragma once
// Places label boxes where they meet no shape, no line and no label placed before:
// each label tries its candidate centres in order and takes the first free
// one (or, when none is free, the one with the fewest clashes).

#include <vector>

#include "graph/geometry.h"

namespace petrilab {

class LabelPlacer {
public:
  void AvoidDisc(Point centre, double r) { discs_.push_back({centre, r}); }
  void AvoidBox(const Box& box) { boxes_.push_back(box); }
  // A line drawn along the path (an arc), followed finely.
  void AvoidPath(const BezierPath& path);

  // The chosen box, which later labels then avoid. candidates is not empty.
  Box Place(const std::vector<Point>& candidates, double width, double height);

  // Candidates beside a path: points along it, just clear of the line on
  // either side, then further off, the middle first.
  static std::vector<Point> AlongPath(const BezierPath& path, double width, double height);
  // Candidates around a loop's far end, outward first.
  static std::vector<Point> BeyondLoop(const BezierPath& loop, double width, double height);
  // Candidates round a shape's box: above, below, left, right, corners.
  static std::vector<Point> AroundBox(const Box& shape, double width, double height);

private:
  struct Disc {
    Point centre;
    double r;
  };
  int Clashes(const Box& box) const;

  std::vector<Disc> discs_;
  std::vector<Box> boxes_;
  std::vector<std::vector<Point>> lines_;  // the avoided paths as fine polylines
};

}  // namespace petrilab
