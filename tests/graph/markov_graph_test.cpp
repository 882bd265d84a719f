#include "graph/markov_graph.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/error.h"

namespace petrilab {
namespace {

constexpr double Eps = 1e-9;

TransitionCountTable NoCounts() { return TransitionCountTable{}; }

void Set(TransitionCountTable& counts, int from, int to, std::int64_t value) {
  counts[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)] = value;
}

double Distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

void ExpectInside(const MarkovGraph& g, double x, double y, const std::string& what) {
  EXPECT_GE(x, 0) << what;
  EXPECT_GE(y, 0) << what;
  EXPECT_LE(x, g.width) << what;
  EXPECT_LE(y, g.height) << what;
}

TEST(MarkovGraphHandOver, ReadsADecimalIntegerOrFailsWithTheText) {
  EXPECT_EQ(ReadHandOverNumber("15"), 15);
  EXPECT_EQ(ReadHandOverNumber("0"), 0);
  try {
    ReadHandOverNumber("Edit1");
    ADD_FAILURE() << "accepted Edit1";
  } catch (const UserError& e) {
    EXPECT_STREQ(e.what(), "'Edit1' is not a valid integer value");
  }
}

TEST(MarkovGraphLayout, NumbersOutsideTheMarkingListShowNothing) {
  EXPECT_FALSE(LayoutMarkovGraph(-1, NoCounts()).has_value());
  EXPECT_FALSE(LayoutMarkovGraph(MaxMarkings, NoCounts()).has_value());
  ASSERT_TRUE(LayoutMarkovGraph(MaxMarkings - 1, NoCounts()).has_value());
  EXPECT_EQ(LayoutMarkovGraph(MaxMarkings - 1, NoCounts())->circles.size(), 51u);
}

TEST(MarkovGraphLayout, OnlyM0WhenNothingElseWasReached) {
  TransitionCountTable counts{};
  Set(counts, 0, 1, 7);  // beyond the list: ignored
  auto g = LayoutMarkovGraph(0, counts);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->circles.size(), 1u);
  const Circle& c = g->circles[0];
  EXPECT_EQ(c.label, "M0");
  EXPECT_DOUBLE_EQ(c.x, 248.5);
  EXPECT_DOUBLE_EQ(c.y, 108.5);
  EXPECT_DOUBLE_EQ(c.r, 20.5);
  EXPECT_TRUE(g->arrows.empty());
  EXPECT_TRUE(g->loops.empty());
}

// The sample's 16 markings fill the fixed ring, the last one included.
TEST(MarkovGraphLayout, SixteenMarkingsStandOnTheFixedRing) {
  struct Case { double left, top, w, h, labelLeft, labelTop, labelW; LoopSide side; };
  const Case cases[] = {
      {224, 88, 49, 41, 242, 102, 15, LoopSide::Left},   {352, 64, 49, 41, 369, 78, 15, LoopSide::Above},
      {488, 80, 41, 41, 501, 93, 15, LoopSide::Above},   {592, 136, 41, 41, 606, 150, 15, LoopSide::Above},
      {672, 224, 49, 41, 690, 238, 15, LoopSide::Above}, {704, 344, 41, 41, 718, 358, 15, LoopSide::Right},
      {680, 464, 49, 41, 699, 478, 15, LoopSide::Right}, {624, 600, 41, 41, 638, 614, 15, LoopSide::Right},
      {512, 664, 41, 41, 525, 678, 15, LoopSide::Below}, {384, 688, 49, 41, 399, 703, 15, LoopSide::Below},
      {264, 680, 41, 41, 275, 695, 21, LoopSide::Below}, {153, 644, 41, 49, 163, 663, 21, LoopSide::Below},
      {75, 534, 49, 41, 89, 548, 21, LoopSide::Below},   {72, 416, 41, 41, 83, 430, 21, LoopSide::Left},
      {80, 288, 41, 41, 90, 303, 21, LoopSide::Left},    {120, 160, 41, 41, 131, 174, 21, LoopSide::Left},
  };
  TransitionCountTable counts{};
  for (int k = 0; k < 16; ++k) Set(counts, k, k, 1000 + k);
  auto g = LayoutMarkovGraph(15, counts);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->circles.size(), 16u);
  ASSERT_EQ(g->loops.size(), 16u);
  for (int k = 0; k < 16; ++k) {
    const Case& e = cases[k];
    const Circle& c = g->circles[static_cast<std::size_t>(k)];
    SCOPED_TRACE("M" + std::to_string(k));
    EXPECT_EQ(c.marking, k);
    EXPECT_EQ(c.label, "M" + std::to_string(k));
    EXPECT_EQ(c.box.left, e.left);
    EXPECT_EQ(c.box.top, e.top);
    EXPECT_EQ(c.box.width, e.w);
    EXPECT_EQ(c.box.height, e.h);
    EXPECT_EQ(c.labelBox.left, e.labelLeft);
    EXPECT_EQ(c.labelBox.top, e.labelTop);
    EXPECT_EQ(c.labelBox.width, e.labelW);
    EXPECT_EQ(c.labelBox.height, 13);
    // The largest circle that fits, centred in its box.
    EXPECT_DOUBLE_EQ(c.r, std::min(e.w, e.h) / 2);
    EXPECT_DOUBLE_EQ(c.x, e.left + e.w / 2);
    EXPECT_DOUBLE_EQ(c.y, e.top + e.h / 2);

    const Loop& loop = g->loops[static_cast<std::size_t>(k)];
    EXPECT_EQ(loop.side, e.side);
    // The loop sits on that side of its circle.
    const double dx = loop.x - c.x, dy = loop.y - c.y;
    switch (e.side) {
      case LoopSide::Above: EXPECT_LT(dy, 0); EXPECT_NEAR(dx, 0, Eps); break;
      case LoopSide::Below: EXPECT_GT(dy, 0); EXPECT_NEAR(dx, 0, Eps); break;
      case LoopSide::Left: EXPECT_LT(dx, 0); EXPECT_NEAR(dy, 0, Eps); break;
      case LoopSide::Right: EXPECT_GT(dx, 0); EXPECT_NEAR(dy, 0, Eps); break;
      case LoopSide::Outward: ADD_FAILURE(); break;
    }
    ExpectInside(*g, loop.labelX, loop.labelY, "loop label");
  }
  EXPECT_GE(g->width, 800);
  EXPECT_GE(g->height, 775);
}

TEST(MarkovGraphLayout, LargerRingsKeepCirclesApartAndInside) {
  for (int n : {17, 30, 51}) {
    SCOPED_TRACE(n);
    TransitionCountTable counts{};
    for (int k = 0; k < n; ++k) Set(counts, k, k, 123456789);
    auto g = LayoutMarkovGraph(n - 1, counts);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->circles.size(), static_cast<std::size_t>(n));
    EXPECT_LE(g->width, 1200);
    EXPECT_LE(g->height, 1200);
    for (int a = 0; a < n; ++a) {
      const Circle& c = g->circles[static_cast<std::size_t>(a)];
      EXPECT_EQ(c.label, "M" + std::to_string(a));
      EXPECT_GE(c.box.left, 0);
      EXPECT_GE(c.box.top, 0);
      EXPECT_LE(c.box.left + c.box.width, g->width);
      EXPECT_LE(c.box.top + c.box.height, g->height);
      // The label box is inside the circle.
      EXPECT_LE(Distance(c.x, c.y, c.labelBox.left, c.labelBox.top), c.r);
      for (int b = a + 1; b < n; ++b) {
        const Circle& d = g->circles[static_cast<std::size_t>(b)];
        EXPECT_GE(Distance(c.x, c.y, d.x, d.y), c.r + d.r + RingCircleGap - Eps) << a << " " << b;
      }
    }
    // M0 on top, then clockwise: M1 lies to the right of M0.
    for (const Circle& c : g->circles) EXPECT_GE(c.y, g->circles[0].y - Eps);
    EXPECT_GT(g->circles[1].x, g->circles[0].x);
    // Loops point away from the ring and neither they nor their labels
    // overlap a neighbour or leave the area.
    ASSERT_EQ(g->loops.size(), static_cast<std::size_t>(n));
    for (const Loop& loop : g->loops) {
      EXPECT_EQ(loop.side, LoopSide::Outward);
      ExpectInside(*g, loop.x - loop.r, loop.y - loop.r, "loop");
      ExpectInside(*g, loop.x + loop.r, loop.y + loop.r, "loop");
      ExpectInside(*g, loop.labelX, loop.labelY, "loop label");
      for (const Circle& c : g->circles) {
        if (c.marking == loop.marking) continue;
        EXPECT_GT(Distance(c.x, c.y, loop.x, loop.y), c.r + loop.r);
      }
    }
  }
}

TEST(MarkovGraphLayout, ArrowsForPositiveCountsOnlyFromBorderToBorder) {
  TransitionCountTable counts{};
  Set(counts, 0, 3, 12);
  Set(counts, 3, 0, 5);   // the opposite direction too
  Set(counts, 2, 7, 1);   // one way only
  Set(counts, 7, 5, -4);  // not a count: no arrow
  Set(counts, 4, 4, 9);   // a loop, not an arrow
  Set(counts, 1, 16, 3);  // 16 is beyond M15: ignored
  for (int last : {15, 20}) {
    SCOPED_TRACE(last);
    auto g = LayoutMarkovGraph(last, counts);
    ASSERT_TRUE(g);
    const int extra = last >= 16 ? 1 : 0;
    ASSERT_EQ(g->arrows.size(), 3u + extra);
    struct Want { int from, to; const char* label; };
    std::vector<Want> want = {{0, 3, "12"}, {2, 7, "1"}, {3, 0, "5"}};
    if (extra) want.insert(want.begin() + 1, Want{1, 16, "3"});
    for (std::size_t k = 0; k < want.size(); ++k) {
      const Arrow& a = g->arrows[k];
      EXPECT_EQ(a.from, want[k].from);
      EXPECT_EQ(a.to, want[k].to);
      EXPECT_EQ(a.label, want[k].label);
      const Circle& from = g->circles[static_cast<std::size_t>(a.from)];
      const Circle& to = g->circles[static_cast<std::size_t>(a.to)];
      EXPECT_NEAR(Distance(from.x, from.y, a.x1, a.y1), from.r, 1e-6);
      EXPECT_NEAR(Distance(to.x, to.y, a.x2, a.y2), to.r, 1e-6);
      ExpectInside(*g, a.labelX, a.labelY, "arrow label");
    }
    // The one-way arrow lies on the line between the centres.
    const Arrow& oneWay = g->arrows[1 + extra];
    const Circle& c2 = g->circles[2];
    const Circle& c7 = g->circles[7];
    const double cross = (c7.x - c2.x) * (oneWay.y1 - c2.y) - (c7.y - c2.y) * (oneWay.x1 - c2.x);
    EXPECT_NEAR(cross, 0, 1e-6);
    // The pair is shifted apart: parallel, opposite, 2 offsets between them.
    const Arrow& there = g->arrows[0];
    const Arrow& back = g->arrows[2 + extra];
    EXPECT_NEAR(Distance(there.x1, there.y1, back.x2, back.y2), 2 * ArrowPairOffset, 1e-6);
    EXPECT_NEAR(Distance(there.x2, there.y2, back.x1, back.y1), 2 * ArrowPairOffset, 1e-6);
    EXPECT_GT(Distance(there.labelX, there.labelY, back.labelX, back.labelY), 20);

    ASSERT_EQ(g->loops.size(), 1u);
    EXPECT_EQ(g->loops[0].marking, 4);
    EXPECT_EQ(g->loops[0].label, "9");
  }
}

TEST(MarkovGraphLayout, LoopMeetsItsCircleWhereItLeavesAndReturns) {
  TransitionCountTable counts{};
  Set(counts, 0, 0, 1);
  Set(counts, 9, 9, 2);
  Set(counts, 5, 5, 0);
  for (int last : {15, 40}) {
    auto g = LayoutMarkovGraph(last, counts);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->loops.size(), 2u);
    for (const Loop& loop : g->loops) {
      const Circle& c = g->circles[static_cast<std::size_t>(loop.marking)];
      for (auto [x, y] : {std::pair{loop.x1, loop.y1}, std::pair{loop.x2, loop.y2}}) {
        EXPECT_NEAR(Distance(c.x, c.y, x, y), c.r, 1e-6);
        EXPECT_NEAR(Distance(loop.x, loop.y, x, y), loop.r, 1e-6);
      }
      EXPECT_GT(Distance(loop.x1, loop.y1, loop.x2, loop.y2), loop.r);  // a real crossing, not a touch
      EXPECT_GT(Distance(c.x, c.y, loop.labelX, loop.labelY), c.r + loop.r);
    }
    EXPECT_EQ(g->loops[0].label, "1");
    EXPECT_EQ(g->loops[1].label, "2");
  }
}

}  // namespace
}  // namespace petrilab
