/*
 * Tests the Qt window over the simulation form with real widgets: clicks and typed values go in,
 * and the tests check that they reach the form and that the form's results show in the widgets.
 * WindowStudy prepares a small net, its tree and tables, and a SimulationWindow is then built on
 * its form. Find looks widgets up by object name, Shown reads a table's model, and a message box
 * watcher collects error texts. Further tests cover the layout: clipped captions, controls that
 * move, scrolling, and the progress dialog of a long run.
 */
#include "desktop/simulation/simulation_window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>
#include <cmath>
#include <functional>
#include <utility>

#include "desktop/qt/grid_view.h"
#include "net/load_net.h"
#include "net/net_sheet.h"
#include "support/markov_fixture.h"
#include "support/message_boxes.h"
#include "support/on_show.h"
#include "tables/result_views.h"

namespace petrilab {
namespace {

// A net of two places that hand one token back and forth. At rate 1 a run
// to 100 is a few hundred events; at 20000 a run to 10000 takes minutes.
NetSheet PingPongSheet(const std::string& rate = "1") {
  // In table each inner list is one property with a cell for either transition. The first is the
  // instantaneous flag, 0 for timed; the sixth is the rate and the seventh is g, which a timed
  // transition may not leave empty. One token in two places gives just two markings, 1,0 and 0,1.
  NetSheet sheet;
  sheet.places = 2;
  sheet.transitions = 2;
  sheet.marking = {"1", "0"};
  sheet.table = {{{"0", "0"}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {rate, rate}, {"1", "1"}}};
  sheet.di = {{"1", "0"}, {"0", "1"}};
  sheet.dq = {{"0", "1"}, {"1", "0"}};
  return sheet;
}

// The study behind one simulation window, with its tree built and the
// tables prepared, as "Моделирование" leaves them.
struct WindowStudy {
  // The tree must exist before PrepareTables, which heads the tables with its markings. The form
  // is shown before a SimulationWindow is built on it, and the tests expect that window to be
  // visible at once.
  explicit WindowStudy(const NetSheet& sheet, const TreeLimits& limits = {}) : grids(sheet) {
    study.SetNetSize(sheet.places, sheet.transitions);
    study.LoadNet(grids.View());
    study.BuildTree(limits);
    form.ConnectGraphWindow(graph);
    form.PrepareTables();
    form.Form.Show();
  }

  // form is built from study and grids.table, so both have to be declared before it. As members
  // are destroyed in reverse order, they also outlive it.
  SheetGrids grids;
  Study study{0.5};
  SimulationForm form{study, grids.table};
  Window graph;
};

template <typename T>
T* Find(QWidget& window, const char* name) {
  // Ends the whole program when no child has this name and type, so callers can use the pointer
  // without a check.
  T* widget = window.findChild<T*>(name);
  if (widget == nullptr) qFatal("no widget %s", name);
  return widget;
}

// Reads the view's model and not its pixels, so cells scrolled out of sight count as well.
// Arguments are column then row, like the form's grids, and are swapped for Qt's index, which
// wants the row first.
QString Shown(QWidget& window, const char* grid, int col, int row) {
  auto* view = Find<QAbstractItemView>(window, grid);
  return view->model()->index(row, col).data().toString();
}

using testing::MessageBoxWatcher;
using testing::OnShow;

// Lays out what the last handler changed, without waiting for anything.
void Settle() {
  // Handling one layout request can post another for the parent widget, so a single pass might
  // leave outer layouts with old sizes.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
  }
}

// Every visible caption has the room its text needs.
void ExpectNothingClipped(QWidget& window) {
  // Hidden and unnamed widgets are skipped, and so are Qt's internal children, whose names begin
  // with qt_, such as the line edit inside a spin box. A failing QVERIFY2 leaves only this helper,
  // but the running test is still marked as failed.
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith(QStringLiteral("qt_"))) continue;
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QRadioButton*>(w) ||
        qobject_cast<QGroupBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QSpinBox*>(w)) {
      QVERIFY2(w->width() >= w->minimumSizeHint().width() && w->height() >= w->minimumSizeHint().height(),
               qPrintable(w->objectName() + QStringLiteral(" ") + QString::number(w->width())));
    }
  }
  // Every table heading has the room its header section asks for.
  for (auto* table : window.findChildren<qt::GridTable*>()) {
    QHeaderView* header = table->horizontalHeader();
    for (int c = 0; c < table->model()->columnCount(); ++c) {
      if (table->isColumnHidden(c)) continue;
      QVERIFY2(table->columnWidth(c) >= header->sectionSizeHint(c),
               qPrintable(table->objectName() + QStringLiteral(": ") +
                          table->model()->headerData(c, Qt::Horizontal).toString()));
    }
  }
}

}  // namespace

// QtTest runs the private slots as separate tests. They build their own study and window, so no
// run, table or choice carries over from one to the next.
class SimulationWindowTest : public QObject {
  Q_OBJECT

private slots:
  void ShowsTheFormsControls() {
    WindowStudy study(PingPongSheet());
    SimulationWindow window(study.form);
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("Моделирование сети Петри"));
    QCOMPARE(Find<QPushButton>(window, "SpeedButton1")->text(), QStringLiteral("Запуск моделирования"));
    // Shown from the start, usable once a run (or "Частоты") gives them
    // something to show.
    for (QWidget* later :
         std::initializer_list<QWidget*>{Find<QPushButton>(window, "Button1"), Find<QPushButton>(window, "Button2"),
                                         Find<QRadioButton>(window, "RadioButton2")})
      QVERIFY2(later->isVisible() && !later->isEnabled(), qPrintable(later->objectName()));
    QVERIFY(Find<QRadioButton>(window, "RadioButton1")->isChecked());
    // Edit1 is truly hidden, unlike the three controls above: for those the window turns the
    // form's Visible flag into enabled or disabled and keeps them in place.
    QVERIFY(!Find<QLineEdit>(window, "Edit1")->isVisible());
    QVERIFY(Find<QLineEdit>(window, "LabeledEdit1")->isReadOnly());
    QCOMPARE(Find<QLineEdit>(window, "LabeledEdit2")->text(), QStringLiteral("0,003"));
    QCOMPARE(Find<QSpinBox>(window, "SpinEdit1")->value(), 1000);
    QCOMPARE(Shown(window, "StringGrid1", 2, 0), QStringLiteral("M1"));
    QCOMPARE(Shown(window, "StringGrid2", 1, 0), QStringLiteral("Маркировка"));
    QCOMPARE(Shown(window, "StringGrid2", 1, 2), QStringLiteral("0,1"));
  }

  void TheGeneratorChoiceReachesTheForm() {
    WindowStudy study(PingPongSheet());
    SimulationWindow window(study.form);
    auto* choice = Find<QComboBox>(window, "GeneratorChoice");
    QCOMPARE(choice->count(), 2);
    QCOMPARE(choice->itemText(0), QStringLiteral("классический"));
    QCOMPARE(choice->itemText(1), QStringLiteral("PCG64"));
    QCOMPARE(choice->currentIndex(), 0);
    // A change in the widget reaches the form by itself. The other direction does not: after the
    // form's ItemIndex is set in code, the box follows only once RefreshControls is called.
    choice->setCurrentIndex(1);
    QCOMPARE(study.form.GeneratorChoice.ItemIndex, 1);
    QVERIFY(study.form.Generator() == GeneratorKind::Pcg64);
    study.form.GeneratorChoice.ItemIndex = 0;
    window.RefreshControls();
    QCOMPARE(choice->currentIndex(), 0);
  }

  void NothingIsClippedAtTheFontAndAtOneAndAHalfTimesIt() {
    const QFont normal = QApplication::font();
    for (const double scale : {1.0, 1.5}) {
      QFont font = normal;
      font.setPointSizeF(normal.pointSizeF() * scale);
      // Set before the window is created so that its layout is computed from this font. It applies
      // to the whole application, hence the normal font is put back after the loop for the tests
      // that follow.
      QApplication::setFont(font);
      WindowStudy study(PingPongSheet());
      study.form.Button1.Visible = study.form.Button2.Visible = study.form.RadioButton2.Visible = true;
      SimulationWindow window(study.form);
      // Sizes are reliable only after the window has been shown and laid out, so the check waits
      // for that.
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      ExpectNothingClipped(window);
    }
    QApplication::setFont(normal);
  }

  void ClicksRunTheStudyThroughTheViews() {
    WindowStudy study(PingPongSheet());
    SimulationWindow window(study.form);
    MessageBoxWatcher boxes;
    auto* spin = Find<QSpinBox>(window, "SpinEdit1");
    spin->setValue(100);
    QCOMPARE(study.form.SpinEdit1.Text, std::string("100"));

    QTest::mouseClick(Find<QPushButton>(window, "SpeedButton1"), Qt::LeftButton);
    // Errors of a handler appear as message boxes, so an empty list means that the run was
    // accepted.
    QVERIFY(boxes.Texts().isEmpty());
    QVERIFY(Find<QPushButton>(window, "Button1")->isEnabled());
    QVERIFY(Find<QPushButton>(window, "Button2")->isEnabled());
    // The token goes back and forth: M0 -> M1 and M1 -> M0, never M0 -> M0.
    const QString there = Shown(window, "StringGrid1", 2, 1);
    QVERIFY(there.toInt() > 0);
    QCOMPARE(Shown(window, "StringGrid1", 1, 1), QStringLiteral("0"));

    QTest::mouseClick(Find<QPushButton>(window, "Button1"), Qt::LeftButton);
    auto* probabilities = Find<QRadioButton>(window, "RadioButton2");
    QVERIFY(probabilities->isEnabled());
    QVERIFY(Find<QLineEdit>(window, "LabeledEdit1")->text() != QStringLiteral("0"));

    QTest::mouseClick(probabilities, Qt::LeftButton);
    QVERIFY(probabilities->isChecked());
    // Column 2, row 1 now holds the count for M0 to M1 divided by the steps spent in M0. The move
    // happens in far fewer steps than the marking lasts, so the text starts with 0 and a decimal
    // comma.
    const QString p = Shown(window, "StringGrid1", 2, 1);
    QVERIFY2(p.startsWith(QStringLiteral("0,")), qPrintable(p));

    QTest::mouseClick(Find<QRadioButton>(window, "RadioButton1"), Qt::LeftButton);
    QCOMPARE(Shown(window, "StringGrid1", 2, 1), there);
    QVERIFY(boxes.Texts().isEmpty());

    QTest::mouseClick(Find<QPushButton>(window, "Button2"), Qt::LeftButton);
    QVERIFY(study.graph.Visible);
  }

  // More markings than the tables once had rows for: 12 places round which
  // 2 tokens move reach C(13, 2) = 78; every marking has its row and column
  // through the run, "Частоты" and "Вероятности", and the tables scroll.
  void TablesOfManyMarkingsShowThemAllAndScroll() {
    WindowStudy study(testing::RingSheet(12, 2), {1000, 1000});
    QCOMPARE(study.study.Reachable().LastMarkingIndex, 77);
    SimulationWindow window(study.form);
    // A fixed size too small for 79 rows and columns, so that scroll bars are needed whatever size
    // the window would choose itself.
    window.resize(800, 600);
    Find<QSpinBox>(window, "SpinEdit1")->setValue(100);
    MessageBoxWatcher boxes;
    QTest::mouseClick(Find<QPushButton>(window, "SpeedButton1"), Qt::LeftButton);
    QVERIFY(boxes.Texts().isEmpty());
    auto* counts = Find<QAbstractItemView>(window, "StringGrid1");
    auto* statistics = Find<QAbstractItemView>(window, "StringGrid2");
    // 78 markings and a heading make 79. The statistics table has the same number of rows because
    // 79 is above its minimum of 30.
    QCOMPARE(counts->model()->rowCount(), 79);
    QCOMPARE(counts->model()->columnCount(), 79);
    QCOMPARE(statistics->model()->rowCount(), 79);
    QCOMPARE(Shown(window, "StringGrid1", 0, 78), QStringLiteral("M77"));
    QCOMPARE(Shown(window, "StringGrid2", 0, 78), QStringLiteral("M77"));
    // Scroll ranges are updated by the event loop after the tables have grown, so these checks
    // retry for a while instead of looking once.
    for (QAbstractItemView* view : {counts, statistics})
      QTRY_VERIFY2(view->verticalScrollBar()->maximum() > 0, qPrintable(view->objectName()));
    QTRY_VERIFY(counts->horizontalScrollBar()->maximum() > 0);
    // The step counts and the probabilities of all 78.
    QTest::mouseClick(Find<QPushButton>(window, "Button1"), Qt::LeftButton);
    QVERIFY(!Shown(window, "StringGrid4", 77, 1).isEmpty());
    QTest::mouseClick(Find<QRadioButton>(window, "RadioButton2"), Qt::LeftButton);
    QVERIFY(Find<QRadioButton>(window, "RadioButton2")->isChecked());
    QVERIFY(boxes.Texts().isEmpty());
  }

  void ARunAndTheStepCountsMoveNoControlAndTheStepsAreShown() {
    WindowStudy study(PingPongSheet());
    SimulationWindow window(study.form);
    MessageBoxWatcher boxes;
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Find<QSpinBox>(window, "SpinEdit1")->setValue(100);
    // Maps each visible named widget to its rectangle in window coordinates. Comparing two such
    // maps compares names as well as rectangles, so a control that appears or vanishes fails the
    // test just like one that moves.
    const auto places = [&] {
      Settle();
      QMap<QString, QRect> at;
      for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith(QStringLiteral("qt_"))) continue;
        at[w->objectName()] = QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
      }
      return at;
    };
    const QMap<QString, QRect> before = places();
    // Confirms that the two controls which become usable later are already in the first map, so
    // the comparisons below really cover them.
    QVERIFY(before.contains(QStringLiteral("Button1")) && before.contains(QStringLiteral("RadioButton2")));

    QTest::mouseClick(Find<QPushButton>(window, "SpeedButton1"), Qt::LeftButton);
    QCOMPARE(places(), before);
    QTest::mouseClick(Find<QPushButton>(window, "Button1"), Qt::LeftButton);
    QCOMPARE(places(), before);
    QVERIFY(boxes.Texts().isEmpty());

    // The counts of "Частоты" stand in the step table's one row, inside
    // what the table shows.
    auto* steps = Find<qt::GridTable>(window, "StringGrid4");
    QVERIFY(steps->rowHeight(1) > 0);
    // Row 1, column 0 in Qt's order is the same cell as Cell(0, 1) in the form: the steps of M0.
    const QModelIndex value = steps->model()->index(1, 0);
    QVERIFY(!study.form.StringGrid4.Cell(0, 1).empty());
    QCOMPARE(value.data().toString(), QString::fromStdString(study.form.StringGrid4.Cell(0, 1)));
    const QRect cell = steps->visualRect(value);
    // Both rectangles are in viewport coordinates, so the cell must be visible in full without
    // scrolling.
    QVERIFY2(steps->viewport()->rect().contains(cell),
             qPrintable(QStringLiteral("cell %1,%2 %3x%4 in a viewport of %5x%6")
                            .arg(cell.x())
                            .arg(cell.y())
                            .arg(cell.width())
                            .arg(cell.height())
                            .arg(steps->viewport()->width())
                            .arg(steps->viewport()->height())));
  }

  void AFailingHandlerShowsItsMessage() {
    WindowStudy study(PingPongSheet());
    SimulationWindow window(study.form);
    MessageBoxWatcher boxes;
    // A good run comes first so that the residence times exist and the step typed below is the
    // only thing that can fail.
    Find<QSpinBox>(window, "SpinEdit1")->setValue(100);
    QTest::mouseClick(Find<QPushButton>(window, "SpeedButton1"), Qt::LeftButton);
    auto* step = Find<QLineEdit>(window, "LabeledEdit2");
    step->clear();
    QTest::keyClicks(step, "abc");
    QTest::mouseClick(Find<QPushButton>(window, "Button1"), Qt::LeftButton);
    QCOMPARE(boxes.Texts(),
             QStringList{QStringLiteral("«Шаг моделирования»: 'abc' is not a valid floating point value")});
    // Shown before the step failed, as the handler does first.
    QVERIFY(Find<QRadioButton>(window, "RadioButton2")->isEnabled());

    // "Вероятности" without step counts: the message, and "Частоты" stays.
    QTest::mouseClick(Find<QRadioButton>(window, "RadioButton2"), Qt::LeftButton);
    QCOMPARE(boxes.Texts().size(), 2);
    QVERIFY(boxes.Texts()[1].contains(QStringLiteral("\"Частоты\"")));
    // Qt checks a clicked radio button on its own, so after the refusal the window has to set the
    // choice back to match the form.
    QVERIFY(Find<QRadioButton>(window, "RadioButton1")->isChecked());
  }

  void ALongRunShowsProgressAndCancelLeavesTheTables() {
    WindowStudy study(PingPongSheet("20000"));
    SimulationWindow window(study.form);
    MessageBoxWatcher boxes;
    Find<QSpinBox>(window, "SpinEdit1")->setValue(10000);
    // Copies of the prepared tables, which hold headings but no results, to be compared after the
    // cancel.
    const StringGrid counts = study.form.StringGrid1, statistics = study.form.StringGrid2;

    QString progressText, barText;
    int titleRoom = 0, dialogWidth = 0;
    // The run shows the dialog, then fills it and handles events: a call
    // queued as it is shown reads what it shows first, and cancels.
    OnShow cancelAtFirstSight("RunProgress", [&](QWidget* shown) {
      auto* dialog = qobject_cast<QProgressDialog*>(shown);
      QVERIFY(dialog);
      progressText = dialog->labelText();
      if (auto* bar = dialog->findChild<QProgressBar*>()) barText = bar->text();
      titleRoom = dialog->fontMetrics().horizontalAdvance(dialog->windowTitle());
      dialogWidth = dialog->width();
      dialog->cancel();
    });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(Find<QPushButton>(window, "SpeedButton1"), Qt::LeftButton);

    // The dialog was shown exactly once. Cancelling ends the run with an error in the form, but
    // the user asked for it, so the window shows no message box.
    QCOMPARE(cancelAtFirstSight.Times(), 1);
    QCOMPARE(boxes.Texts(), QStringList{});
    QVERIFY2(clock.elapsed() >= SimulationWindow::ProgressDelayMs, "the dialog waits before it shows");
    QVERIFY2(progressText.startsWith(QStringLiteral("Время модели: ")), qPrintable(progressText));
    QVERIFY(progressText.endsWith(QStringLiteral(" из 10000")));
    // The bar shows the label's fraction: "Время модели: 1579,0 из 10000" and "15,8 %".
    // (each rounded to one decimal of its own).
    const QLocale russian(QLocale::Russian);
    QVERIFY2(barText.endsWith(QStringLiteral(" %")), qPrintable(barText));
    // The third word of the label is the time: 1579,0 of 10000 is 1579 / 100 = 15,79 percent,
    // against 15,8 on the bar. Rounding the bar to one decimal can shift it by 0,05 and rounding
    // the label by 0,0005 more, which the limit of 0,051 just covers.
    const double labelPercent = russian.toDouble(progressText.section(' ', 2, 2)) / 100;
    const double barPercent = russian.toDouble(barText.section(' ', 0, 0));
    QVERIFY2(std::abs(labelPercent - barPercent) <= 0.051, qPrintable(progressText + " / " + barText));
    // Room for the title beside the window manager's buttons.
    QVERIFY2(dialogWidth >= titleRoom + 160,
             qPrintable(QString("%1 for a title of %2").arg(dialogWidth).arg(titleRoom)));
    QVERIFY(boxes.Texts().isEmpty());
    QVERIFY(window.findChild<QProgressDialog*>("RunProgress") == nullptr);
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row) {
        QCOMPARE(study.form.StringGrid1.Cell(col, row), counts.Cell(col, row));
        if (col < StatisticsColumns) QCOMPARE(study.form.StringGrid2.Cell(col, row), statistics.Cell(col, row));
      }
    // The widget agrees with the form: the count for M0 to M0 is empty and not 0, since no run has
    // finished.
    QCOMPARE(Shown(window, "StringGrid1", 1, 1), QString());
  }
};

}  // namespace petrilab

// Supplies main with a QApplication and runs the slots. The moc output is included after it
// because a class with Q_OBJECT is declared in a source file here, not in a header.
QTEST_MAIN(petrilab::SimulationWindowTest)
#include "simulation_window_test.moc"
