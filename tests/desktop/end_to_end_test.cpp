// The road of one study through the real windows, clicked as a user would,
// and the error boxes a user meets on the way. What the windows show is
// compared with the same handlers run on a second study without windows
// from the same generator state.

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "desktop/application.h"
#include "desktop/desktop.h"
#include "desktop/graph/graph_window.h"
#include "desktop/parameter/parameter_window.h"
#include "desktop/picture/picture_window.h"
#include "desktop/simulation/simulation_window.h"
#include "desktop/tree/tree_window.h"
#include "support/message_boxes.h"

namespace petrilab {
namespace {

constexpr double FixedState = 0.5;

QAbstractButton* ButtonOf(QWidget* window, const char* name) {
  auto* button = window ? window->findChild<QAbstractButton*>(name) : nullptr;
  if (!button) qWarning("no button %s", name);
  return button;
}

QTableView* GridOf(QWidget* window, const char* name) { return window->findChild<QTableView*>(name); }

QString Shown(QTableView* view, int col, int row) { return view->model()->index(row, col).data().toString(); }

// Types text into a cell the way the in-place editor hands it over.
void Type(QTableView* view, int col, int row, const QString& text) {
  QVERIFY(view->model()->setData(view->model()->index(row, col), text, Qt::EditRole));
}

// Every shown cell of a view against the form's grid.
void ExpectShows(QTableView* view, const StringGrid& grid) {
  const QString name = view->objectName() + " of " + view->window()->objectName();
  QVERIFY2(view->model()->columnCount() == grid.ColCount(), qPrintable(name + ": column count"));
  QVERIFY2(view->model()->rowCount() == grid.RowCount(), qPrintable(name + ": row count"));
  for (int col = 0; col < grid.ColCount(); ++col)
    for (int row = 0; row < grid.RowCount(); ++row)
      QVERIFY2(Shown(view, col, row).toStdString() == grid.Cell(col, row),
               qPrintable(QString("%1: cell %2, %3 shows '%4', the form holds '%5'")
                              .arg(name)
                              .arg(col)
                              .arg(row)
                              .arg(Shown(view, col, row))
                              .arg(QString::fromStdString(grid.Cell(col, row)))));
}

struct BoxSeen {
  bool shown = false;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Clicks the button and closes the message box that the click opens (a
// modal box blocks the click until it is closed). A box that never comes
// leaves shown false.
BoxSeen ClickExpectingBox(QAbstractButton* button) {
  const auto box = testing::FirstBoxOf([button] { button->click(); });
  return box ? BoxSeen{true, box->text, box->icon} : BoxSeen{};
}

// A study with its windows, from the fixed generator state.
struct Session {
  Application app{FixedState};
  Desktop desktop{app};
  QWidget* form1 = &desktop.Form1();
  QWidget* form2 = &desktop.Form2();
};

// The road up to a finished run, on the forms alone.
void RunHeadless(Application& app) {
  app.Form1.SpeedButton1Click();
  app.Form2.SpeedButton1Click();
  app.Form1.SpeedButton3Click();
  app.Form4.SpeedButton1Click();
}

}  // namespace

class EndToEndTest : public QObject {
  Q_OBJECT

private slots:
  void theRoadOfOneStudy();
  void aBadCellShowsItsErrorSelectsItAndKeepsTheNet_data();
  void aBadCellShowsItsErrorSelectsItAndKeepsTheNet();
  void anEmptyGOfATimedTransitionStopsTheRunAndKeepsTheTables();
  void newCountsReshapeTheGridsOrAreRefusedWhole_data();
  void newCountsReshapeTheGridsOrAreRefusedWhole();
  void typedTextReachesTheNetEvenWithTheEditorStillOpen();
  void closingAWindowHidesItAndShowingRaisesItAgain();
};

void EndToEndTest::theRoadOfOneStudy() {
  Session s;
  // Start-up: only the parameter window, with the sample net in the grids
  // and in the net model.
  QVERIFY(s.form1->isVisible());
  QVERIFY(!s.form2->isVisible());
  QVERIFY(!s.desktop.Form4().isVisible());
  QVERIFY(!s.desktop.Form5().isVisible());
  QVERIFY(!s.desktop.Form8().isVisible());
  QCOMPARE(s.form1->windowTitle(), QString("Задание параметров сети"));
  QCOMPARE(Shown(GridOf(s.form1, "StringGrid3"), 1, 1), QString("2"));  // DI of T1 at P1
  QCOMPARE(s.app.study.Net().PlaceCount, 11);
  QCOMPARE(s.app.study.Net().In(1, 1), 2);
  QVERIFY(!ButtonOf(s.form1, "SpeedButton3")->isVisible());

  // "Построение дерева", then the tree window's button.
  ButtonOf(s.form1, "SpeedButton1")->click();
  QVERIFY(s.form2->isVisible());
  QVERIFY(ButtonOf(s.form1, "SpeedButton3")->isVisible());
  QTableView* tree = GridOf(s.form2, "StringGrid1");
  QCOMPARE(tree->model()->rowCount(), 15);
  QCOMPARE(Shown(tree, 3, 0), QString("Исходная маркировка ветви"));
  ButtonOf(s.form2, "SpeedButton1")->click();
  QCOMPARE(tree->model()->rowCount(), 56);
  const QStringList row2 = {
      "2", "1", "1", "M0(0,0,1,1,0,0,1,0,0,1,1)", "t3в, t2м", "M0(0,0,1,1,0,0,1,0,0,1,1)", "Дублирующая"};
  for (int col = 0; col < row2.size(); ++col) QCOMPARE(Shown(tree, col, 2), row2[col]);
  ExpectShows(tree, s.app.Form2.StringGrid1);

  // "Показать модель".
  ButtonOf(s.form1, "Button1")->click();
  QVERIFY(s.desktop.Form5().isVisible());

  // "Моделирование" and a run from the fixed generator state.
  ButtonOf(s.form1, "SpeedButton3")->click();
  QWidget* form4 = &s.desktop.Form4();
  QVERIFY(form4->isVisible());
  QVERIFY(!ButtonOf(form4, "Button1")->isEnabled());
  ButtonOf(form4, "SpeedButton1")->click();
  QVERIFY(ButtonOf(form4, "Button1")->isEnabled());
  QVERIFY(ButtonOf(form4, "Button2")->isEnabled());

  Application headless(FixedState);
  RunHeadless(headless);
  const int markings = headless.study.Reachable().LastMarkingIndex + 1;
  QVERIFY(markings > 1);
  ExpectShows(GridOf(form4, "StringGrid1"), headless.Form4.StringGrid1);
  ExpectShows(GridOf(form4, "StringGrid2"), headless.Form4.StringGrid2);
  // The statistics of M0 are those of a real run: it was left at least once.
  QVERIFY(Shown(GridOf(form4, "StringGrid2"), 2, 1).toInt() > 0);

  // "Частоты", then "Вероятности".
  ButtonOf(form4, "Button1")->click();
  headless.Form4.Button1Click();
  ExpectShows(GridOf(form4, "StringGrid4"), headless.Form4.StringGrid4);
  auto* elapsed = form4->findChild<QLineEdit*>("LabeledEdit1");
  QVERIFY(elapsed);
  QCOMPARE(elapsed->text().toStdString(), headless.Form4.LabeledEdit1.Text);
  QVERIFY(elapsed->text() != "0");
  auto* probabilities = qobject_cast<QRadioButton*>(ButtonOf(form4, "RadioButton2"));
  QVERIFY(probabilities && probabilities->isEnabled());
  probabilities->click();
  headless.Form4.CheckRadioButton2();
  QVERIFY(probabilities->isChecked());
  QVERIFY(!qobject_cast<QRadioButton*>(ButtonOf(form4, "RadioButton1"))->isChecked());
  ExpectShows(GridOf(form4, "StringGrid1"), headless.Form4.StringGrid1);

  // "Построить граф", then "Пуск": a circle for every reached marking.
  ButtonOf(form4, "Button2")->click();
  QWidget* form8 = &s.desktop.Form8();
  QVERIFY(form8->isVisible());
  ButtonOf(form8, "Button1")->click();
  QCOMPARE(static_cast<int>(s.app.Form8.Graph.circles.size()), markings);
  QVERIFY(!s.app.Form8.Graph.arrows.empty());
}

void EndToEndTest::aBadCellShowsItsErrorSelectsItAndKeepsTheNet_data() {
  QTest::addColumn<QString>("grid");
  QTest::addColumn<int>("col");
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("where");
  QTest::newRow("DI weight not a number") << "StringGrid3" << 3 << 2 << "x"
                                          << "Матрица DI, T2, P3";
  QTest::newRow("empty marking cell") << "StringGrid1" << 0 << 1 << ""
                                      << "Начальная маркировка, P1";
  QTest::newRow("instant flag with a comma") << "StringGrid2" << 5 << 1 << "1,5"
                                             << "Таблица дополнительных значений, T5, «Мгновенный»";
  QTest::newRow("last DQ cell") << "StringGrid4" << 11 << 11 << "1 "
                                << "Матрица DQ, T11, P11";
}

void EndToEndTest::aBadCellShowsItsErrorSelectsItAndKeepsTheNet() {
  QFETCH(QString, grid);
  QFETCH(int, col);
  QFETCH(int, row);
  QFETCH(QString, text);
  QFETCH(QString, where);
  Session s;
  // A good edit first in another grid: with the bad cell it must not reach
  // the net either.
  Type(GridOf(s.form1, "StringGrid3"), 2, 2, "5");
  const NetModel before = s.app.study.Net();
  QTableView* view = GridOf(s.form1, qPrintable(grid));
  Type(view, col, row, text);

  const BoxSeen box = ClickExpectingBox(ButtonOf(s.form1, "SpeedButton5"));
  QVERIFY(box.shown);
  QCOMPARE(box.icon, QMessageBox::Critical);
  QCOMPARE(box.text, QString("%1: '%2' is not a valid integer value").arg(where, text));
  QCOMPARE(view->currentIndex().column(), col);
  QCOMPARE(view->currentIndex().row(), row);
  QCOMPARE(s.app.study.Net().DI(), before.DI());
  QCOMPARE(s.app.study.Net().DQ(), before.DQ());
  QVERIFY(MarkingsEqual(before, s.app.study.Net().InitialMarking, before.InitialMarking));
  QCOMPARE(s.app.study.Net().InstantFlags(), before.InstantFlags());
  // The text stays in the cell for the user to mend.
  QCOMPARE(Shown(view, col, row), text);
}

void EndToEndTest::anEmptyGOfATimedTransitionStopsTheRunAndKeepsTheTables() {
  Session s;
  ButtonOf(s.form1, "SpeedButton1")->click();
  ButtonOf(s.form2, "SpeedButton1")->click();
  ButtonOf(s.form1, "SpeedButton3")->click();
  QWidget* form4 = &s.desktop.Form4();
  ButtonOf(form4, "SpeedButton1")->click();
  const StringGrid counts = s.app.Form4.StringGrid1;
  const StringGrid statistics = s.app.Form4.StringGrid2;

  // T3 is timed; its "g" is row 7, column 3 of the table of values.
  Type(GridOf(s.form1, "StringGrid2"), 3, 7, "");
  const BoxSeen box = ClickExpectingBox(ButtonOf(form4, "SpeedButton1"));
  QVERIFY(box.shown);
  QCOMPARE(box.icon, QMessageBox::Critical);
  QCOMPARE(box.text, QString("Таблица дополнительных значений, T3, «g»: Floating point division by zero"));
  // The cell is selected in the parameter window.
  QTableView* table = GridOf(s.form1, "StringGrid2");
  QCOMPARE(table->currentIndex().column(), 3);
  QCOMPARE(table->currentIndex().row(), 7);
  ExpectShows(GridOf(form4, "StringGrid1"), counts);
  ExpectShows(GridOf(form4, "StringGrid2"), statistics);
}

void EndToEndTest::newCountsReshapeTheGridsOrAreRefusedWhole_data() {
  QTest::addColumn<QString>("places");
  QTest::addColumn<QString>("transitions");
  QTest::addColumn<QString>("message");  // empty: accepted
  QTest::newRow("12 places") << "12"
                             << "11"
                             << "";
  QTest::newRow("5 places, 20 transitions") << "5"
                                            << "20"
                                            << "";
  QTest::newRow("21 places") << "21"
                             << "11"
                             << "Количество мест и переходов должно быть от 1 до 20";
  QTest::newRow("0 transitions") << "11"
                                 << "0"
                                 << "Количество мест и переходов должно быть от 1 до 20";
  QTest::newRow("not a number") << "11"
                                << "x"
                                << "«Количество столбцов»: 'x' is not a valid integer value";
}

void EndToEndTest::newCountsReshapeTheGridsOrAreRefusedWhole() {
  QFETCH(QString, places);
  QFETCH(QString, transitions);
  QFETCH(QString, message);
  Session s;
  auto* placesEdit = s.form1->findChild<QLineEdit*>("LabeledEdit1");
  auto* transitionsEdit = s.form1->findChild<QLineEdit*>("LabeledEdit2");
  QVERIFY(placesEdit && transitionsEdit);
  placesEdit->selectAll();
  QTest::keyClicks(placesEdit, places);
  transitionsEdit->selectAll();
  QTest::keyClicks(transitionsEdit, transitions);
  QCOMPARE(s.app.Form1.LabeledEdit1.Text, places.toStdString());
  QTableView* di = GridOf(s.form1, "StringGrid3");
  QTableView* marking = GridOf(s.form1, "StringGrid1");
  const QSize windowSize = s.form1->size();

  const BoxSeen box = ClickExpectingBox(ButtonOf(s.form1, "SpeedButton4"));
  if (!message.isEmpty()) {
    QVERIFY(box.shown);
    QCOMPARE(box.text, message);
    QCOMPARE(s.app.study.Net().PlaceCount, 11);
    QCOMPARE(s.app.study.Net().TransitionCount, 11);
    QCOMPARE(di->model()->columnCount(), 12);
    QCOMPARE(di->model()->rowCount(), 12);
    return;
  }
  QVERIFY(!box.shown);
  const int n = places.toInt();
  const int m = transitions.toInt();
  QCOMPARE(s.app.study.Net().PlaceCount, n);
  QCOMPARE(marking->model()->columnCount(), n);
  QCOMPARE(di->model()->columnCount(), n + 1);
  QCOMPARE(di->model()->rowCount(), m + 1);
  QCOMPARE(Shown(di, n, 0), QString("P%1").arg(n));
  QCOMPARE(Shown(di, 0, m), QString("T%1").arg(m));
  // The window keeps its size; the grid scrolls its cells into view.
  QCoreApplication::processEvents();
  QCOMPARE(s.form1->size(), windowSize);
  QVERIFY(di->horizontalHeader()->length() <= di->viewport()->width() + di->horizontalScrollBar()->maximum());
  QVERIFY(di->verticalHeader()->length() <= di->viewport()->height() + di->verticalScrollBar()->maximum());
  if (n > 11) {
    // The new column is empty: fixing the net fails on its first cell.
    const BoxSeen load = ClickExpectingBox(ButtonOf(s.form1, "SpeedButton5"));
    QVERIFY(load.shown);
    QCOMPARE(load.text, QString("Начальная маркировка, P12: '' is not a valid integer value"));
    QCOMPARE(marking->currentIndex().column(), 11);
    QCOMPARE(marking->currentIndex().row(), 1);
  }
}

void EndToEndTest::typedTextReachesTheNetEvenWithTheEditorStillOpen() {
  Session s;
  QTableView* di = GridOf(s.form1, "StringGrid3");
  s.form1->activateWindow();
  di->setFocus();
  // T2 at P3: typing opens the cell's editor with the text.
  di->setCurrentIndex(di->model()->index(2, 3));
  QTest::keyClicks(di, "3");
  auto openEditor = [di] {
    for (auto* editor : di->findChildren<QLineEdit*>())
      if (editor->isVisible()) return editor;
    return static_cast<QLineEdit*>(nullptr);
  };
  QVERIFY(openEditor());
  QCOMPARE(openEditor()->text(), QString("3"));
  QCOMPARE(s.app.Form1.StringGrid3.Cell(3, 2), std::string("0"));
  // A button pressed by keyboard shortcut or by code leaves the editor open.
  ButtonOf(s.form1, "SpeedButton5")->click();
  QCOMPARE(s.app.study.Net().In(2, 3), 3);
  QCOMPARE(Shown(di, 3, 2), QString("3"));
  QVERIFY(!openEditor());
}

void EndToEndTest::closingAWindowHidesItAndShowingRaisesItAgain() {
  Session s;
  ButtonOf(s.form1, "SpeedButton1")->click();
  QVERIFY(s.form2->isVisible());
  QVERIFY(s.form2->close());
  QVERIFY(!s.form2->isVisible());
  QVERIFY(!s.app.Form2.Form.Visible);
  // Still the same window, shown again by the same button.
  ButtonOf(s.form1, "SpeedButton1")->click();
  QVERIFY(s.form2->isVisible());
  QCOMPARE(&s.desktop.Form2(), s.form2);
  // Closing the parameter window ends the program's event loop.
  bool quit = false;
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [&] { quit = true; });
  // The loop's end is asked for within close(), before the guard against a
  // close that never ends it is armed: the guard cannot win the race.
  QTimer::singleShot(0, s.form1, [&] {
    s.form1->close();
    QTimer::singleShot(3000, [] { QCoreApplication::exit(1); });
  });
  QCOMPARE(QCoreApplication::exec(), 0);
  QVERIFY(quit);
}

}  // namespace petrilab

QTEST_MAIN(petrilab::EndToEndTest)
#include "end_to_end_test.moc"
