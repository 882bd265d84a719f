#pragma once
// What the Markov graph window shows, computed without a toolkit: a ring of
// numbered circles, one per reached marking M0..ML, the arrows of the
// transitions the last run recorded and the loops of its self-transitions.
//
// Geometry, in pixels of the drawing area (x to the right, y down):
// - Up to 16 markings sit on the window's fixed ring: circle k has the box
//   and the label box of ring position k (SixteenRingBoxes), the circle is
//   the largest one that fits its box, centred in it. The ring runs
//   clockwise from the top left.
// - 17 to 51 markings sit on a computed ring: M0 at the top, clockwise,
//   circles of radius RingCircleRadius, the ring's radius chosen so that
//   neighbouring circles keep at least RingCircleGap between their borders.
// - An arrow Mi -> Mj (i != j) is a straight segment from the border of Mi
//   to the border of Mj, parallel to the line between their centres. When
//   the opposite arrow exists too, each is shifted to its own left by
//   ArrowPairOffset so the two do not lie on each other. The arrowhead sits
//   at the end point (x2, y2).
// - A loop of Mi is a small circle that overlaps Mi's border on its outer
//   side; it meets that border at (x1, y1), where the loop leaves, and
//   (x2, y2), where it comes back (the arrowhead). On the fixed ring the
//   sides are fixed: above M1..M4, right of M5..M7, below M8..M12, left of
//   M13..M15 and M0. On a computed ring the outer side points away from
//   the ring's centre.
// - Labels are anchors: a text is drawn centred on (labelX, labelY).
// Draw order: loops and arrows first, then the circles filled, then all
// texts, so a circle hides the part of a loop inside it and no line
// crosses a text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/limits.h"
#include "sim/simulation.h"

namespace petrilab {

struct Box {
  double left = 0, top = 0, width = 0, height = 0;
};

struct Circle {
  int marking = 0;
  double x = 0, y = 0, r = 0;  // centre and radius
  std::string label;           // "M" followed by the marking number
  Box box;                     // the shape's box; the circle is centred in it
  Box labelBox;                // where the label stands inside the circle
};

struct Arrow {
  int from = 0, to = 0;
  double x1 = 0, y1 = 0;  // on the border of `from`
  double x2 = 0, y2 = 0;  // on the border of `to`; the arrowhead
  std::string label;      // the count, decimal
  double labelX = 0, labelY = 0;
};

enum class LoopSide { Above, Right, Below, Left, Outward };

struct Loop {
  int marking = 0;
  LoopSide side = LoopSide::Outward;
  double dirX = 0, dirY = 0;  // unit vector from the marking's centre to the loop's
  double x = 0, y = 0, r = 0;  // the loop circle
  double x1 = 0, y1 = 0;       // where it leaves the marking's border
  double x2 = 0, y2 = 0;       // where it comes back; the arrowhead
  std::string label;           // the count, decimal
  double labelX = 0, labelY = 0;
};

struct MarkovGraph {
  std::vector<Circle> circles;  // M0..ML in order
  std::vector<Arrow> arrows;    // ascending (from, to)
  std::vector<Loop> loops;      // ascending marking
  double width = 0, height = 0;  // the drawing area that holds all of it
};

inline constexpr int SixteenRingPositions = 16;
inline constexpr double RingCircleRadius = 20.5;
inline constexpr double RingCircleGap = 10;
inline constexpr double ArrowPairOffset = 6;
inline constexpr double LoopRadius = 10;

// The fixed ring: the shape box and the label box of positions 0..15.
struct RingPosition {
  Box circle;
  Box label;
};
extern const std::array<RingPosition, SixteenRingPositions> SixteenRingBoxes;

// The hand-over text of the simulation window read as a decimal integer;
// any other text fails with the platform's integer conversion error.
int ReadHandOverNumber(std::string_view text);

// The graph for markings M0..lastMarkingIndex and the counts of the last
// run (entries beyond lastMarkingIndex are ignored). A number outside
// 0..MaxMarkings-1 stands for no list of markings: nothing to show, and the
// window keeps what it showed.
std::optional<MarkovGraph> LayoutMarkovGraph(int lastMarkingIndex, const TransitionCountTable& counts);

}  // namespace petrilab
