#pragma once
// A drawing of a net from its matrices, laid out by Graphviz's `dot` from
// left to right: places as circles, transitions as bars (timed ones open,
// instantaneous ones filled), an arc for every non-zero DI entry (place to
// transition) and DQ entry (transition to place), with its weight when it
// is above 1, and the names of the headings (P1..., T1...). Geometry in
// pixels, y down; no name or weight box meets a shape or another box.

#include <string>
#include <vector>

#include "graph/geometry.h"
#include "net/net_model.h"

namespace petrilab {

struct PlaceShape {
  int place = 0;
  double x = 0, y = 0, r = 0;
  std::string name;  // "P1"
  Box nameBox;
};

struct TransitionShape {
  int transition = 0;
  Box bar;
  bool instant = false;  // drawn filled
  std::string name;      // "T1"
  Box nameBox;
};

struct ArcShape {
  int place = 0, transition = 0;
  bool input = false;  // place -> transition (DI); otherwise transition -> place (DQ)
  BezierPath path;     // from the tail's border to the arrow's tip
  std::string weight;  // empty for weight 1
  Box weightBox;
};

struct NetPicture {
  std::vector<PlaceShape> places;            // P1..Pn
  std::vector<TransitionShape> transitions;  // T1..Tm
  std::vector<ArcShape> arcs;                // DI then DQ, transition by transition
  double width = 0, height = 0;
};

inline constexpr double PlaceRadius = 16;
inline constexpr double BarWidth = 9;
inline constexpr double BarHeight = 34;

NetPicture LayoutNetPicture(const NetModel& net, const TextMetrics& metrics = {});

// The text a place shows for its tokens when dots would not fit: above 5
// tokens the number ("W" for an unbounded place); none up to 5, which are
// drawn as dots.
std::string TokenText(std::int32_t tokens);
inline constexpr int MaxTokenDots = 5;

// The transition whose bar (widened to at least reach pixels across) holds
// p, or 0.
int TransitionAt(const NetPicture& picture, Point p, double reach);

}  // namespace petrilab
