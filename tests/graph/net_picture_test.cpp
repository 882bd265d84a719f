/*
 * Tests the layout that turns a net's matrices into shapes, along with token texts and finding a
 * bar from a click. ExpectReadable does the main work: it rebuilds the arcs the matrices call for,
 * compares them with the arcs drawn, and checks geometrically that shapes and labels stay within
 * the picture and clear of one another. The helpers above it measure boxes and curves, and the
 * layout tests hand it small nets and a full-size one.
 */
#include "graph/net_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "support/markov_fixture.h"
#include "support/nets.h"

namespace petrilab {
namespace {

Point Centre(const PlaceShape& p) { return {p.x, p.y}; }
bool Inside(const Box& b, const NetPicture& pic) {
  return b.left >= 0 && b.top >= 0 && b.Right() <= pic.width && b.Bottom() <= pic.height;
}

// Distance from p to the border of the box (0 on it).
double ToBorder(const Box& b, Point p) {
  // dx and dy are 0 while p lies within the box's span on that axis. For a box from (0, 0) to (10,
  // 4), the point (13, 8) gives dx 3, dy 4 and the distance 5, while (2, 3) lies inside and gives
  // 1, the gap to its nearest side.
  const double dx = std::max({b.left - p.x, 0.0, p.x - b.Right()});
  const double dy = std::max({b.top - p.y, 0.0, p.y - b.Bottom()});
  if (dx > 0 || dy > 0) return std::hypot(dx, dy);
  return std::min({p.x - b.left, b.Right() - p.x, p.y - b.top, b.Bottom() - p.y});
}

// Whether the path's line passes through the inside of the box, followed
// finely.
bool PathMeetsBox(const BezierPath& path, const Box& b) {
  // Takes 401 points, both ends included. The comparisons are strict, so a path that merely
  // touches the edge of the box does not count as meeting it.
  for (int k = 0; k <= 400; ++k) {
    const Point p = PointOnPath(path, k / 400.0);
    if (p.x > b.left && p.x < b.Right() && p.y > b.top && p.y < b.Bottom()) return true;
  }
  return false;
}

// Two places handing a token back and forth: both arcs of each transition
// run past the names.
NetModel PingPong() { return testing::MakeNet({1, 0}, {{1, 0}, {0, 1}}, {{0, 1}, {1, 0}}); }

// A net that has it all: weights above 1 both ways, a self-loop (P1 and T2
// each way), an instantaneous transition and a place without arcs.
NetModel Mixed() {
  // Rows are transitions and columns are places. T2 has a 1 for P1 in both matrices, which makes
  // the self-loop; T3's rows are zero, so a transition without arcs is covered too.
  return testing::MakeNet({7, 2, 0, 0}, {{3, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}},
                          {{0, 2, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}}, {0, 1, 0});
}

// The sizes are asserted first because the loops below index shapes by place and transition
// number. A failed ASSERT leaves this function at once, but not the test that called it.
void ExpectReadable(const NetPicture& pic, const NetModel& net) {
  ASSERT_EQ(pic.places.size(), static_cast<std::size_t>(net.PlaceCount));
  ASSERT_EQ(pic.transitions.size(), static_cast<std::size_t>(net.TransitionCount));
  std::vector<Box> labels;
  for (std::size_t k = 0; k < pic.places.size(); ++k) {
    const PlaceShape& p = pic.places[k];
    EXPECT_EQ(p.place, static_cast<int>(k) + 1);
    EXPECT_EQ(p.name, "P" + std::to_string(k + 1));
    EXPECT_TRUE(Inside(BoxAround(Centre(p), 2 * p.r, 2 * p.r), pic)) << p.name;
    labels.push_back(p.nameBox);
    for (std::size_t j = k + 1; j < pic.places.size(); ++j)
      EXPECT_GE(std::hypot(p.x - pic.places[j].x, p.y - pic.places[j].y), 2 * PlaceRadius) << p.name;
    for (const TransitionShape& t : pic.transitions)
      EXPECT_FALSE(BoxMeetsDisc(t.bar, Centre(p), p.r)) << p.name << " on " << t.name;
  }
  for (std::size_t k = 0; k < pic.transitions.size(); ++k) {
    const TransitionShape& t = pic.transitions[k];
    EXPECT_EQ(t.transition, static_cast<int>(k) + 1);
    EXPECT_EQ(t.name, "T" + std::to_string(k + 1));
    EXPECT_EQ(t.instant, net.IsInstant(t.transition)) << t.name;
    EXPECT_TRUE(Inside(t.bar, pic)) << t.name;
    labels.push_back(t.nameBox);
    for (std::size_t j = k + 1; j < pic.transitions.size(); ++j)
      EXPECT_FALSE(t.bar.Intersects(pic.transitions[j].bar)) << t.name;
  }
  // The direction is part of the key, so a self-loop counts as two arcs, and the sets make drawing
  // order irrelevant. A weight of 3 is wanted as "3", a weight of 1 as an empty text.
  std::set<std::tuple<int, int, bool, std::string>> drawn, wanted;
  for (int t = 1; t <= net.TransitionCount; ++t)
    for (int p = 1; p <= net.PlaceCount; ++p) {
      if (net.In(t, p) != 0) wanted.emplace(p, t, true, net.In(t, p) > 1 ? std::to_string(net.In(t, p)) : "");
      if (net.Out(t, p) != 0) wanted.emplace(p, t, false, net.Out(t, p) > 1 ? std::to_string(net.Out(t, p)) : "");
    }
  for (const ArcShape& a : pic.arcs) {
    drawn.emplace(a.place, a.transition, a.input, a.weight);
    const PlaceShape& p = pic.places[static_cast<std::size_t>(a.place - 1)];
    const Box& bar = pic.transitions[static_cast<std::size_t>(a.transition - 1)].bar;
    // A path runs the way the tokens go: an input arc starts at the place and ends at the bar, an
    // output arc the other way round.
    const Point placeEnd = a.input ? a.path.front() : a.path.back();
    const Point barEnd = a.input ? a.path.back() : a.path.front();
    EXPECT_NEAR(std::hypot(placeEnd.x - p.x, placeEnd.y - p.y), p.r, 2) << p.name;
    EXPECT_LT(ToBorder(bar, barEnd), 2) << a.transition;
    if (!a.weight.empty()) labels.push_back(a.weightBox);
  }
  EXPECT_EQ(drawn, wanted);
  // No name is written across an arc.
  for (const ArcShape& a : pic.arcs) {
    for (const PlaceShape& p : pic.places) EXPECT_FALSE(PathMeetsBox(a.path, p.nameBox)) << p.name;
    for (const TransitionShape& t : pic.transitions) EXPECT_FALSE(PathMeetsBox(a.path, t.nameBox)) << t.name;
  }
  // The index in a failure message tells the label's kind, since place names were added first,
  // then transition names, then weights: with 4 places and 3 transitions, 5 is the name of T2 and
  // weights start at 7.
  for (std::size_t k = 0; k < labels.size(); ++k) {
    EXPECT_TRUE(Inside(labels[k], pic)) << k;
    for (const PlaceShape& p : pic.places)
      EXPECT_FALSE(BoxMeetsDisc(labels[k], Centre(p), p.r)) << k << " on " << p.name;
    for (const TransitionShape& t : pic.transitions) EXPECT_FALSE(labels[k].Intersects(t.bar)) << k << " on " << t.name;
    for (std::size_t j = k + 1; j < labels.size(); ++j) EXPECT_FALSE(labels[k].Intersects(labels[j])) << k << " " << j;
  }
}

TEST(NetPicture, EveryNetIsDrawnFromItsMatricesReadably) {
  const NetModel nets[] = {testing::SampleNet(), testing::LoadSheet(testing::RingSheet(8, 2)), Mixed(), PingPong()};
  for (const NetModel& net : nets) {
    SCOPED_TRACE(net.PlaceCount);
    ExpectReadable(LayoutNetPicture(net), net);
  }
}

TEST(NetPicture, TheLargestNetFits) {
  NetModel net;
  net.Resize(MaxPlaces, MaxPlaces);
  for (int t = 0; t < MaxTransitions; ++t) {
    // Each transition takes from the place of its own number and feeds the next one and the
    // seventh after it, wrapping round. With 20 places, T20 feeds P1 with weight 2 and P7 with
    // weight 1.
    net.SetIn(static_cast<int>(t) + 1, static_cast<int>(t) + 1, 1);
    net.SetOut(static_cast<int>(t) + 1, static_cast<int>((t + 1) % MaxPlaces) + 1, 2);
    net.SetOut(static_cast<int>(t) + 1, static_cast<int>((t + 7) % MaxPlaces) + 1, 1);
  }
  ExpectReadable(LayoutNetPicture(net), net);
}

TEST(NetPicture, TokensAboveFiveAreANumber) {
  const std::pair<std::int32_t, const char*> cases[] = {{0, ""},  {1, ""},      {5, ""},
                                                        {6, "6"}, {120, "120"}, {OmegaTokens, "W"}};
  for (auto [tokens, text] : cases) EXPECT_EQ(TokenText(tokens), text) << tokens;
}

TEST(NetPicture, AClickFindsTheBarItLandsOnWidenedForThinBars) {
  const NetPicture pic = LayoutNetPicture(testing::SampleNet());
  const Box& bar = pic.transitions[2].bar;
  // Transitions are numbered from 1, so index 2 is T3, and 0 means that no bar was hit. The last
  // argument is the least width a bar is given for the click: bar.width + 8, spread evenly, adds 4
  // on each side and so reaches the point 3 to the left.
  EXPECT_EQ(TransitionAt(pic, bar.Centre(), 0), 3);
  EXPECT_EQ(TransitionAt(pic, {bar.left - 3, bar.Centre().y}, 0), 0);
  EXPECT_EQ(TransitionAt(pic, {bar.left - 3, bar.Centre().y}, bar.width + 8), 3);
  EXPECT_EQ(TransitionAt(pic, {-50, -50}, 20), 0);
}

}  // namespace
}  // namespace petrilab
