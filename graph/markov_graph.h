#pragma once
// What the Markov graph window shows, computed without a toolkit: one
// numbered circle per reached marking M0..ML, one arrow per pair of
// markings the last run went between (a loop when it stayed), each with
// its count.
//
// Geometry, in pixels of the drawing area (x to the right, y down):
// - The ring: up to 16 markings sit on the window's fixed ring (circle k
//   has the box and the label box of ring position k, SixteenRingBoxes;
//   the circle is the largest one that fits its box, centred in it; the
//   ring runs clockwise from the top left). More markings sit on a
//   computed ring: M0 at the top, clockwise, circles of radius
//   RingCircleRadius, neighbours at least RingCircleGap apart.
// - Graphviz: up to 51 markings the circles, arrows and their labels
//   placed by Graphviz, which routes arrows around circles; above, the
//   circles placed by Graphviz's `neato` and spread apart, the arrows bent
//   round circles in their way as on the ring.
// - An arrow is a curved path from the border of its first marking to the
//   border of the second; the arrowhead is at the path's end. The two
//   directions of a pair bend to opposite sides. A loop leaves and comes
//   back on the outer side of its circle.
// - Every label has a box; no label box meets a circle or another label
//   box, and every box lies inside (0, 0, width, height).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graph/geometry.h"

namespace petrilab {

// What a tooltip says about a marking.
struct MarkingSummary {
  std::string text;  // "0,0,1,..."
  std::int64_t frequency = 0;
  double probability = 0;
};

// A run's counts of the pairs of markings it went between, kept ascending
// by (from, to): a graph costs its arrows, however many markings it has.
class PairCounts {
public:
  struct Entry {
    int from = 0, to = 0;
    std::int64_t count = 0;
  };
  // Sets the count of (from, to), replacing the one it had. Setting pairs in
  // ascending order appends.
  void Set(int from, int to, std::int64_t count);
  // 0 for a pair never set.
  std::int64_t operator()(int from, int to) const;
  const std::vector<Entry>& Entries() const { return entries_; }

private:
  std::vector<Entry> entries_;
};

// What a graph is drawn from: the hand-over number, the counts of the run
// and, when known, a summary of each marking 0..lastMarkingIndex.
struct MarkovRun {
  int lastMarkingIndex = 0;
  PairCounts counts;
  std::vector<MarkingSummary> markings;
};

enum class GraphLayout { Ring, Graphviz };

struct Circle {
  int marking = 0;
  double x = 0, y = 0, r = 0;  // centre and radius
  std::string label;           // "M" followed by the marking number
  Box box;                     // the shape's box; the circle is centred in it
  Box labelBox;                // where the label stands inside the circle
  std::string tooltip;         // marking, frequency, probability
};

struct Arrow {
  int from = 0, to = 0;  // equal for a loop
  BezierPath path;       // from the border of `from` to the tip on the border of `to`
  std::string label;     // the count, decimal
  Box labelBox;
  std::string tooltip;  // "M2 → M8: 26"
};

struct MarkovGraph {
  GraphLayout layout = GraphLayout::Ring;
  std::vector<Circle> circles;   // M0..ML in order
  std::vector<Arrow> arrows;     // ascending (from, to), loops among them
  double width = 0, height = 0;  // the drawing area that holds all of it
};

inline constexpr int SixteenRingPositions = 16;
inline constexpr double RingCircleRadius = 20.5;
inline constexpr double RingCircleGap = 10;

// The fixed ring: the shape box and the label box of positions 0..15.
struct RingPosition {
  Box circle;
  Box label;
};
extern const std::array<RingPosition, SixteenRingPositions> SixteenRingBoxes;

// The hand-over text of the simulation window read as a decimal integer;
// any other text fails with the platform's integer conversion error.
int ReadHandOverNumber(std::string_view text);

// The layout the window starts with: the ring up to 16 markings, Graphviz
// above.
GraphLayout DefaultLayout(int lastMarkingIndex);

// The graph of markings M0..run.lastMarkingIndex (count entries beyond it
// are ignored), of any size. A negative number stands for no list of
// markings: nothing to show. Label boxes are sized with metrics.
std::optional<MarkovGraph> LayoutMarkovGraph(const MarkovRun& run, GraphLayout layout, const TextMetrics& metrics = {});

// The arrows and loops a graph of the run has: its positive counts between
// markings of the list.
std::int64_t ArrowCount(const MarkovRun& run);
// Beyond either bound a drawing cannot be read at a size that shows it
// whole (and its labels take long to place): the window draws no picture
// and offers the export, which takes any size.
inline constexpr int MaxDrawnMarkings = 120;
inline constexpr std::int64_t MaxDrawnArrows = 480;
bool TooLargeToDraw(const MarkovRun& run);

// The tooltip of what stands at p: a circle, else an arrow whose label box
// holds p or whose line passes within tolerance; null over empty space.
const std::string* TooltipAt(const MarkovGraph& graph, Point p, double tolerance);

// The run's graph as a Graphviz digraph: a node per marking (label "Mk",
// tooltip as in the window), an edge per positive count labelled with it.
std::string MarkovGraphToDot(const MarkovRun& run);
// The same laid out and drawn by Graphviz as SVG; past 51 markings by
// `sfdp` with straight edges, which takes thousands of markings.
std::string MarkovGraphToSvg(const MarkovRun& run);

}  // namespace petrilab
