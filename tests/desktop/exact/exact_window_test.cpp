#include "desktop/exact/exact_window.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLogValueAxis>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QValueAxis>
#include <QXYSeries>
#include <QtTest>

#include "desktop/qt/grid_view.h"
#include "net/net_sheet.h"
#include "support/nets.h"
#include "support/on_show.h"

namespace petrilab {
namespace {

using testing::PingPongSheet;

struct WindowStudy {
  explicit WindowStudy(const NetSheet& sheet) : grids(sheet) {
    study.SetNetSize(sheet.places, sheet.transitions);
    study.LoadNet(grids.View());
    study.BuildTree();
    form.Form.Show();
  }
  SheetGrids grids;
  Study study{0.5};
  ExactForm form{study, grids.table};
};

}  // namespace

class ExactWindowTest : public QObject {
  Q_OBJECT

private slots:
  void compareFillsTheTableAndTheChart();
  void theTableShowsSixDigitsAndKeepsTheRest();
  void theLogScaleLeavesOutZeroProbabilities();
  void markingNamesStandUprightWhenTheyDoNotFitSideBySide();
  void aCancelledComparisonSaysTheResultsAreOfTheEarlierOne();
};

void ExactWindowTest::compareFillsTheTableAndTheChart() {
  WindowStudy w(PingPongSheet());
  ExactWindow window(w.form);
  QVERIFY(window.isVisible());
  // Typed settings reach the form before the click reads them.
  window.findChild<QLineEdit*>("Replications")->setText("5");
  window.findChild<QLineEdit*>("Time")->setText("100");
  QCOMPARE(w.form.ReplicationsEdit.Text, std::string("5"));
  window.findChild<QPushButton*>("Compare")->click();
  QCOMPARE(w.form.Table.RowCount(), 3);
  QVERIFY(!w.form.Table.Cell(3, 1).empty());
  auto* table = window.findChild<qt::GridTable*>("Table");
  QCOMPARE(table->model()->rowCount(), 3);
  // Two markings: two interval strokes, then the exact and the mean points.
  QChart* chart = window.findChild<QChartView*>("Chart")->chart();
  QCOMPARE(chart->series().size(), 4);
}

void ExactWindowTest::theTableShowsSixDigitsAndKeepsTheRest() {
  WindowStudy w(PingPongSheet());
  ExactWindow window(w.form);
  window.findChild<QLineEdit*>("Replications")->setText("3");
  window.findChild<QLineEdit*>("Time")->setText("100");
  window.findChild<QPushButton*>("Compare")->click();
  w.form.Table.SetCell(2, 1, "0,0548205964074817");
  w.form.Table.SetCell(3, 1, "5,4819942886771E-7");
  window.RefreshControls();
  auto* table = window.findChild<qt::GridTable*>("Table");
  const QModelIndex exact = table->model()->index(1, 2), mean = table->model()->index(1, 3);
  QCOMPARE(exact.data().toString(), QStringLiteral("0,0548206"));
  QCOMPARE(mean.data().toString(), QStringLiteral("5,48199E-7"));
  QCOMPARE(exact.data(Qt::ToolTipRole).toString(), QStringLiteral("0,0548205964074817"));
  QCOMPARE(exact.data(Qt::EditRole).toString(), QStringLiteral("0,0548205964074817"));
  // The marking is no number to round, and has no tooltip.
  QCOMPARE(table->model()->index(1, 1).data().toString(), QStringLiteral("1,0"));
  QVERIFY(table->model()->index(1, 1).data(Qt::ToolTipRole).isNull());
  // A copy has every digit.
  const TextRows copied = table->CopiedTexts();
  QCOMPARE(QString::fromStdString(copied[1][2]), QStringLiteral("0,0548205964074817"));
  // Every heading has the room its header section asks for.
  for (int c = 1; c < ExactForm::Columns; ++c)
    QVERIFY2(table->columnWidth(c) >= table->horizontalHeader()->sectionSizeHint(c),
             qPrintable(table->model()->headerData(c, Qt::Horizontal).toString()));
}

void ExactWindowTest::theLogScaleLeavesOutZeroProbabilities() {
  WindowStudy w(PingPongSheet());
  ExactWindow window(w.form);
  // A transient marking: exact 0, simulated a little above.
  w.form.Chart = {{0.5, 0.49, 0.02}, {0, 1e-6, 2e-6}, {0.5, 0.51, 0.02}};
  window.RefreshControls();
  auto* view = window.findChild<QChartView*>("Chart");
  QChart* chart = view->chart();
  auto* note = window.findChild<QLabel*>("ChartNote");
  QVERIFY(qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0)));
  QVERIFY(note->text().isEmpty());

  window.findChild<QCheckBox*>("LogScale")->setChecked(true);
  // Drawn anew on a chart of its own, with its two axes only.
  chart = view->chart();
  QCOMPARE(chart->axes().size(), 2);
  auto* axis = qobject_cast<QLogValueAxis*>(chart->axes(Qt::Vertical).value(0));
  QVERIFY(axis);
  QVERIFY(axis->min() > 0 && axis->min() <= 1e-6 && axis->max() >= 0.53);
  // Three interval strokes, then the exact points without the zero and the
  // three means; the stroke reaching below zero starts at the axis' bottom.
  const QList<QAbstractSeries*> series = chart->series();
  QCOMPARE(series.size(), 5);
  QCOMPARE(static_cast<QXYSeries*>(series[3])->count(), 2);
  QCOMPARE(static_cast<QXYSeries*>(series[4])->count(), 3);
  for (int k = 0; k < 3; ++k)
    for (const QPointF& p : static_cast<QXYSeries*>(series[k])->points()) QVERIFY(p.y() >= axis->min());
  QVERIFY2(note->text().contains(QStringLiteral("вероятностью 0: 1")), qPrintable(note->text()));

  window.findChild<QCheckBox*>("LogScale")->setChecked(false);
  chart = view->chart();
  QVERIFY(qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0)));
  QVERIFY(note->text().isEmpty());
}

void ExactWindowTest::markingNamesStandUprightWhenTheyDoNotFitSideBySide() {
  WindowStudy w(PingPongSheet());
  ExactWindow window(w.form);
  // A category narrower than its name would show "..." instead of the name.
  const struct {
    std::size_t markings;
    qreal angle;
  } cases[] = {{3, 0}, {36, -90}};
  for (const auto& c : cases) {
    w.form.Chart.assign(c.markings, {0.1, 0.1, 0.01});
    window.RefreshControls();
    QChart* chart = window.findChild<QChartView*>("Chart")->chart();
    auto* axis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    QVERIFY(axis);
    QCOMPARE(axis->count(), static_cast<int>(c.markings));
    QCOMPARE(axis->labelsAngle(), c.angle);
  }
}

void ExactWindowTest::aCancelledComparisonSaysTheResultsAreOfTheEarlierOne() {
  WindowStudy w(PingPongSheet());
  ExactWindow window(w.form);
  auto* replications = window.findChild<QLineEdit*>("Replications");
  auto* time = window.findChild<QLineEdit*>("Time");
  replications->setText("3");
  time->setText("50");
  window.findChild<QPushButton*>("Compare")->click();
  const QString earlier = window.findChild<QLabel*>("Note")->text();
  QVERIFY(earlier.startsWith(QStringLiteral("3 прогонов")));

  // Far more replications than finish before the dialog shows; it is
  // read and cancelled as it appears.
  replications->setText("100000");
  time->setText("10000");
  QString barText;
  int titleRoom = 0, dialogWidth = 0;
  testing::OnShow cancelAtFirstSight("ReplicationProgress", [&](QWidget* shown) {
    auto* dialog = qobject_cast<QProgressDialog*>(shown);
    QVERIFY(dialog);
    if (auto* bar = dialog->findChild<QProgressBar*>()) barText = bar->text();
    titleRoom = dialog->fontMetrics().horizontalAdvance(dialog->windowTitle());
    dialogWidth = dialog->width();
    dialog->cancel();
  });
  window.findChild<QPushButton*>("Compare")->click();
  // Once: not shown again while the replications wind down.
  QCOMPARE(cancelAtFirstSight.Times(), 1);
  // The percentage as the simulation window writes it ("0,0 %"), and the
  // whole title beside the window manager's buttons.
  QVERIFY2(QRegularExpression(QStringLiteral("^\\d+,\\d %$")).match(barText).hasMatch(), qPrintable(barText));
  QVERIFY2(dialogWidth >= titleRoom + 160, qPrintable(QString("%1 for a title of %2").arg(dialogWidth).arg(titleRoom)));
  QCOMPARE(window.findChild<QLabel*>("Note")->text(),
           QStringLiteral("Сравнение отменено; показаны результаты прежнего сравнения: ") + earlier);
  QCOMPARE(w.form.Table.RowCount(), 3);
}

}  // namespace petrilab

QTEST_MAIN(petrilab::ExactWindowTest)
#include "exact_window_test.moc"
