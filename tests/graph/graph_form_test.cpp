/*
 * Runs the sample net once, then drives the graph window's start button through the form object
 * and reads back its fields and its graph. The fixture builds the reachable set, simulates over it
 * and puts the last marking index into the hand-over edit; a click turns that text and the run's
 * transition counts into circles, arrows and loops. The tests therefore depend on the run being
 * finished before the first click.
 */
#include "graph/graph_form.h"

#include <gtest/gtest.h>

#include <string>

#include "net/net_sheet.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "sample_fixture.h"
#include "sim/simulation.h"

namespace petrilab {
namespace {

// The graph window over a finished run of the sample net.
struct GraphWindow {
  GraphWindow() {
    // Fixes the generator's state before the run, so that the counts are the same in each test.
    random.UniformState = 0.5;
    StringGrid marking(11, 2, 0, 1), table(12, 8, 1, 1), di(12, 12, 1, 1), dq(12, 12, 1, 1);
    WriteSheetToGrids(SampleNetSheet(), marking, table, di, dq);
    tree.BuildReachabilityTree(net, reachable);
    run.Run(net, reachable, ReadTransitionParameters(table, net.TransitionCount), 1000, 0.003);
    handOver.Text = IntToStr(reachable.LastMarkingIndex);
  }

  // The order of the members matters: run takes random, and form takes handOver and run, so those
  // must be built first. The form exists before the constructor body fills them, and so has to
  // read them at the click.
  NetModel net = testing::SampleNet();
  ReachabilityTree tree;
  ReachableSet reachable;
  Generators random;
  Simulation run{random};
  Edit handOver{"0", false, false, ""};
  GraphForm form{handOver, run};
};

TEST(GraphForm, NothingIsDrawnBeforeTheFirstStart) {
  GraphWindow w;
  EXPECT_FALSE(w.form.Form.Visible);
  EXPECT_EQ(w.form.Edit1.Text, "Edit1");
  EXPECT_FALSE(w.form.Edit1.Visible);
  EXPECT_EQ(w.form.Button1.Caption, "Пуск");
  EXPECT_TRUE(w.form.Graph.circles.empty());
  EXPECT_TRUE(w.form.Graph.arrows.empty());
}

TEST(GraphForm, StartShowsEveryMarkingAndWhatTheRunWentThrough) {
  GraphWindow w;
  w.form.Button1Click();
  EXPECT_EQ(w.form.Edit1.Text, "15");
  const MarkovGraph& g = w.form.Graph;
  ASSERT_EQ(g.circles.size(), 16u);  // M15 included
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(g.circles[static_cast<std::size_t>(k)].marking, k);
    EXPECT_EQ(g.circles[static_cast<std::size_t>(k)].label, "M" + IntToStr(k));
  }
  EXPECT_EQ(g.circles[15].box.left, SixteenRingBoxes[15].circle.left);

  const auto& counts = w.run.Result().TransitionCounts;
  // Two cursors walk the arrows and loops in step with the matrix, row by row, so this checks the
  // drawing order too.
  std::size_t arrow = 0, loop = 0;
  for (int a = 0; a < 16; ++a)
    for (int b = 0; b < 16; ++b) {
      const int count = counts[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
      if (count <= 0) continue;
      if (a == b) {
        ASSERT_LT(loop, g.loops.size());
        EXPECT_EQ(g.loops[loop].marking, a);
        EXPECT_EQ(g.loops[loop].label, IntToStr(count));
        ++loop;
      } else {
        ASSERT_LT(arrow, g.arrows.size());
        EXPECT_EQ(g.arrows[arrow].from, a);
        EXPECT_EQ(g.arrows[arrow].to, b);
        EXPECT_EQ(g.arrows[arrow].label, IntToStr(count));
        ++arrow;
      }
    }
  // Both cursors must end at the sizes, or the graph holds arrows or loops without a positive
  // count.
  EXPECT_EQ(arrow, g.arrows.size());
  EXPECT_EQ(loop, g.loops.size());
  EXPECT_GT(arrow, 0u);

  // A second click with the same hand-over draws the same picture.
  const MarkovGraph first = g;
  // g refers to the form's own graph and shows the redraw, while first is a copy from before it.
  w.form.Button1Click();
  EXPECT_EQ(g.circles.size(), first.circles.size());
  EXPECT_EQ(g.arrows.size(), first.arrows.size());
  EXPECT_EQ(g.loops.size(), first.loops.size());
}

TEST(GraphForm, HandOverNumbersDecideTheRingOrKeepThePicture) {
  struct Case {
    const char* text;
    bool fails;
    std::size_t circles;  // after the click, following one with "15"
  };
  // A number k from 0 to 50 gives k + 1 circles, so "50" gives 51; "51", "-1" and unreadable texts
  // leave the 16 circles of "15".
  const Case cases[] = {
      {"0", false, 1},   {"16", false, 17}, {"50", false, 51}, {"51", false, 16},
      {"-1", false, 16}, {"abc", true, 16}, {"", true, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    GraphWindow w;
    w.form.Button1Click();
    w.handOver.Text = c.text;
    if (c.fails) {
      try {
        w.form.Button1Click();
        ADD_FAILURE() << "accepted";
      } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), std::string("'") + c.text + "' is not a valid integer value");
      }
    } else {
      w.form.Button1Click();
    }
    // The edit shows the new text even where the conversion failed or the picture stayed.
    EXPECT_EQ(w.form.Edit1.Text, c.text);
    EXPECT_EQ(w.form.Graph.circles.size(), c.circles);
  }
}

}  // namespace
}  // namespace petrilab
