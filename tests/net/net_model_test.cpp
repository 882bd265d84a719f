/*
 * Checks the net model and the marking functions that work on it: printing and comparing markings,
 * deciding whether a transition is enabled, firing it, and running instantaneous transitions until
 * none is enabled. Firing takes two calls, FireTransition and then FireInstantClosure on its
 * result. Places and transitions are numbered from 1, while vectors of tokens or weights start at
 * 0. The sample net shows ordinary firings, and small hand-built nets bring out the edge cases.
 */
#include "net/net_model.h"

#include <gtest/gtest.h>

#include <span>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "support/nets.h"
#include "support/user_error.h"

namespace petrilab {
namespace {

using testing::MakeMarking;
using testing::SampleNet;

TEST(SampleNet, LoadsMarkingFlagsAndArcs) {
  const NetModel net = SampleNet();
  EXPECT_EQ(MarkingToText(net, net.InitialMarking), "0,0,1,1,0,0,1,0,0,1,1");
  // Index 0 holds the flag of T1, hence t - 1 below; T1, T2, T5, T6 and T10 are instantaneous.
  const int instant[] = {1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 0};
  for (int t = 1; t <= 11; ++t) EXPECT_EQ(net.InstantFlag(t), instant[t - 1]) << t;
  EXPECT_EQ(net.In(1, 1), 2);
  EXPECT_EQ(net.Out(1, 2), 2);
  EXPECT_EQ(net.In(10, 11), 1);
  EXPECT_EQ(net.Out(11, 6), 1);
}

TEST(SampleNet, EnabledInInitialMarking) {
  const NetModel net = SampleNet();
  std::vector<int> enabled;
  for (int t = 1; t <= 11; ++t)
    if (TransitionEnabled(net, net.InitialMarking, t)) enabled.push_back(t);
  EXPECT_EQ(enabled, (std::vector<int>{3, 4, 7, 8, 9, 11}));
  EXPECT_FALSE(AnyInstantEnabled(net, net.InitialMarking));
  EXPECT_FALSE(MarkingIsDead(net, net.InitialMarking));
  // With no tokens the net is dead, because each sample transition needs a token from some input
  // place.
  EXPECT_TRUE(MarkingIsDead(net, Marking{}));
}

TEST(FireInstantClosure, SampleFirings) {
  const NetModel net = SampleNet();
  struct Case {
    int t;
    const char* fired;
    const char* closed;
    const char* label;
  };
  // For T8, P7 gives a token to P8 and one to P9; T10 then takes P9 and P11 and adds one to P10,
  // so the last three places go from 1,1,1 to 0,2,0.
  for (const Case& c : {Case{3, "0,1,0,2,0,0,1,0,0,1,1", "0,0,1,1,0,0,1,0,0,1,1", "t3в, t2м"},
                        Case{8, "0,0,1,1,0,0,0,1,1,1,1", "0,0,1,1,0,0,0,1,0,2,0", "t8в, t10м"},
                        Case{4, "0,0,0,2,1,0,1,0,0,1,1", "0,0,0,2,0,1,1,0,0,1,1", "t4в, t5м"}}) {
    const Marking fired = FireTransition(net, net.InitialMarking, c.t);
    EXPECT_EQ(MarkingToText(net, fired), c.fired);
    // The closure appends to the label, so the timed firing has to be in it beforehand: "t3в"
    // grows to "t3в, t2м".
    std::string label = "t" + std::to_string(c.t) + "в";
    EXPECT_EQ(MarkingToText(net, FireInstantClosure(net, fired, &label)), c.closed);
    EXPECT_EQ(label, c.label);
  }
  // When no instantaneous transition is enabled, both the marking and the label come back
  // unchanged.
  std::string label = "x";
  EXPECT_TRUE(MarkingsEqual(net, FireInstantClosure(net, net.InitialMarking, &label), net.InitialMarking));
  EXPECT_EQ(label, "x");
}

NetModel TinyNet(int places, int transitions) {
  NetModel net;
  net.Resize(places, transitions);
  return net;
}

// From 1,0,0 T1 cannot fire until T2 has filled P2, so one ascending sweep would end at 0,1,0; the
// closure has to come back to T1. The label starts empty, which is why the result begins with a
// comma.
TEST(FireInstantClosure, LowerNumberEnabledByLaterFiringWaitsForNextPass) {
  // T2 moves P1 to P2, T1 moves P2 to P3; both instantaneous.
  NetModel net = TinyNet(3, 2);
  net.SetInstantFlag(1, 1);
  net.SetInstantFlag(2, 1);
  net.SetIn(2, 1, 1);
  net.SetOut(2, 2, 1);
  net.SetIn(1, 2, 1);
  net.SetOut(1, 3, 1);
  std::string label;
  EXPECT_EQ(MarkingToText(net, FireInstantClosure(net, MakeMarking({1, 0, 0}), &label)), "0,0,1");
  EXPECT_EQ(label, ", t2м, t1м");
}

TEST(FireInstantClosure, EndlessFiringStopsWithMessage) {
  NetModel net = TinyNet(1, 1);
  net.SetInstantFlag(1, 1);
  net.SetOut(1, 1, 1);  // no input place: always enabled
  // The message shows the marking the closure was given, 3, not one with the tokens added since. A
  // null label is allowed.
  EXPECT_USER_ERROR(FireInstantClosure(net, MakeMarking({3}), nullptr),
                    "Мгновенные переходы срабатывают бесконечно в маркировке (3)");
}

TEST(MarkingToText, OmegaNegativeAndEveryPlace) {
  NetModel net = TinyNet(3, 1);
  // 666 stands for omega and prints as W; other negative or positive counts print as numbers.
  EXPECT_EQ(MarkingToText(net, MakeMarking({666, -2, 666})), "W,-2,W");
  net.Resize(20, 1);
  EXPECT_EQ(MarkingToText(net, Marking{}), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
}

TEST(Marking, OperationsLookOnlyAtPlaceCount) {
  NetModel net = TinyNet(3, 1);
  net.SetIn(1, 3, 5);
  net.Resize(2, 1);  // P3 now beyond PlaceCount
  EXPECT_TRUE(MarkingsEqual(net, MakeMarking({1, 2, 3}), MakeMarking({1, 2, 9})));
  EXPECT_TRUE(TransitionEnabled(net, MakeMarking({0, 0, 0}), 1));
  net.SetIn(1, 1, 666);
  // Omega gets no special arithmetic here: 666 >= 666 enables T1, and firing it leaves 666 - 666 =
  // 0 in P1.
  EXPECT_TRUE(TransitionEnabled(net, MakeMarking({666, 0}), 1));
  EXPECT_EQ(FireTransition(net, MakeMarking({666, 0}), 1)[1], 0);
}

using ArcList = std::vector<std::pair<int, int>>;

// Copies the arcs into pairs that gtest can compare, keeping their order so that the ascending
// order is tested too.
ArcList ArcsOf(std::span<const Arc> arcs) {
  ArcList out;
  for (const Arc& a : arcs) out.emplace_back(a.place, a.weight);
  return out;
}

// The sparse arcs are the non-zero entries of places 1..PlaceCount, ascending,
// after every kind of change: a weight set, changed, cleared, a place dropped
// by a smaller count and back with a larger one.
TEST(NetModel, SparseArcsFollowEveryChange) {
  NetModel net;
  net.Resize(3, 2);
  net.SetIn(1, 3, 1);
  net.SetIn(1, 1, 2);
  net.SetOut(2, 2, 5);
  net.SetOut(2, 2, 4);
  // A negative weight is non-zero, so it must appear as an arc.
  net.SetIn(2, 1, -1);
  EXPECT_EQ(ArcsOf(net.Inputs(1)), (ArcList{{1, 2}, {3, 1}}));
  EXPECT_EQ(ArcsOf(net.Outputs(2)), (ArcList{{2, 4}}));
  EXPECT_EQ(ArcsOf(net.Inputs(2)), (ArcList{{1, -1}}));
  net.SetIn(1, 1, 0);
  EXPECT_EQ(ArcsOf(net.Inputs(1)), (ArcList{{3, 1}}));
  // P3 is now out of range and P1 was cleared above, so T1 has no visible input left.
  net.Resize(2, 1);
  EXPECT_EQ(ArcsOf(net.Inputs(1)), ArcList{});
  EXPECT_EQ(net.In(1, 3), 1);  // kept, as the grids keep a hidden cell
  net.Resize(25, 2);           // beyond the grids' 20: the storage grows
  EXPECT_EQ(ArcsOf(net.Inputs(1)), (ArcList{{3, 1}}));
  EXPECT_EQ(ArcsOf(net.Outputs(2)), (ArcList{{2, 4}}));
  net.SetOut(2, 25, 7);
  EXPECT_EQ(ArcsOf(net.Outputs(2)), (ArcList{{2, 4}, {25, 7}}));
  EXPECT_EQ(net.InitialMarking.tokens.size(), 25u);
}

// Enabling asks M[p] >= DI[t][p] of every place, also of a place without an
// input arc, where a negative count disables.
TEST(TransitionEnabled, EveryPlaceCountsNotOnlyTheInputArcs) {
  struct Case {
    std::vector<int> di;
    std::vector<int> marking;
    bool enabled;
  };
  const Case cases[] = {
      {{1, 0}, {1, 0}, true},   {{1, 0}, {0, 5}, false},  {{1, 0}, {1, -1}, false}, {{1, -1}, {1, -1}, true},
      {{0, 0}, {-3, 0}, false}, {{-2, 0}, {-2, 0}, true}, {{2, 1}, {2, 0}, false},  {{2, 1}, {666, 666}, true},
  };
  for (const Case& c : cases) {
    const NetModel net = testing::MakeNet({0, 0}, {c.di}, {{0, 0}});
    Marking m(2);
    // The tokens are replaced as a whole, so index 0 is P1 and the vector must keep the net's two
    // places.
    m.tokens = c.marking;
    EXPECT_EQ(TransitionEnabled(net, m, 1), c.enabled) << c.di[0] << "," << c.di[1] << " at " << MarkingToText(net, m);
  }
}

}  // namespace
}  // namespace petrilab
