#include "net/token_game.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"
#include "support/nets.h"
#include "tree/reachability_tree.h"

namespace petrilab {
namespace {

bool Same(const NetModel& net, const Marking& a, const Marking& b) { return MarkingsEqual(net, a, b); }

TEST(TokenGame, EachFiringFromM0ReachesTheTreesMarkingForThatBranch) {
  const NetModel net = testing::SampleNet();
  ReachabilityTree tree;
  ReachableSet reachable;
  tree.BuildReachabilityTree(net, reachable);
  int branches = 0;
  for (const TreeNode& node : tree.TreeList()) {
    if (node.Tier != 1) continue;
    // "t3в, t2м": the timed firing first, then the instant closure.
    const int t = std::stoi(node.FiredTransitions.substr(1));
    SCOPED_TRACE(node.FiredTransitions);
    TokenGame game(net);
    ASSERT_TRUE(game.Enabled(t));
    game.Fire(t);
    EXPECT_TRUE(Same(net, game.Current(), node.ResultMarking)) << MarkingToText(net, game.Current());
    ++branches;
  }
  EXPECT_EQ(branches, 6);  // T3, T4, T7, T8, T9, T11

  // T3 named: P3 -> P2 + P4, then T2 (instantaneous) takes them back to P3.
  TokenGame game(net);
  game.Fire(3);
  EXPECT_EQ(MarkingToText(net, game.Current()), "0,0,1,1,0,0,1,0,0,1,1");
  game.Fire(4);  // P3 -> P4 + P5, then T5 -> P6, T6 needs P8 too: stops
  EXPECT_EQ(MarkingToText(net, game.Current()), "0,0,0,2,0,1,1,0,0,1,1");
}

TEST(TokenGame, DisabledTransitionsFireNothingAndResetGoesBackToTheStart) {
  const NetModel net = testing::SampleNet();
  TokenGame game(net);
  for (int t : {1, 2, 5, 6, 10, 0, 12, -1}) {
    EXPECT_FALSE(game.Enabled(t)) << t;
    game.Fire(t);
    EXPECT_TRUE(Same(net, game.Current(), net.InitialMarking)) << t;
  }
  game.Fire(8);
  EXPECT_FALSE(Same(net, game.Current(), net.InitialMarking));
  game.Reset();
  EXPECT_TRUE(Same(net, game.Current(), net.InitialMarking));
}

TEST(TokenGame, TheNetItWasMadeFromIsNeverTouched) {
  NetModel net = testing::SampleNet();
  const NetModel before = net;
  TokenGame game(net);
  game.Fire(7);
  EXPECT_TRUE(Same(net, net.InitialMarking, before.InitialMarking));
  EXPECT_FALSE(Same(net, game.Current(), net.InitialMarking));
  // Later changes of the study's net do not reach the game either.
  net.SetIn(7, 7, 5);
  EXPECT_EQ(game.Net().In(7, 7), 1);
}

TEST(TokenGame, AClosureThatNeverEndsKeepsTheMarking) {
  // T1 (timed) puts a token into P2; T2 and T3 (instantaneous) pass it back
  // and forth for ever.
  const NetModel net =
      testing::MakeNet({1, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}, {0, 1, 0}}, {0, 1, 1});
  TokenGame game(net);
  EXPECT_THROW(game.Fire(1), UserError);
  EXPECT_TRUE(Same(net, game.Current(), net.InitialMarking));
}

}  // namespace
}  // namespace petrilab
