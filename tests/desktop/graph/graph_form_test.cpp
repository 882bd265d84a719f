#include "desktop/graph/graph_form.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/convert.h"
#include "platform/error.h"
#include "support/markov_fixture.h"
#include "support/user_error.h"

namespace petrilab {
namespace {

// The graph window over a finished run, the hand-over edit holding its
// last marking number.
struct GraphWindow {
  explicit GraphWindow(const NetSheet& sheet = SampleNetSheet()) : study(sheet, 1000) {
    handOver.Text = IntToStr(study.reachable.LastMarkingIndex);
  }

  testing::StudyRun study;
  Edit handOver{"0", false, false, ""};
  GraphForm form{handOver, study.study};
};

TEST(GraphForm, NothingIsDrawnBeforeTheFirstStart) {
  GraphWindow w;
  EXPECT_FALSE(w.form.Form.Visible);
  EXPECT_EQ(w.form.Form.Caption, "Марковский Граф Переходов");
  EXPECT_EQ(w.form.Edit1.Text, "Edit1");
  EXPECT_FALSE(w.form.Edit1.Visible);
  EXPECT_EQ(w.form.Button1.Caption, "Пуск");
  EXPECT_EQ(w.form.FitButton.Caption, "По размеру окна");
  EXPECT_FALSE(w.form.ExportButton.Visible);
  EXPECT_TRUE(w.form.Graph.circles.empty());
  EXPECT_TRUE(w.form.Graph.arrows.empty());
}

TEST(GraphForm, StartShowsEveryMarkingAndEveryCountOfTheRun) {
  GraphWindow w;
  w.form.Button1Click();
  EXPECT_EQ(w.form.Edit1.Text, "15");
  EXPECT_TRUE(w.form.ExportButton.Visible);
  const MarkovGraph& g = w.form.Graph;
  ASSERT_EQ(g.circles.size(), 16u);  // M15 included
  const auto& counts = w.study.simulation.Result().TransitionCounts;
  std::size_t k = 0;
  for (int a = 0; a < 16; ++a)
    for (int b = 0; b < 16; ++b) {
      const int count = counts.Count(a, b);
      if (count <= 0) continue;
      ASSERT_LT(k, g.arrows.size());
      EXPECT_EQ(g.arrows[k].from, a);
      EXPECT_EQ(g.arrows[k].to, b);
      EXPECT_EQ(g.arrows[k].label, IntToStr(count));
      ++k;
    }
  EXPECT_EQ(k, g.arrows.size());
  EXPECT_EQ(
      g.circles[3].tooltip.rfind("M3 (" + MarkingToText(w.study.net, w.study.reachable.ReachableMarkings[3]) + ")", 0),
      0u);
  EXPECT_EQ(w.form.DotText(), MarkovGraphToDot(w.form.DrawnRun()));
}

TEST(GraphForm, TheDefaultLayoutFollowsTheNumberOfMarkingsUntilTheUserPicksOne) {
  GraphWindow sample;
  sample.form.Button1Click();
  EXPECT_TRUE(sample.form.RingLayoutButton.Checked);
  EXPECT_EQ(sample.form.Graph.layout, GraphLayout::Ring);

  GraphWindow ring(testing::RingSheet(8, 2));
  ring.form.Button1Click();
  EXPECT_EQ(ring.form.Edit1.Text, "35");
  EXPECT_TRUE(ring.form.GraphvizLayoutButton.Checked);
  EXPECT_FALSE(ring.form.RingLayoutButton.Checked);
  EXPECT_EQ(ring.form.Graph.layout, GraphLayout::Graphviz);

  // The user's choice lays the same graph out anew and holds for later starts.
  const int layouts = ring.form.Layouts;
  ring.form.CheckRingLayout();
  EXPECT_EQ(ring.form.Graph.layout, GraphLayout::Ring);
  EXPECT_EQ(ring.form.Graph.circles.size(), 36u);
  EXPECT_EQ(ring.form.Layouts, layouts + 1);
  ring.form.CheckRingLayout();  // already checked: nothing runs
  EXPECT_EQ(ring.form.Layouts, layouts + 1);
  ring.form.Button1Click();
  EXPECT_EQ(ring.form.Graph.layout, GraphLayout::Ring);
}

TEST(GraphForm, HandOverNumbersDecideTheMarkingsOrKeepThePicture) {
  struct Case {
    const char* text;
    bool fails;
    std::size_t circles;  // after the click, following one with "15"
  };
  // Past 120 markings the graph is too large to draw (see below): no circles.
  const Case cases[] = {
      {"0", false, 1},   {"16", false, 17}, {"50", false, 51}, {"51", false, 52}, {"119", false, 120},
      {"120", false, 0}, {"-1", false, 16}, {"abc", true, 16}, {"", true, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    GraphWindow w;
    w.form.Button1Click();
    w.handOver.Text = c.text;
    if (c.fails) {
      EXPECT_USER_ERROR(w.form.Button1Click(), std::string("'") + c.text + "' is not a valid integer value");
    } else {
      w.form.Button1Click();
    }
    EXPECT_EQ(w.form.Edit1.Text, c.text);
    EXPECT_EQ(w.form.Graph.circles.size(), c.circles);
  }
}

// Real runs past 51 markings: a ring of 12 places round which 2 tokens
// move (78 markings) is drawn with an arrow for every pair the run went
// between; one of 16 places (136 markings) is left to the export.
TEST(GraphForm, RunsOfManyMarkingsAreDrawnUpToTheBoundsAndNotedBeyond) {
  struct Case {
    int places;
    int markings;
    bool tooLarge;
  };
  for (const Case& c : {Case{12, 78, false}, Case{16, 136, true}}) {
    SCOPED_TRACE(c.places);
    Study study{0.5};
    study.LoadSheet(testing::RingSheet(c.places, 2));
    study.BuildTree({1000, 1000});
    study.Simulate(ReadRunSettings("200", "0,003"));
    ASSERT_EQ(study.Reachable().LastMarkingIndex + 1, c.markings);
    Edit handOver{IntToStr(study.Reachable().LastMarkingIndex), false, false, ""};
    GraphForm form{handOver, study};
    form.Button1Click();
    const auto& counts = study.Runner().Result().TransitionCounts;
    std::int64_t pairs = 0;
    for (int a = 0; a < c.markings; ++a)
      for (int b = 0; b < c.markings; ++b) pairs += counts.Count(a, b) > 0;
    EXPECT_GT(pairs, c.markings);
    EXPECT_EQ(ArrowCount(form.DrawnRun()), pairs);
    EXPECT_EQ(form.TooLargeNote.Visible, c.tooLarge);
    EXPECT_EQ(form.Graph.circles.size(), c.tooLarge ? 0u : static_cast<std::size_t>(c.markings));
    EXPECT_EQ(form.Graph.arrows.size(), c.tooLarge ? 0u : static_cast<std::size_t>(pairs));
  }
}

// A graph past the drawn bounds: no picture, a note that says why and
// offers the export, which holds every marking; the next graph that fits
// is drawn and takes the note away.
TEST(GraphForm, AGraphTooLargeToDrawIsNotedAndLeftToTheExport) {
  GraphWindow w;
  w.form.Button1Click();
  w.handOver.Text = IntToStr(MaxDrawnMarkings);
  w.form.Button1Click();
  EXPECT_TRUE(w.form.Graph.circles.empty());
  EXPECT_TRUE(w.form.Graph.arrows.empty());
  EXPECT_TRUE(w.form.TooLargeNote.Visible);
  const std::int64_t arrows = ArrowCount(w.form.DrawnRun());
  EXPECT_GT(arrows, 0);
  EXPECT_EQ(w.form.TooLargeNote.Caption,
            "Граф слишком велик, чтобы прочесть его в окне (маркировок: 121, дуг: " + IntToStr(arrows) +
                "; окно рисует до 120 маркировок и 480 дуг). Кнопка «Экспорт…» "
                "сохранит его в SVG или DOT.");
  EXPECT_TRUE(w.form.ExportButton.Visible);
  EXPECT_NE(w.form.DotText().find("  M120 [tooltip="), std::string::npos);
  // A layout button has nothing to lay out.
  w.form.CheckRingLayout();
  EXPECT_TRUE(w.form.Graph.circles.empty());
  // Out of date like a picture once the run is replaced.
  w.study.study.Simulate(ReadRunSettings("1000", "0,003"));
  w.form.StudyChanged();
  EXPECT_TRUE(w.form.StaleNote.Visible);

  w.handOver.Text = "15";
  w.form.Button1Click();
  EXPECT_FALSE(w.form.TooLargeNote.Visible);
  EXPECT_EQ(w.form.TooLargeNote.Caption, "");
  EXPECT_EQ(w.form.Graph.circles.size(), 16u);
}

}  // namespace
}  // namespace petrilab
