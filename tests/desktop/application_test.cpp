#include "desktop/application.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "net/net_io.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "support/nets.h"
#include "support/user_error.h"

namespace petrilab {
namespace {

using testing::PingPongSheet;

using ::testing::HasSubstr;

TEST(Application, OnlyTheParameterWindowIsVisibleAtStart) {
  Application app;  // seeded from the clock, as a program start
  EXPECT_GE(app.study.Random().UniformState, 0.0);
  EXPECT_LT(app.study.Random().UniformState, 1.0);

  EXPECT_TRUE(app.Form1.Form.Visible);
  EXPECT_FALSE(app.Form2.Form.Visible);
  EXPECT_FALSE(app.Form4.Form.Visible);
  EXPECT_FALSE(app.Form5.Form.Visible);
  EXPECT_FALSE(app.Form8.Form.Visible);
  EXPECT_EQ(app.Form1.Form.Caption, "Задание параметров сети");
  EXPECT_EQ(app.Form2.Form.Caption, "Дерево достижимости");
  EXPECT_EQ(app.Form4.Form.Caption, "Моделирование сети Петри");
  EXPECT_EQ(app.Form5.Form.Caption, "Модель");
  EXPECT_EQ(app.Form8.Form.Caption, "Марковский Граф Переходов");

  EXPECT_FALSE(app.Form1.SpeedButton3.Visible);
  EXPECT_FALSE(app.Form4.Button1.Visible);
  EXPECT_FALSE(app.Form4.Button2.Visible);
  EXPECT_FALSE(app.Form4.RadioButton2.Visible);
  EXPECT_FALSE(app.Form4.Edit1.Visible);
  EXPECT_TRUE(app.Form4.RadioButton1.Checked);
  EXPECT_FALSE(app.Form8.Edit1.Visible);
  EXPECT_TRUE(app.Form8.Graph.circles.empty());
  // The net is loaded before the user can act.
  EXPECT_EQ(app.study.Net().PlaceCount, 11);
  EXPECT_EQ(app.study.Net().InitialMarking[3], 1);
}

TEST(Application, ParameterWindowButtonsShowTheOtherWindows) {
  Application app(0.5);

  app.Form1.Button1Click();
  EXPECT_TRUE(app.Form5.Form.Visible);
  const int fronts = app.Form5.Form.FrontRequests;
  app.Form5.Form.Close();
  app.Form1.Button1Click();  // shown again, and to the front
  EXPECT_TRUE(app.Form5.Form.Visible);
  EXPECT_GT(app.Form5.Form.FrontRequests, fronts);

  app.Form1.SpeedButton1Click();
  EXPECT_TRUE(app.Form2.Form.Visible);
  EXPECT_TRUE(app.Form1.SpeedButton3.Visible);
  EXPECT_EQ(app.Form2.StringGrid1.RowCount(), 15);
  EXPECT_EQ(app.Form2.StringGrid1.Cell(6, 0), "Признак вершины");

  // "Моделирование" before any tree: one marking of eleven zeros.
  app.Form1.SpeedButton3Click();
  EXPECT_TRUE(app.Form4.Form.Visible);
  EXPECT_EQ(app.Form4.StringGrid1.ColCount(), 2);
  EXPECT_EQ(app.Form4.StringGrid2.Cell(1, 1), "0,0,0,0,0,0,0,0,0,0,0");
  // Nothing hides "Моделирование" again.
  app.Form2.Form.Close();
  app.Form1.SpeedButton1Click();
  EXPECT_TRUE(app.Form1.SpeedButton3.Visible);
}

struct RoadResult {
  std::string edit1;
  StringGrid counts{0, 0};
  StringGrid statistics{0, 0};
  StringGrid probabilities{0, 0};
  StringGrid steps{0, 0};
  std::string total;
  std::size_t circles = 0, arrows = 0, loops = 0;
};

// The road of one study, clicked through the forms as a user would.
RoadResult WalkTheRoad(Application& app) {
  RoadResult r;
  app.Form1.SpeedButton1Click();  // "Построение дерева"
  app.Form2.SpeedButton1Click();  // "Построить дерево достижимости"
  EXPECT_EQ(app.Form2.StringGrid1.RowCount(), 56);
  app.Form1.SpeedButton3Click();  // "Моделирование"
  EXPECT_EQ(app.Form4.StringGrid1.ColCount(), 17);
  EXPECT_EQ(app.Form4.StringGrid2.Cell(0, 16), "M15");

  app.Form4.SpeedButton1Click();  // "Запуск моделирования"
  EXPECT_TRUE(app.Form4.Button1.Visible);
  EXPECT_TRUE(app.Form4.Button2.Visible);
  r.edit1 = app.Form4.Edit1.Text;
  r.counts = app.Form4.StringGrid1;
  r.statistics = app.Form4.StringGrid2;

  app.Form4.Button1Click();  // "Частоты"
  EXPECT_TRUE(app.Form4.RadioButton2.Visible);
  r.steps = app.Form4.StringGrid4;
  r.total = app.Form4.LabeledEdit1.Text;
  app.Form4.CheckRadioButton2();  // "Вероятности"
  r.probabilities = app.Form4.StringGrid1;

  app.Form4.Button2Click();  // "Построить граф"
  EXPECT_TRUE(app.Form8.Form.Visible);
  app.Form8.Button1Click();  // "Пуск"
  r.circles = app.Form8.Graph.circles.size();
  for (const Arrow& a : app.Form8.Graph.arrows) (a.from == a.to ? r.loops : r.arrows) += 1;
  return r;
}

TEST(Application, TheRoadOfOneStudyWithAFixedGenerator) {
  Application app(0.5);
  const RoadResult r = WalkTheRoad(app);
  const int n = 16;
  EXPECT_EQ(r.edit1, "15");

  // The tables agree with each other and with the run.
  const SimulationResult& run = app.study.Runner().Result();
  ASSERT_EQ(run.LastMarkingIndex, 15);
  std::int64_t firings = 0;
  std::size_t arrows = 0, loops = 0;
  double residence = 0;
  for (int a = 0; a < n; ++a) {
    std::int64_t rowSum = 0;
    for (int b = 0; b < n; ++b) {
      const int count = StrToInt(r.counts.Cell(b + 1, a + 1));
      EXPECT_EQ(count, run.TransitionCounts.Count(a, b));
      rowSum += count;
      if (count > 0) ++(a == b ? loops : arrows);
    }
    EXPECT_EQ(StrToInt(r.statistics.Cell(2, a + 1)), rowSum) << "M" << a;
    residence += StrToFloat(r.statistics.Cell(3, a + 1));
    firings += rowSum;
  }
  EXPECT_EQ(firings, run.AcceptedFirings);
  EXPECT_GT(firings, 100);
  EXPECT_LE(residence, 1000.0 + 1e-6);
  EXPECT_NEAR(StrToFloat(r.total), residence, 1e-9 * residence);

  // Steps per marking: residence time / 0,003.
  for (int c = 0; c < n; ++c) {
    EXPECT_EQ(r.steps.Cell(c, 0), IntToStr(c));
    EXPECT_NEAR(StrToFloat(r.steps.Cell(c, 1)), StrToFloat(r.statistics.Cell(3, c + 1)) / 0.003,
                1e-6 * (1 + StrToFloat(r.steps.Cell(c, 1))));
  }
  // Off-diagonal probabilities are counts over steps of the marking left.
  for (int a = 0; a < n; ++a) {
    const double stepsOfA = StrToFloat(r.steps.Cell(a, 1));
    for (int b = 0; b < n; ++b) {
      if (a == b) continue;
      const int count = run.TransitionCounts.Count(a, b);
      const double p = StrToFloat(r.probabilities.Cell(b + 1, a + 1));
      if (count > 0 && stepsOfA > 0)
        EXPECT_NEAR(p, std::min(1.0, count / stepsOfA), 1e-12) << a << "->" << b;
      else
        EXPECT_EQ(p, count);
    }
  }
  // The graph: M0..M15 and exactly the pairs the run went between.
  EXPECT_EQ(r.circles, 16u);
  EXPECT_EQ(r.arrows, arrows);
  EXPECT_EQ(r.loops, loops);
  EXPECT_GT(r.arrows, 0u);

  // "Частоты" goes back to the counts of the run.
  app.Form4.CheckRadioButton1();
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) EXPECT_EQ(app.Form4.StringGrid1.Cell(b + 1, a + 1), r.counts.Cell(b + 1, a + 1));
}

TEST(Application, TheSameGeneratorStateRepeatsTheStudyAndANewRunContinuesTheStream) {
  Application first(0.5), second(0.5);
  const RoadResult a = WalkTheRoad(first);
  const RoadResult b = WalkTheRoad(second);
  for (int row = 1; row <= 16; ++row)
    for (int col = 2; col <= 5; ++col) EXPECT_EQ(a.statistics.Cell(col, row), b.statistics.Cell(col, row));
  EXPECT_EQ(a.total, b.total);

  // The stream is not reset: a second run differs from the first.
  first.Form4.SpeedButton1Click();
  bool differs = false;
  for (int row = 1; row <= 16; ++row)
    differs = differs || first.Form4.StringGrid2.Cell(3, row) != a.statistics.Cell(3, row);
  EXPECT_TRUE(differs);
  // The new run's step table and total are gone; "Вероятности" wants "Частоты" first.
  EXPECT_EQ(first.Form4.StringGrid4.Cell(0, 1), "");
  EXPECT_EQ(first.Form4.LabeledEdit1.Text, "0");
  EXPECT_TRUE(first.Form4.RadioButton1.Checked);
  EXPECT_THROW(first.Form4.CheckRadioButton2(), UserError);
  EXPECT_TRUE(first.Form4.RadioButton1.Checked);
  EXPECT_FALSE(first.Form4.RadioButton2.Checked);
}

TEST(Application, AnEmptyGOfATimedTransitionStopsTheRunAndKeepsTheTables) {
  Application app(0.5);
  WalkTheRoad(app);
  app.Form4.CheckRadioButton1();
  const StringGrid counts = app.Form4.StringGrid1;
  const StringGrid statistics = app.Form4.StringGrid2;
  const StringGrid steps = app.Form4.StringGrid4;

  app.Form1.StringGrid2.SetCell(3, 7, "");  // "g" of T3, timed
  EXPECT_USER_ERROR(app.Form4.SpeedButton1Click(),
                    "Таблица дополнительных значений, T3, «g»: Floating point division by zero");
  for (int col = 0; col <= 16; ++col) {
    for (int row = 0; row <= 16; ++row) EXPECT_EQ(app.Form4.StringGrid1.Cell(col, row), counts.Cell(col, row));
    for (int row = 0; row <= 1; ++row) EXPECT_EQ(app.Form4.StringGrid4.Cell(col, row), steps.Cell(col, row));
  }
  for (int col = 0; col < 6; ++col)
    for (int row = 0; row <= 16; ++row) EXPECT_EQ(app.Form4.StringGrid2.Cell(col, row), statistics.Cell(col, row));
}

// A cell that a run reads and cannot convert is named and selected in the
// parameter window, each time the run fails on it.
TEST(Application, ARunThatFailsOnACellSelectsItInTheParameterWindow) {
  Application app(0.5);
  WalkTheRoad(app);
  app.Form1.StringGrid2.SetCell(3, 3, "abc");  // conflict share of T3
  for (int attempt = 1; attempt <= 2; ++attempt) {
    EXPECT_THAT([&] { app.Form4.SpeedButton1Click(); },
                ::testing::ThrowsMessage<UserError>(
                    "Таблица дополнительных значений, T3, «Интервал»: 'abc' is not a valid floating point value"));
    ASSERT_TRUE(app.Form1.SelectedCell.has_value());
    EXPECT_EQ(app.Form1.SelectedCell->grid, NetGridId::Table);
    EXPECT_EQ(app.Form1.SelectedCell->col, 3);
    EXPECT_EQ(app.Form1.SelectedCell->row, 3);
    EXPECT_EQ(app.Form1.SelectionRequest, attempt);
  }
}

TEST(Application, ABadCellOfTheParameterWindowReachesNeitherTreeNorRun) {
  Application app(0.5);
  app.Form1.StringGrid3.SetCell(3, 3, "один");
  EXPECT_THAT([&] { app.Form1.SpeedButton5Click(); },
              ::testing::ThrowsMessage<UserError>(HasSubstr("'один' is not a valid integer value")));
  // The tree is still built from the sample net.
  app.Form1.SpeedButton1Click();
  app.Form2.SpeedButton1Click();
  EXPECT_EQ(app.Form2.StringGrid1.RowCount(), 56);
  EXPECT_EQ(app.study.Reachable().LastMarkingIndex, 15);
}

// A net typed into the parameter window: two tokens that each leave once,
// into a dead marking reached along two paths. Both transitions are in
// conflict group 0, so only one waits at a time and the run is T1 then T2
// whatever the draws.
void TypeTwoTokenNet(ParameterForm& f) {
  f.LabeledEdit1.Text = "2";
  f.LabeledEdit2.Text = "2";
  f.SpeedButton4Click();
  f.StringGrid1.SetCell(0, 1, "1");
  f.StringGrid1.SetCell(1, 1, "1");
  const char* di[2][2] = {{"1", "0"}, {"0", "1"}};  // [t][p]
  for (int t = 1; t <= 2; ++t) {
    f.StringGrid2.SetCell(t, 1, "0");
    f.StringGrid2.SetCell(t, 6, "2");
    f.StringGrid2.SetCell(t, 7, "1");
    for (int p = 1; p <= 2; ++p) {
      f.StringGrid3.SetCell(p, t, di[t - 1][p - 1]);
      f.StringGrid4.SetCell(p, t, "0");
    }
  }
  f.SpeedButton5Click();
}

// A new tree with another list of markings forgets the step counts and
// their total; the graph stays, marked out of date. The same list keeps
// them all as they were.
TEST(Application, ANewListOfMarkingsForgetsTheStepCountsAndMarksTheGraph) {
  Application app(0.5);
  WalkTheRoad(app);
  app.Form4.Button1Click();  // "Частоты"
  const std::string total = app.Form4.LabeledEdit1.Text;
  ASSERT_NE(total, "0");
  const std::size_t circles = app.Form8.Graph.circles.size();
  ASSERT_GT(circles, 0u);

  app.Form2.SpeedButton1Click();  // the same net again
  EXPECT_EQ(app.Form4.StringGrid4.Cell(15, 0), "15");
  EXPECT_EQ(app.Form4.LabeledEdit1.Text, total);
  EXPECT_FALSE(app.Form8.StaleNote.Visible);

  TypeTwoTokenNet(app.Form1);
  app.Form2.SpeedButton1Click();
  for (int col = 0; col <= 15; ++col) {
    EXPECT_EQ(app.Form4.StringGrid4.Cell(col, 0), "") << col;
    EXPECT_EQ(app.Form4.StringGrid4.Cell(col, 1), "") << col;
  }
  EXPECT_EQ(app.Form4.LabeledEdit1.Text, "0");
  EXPECT_EQ(app.Form8.Graph.circles.size(), circles);
  EXPECT_TRUE(app.Form8.StaleNote.Visible);
  // The earliest change names it: the net, not the tree built from it.
  EXPECT_EQ(app.Form8.StaleNote.Caption, "устарело: сеть изменена");
  EXPECT_EQ(app.Form4.StaleNote.Caption, "устарело: сеть изменена");
  app.Form4.CheckRadioButton1();
  EXPECT_THAT([&] { app.Form4.CheckRadioButton2(); },
              ::testing::ThrowsMessage<UserError>(HasSubstr("сначала нажмите \"Частоты\"")));
}

std::string WriteSheet(const NetSheet& sheet, const std::string& name) {
  const std::string path = ::testing::TempDir() + "petrilab_stale_" + name + ".json";
  WriteNetFile(path, sheet);
  return path;
}

// Every window that shows results, with each of them made: a tree, a run
// with its tables, the graph of the run, the exact comparison, the picture.
void MakeEveryResult(Application& app) {
  app.Form1.OpenFile(WriteSheet(PingPongSheet("1", "2"), "first"));
  app.Form1.SpeedButton1Click();
  app.Form2.SpeedButton1Click();
  app.Form1.SpeedButton3Click();
  app.Form4.SpeedButton1Click();
  app.Form4.Button2Click();
  app.Form8.Button1Click();
  app.Form9.ReplicationsEdit.Text = "2";
  app.Form9.TimeEdit.Text = "100";
  app.Form9.CompareButtonClick();
}

struct Notes {
  std::string tree, simulation, graph, exact, picture;  // "" for none
};

Notes NotesOf(const Application& app) {
  const auto note = [](const Label& label) { return label.Visible ? label.Caption : std::string(); };
  return {note(app.Form2.StaleNote), note(app.Form4.StaleNote), note(app.Form8.StaleNote), note(app.Form9.StaleNote),
          note(app.Form5.StaleNote)};
}

// What each window says of its results after each change of the study;
// the content itself stays until the window makes it anew.
TEST(Application, EveryWindowMarksTheResultsThatAChangeOutdated) {
  const std::string net = "устарело: сеть изменена", run = "устарело: выполнен новый прогон";
  struct Case {
    const char* change;
    void (*apply)(Application&);
    Notes notes;
  };
  const Case cases[] = {
      {"nothing", [](Application&) {}, {}},
      {"another file, other rates",
       [](Application& app) { app.Form1.OpenFile(WriteSheet(PingPongSheet("3", "4"), "other")); },
       {net, net, net, net, ""}},
      {"the same net fixed again", [](Application& app) { app.Form1.SpeedButton5Click(); }, {}},
      {"a file whose cells do not load",
       [](Application& app) {
         NetSheet sheet = PingPongSheet("3", "4");
         sheet.di[0][0] = "x";
         EXPECT_THROW(app.Form1.OpenFile(WriteSheet(sheet, "bad")), UserError);
       },
       {net, net, net, net, net}},
      {"a rate typed and fixed",
       [](Application& app) {
         app.Form1.StringGrid2.SetCell(1, 6, "5");
         app.Form1.SpeedButton5Click();
       },
       {net, net, net, net, ""}},
      {"new counts, not fixed yet",
       [](Application& app) {
         app.Form1.LabeledEdit1.Text = "3";
         app.Form1.SpeedButton4Click();
       },
       {net, net, net, net, net}},
      {"the same tree built again", [](Application& app) { app.Form2.SpeedButton1Click(); }, {}},
      {"a new run", [](Application& app) { app.Form4.SpeedButton1Click(); }, {"", "", run, "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Application app(0.5);
    MakeEveryResult(app);
    const StringGrid statistics = app.Form4.StringGrid2, exact = app.Form9.Table;
    const std::size_t circles = app.Form8.Graph.circles.size(), chart = app.Form9.Chart.size();
    ASSERT_EQ(circles, 2u);
    ASSERT_EQ(chart, 2u);
    c.apply(app);
    const Notes notes = NotesOf(app);
    EXPECT_EQ(notes.tree, c.notes.tree);
    EXPECT_EQ(notes.simulation, c.notes.simulation);
    EXPECT_EQ(notes.graph, c.notes.graph);
    EXPECT_EQ(notes.exact, c.notes.exact);
    EXPECT_EQ(notes.picture, c.notes.picture);
    // Marked, not thrown away.
    EXPECT_EQ(app.Form8.Graph.circles.size(), circles);
    EXPECT_EQ(app.Form9.Chart.size(), chart);
    EXPECT_EQ(app.Form9.Table.Cell(1, 2), exact.Cell(1, 2));
    EXPECT_NE(app.Form2.StringGrid1.Cell(5, 1), "");
  }
}

// Each window makes its results anew and the mark goes; a graph drawn from
// a run of a net replaced since is marked as soon as it is drawn.
TEST(Application, ResultsMadeAnewLoseTheirMark) {
  Application app(0.5);
  MakeEveryResult(app);
  app.Form1.OpenFile(WriteSheet(PingPongSheet("3", "4"), "other"));
  ASSERT_EQ(NotesOf(app).tree, "устарело: сеть изменена");

  app.Form8.Button1Click();  // the old run again
  EXPECT_EQ(NotesOf(app).graph, "устарело: сеть изменена");
  app.Form2.SpeedButton1Click();
  EXPECT_EQ(NotesOf(app).tree, "");
  EXPECT_EQ(NotesOf(app).simulation, "устарело: сеть изменена");
  app.Form4.SpeedButton1Click();
  EXPECT_EQ(NotesOf(app).simulation, "");
  EXPECT_EQ(NotesOf(app).graph, "устарело: сеть изменена");
  app.Form8.Button1Click();
  EXPECT_EQ(NotesOf(app).graph, "");
  EXPECT_EQ(NotesOf(app).exact, "устарело: сеть изменена");
  app.Form9.CompareButtonClick();
  EXPECT_EQ(NotesOf(app).exact, "");
  app.Form1.LabeledEdit1.Text = "3";
  app.Form1.SpeedButton4Click();
  EXPECT_EQ(NotesOf(app).picture, "устарело: сеть изменена");
  app.Form1.LabeledEdit1.Text = "2";
  app.Form1.SpeedButton4Click();
  app.Form1.SpeedButton5Click();
  EXPECT_EQ(NotesOf(app).picture, "");
}

// Tables prepared before any tree hold the one marking of zeros: the first
// tree makes them out of date, and "Моделирование" prepares them anew.
TEST(Application, TheFirstTreeOutdatesTablesPreparedBeforeIt) {
  Application app(0.5);
  app.Form1.SpeedButton1Click();
  app.Form1.SpeedButton3Click();
  EXPECT_FALSE(app.Form4.StaleNote.Visible);
  app.Form2.SpeedButton1Click();
  EXPECT_EQ(NotesOf(app).simulation, "устарело: построено новое дерево");
  app.Form1.SpeedButton3Click();
  EXPECT_FALSE(app.Form4.StaleNote.Visible);
}

TEST(Application, ANetTypedIntoTheWindowGoesTheWholeRoad) {
  Application app(0.25);
  ParameterForm& f = app.Form1;
  TypeTwoTokenNet(f);

  f.SpeedButton1Click();
  app.Form2.SpeedButton1Click();
  const StringGrid& tree = app.Form2.StringGrid1;
  ASSERT_EQ(tree.RowCount(), 6);
  EXPECT_EQ(tree.Cell(5, 4), "M3(0,0)");
  EXPECT_EQ(tree.Cell(6, 4), "Тупиковая");
  EXPECT_EQ(tree.Cell(5, 5), "M4(0,0)");

  f.SpeedButton3Click();
  EXPECT_EQ(app.Form4.StringGrid1.ColCount(), 6);
  EXPECT_EQ(app.Form4.StringGrid2.Cell(1, 3), "1,0");
  app.Form4.SpeedButton1Click();
  EXPECT_EQ(app.Form4.Edit1.Text, "4");
  const StringGrid& counts = app.Form4.StringGrid1;
  for (int a = 0; a <= 4; ++a)
    for (int b = 0; b <= 4; ++b) {
      const bool fired = (a == 0 && b == 1) || (a == 1 && b == 3);
      EXPECT_EQ(counts.Cell(b + 1, a + 1), fired ? "1" : "0") << a << "->" << b;
    }
  const StringGrid& statistics = app.Form4.StringGrid2;
  EXPECT_EQ(statistics.Cell(2, 1), "1");
  EXPECT_EQ(statistics.Cell(2, 2), "1");
  EXPECT_EQ(statistics.Cell(2, 4), "0");
  EXPECT_EQ(statistics.Cell(4, 1), "0");  // nothing came back to M0
  const double inM0 = StrToFloat(statistics.Cell(3, 1)), inM1 = StrToFloat(statistics.Cell(3, 2));
  EXPECT_GT(inM0, 0);
  EXPECT_GT(inM1, 0);
  EXPECT_NEAR(StrToFloat(statistics.Cell(5, 1)), inM0 / 1000, 1e-15);

  app.Form4.Button1Click();
  EXPECT_NEAR(StrToFloat(app.Form4.LabeledEdit1.Text), inM0 + inM1, 1e-12);
  app.Form4.CheckRadioButton2();
  EXPECT_NEAR(StrToFloat(counts.Cell(2, 1)), 0.003 / inM0, 1e-12);
  EXPECT_EQ(counts.Cell(1, 1), "0");

  app.Form4.Button2Click();
  app.Form8.Button1Click();
  const MarkovGraph& g = app.Form8.Graph;
  EXPECT_EQ(g.circles.size(), 5u);
  ASSERT_EQ(g.arrows.size(), 2u);
  EXPECT_EQ(g.arrows[0].from, 0);
  EXPECT_EQ(g.arrows[0].to, 1);
  EXPECT_EQ(g.arrows[1].from, 1);
  EXPECT_EQ(g.arrows[1].to, 3);
  for (const Arrow& a : g.arrows) EXPECT_NE(a.from, a.to);
}

}  // namespace
}  // namespace petrilab
