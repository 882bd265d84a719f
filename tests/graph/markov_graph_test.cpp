#include "graph/markov_graph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <regex>

#include "platform/convert.h"
#include "platform/error.h"
#include "support/markov_fixture.h"
#include "support/user_error.h"

namespace petrilab {
namespace {

double Distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }
Point Centre(const Circle& c) { return {c.x, c.y}; }

std::string Name(const Arrow& a) { return "M" + std::to_string(a.from) + "->M" + std::to_string(a.to); }

bool Inside(const Box& inner, double width, double height) {
  return inner.left >= 0 && inner.top >= 0 && inner.Right() <= width && inner.Bottom() <= height;
}

// What every layout must hold, whatever it is: the circles of M0..ML
// inside the area and apart, labels clear of circles and of each other, one
// arrow per positive count from border to border, and the two arrows of a
// pair apart with labels of their own.
void ExpectReadable(const MarkovGraph& g, const MarkovRun& run) {
  const int n = run.lastMarkingIndex + 1;
  ASSERT_EQ(g.circles.size(), static_cast<std::size_t>(n));
  for (int a = 0; a < n; ++a) {
    const Circle& c = g.circles[static_cast<std::size_t>(a)];
    EXPECT_EQ(c.marking, a);
    EXPECT_EQ(c.label, "M" + std::to_string(a));
    EXPECT_TRUE(Inside(c.box, g.width, g.height)) << c.label;
    // The name stands inside its circle.
    for (Point corner : {Point{c.labelBox.left, c.labelBox.top}, Point{c.labelBox.Right(), c.labelBox.Bottom()}})
      EXPECT_LE(Distance(Centre(c), corner), c.r + 0.5) << c.label;
    for (int b = a + 1; b < n; ++b) {
      const Circle& d = g.circles[static_cast<std::size_t>(b)];
      EXPECT_GE(Distance(Centre(c), Centre(d)), c.r + d.r) << c.label << " overlaps " << d.label;
    }
  }

  std::size_t expected = 0;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) expected += run.counts(a, b) > 0;
  ASSERT_EQ(g.arrows.size(), expected);
  for (std::size_t k = 0; k < g.arrows.size(); ++k) {
    const Arrow& a = g.arrows[k];
    SCOPED_TRACE(Name(a));
    if (k > 0) {
      EXPECT_LT(std::pair(g.arrows[k - 1].from, g.arrows[k - 1].to), std::pair(a.from, a.to));
    }
    EXPECT_EQ(a.label, std::to_string(run.counts(a.from, a.to)));
    EXPECT_TRUE(Inside(a.labelBox, g.width, g.height));
    const Circle& from = g.circles[static_cast<std::size_t>(a.from)];
    const Circle& to = g.circles[static_cast<std::size_t>(a.to)];
    EXPECT_NEAR(Distance(Centre(from), a.path.front()), from.r, 2);
    EXPECT_NEAR(Distance(Centre(to), a.path.back()), to.r, 2);
    for (const Circle& c : g.circles) EXPECT_FALSE(BoxMeetsDisc(a.labelBox, Centre(c), c.r)) << "label on " << c.label;
    for (std::size_t j = k + 1; j < g.arrows.size(); ++j)
      EXPECT_FALSE(a.labelBox.Intersects(g.arrows[j].labelBox)) << "label on the label of " << Name(g.arrows[j]);
    if (a.from < a.to) {
      const auto back = std::find_if(g.arrows.begin(), g.arrows.end(),
                                     [&](const Arrow& b) { return b.from == a.to && b.to == a.from; });
      if (back == g.arrows.end()) continue;
      // Two curves, visibly apart in their middles.
      EXPECT_GT(Distance(PointOnPath(a.path, 0.5), PointOnPath(back->path, 0.5)), 10);
      EXPECT_GT(Distance(a.labelBox.Centre(), back->labelBox.Centre()), 1);
    }
  }
}

// Circles crossed by an arrow that does not start or end in them.
int Crossings(const MarkovGraph& g) {
  int crossings = 0;
  for (const Arrow& a : g.arrows)
    for (const Circle& c : g.circles)
      if (c.marking != a.from && c.marking != a.to && DistanceToPath(a.path, Centre(c)) < c.r) ++crossings;
  return crossings;
}

// Every label box that meets a line or an arrowhead, its own included: each
// line followed in 64 chords per cubic segment, each head as the triangle
// painted; a box is taken as it is, with no room round it.
std::vector<std::string> LabelsOnLines(const MarkovGraph& g) {
  std::vector<std::string> found;
  for (const Arrow& a : g.arrows)
    for (const Arrow& line : g.arrows) {
      const std::vector<Point> points = PathPolyline(line.path, 64);
      bool meets = TriangleMeetsBox(ArrowHead(line.path), a.labelBox);
      for (std::size_t k = 1; k < points.size() && !meets; ++k)
        meets = SegmentMeetsBox(points[k - 1], points[k], a.labelBox);
      if (meets) found.push_back("label of " + Name(a) + " on " + Name(line));
    }
  return found;
}

// Every marking goes to every other and to itself: the densest graph.
MarkovRun Dense(int n) {
  MarkovRun run;
  run.lastMarkingIndex = n - 1;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) run.counts.Set(a, b, 1 + a * 7 + b);
  return run;
}

// Each marking to its two neighbours, to itself and across the ring: the
// pairs, loops and long arrows of a big run.
MarkovRun Wheel(int n) {
  MarkovRun run;
  run.lastMarkingIndex = n - 1;
  auto set = [&](int a, int b) { run.counts.Set(a, b, 100 + a + b); };
  for (int a = 0; a < n; ++a) {
    set(a, (a + 1) % n);
    set((a + 1) % n, a);
    set(a, a);
    set(a, (a + n / 3) % n);
  }
  return run;
}

// The densest run a size allows to be drawn readably.
MarkovRun Busy(int n) { return n <= SixteenRingPositions ? Dense(n) : Wheel(n); }

class RealRuns : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    sample_ = new testing::StudyRun(SampleNetSheet(), 1000);
    ring_ = new testing::StudyRun(testing::RingSheet(8, 2), 1000);
  }
  static void TearDownTestSuite() {
    delete sample_;
    delete ring_;
  }
  static testing::StudyRun* sample_;
  static testing::StudyRun* ring_;
};
testing::StudyRun* RealRuns::sample_ = nullptr;
testing::StudyRun* RealRuns::ring_ = nullptr;

TEST_F(RealRuns, TheSampleAndThe36MarkingRingAreReadableInBothLayouts) {
  ASSERT_EQ(sample_->reachable.LastMarkingIndex, 15);
  ASSERT_EQ(ring_->reachable.LastMarkingIndex, 35);
  for (const testing::StudyRun* study : {sample_, ring_})
    for (GraphLayout layout : {GraphLayout::Ring, GraphLayout::Graphviz}) {
      const MarkovRun run = study->Markov();
      SCOPED_TRACE(std::to_string(run.lastMarkingIndex + 1) + " markings, " +
                   (layout == GraphLayout::Ring ? "ring" : "Graphviz"));
      const auto g = LayoutMarkovGraph(run, layout);
      ASSERT_TRUE(g);
      EXPECT_EQ(g->layout, layout);
      ExpectReadable(*g, run);
      // Graphviz routes every arrow round the circles, and spreads a real
      // run's graph about as wide as high, so that it fits a window at a
      // size that can be read.
      if (layout == GraphLayout::Graphviz) {
        EXPECT_EQ(Crossings(*g), 0);
        EXPECT_LT(std::max(g->width, g->height) / std::min(g->width, g->height), 1.6);
      }
    }
  // The sample has pairs in both directions (M2 <-> M8 among them).
  const MarkovRun run = sample_->Markov();
  EXPECT_GT(run.counts(2, 8), 0);
  EXPECT_GT(run.counts(8, 2), 0);
}

// By Graphviz, the default for a run this big, every count stands clear of
// every line and every arrowhead.
TEST_F(RealRuns, GraphvizLabelsStandClearOfEveryLineAndArrowhead) {
  for (const testing::StudyRun* study : {sample_, ring_}) {
    const MarkovRun run = study->Markov();
    SCOPED_TRACE(std::to_string(run.lastMarkingIndex + 1) + " markings");
    const auto g = LayoutMarkovGraph(run, GraphLayout::Graphviz);
    ASSERT_TRUE(g);
    ASSERT_GT(g->arrows.size(), 20u);
    const std::vector<std::string> clashes = LabelsOnLines(*g);
    EXPECT_TRUE(clashes.empty()) << clashes.size() << " clashes, the first: " << clashes.front();
  }
}

TEST_F(RealRuns, TooltipsNameTheMarkingItsFrequencyAndProbabilityAndTheCounts) {
  const MarkovRun run = sample_->Markov();
  const auto g = LayoutMarkovGraph(run, GraphLayout::Ring);
  ASSERT_TRUE(g);
  const MarkingStats& m0 = sample_->simulation.Result().MarkingStatistics[0];
  EXPECT_EQ(g->circles[0].tooltip, "M0 (0,0,1,1,0,0,1,0,0,1,1)\nЧастота: " + std::to_string(m0.Frequency) +
                                       "\nВероятность: " + FloatToStr(m0.ResidenceProbability));
  for (const Arrow& a : g->arrows)
    EXPECT_EQ(a.tooltip, "M" + std::to_string(a.from) + " → M" + std::to_string(a.to) + ": " + a.label);
}

TEST(MarkovGraphLayout, TheRingKeepsItsOrderAndTheFixedPositions) {
  for (int n : {2, 16, 17, 36, 51}) {
    SCOPED_TRACE(n);
    const MarkovRun run = Busy(n);
    const auto g = LayoutMarkovGraph(run, GraphLayout::Ring);
    ASSERT_TRUE(g);
    ExpectReadable(*g, run);
    // Clockwise from M0 (y down: growing angles), once round at most.
    Point centre{};
    if (n <= SixteenRingPositions) {
      for (const RingPosition& p : SixteenRingBoxes) {
        centre.x += p.circle.Centre().x / SixteenRingPositions;
        centre.y += p.circle.Centre().y / SixteenRingPositions;
      }
      // The fixed ring's shape, moved as a whole at most (to make room for
      // labels above or left of it).
      const Point shift{g->circles[0].x - SixteenRingBoxes[0].circle.Centre().x,
                        g->circles[0].y - SixteenRingBoxes[0].circle.Centre().y};
      centre.x += shift.x;
      centre.y += shift.y;
      for (const Circle& c : g->circles) {
        const Box& fixed = SixteenRingBoxes[static_cast<std::size_t>(c.marking)].circle;
        EXPECT_NEAR(c.x, fixed.Centre().x + shift.x, 1e-9);
        EXPECT_NEAR(c.y, fixed.Centre().y + shift.y, 1e-9);
      }
    } else {
      for (const Circle& c : g->circles) {
        centre.x += c.x / n;
        centre.y += c.y / n;
      }
      for (const Circle& c : g->circles) EXPECT_GE(c.y, g->circles[0].y - 1e-9);  // M0 on top
    }
    double turned = 0;
    for (int k = 1; k < n; ++k) {
      const Circle& a = g->circles[static_cast<std::size_t>(k - 1)];
      const Circle& b = g->circles[static_cast<std::size_t>(k)];
      double step = std::atan2(b.y - centre.y, b.x - centre.x) - std::atan2(a.y - centre.y, a.x - centre.x);
      if (step < 0) step += 2 * std::numbers::pi;
      EXPECT_GT(step, 0) << k;
      turned += step;
    }
    EXPECT_LT(turned, 2 * std::numbers::pi);
  }
}

TEST(MarkovGraphLayout, GraphvizKeepsUpTo51MarkingsReadableAndArrowsRoundCircles) {
  for (int n : {1, 16, 51}) {
    SCOPED_TRACE(n);
    const MarkovRun run = Busy(n);
    const auto g = LayoutMarkovGraph(run, GraphLayout::Graphviz);
    ASSERT_TRUE(g);
    ExpectReadable(*g, run);
    EXPECT_EQ(Crossings(*g), 0);
  }
}

TEST(MarkovGraphLayout, ANegativeNumberShowsNothing) {
  MarkovRun run;
  run.lastMarkingIndex = -1;
  EXPECT_FALSE(LayoutMarkovGraph(run, GraphLayout::Ring));
  EXPECT_FALSE(LayoutMarkovGraph(run, GraphLayout::Graphviz));
}

// Past 51 markings up to the largest graph the window draws, both layouts
// stay readable.
TEST(MarkovGraphLayout, GraphsUpToTheDrawnBoundsAreReadable) {
  for (int n : {52, MaxDrawnMarkings}) {
    SCOPED_TRACE(n);
    const MarkovRun run = Wheel(n);
    ASSERT_FALSE(TooLargeToDraw(run));
    for (GraphLayout layout : {GraphLayout::Ring, GraphLayout::Graphviz}) {
      const auto g = LayoutMarkovGraph(run, layout);
      ASSERT_TRUE(g);
      ExpectReadable(*g, run);
      if (layout == GraphLayout::Graphviz) {
        EXPECT_EQ(Crossings(*g), 0);
      }
    }
  }
}

TEST(MarkovGraphLayout, AGraphIsTooLargeToDrawPastEitherBound) {
  MarkovRun manyMarkings;
  manyMarkings.lastMarkingIndex = MaxDrawnMarkings;
  // Counts beyond the list make no arrows, so they do not count.
  MarkovRun countsBeyond;
  countsBeyond.lastMarkingIndex = 1;
  for (int b = 0; b <= MaxDrawnArrows; ++b) countsBeyond.counts.Set(0, b + 2, 1);
  struct Case {
    const char* name;
    MarkovRun run;
    std::int64_t arrows;
    bool tooLarge;
  };
  const Case cases[] = {
      {"the most markings", Wheel(MaxDrawnMarkings), 4 * MaxDrawnMarkings, false},
      {"one marking more", manyMarkings, 0, true},
      {"21 markings, every pair", Dense(21), 21 * 21, false},
      {"22 markings, every pair", Dense(22), 22 * 22, true},
      {"counts beyond the list", countsBeyond, 0, false},
  };
  static_assert(4 * MaxDrawnMarkings <= MaxDrawnArrows && 21 * 21 <= MaxDrawnArrows && 22 * 22 > MaxDrawnArrows);
  for (const Case& c : cases) {
    EXPECT_EQ(ArrowCount(c.run), c.arrows) << c.name;
    EXPECT_EQ(TooLargeToDraw(c.run), c.tooLarge) << c.name;
  }
}

// Export takes any size: every marking and count of a run far beyond the
// drawn bounds is in the DOT text, and Graphviz draws hundreds as SVG.
TEST(MarkovGraphExport, DotAndSvgTakeGraphsBeyondTheDrawnBounds) {
  const int n = 20000;
  const MarkovRun run = Wheel(n);
  ASSERT_TRUE(TooLargeToDraw(run));
  const std::string dot = MarkovGraphToDot(run);
  const auto occurrences = [&](const std::string& what) {
    std::size_t found = 0;
    for (std::size_t at = dot.find(what); at != std::string::npos; at = dot.find(what, at + 1)) ++found;
    return found;
  };
  EXPECT_EQ(occurrences(" [tooltip="), static_cast<std::size_t>(n));
  EXPECT_EQ(occurrences(" [label="), static_cast<std::size_t>(4 * n));
  const std::string last = "  M19999 -> M6665 [label=\"" + std::to_string(100 + 19999 + 6665) + "\"";
  EXPECT_NE(dot.find(last), std::string::npos);

  const std::string svg = MarkovGraphToSvg(Wheel(400));
  for (int k : {0, 200, 399}) EXPECT_NE(svg.find(">M" + std::to_string(k) + "</text>"), std::string::npos) << k;
  EXPECT_NE(svg.find(">" + std::to_string(100 + 399 + 0) + "</text>"), std::string::npos);  // M399 -> M0
}

TEST(MarkovGraphLayout, CountsBeyondTheListAndNonPositiveOnesDrawNothing) {
  MarkovRun run;
  run.lastMarkingIndex = 1;
  run.counts.Set(0, 1, 4);
  run.counts.Set(1, 0, -3);
  run.counts.Set(0, 0, 0);
  run.counts.Set(1, 2, 9);  // M2 is not in the list
  for (GraphLayout layout : {GraphLayout::Ring, GraphLayout::Graphviz}) {
    const auto g = LayoutMarkovGraph(run, layout);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->arrows.size(), 1u);
    EXPECT_EQ(g->arrows[0].label, "4");
    EXPECT_EQ(g->circles[1].tooltip, "M1");  // no summary known
  }
}

TEST(MarkovGraphLayout, LabelsFollowTheMeasuredFont) {
  TextMetrics wide;
  wide.width = [](const std::string& text) { return 12.0 * static_cast<double>(text.size()); };
  wide.height = 20;
  const MarkovRun run = Dense(16);
  const auto g = LayoutMarkovGraph(run, GraphLayout::Graphviz, wide);
  ASSERT_TRUE(g);
  ExpectReadable(*g, run);
  for (const Arrow& a : g->arrows) {
    EXPECT_DOUBLE_EQ(a.labelBox.width, 12.0 * static_cast<double>(a.label.size()));
    EXPECT_DOUBLE_EQ(a.labelBox.height, 20);
  }
}

TEST(MarkovGraphLayout, DefaultIsTheRingUpToSixteenMarkings) {
  EXPECT_EQ(DefaultLayout(0), GraphLayout::Ring);
  EXPECT_EQ(DefaultLayout(15), GraphLayout::Ring);
  EXPECT_EQ(DefaultLayout(16), GraphLayout::Graphviz);
  EXPECT_EQ(DefaultLayout(50), GraphLayout::Graphviz);
}

// The tests above judge labels with these two, so they are checked here
// against cases worked by hand, on the box from (0, 0) to (10, 10).
TEST(LabelGeometry, SegmentsAndTrianglesMeetABoxWhereTheyShareAPoint) {
  const Box box{0, 0, 10, 10};
  struct SegmentCase {
    Point a, b;
    bool meets;
  };
  const SegmentCase segments[] = {
      {{-5, 5}, {15, 5}, true},     // straight through
      {{2, 2}, {3, 3}, true},       // wholly inside
      {{-5, -1}, {15, -1}, false},  // just above
      {{-5, 12}, {12, -5}, true},   // x + y = 7: from the left side to the top
      {{-5, 6}, {6, -5}, true},     // x + y = 1: cuts off the corner (0, 0)
      {{-5, 4}, {4, -5}, false},    // x + y = -1: just outside the corner (0, 0)
      {{-5, 5}, {5, -5}, true},     // x + y = 0: touches the corner (0, 0)
      {{12, 12}, {20, 3}, false},   // beside, on the right
      {{5, -5}, {5, -1}, false},    // vertical, ending short of it
      {{5, -5}, {5, 0}, true},      // vertical, ending on the border
  };
  for (const SegmentCase& c : segments) {
    EXPECT_EQ(SegmentMeetsBox(c.a, c.b, box), c.meets) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    EXPECT_EQ(SegmentMeetsBox(c.b, c.a, box), c.meets) << "reversed";
  }
  struct TriangleCase {
    Triangle t;
    bool meets;
  };
  const TriangleCase triangles[] = {
      {{Point{-20, -20}, Point{40, -20}, Point{-20, 40}}, true},  // holds the whole box
      {{Point{4, 4}, Point{6, 4}, Point{5, 6}}, true},            // inside the box
      {{Point{8, 12}, Point{12, 8}, Point{14, 14}}, true},        // over the corner (10, 10)
      {{Point{11, 12}, Point{12, 11}, Point{14, 14}}, false},     // off the corner
      {{Point{-1, -20}, Point{-1, 20}, Point{-9, 0}}, false},     // left of it
  };
  for (const TriangleCase& c : triangles) EXPECT_EQ(TriangleMeetsBox(c.t, box), c.meets) << c.t[0].x << "," << c.t[0].y;

  // The head painted at the end of a path along the x axis.
  const Triangle head = ArrowHead({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  EXPECT_NEAR(head[0].x, 30, 1e-9);
  EXPECT_NEAR(head[1].x, 30 - HeadLength, 1e-9);
  EXPECT_NEAR(std::abs(head[1].y - head[2].y), 2 * HeadHalfWidth, 1e-9);
}

TEST(MarkovGraphHandOver, ReadsADecimalIntegerOrFailsWithTheText) {
  EXPECT_EQ(ReadHandOverNumber("15"), 15);
  EXPECT_USER_ERROR(ReadHandOverNumber("Edit1"), "'Edit1' is not a valid integer value");
}

TEST_F(RealRuns, DotHasANodePerMarkingAndAnEdgePerCountAndGraphvizDrawsIt) {
  const MarkovRun run = sample_->Markov();
  const std::string dot = MarkovGraphToDot(run);
  EXPECT_EQ(dot.rfind("digraph markov {\n", 0), 0u);
  int nodes = 0, edges = 0;
  const std::regex node(R"(\n  M(\d+) \[tooltip=)"), edge(R"re(\n  M(\d+) -> M(\d+) \[label="(\d+)")re");
  for (auto it = std::sregex_iterator(dot.begin(), dot.end(), node); it != std::sregex_iterator(); ++it) ++nodes;
  for (auto it = std::sregex_iterator(dot.begin(), dot.end(), edge); it != std::sregex_iterator(); ++it) {
    ++edges;
    EXPECT_EQ(std::stoi((*it)[3]), run.counts(std::stoi((*it)[1]), std::stoi((*it)[2])));
  }
  EXPECT_EQ(nodes, 16);
  EXPECT_EQ(static_cast<std::size_t>(edges), LayoutMarkovGraph(run, GraphLayout::Ring)->arrows.size());
  EXPECT_NE(dot.find("\\nЧастота: "), std::string::npos);  // newlines escaped

  const std::string svg = MarkovGraphToSvg(run);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  for (int k = 0; k < 16; ++k) EXPECT_NE(svg.find(">M" + std::to_string(k) + "</text>"), std::string::npos) << k;
}

}  // namespace
}  // namespace petrilab
