/*
 * Checks a form that sets exact values for a net's markings beside estimates from repeated
 * simulated runs. A sheet is loaded into a study and its tree built; the tests then fill the
 * form's edits and call CompareButtonClick, which reads them and fills Table, Chart and Note.
 * Expected simulated figures come from running the replications again with the settings that
 * Prepare returns. Other tests hold that a refused or cancelled comparison leaves the table alone,
 * and that rounding for display is a separate step on the cell text.
 */
#include "desktop/exact/exact_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "net/net_sheet.h"
#include "platform/convert.h"
#include "support/nets.h"
#include "support/user_error.h"

namespace petrilab {
namespace {

using testing::PingPongSheet;

// The net loaded and its tree built before the form takes the study.
struct Fixture {
  explicit Fixture(const NetSheet& sheet) : study(0), loaded(Load(study, sheet)), form(study, study.SheetTable()) {}
  // Returns true only so that the call can initialise a member; a failure leaves as an exception.
  static bool Load(Study& study, const NetSheet& sheet) {
    study.LoadSheet(sheet);
    study.BuildTree();
    return true;
  }
  Study study;
  // Members are initialised in the order they are declared, so this one must stay between study
  // and form. Below form, the form would be built on a study with no net or tree yet.
  bool loaded;
  ExactForm form;
};

TEST(ExactForm, ComparesExactValuesWithTheReplications) {
  Fixture f(PingPongSheet());
  f.form.ReplicationsEdit.Text = "6";
  f.form.TimeEdit.Text = "200";
  f.form.CompareButtonClick();
  // One heading row and one row for each of the two markings: row 1 is M0, row 2 is M1.
  ASSERT_EQ(f.form.Table.RowCount(), 3);
  EXPECT_EQ(f.form.Table.Cell(1, 1), "1,0");
  // Exact: 2/3 of the time in P1, stays 1 and 1/2, returns 1/2 and 1.
  EXPECT_NEAR(StrToFloat(f.form.Table.Cell(2, 1)), 2.0 / 3, 1e-12);
  EXPECT_NEAR(StrToFloat(f.form.Table.Cell(6, 2)), 0.5, 1e-12);
  EXPECT_NEAR(StrToFloat(f.form.Table.Cell(10, 1)), 0.5, 1e-12);

  // The simulated side is the replications' own estimate, with PCG64 by default.
  ReplicationSettings settings = f.form.Prepare().settings;
  EXPECT_EQ(settings.run.generator, GeneratorKind::Pcg64);
  // The cells are compared as text, so this second run must repeat the form's numbers exactly;
  // that holds only while equal settings give equal runs.
  const ReplicationSummary s = RunReplications(f.study, f.study.SheetTable(), settings);
  const Estimate& p = s.statistics[0][3];
  EXPECT_EQ(f.form.Table.Cell(3, 1), FloatToStr(p.mean));
  EXPECT_EQ(f.form.Table.Cell(4, 1), FloatToStr(p.halfWidth95));
  EXPECT_EQ(f.form.Table.Cell(5, 1), FloatToStr(std::fabs(p.mean - 2.0 / 3) / (2.0 / 3)));
  EXPECT_EQ(f.form.Table.Cell(7, 1), FloatToStr(s.meanStay[0]->mean));
  ASSERT_EQ(f.form.Chart.size(), 2u);
  EXPECT_EQ(f.form.Chart[0].mean, p.mean);
  EXPECT_NEAR(f.form.Chart[1].exact, 1.0 / 3, 1e-12);
  // Over 200 time units the intervals are tight around the exact values.
  EXPECT_LT(std::fabs(p.mean - 2.0 / 3), 0.02);
}

TEST(ExactForm, MarkingsSomeRunsNeverVisitedAreNamedAndOnesNoneVisitedHaveNoInterval) {
  // The ping-pong of P1 and P2, and from P1 rarely to P3 and almost never
  // to P4, each back at rate 1.
  NetSheet sheet;
  sheet.places = 4;
  sheet.transitions = 6;
  sheet.marking = {"1", "0", "0", "0"};
  const std::vector<std::string> p1 = {"1", "0", "0", "0"}, p2 = {"0", "1", "0", "0"}, p3 = {"0", "0", "1", "0"},
                                 p4 = {"0", "0", "0", "1"};
  sheet.di = {p1, p2, p1, p1, p3, p4};
  sheet.dq = {p2, p1, p3, p4, p1, p1};
  // T3 and T4 leave P1 at 0,05 and 0,000000001. With P1 marked for roughly 10 of the 20 time
  // units, a run makes about 0,5 visits to P3, so some runs miss it, while ten runs together
  // expect about 0,0000001 visits to P4.
  sheet.table = {{{"0", "0", "0", "0", "0", "0"},
                  {"1", "2", "3", "4", "5", "6"},
                  {"1", "1", "1", "1", "1", "1"},
                  {"", "", "", "", "", ""},
                  {"", "", "", "", "", ""},
                  {"1", "1", "0,05", "0,000000001", "1", "1"},
                  {"1", "1", "1", "1", "1", "1"}}};
  Fixture f(sheet);
  f.form.ReplicationsEdit.Text = "10";
  f.form.TimeEdit.Text = "20";
  f.form.CompareButtonClick();
  const ReplicationSummary s = RunReplications(f.study, f.study.SheetTable(), f.form.Prepare().settings);
  ASSERT_EQ(s.unvisited.size(), 4u);
  // unvisited counts the runs that missed a marking; M0 is where each run starts, so it is 0.
  ASSERT_EQ(s.unvisited[0], 0);
  ASSERT_TRUE(s.unvisited[2] > 0 && s.unvisited[2] < 10) << s.unvisited[2];
  ASSERT_TRUE(s.VisitedByNone(3));
  EXPECT_EQ(f.form.Table.Cell(4, 1), FloatToStr(s.statistics[0][3].halfWidth95));
  // M2 keeps its interval although some runs missed it; only a marking missed by all the runs gets
  // the dash.
  EXPECT_EQ(f.form.Table.Cell(4, 3), FloatToStr(s.statistics[2][3].halfWidth95));
  EXPECT_EQ(f.form.Table.Cell(3, 4), "0");
  EXPECT_EQ(f.form.Table.Cell(4, 4), "-");
  EXPECT_EQ(f.form.Table.Cell(5, 4), "1");  // |0 - p| / p
  const std::string& note = f.form.Note.Caption;
  EXPECT_NE(note.find("; не посещены ни в одном прогоне (интервала нет): M3"), std::string::npos) << note;
  EXPECT_NE(note.find("; не посещены в части прогонов: M2 (в " + IntToStr(s.unvisited[2]) + " из 10)"),
            std::string::npos)
      << note;
}

TEST(ExactForm, FailuresLeaveTheTableAsItWas) {
  Fixture f(PingPongSheet());
  f.form.ReplicationsEdit.Text = "1";
  EXPECT_USER_ERROR(f.form.CompareButtonClick(), "Прогонов: нужно от 2 до 100000");
  f.form.ReplicationsEdit.Text = "x";
  EXPECT_USER_ERROR(f.form.CompareButtonClick(), "Прогонов: 'x' не целое число");
  // The count is made valid again so that the next error can come only from the time.
  f.form.ReplicationsEdit.Text = "4";
  f.form.TimeEdit.Text = "abc";
  EXPECT_USER_ERROR(f.form.CompareButtonClick(), "«Задаваемое время»: 'abc' is not a valid floating point value");
  f.form.TimeEdit.Text = "10000";
  // A cancel stops the exact solve before any run starts.
  EXPECT_USER_ERROR(f.form.CompareButtonClick([] { return false; }), ExactStoppedMessage);
  // Still the heading and one blank row, as no comparison has succeeded on this form.
  EXPECT_EQ(f.form.Table.RowCount(), 2);
  EXPECT_EQ(f.form.Table.Cell(2, 1), "");
  EXPECT_TRUE(f.form.Chart.empty());
  // Nothing earlier to speak of.
  EXPECT_EQ(f.form.Note.Caption, "");

  Fixture uniform(PingPongSheet("1", "2", "0,333"));
  EXPECT_USER_ERROR(uniform.form.CompareButtonClick(),
                    "Переход T2: равномерное распределение задержки (g = 0,333) не решается точно");
}

TEST(ExactForm, AStoppedComparisonSaysTheResultsAreOfTheEarlierOne) {
  Fixture f(PingPongSheet());
  f.form.ReplicationsEdit.Text = "3";
  f.form.TimeEdit.Text = "50";
  f.form.CompareButtonClick();
  const StringGrid before = f.form.Table;
  // A copy, not a reference, because the caption is rewritten by the cancelled comparisons below.
  const std::string note = f.form.Note.Caption;
  ASSERT_EQ(note.rfind("3 прогонов", 0), 0u) << note;

  // Stopped at the first question, which the exact solve asks.
  f.form.ReplicationsEdit.Text = "7";
  f.form.TimeEdit.Text = "10000";
  // The second cancel must give the same caption as the first: the prefix is put before the
  // earlier note once, not piled up.
  for (int stop = 0; stop < 2; ++stop) {
    EXPECT_USER_ERROR(f.form.CompareButtonClick([] { return false; }), ExactStoppedMessage);
    EXPECT_EQ(f.form.Note.Caption, "Сравнение отменено; показаны результаты прежнего сравнения: " + note);
    for (int c = 0; c < ExactForm::Columns; ++c)
      for (int r = 0; r < before.RowCount(); ++r) EXPECT_EQ(f.form.Table.Cell(c, r), before.Cell(c, r));
  }
  // The count is still 7, so a finished comparison replaces the whole caption, prefix included.
  f.form.TimeEdit.Text = "50";
  f.form.CompareButtonClick();
  EXPECT_EQ(f.form.Note.Caption.rfind("7 прогонов", 0), 0u) << f.form.Note.Caption;
}

TEST(ExactForm, ShowsNumbersToSixSignificantDigits) {
  struct Case {
    int col, row;
    const char* text;
    const char* shown;
  };
  // Six digits turn 12345678,9 into 12345700 with no exponent, and 0,9999996 rounds up to 1 with
  // its trailing zeros dropped.
  const Case cases[] = {
      {2, 1, "0,0548205964074817", "0,0548206"},
      {3, 1, "5,4819942886771E-7", "5,48199E-7"},
      {4, 2, "12345678,9", "12345700"},
      {5, 1, "0,5", "0,5"},
      {6, 1, "0,9999996", "1"},
      {2, 1, "-", "-"},
      {2, 1, "", ""},
      // Headings and markings are not numbers to round.
      {1, 1, "1,0", "1,0"},
      {0, 1, "M0", "M0"},
      {2, 0, "P точная", "P точная"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExactForm::ShownText(c.col, c.row, c.text), c.shown) << c.text;
}

}  // namespace
}  // namespace petrilab
