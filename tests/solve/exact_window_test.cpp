/*
 * Drives the exact-solution window through its own widgets on a two-marking net, then checks that
 * the form behind it and the table and chart it shows agree.
 */
#include "solve/exact_window.h"

#include <QChart>
#include <QChartView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "net/net_sheet.h"
#include "platform/qt/grid_view.h"

namespace petrilab {
namespace {

// The exponential ping-pong of rates 1 and 2.
NetSheet PingPongSheet() {
  NetSheet sheet;
  sheet.places = sheet.transitions = 2;
  sheet.marking = {"1", "0"};
  // The outer index is the parameter, the inner one the transition: row 1 holds conflict groups 1
  // and 2, row 5 the rates 1 and 2.
  sheet.table = {{{"0", "0"}, {"1", "2"}, {"1", "1"}, {"", ""}, {"", ""}, {"1", "2"}, {"1", "1"}}};
  sheet.di = {{"1", "0"}, {"0", "1"}};
  sheet.dq = {{"0", "1"}, {"1", "0"}};
  return sheet;
}

struct WindowStudy {
  explicit WindowStudy(const NetSheet& sheet) : grids(sheet) {
    study.SetNetSize(sheet.places, sheet.transitions);
    study.LoadNet(grids.View());
    study.BuildTree();
    form.Form.Show();
  }
  // Declaration order matters: form is built from study and grids.table, so both must come before
  // it.
  SheetGrids grids;
  Study study{0.5};
  ExactForm form{study, grids.table};
};

}  // namespace

class ExactWindowTest : public QObject {
  Q_OBJECT

private slots:
  void compareFillsTheTableAndTheChart();
};

void ExactWindowTest::compareFillsTheTableAndTheChart() {
  WindowStudy w(PingPongSheet());
  ExactWindow window(w.form);
  QVERIFY(window.isVisible());
  // Typed settings reach the form before the click reads them.
  window.findChild<QLineEdit*>("Replications")->setText("5");
  window.findChild<QLineEdit*>("Time")->setText("100");
  QCOMPARE(w.form.ReplicationsEdit.Text, std::string("5"));
  // click() runs the connected slots before it returns, so the results can be checked without
  // waiting.
  window.findChild<QPushButton*>("Compare")->click();
  QCOMPARE(w.form.Table.RowCount(), 3);
  QVERIFY(!w.form.Table.Cell(3, 1).empty());
  auto* table = window.findChild<qt::GridTable*>("Table");
  QCOMPARE(table->model()->rowCount(), 3);
  // Two markings: two interval strokes, then the exact and the mean points.
  QChart* chart = window.findChild<QChartView*>("Chart")->chart();
  QCOMPARE(chart->series().size(), 4);
}

}  // namespace petrilab

// Supplies main() with the QApplication that widgets need.
QTEST_MAIN(petrilab::ExactWindowTest)
#include "exact_window_test.moc"
