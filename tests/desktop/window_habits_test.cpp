// The habits of the windows as a user lives in them: a parameter window
// that keeps its size, undo and paste through the real grids, the status
// line, the menu "Окна", windows that come back where they were, within a
// run and between runs.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "desktop/application.h"
#include "desktop/desktop.h"
#include "desktop/parameter/parameter_window.h"
#include "desktop/picture/picture_window.h"
#include "desktop/qt/grid_view.h"
#include "desktop/simulation/simulation_window.h"
#include "desktop/tree/tree_window.h"

namespace petrilab {
namespace {

struct Session {
  Application app{0.5};
  Desktop desktop{app};
  ParameterWindow* form1 = &desktop.Form1();
};

QAbstractButton* ButtonOf(QWidget* window, const char* name) { return window->findChild<QAbstractButton*>(name); }

qt::GridTable* GridOf(QWidget* window, const char* name) { return window->findChild<qt::GridTable*>(name); }

QAction* MenuAction(QWidget* window, const char* menu, const QString& text) {
  auto* found = window->findChild<QMenu*>(menu);
  if (!found) return nullptr;
  for (QAction* action : found->actions())
    if (action->text() == text) return action;
  return nullptr;
}

// The texts of a grid's context menu, without their shortcuts.
QStringList MenuTexts(qt::GridTable& grid) {
  QStringList texts;
  for (QAction* action : grid.MakeContextMenu()->actions()) texts << action->text().section('\t', 0, 0);
  return texts;
}

void Trigger(qt::GridTable& grid, const QString& text) {
  std::unique_ptr<QMenu> menu = grid.MakeContextMenu();
  for (QAction* action : menu->actions())
    if (action->text().section('\t', 0, 0) == text) return action->trigger();
  QFAIL(qPrintable("no menu item " + text));
}

// The tree built and a short run made, its counts in the transition table.
void RunTheSample(Session& s) {
  ButtonOf(s.form1, "SpeedButton1")->click();
  ButtonOf(&s.desktop.Form2(), "SpeedButton1")->click();
  ButtonOf(s.form1, "SpeedButton3")->click();
  QWidget* simulation = &s.desktop.Form4();
  simulation->findChild<QSpinBox*>("SpinEdit1")->setValue(100);
  ButtonOf(simulation, "SpeedButton1")->click();
  QCoreApplication::processEvents();
}

}  // namespace

class WindowHabitsTest : public QObject {
  Q_OBJECT

private slots:
  void theParameterWindowKeepsItsSizeAndSaysWhenTheNetIsFixed();
  void undoAndRedoTakeGridEditsBackWithoutTouchingTheNet();
  void aPastedBlockIsTypedCellsUntilTheNetIsFixed();
  void theWindowsMenuRaisesAWindowAsItStands();
  void aHiddenWindowReopensWhereItWas();
  void placesAndSizesAreKeptBetweenRuns();
  void resultTablesCopyWithTheirHeadingsThroughKeysAndMenus();
  void aCopiedBlockPastesAsCellsIntoTheParameterWindow();
  void theCountTableKeepsItsHeadingsWhileItScrolls();
  void theCountEditsSayWhatTheySetAndApplyOnEnter();
};

void WindowHabitsTest::theParameterWindowKeepsItsSizeAndSaysWhenTheNetIsFixed() {
  Session s;
  QVERIFY(QTest::qWaitForWindowExposed(s.form1));
  auto* status = s.form1->findChild<QLabel*>("StatusLine");
  QVERIFY(status);
  const QSize size = s.form1->size();
  auto* places = s.form1->findChild<QLineEdit*>("LabeledEdit1");
  auto* transitions = s.form1->findChild<QLineEdit*>("LabeledEdit2");
  const QPoint editAt = places->mapTo(s.form1, QPoint(0, 0));

  ButtonOf(s.form1, "SpeedButton5")->click();
  QCOMPARE(status->text(), QString("Сеть закреплена: 11 мест, 11 переходов"));

  for (const auto& [n, m] : {std::pair{"5", "4"}, std::pair{"20", "20"}, std::pair{"11", "11"}}) {
    places->setText(n);
    places->textEdited(n);
    transitions->setText(m);
    transitions->textEdited(m);
    ButtonOf(s.form1, "SpeedButton4")->click();
    QCoreApplication::processEvents();
    QCOMPARE(s.form1->size(), size);
    QCOMPARE(places->mapTo(s.form1, QPoint(0, 0)), editAt);
    QCOMPARE(status->text(), QString());
  }
  ButtonOf(s.form1, "SpeedButton5")->click();
  QCoreApplication::processEvents();
  QCOMPARE(s.form1->size(), size);
  QCOMPARE(status->text(), QString("Сеть закреплена: 11 мест, 11 переходов"));
  // It stays while the cells are the net's, through the study's next steps,
  // and goes with the first edit.
  ButtonOf(s.form1, "SpeedButton1")->click();
  QCOMPARE(status->text(), QString("Сеть закреплена: 11 мест, 11 переходов"));
  qt::GridTable* marking = GridOf(s.form1, "StringGrid1");
  QVERIFY(marking->model()->setData(marking->model()->index(1, 0), "3"));
  QCOMPARE(status->text(), QString());
}

void WindowHabitsTest::undoAndRedoTakeGridEditsBackWithoutTouchingTheNet() {
  Session s;
  s.form1->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(s.form1));
  qt::GridTable* di = GridOf(s.form1, "StringGrid3");
  qt::GridTable* marking = GridOf(s.form1, "StringGrid1");
  QVERIFY(di->model()->setData(di->model()->index(1, 1), "7"));            // DI of T1 at P1
  QVERIFY(marking->model()->setData(marking->model()->index(1, 0), "3"));  // P1
  di->SelectRange({2, 2, 3, 3});
  di->setFocus();
  QTest::keyClick(di, Qt::Key_Delete);
  QCOMPARE(s.app.Form1.StringGrid3.Cell(2, 2), std::string());

  // Back in the reverse order: the clearing, the marking, the DI cell.
  QTest::keyClick(di, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(s.app.Form1.StringGrid3.Cell(2, 2), std::string("1"));  // DI of T2 at P2
  QCOMPARE(di->SelectedRange().right, 3);
  QTest::keyClick(di, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(s.app.Form1.StringGrid1.Cell(0, 1), std::string("0"));
  QCOMPARE(marking->model()->index(1, 0).data().toString(), QString("0"));
  QVERIFY(marking->hasFocus());
  QTest::keyClick(marking, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(s.app.Form1.StringGrid3.Cell(1, 1), std::string("2"));
  QCOMPARE(di->model()->index(1, 1).data().toString(), QString("2"));

  QTest::keyClick(di, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(s.app.Form1.StringGrid3.Cell(1, 1), std::string("7"));
  // None of it reached the net.
  QCOMPARE(s.app.study.Net().In(1, 1), 2);
  ButtonOf(s.form1, "SpeedButton5")->click();
  QCOMPARE(s.app.study.Net().In(1, 1), 7);
}

void WindowHabitsTest::aPastedBlockIsTypedCellsUntilTheNetIsFixed() {
  Session s;
  s.form1->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(s.form1));
  qt::GridTable* dq = GridOf(s.form1, "StringGrid4");
  QGuiApplication::clipboard()->setText("3\t4\r\n5\t6\r\n");
  dq->SelectCell(1, 1);
  QTest::keyClick(dq, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(s.app.Form1.StringGrid4.Cell(1, 1), std::string("3"));
  QCOMPARE(s.app.Form1.StringGrid4.Cell(2, 2), std::string("6"));
  QCOMPARE(dq->model()->index(2, 2).data().toString(), QString("6"));
  QCOMPARE(s.app.study.Net().Out(1, 1), 0);  // DQ of T1 at P1 in the net: still the sample's
  QCOMPARE(s.app.study.Net().Out(2, 2), 0);

  // A bad text pasted is refused by "Закрепить Параметры" as a typed one.
  QGuiApplication::clipboard()->setText("x");
  dq->SelectCell(3, 3);
  dq->PasteFromClipboard();
  s.form1->Undo();
  QCOMPARE(s.app.Form1.StringGrid4.Cell(3, 3), std::string("0"));
  ButtonOf(s.form1, "SpeedButton5")->click();
  QCOMPARE(s.app.study.Net().Out(1, 1), 3);
  QCOMPARE(s.app.study.Net().Out(2, 2), 6);

  // Undo of the paste brings both rows back at once.
  s.form1->Undo();
  QCOMPARE(s.app.Form1.StringGrid4.Cell(1, 1), std::string("0"));
  QCOMPARE(s.app.Form1.StringGrid4.Cell(2, 2), std::string("0"));
}

void WindowHabitsTest::theWindowsMenuRaisesAWindowAsItStands() {
  Session s;
  QVERIFY(s.form1->findChild<QMenuBar*>());
  ButtonOf(s.form1, "SpeedButton1")->click();
  ButtonOf(&s.desktop.Form2(), "SpeedButton1")->click();
  QCOMPARE(s.app.Form2.StringGrid1.RowCount(), 56);
  s.desktop.Form2().close();
  QVERIFY(!s.desktop.Form2().isVisible());

  // The tree window comes back with its tree: "Построение дерева" would
  // have emptied it.
  QAction* tree = MenuAction(s.form1, "WindowsMenu", "Дерево достижимости");
  QVERIFY(tree);
  tree->trigger();
  QVERIFY(s.desktop.Form2().isVisible());
  QCOMPARE(s.app.Form2.StringGrid1.RowCount(), 56);

  // The simulation window opens as it stands, its tables not prepared.
  QAction* simulation = MenuAction(s.form1, "WindowsMenu", "Моделирование сети Петри");
  QVERIFY(simulation);
  simulation->trigger();
  QVERIFY(s.desktop.Form4().isVisible());
  QCOMPARE(s.app.Form4.StringGrid2.Cell(1, 1), std::string());
  // Its shortcuts work from any window: Ctrl+2 in the simulation window.
  s.desktop.Form2().close();
  s.desktop.Form4().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&s.desktop.Form4()));
  QTest::keyClick(&s.desktop.Form4(), Qt::Key_2, Qt::ControlModifier);
  QVERIFY(s.desktop.Form2().isVisible());
  QCOMPARE(s.app.Form2.StringGrid1.RowCount(), 56);
  QVERIFY(MenuAction(s.form1, "WindowsMenu", "Марковский Граф Переходов"));
  QVERIFY(MenuAction(s.form1, "WindowsMenu", "Точный анализ"));
  QVERIFY(MenuAction(s.form1, "HelpMenu", "О программе"));
  QVERIFY(MenuAction(s.form1, "HelpMenu", "Сочетания клавиш"));
}

void WindowHabitsTest::aHiddenWindowReopensWhereItWas() {
  Session s;
  ButtonOf(s.form1, "Button1")->click();
  PictureWindow& picture = s.desktop.Form5();
  QVERIFY(QTest::qWaitForWindowExposed(&picture));
  picture.move(300, 200);
  picture.resize(420, 230);
  QCoreApplication::processEvents();
  picture.close();
  QVERIFY(!picture.isVisible());
  ButtonOf(s.form1, "Button1")->click();
  QVERIFY(picture.isVisible());
  QCOMPARE(picture.pos(), QPoint(300, 200));
  QCOMPARE(picture.size(), QSize(420, 230));
}

void WindowHabitsTest::placesAndSizesAreKeptBetweenRuns() {
  QTemporaryDir dir;
  QSettings settings(dir.filePath("petrilab.ini"), QSettings::IniFormat);
  QPoint pictureAt;
  {
    Session s;
    s.desktop.KeepPlacesIn(settings);
    s.form1->move(40, 30);
    s.form1->resize(700, 560);
    ButtonOf(s.form1, "Button1")->click();
    s.desktop.Form5().resize(420, 230);
    s.desktop.Form5().move(210, 90);
    QCoreApplication::processEvents();
    pictureAt = s.desktop.Form5().pos();
    s.desktop.Form5().close();  // a hidden window keeps its place too
  }
  Session s;
  s.desktop.KeepPlacesIn(settings);
  QCoreApplication::processEvents();
  QCOMPARE(s.form1->pos(), QPoint(40, 30));
  QCOMPARE(s.form1->size(), QSize(700, 560));
  ButtonOf(s.form1, "Button1")->click();
  QCOMPARE(pictureAt, QPoint(210, 90));
  QCOMPARE(s.desktop.Form5().pos(), pictureAt);
}

void WindowHabitsTest::resultTablesCopyWithTheirHeadingsThroughKeysAndMenus() {
  Session s;
  RunTheSample(s);
  QClipboard* clipboard = QGuiApplication::clipboard();

  // The tree table, nothing selected: "Копировать" takes the whole table,
  // a heading line over each of its rows.
  qt::GridTable* tree = GridOf(&s.desktop.Form2(), "StringGrid1");
  QCOMPARE(MenuTexts(*tree), (QStringList{"Копировать", "Экспорт CSV…", "", "Экспорт DOT…"}));
  tree->selectionModel()->clearSelection();
  Trigger(*tree, "Копировать");
  const QStringList treeLines = clipboard->text().split('\n', Qt::SkipEmptyParts);
  QCOMPARE(treeLines.size(), s.app.Form2.StringGrid1.RowCount());
  QCOMPARE(treeLines[0].split('\t')[1], QString::fromStdString(s.app.Form2.StringGrid1.Cell(1, 0)));
  QCOMPARE(treeLines[1].split('\t')[1], QString::fromStdString(s.app.Form2.StringGrid1.Cell(1, 1)));

  // The count table: Ctrl+C copies the selected block under the markings
  // heading its rows and columns.
  qt::GridTable* counts = GridOf(&s.desktop.Form4(), "StringGrid1");
  const StringGrid& table = s.app.Form4.StringGrid1;
  counts->activateWindow();
  counts->setFocus();
  counts->SelectRange({2, 1, 3, 2});
  QTest::keyClick(counts, Qt::Key_C, Qt::ControlModifier);
  const auto text = [&table](int c, int r) { return QString::fromStdString(table.Cell(c, r)); };
  QCOMPARE(clipboard->text(), text(0, 0) + '\t' + text(2, 0) + '\t' + text(3, 0) + '\n' +      //
                                  text(0, 1) + '\t' + text(2, 1) + '\t' + text(3, 1) + '\n' +  //
                                  text(0, 2) + '\t' + text(2, 2) + '\t' + text(3, 2) + '\n');
  QCOMPARE(text(2, 0), QString("M1"));

  // The statistics and step tables have the same menu; a result table
  // takes no paste.
  for (const char* name : {"StringGrid2", "StringGrid4"})
    QCOMPARE(MenuTexts(*GridOf(&s.desktop.Form4(), name)), (QStringList{"Копировать", "Экспорт CSV…"}));
  const QString before = text(1, 1);
  clipboard->setText("9999");
  counts->SelectCell(1, 1);
  QTest::keyClick(counts, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(text(1, 1), before);
}

void WindowHabitsTest::aCopiedBlockPastesAsCellsIntoTheParameterWindow() {
  Session s;
  s.form1->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(s.form1));
  qt::GridTable* di = GridOf(s.form1, "StringGrid3");
  qt::GridTable* dq = GridOf(s.form1, "StringGrid4");
  di->setFocus();
  di->SelectRange({1, 1, 2, 2});  // P1, P2 of T1, T2: 2 0 / 0 1
  QTest::keyClick(di, Qt::Key_C, Qt::ControlModifier);
  // Spreadsheets get the headings ...
  const StringGrid& grid = s.app.Form1.StringGrid3;
  const auto text = [&grid](int c, int r) { return QString::fromStdString(grid.Cell(c, r)); };
  QCOMPARE(QGuiApplication::clipboard()->text(), text(0, 0) + '\t' + text(1, 0) + '\t' + text(2, 0) + '\n' +  //
                                                     text(0, 1) + "\t2\t0\n" + text(0, 2) + "\t0\t1\n");

  // ... a grid of this program the cells alone, at its current cell.
  dq->setFocus();
  dq->SelectCell(5, 3);
  QTest::keyClick(dq, Qt::Key_V, Qt::ControlModifier);
  for (int c : {0, 1})
    for (int r : {0, 1})
      QCOMPARE(s.app.Form1.StringGrid4.Cell(5 + c, 3 + r), s.app.Form1.StringGrid3.Cell(1 + c, 1 + r));
  QCOMPARE(s.app.Form1.StringGrid4.Cell(5, 3), std::string("2"));
  QCOMPARE(s.app.study.Net().Out(3, 5), 0);  // DQ of T3 at P5: typed cells are not in the net yet
  ButtonOf(s.form1, "SpeedButton5")->click();
  QCOMPARE(s.app.study.Net().Out(3, 5), 2);
}

void WindowHabitsTest::theCountTableKeepsItsHeadingsWhileItScrolls() {
  Session s;
  RunTheSample(s);
  QWidget* simulation = &s.desktop.Form4();
  simulation->resize(600, 500);
  QCoreApplication::processEvents();
  qt::GridTable* counts = GridOf(simulation, "StringGrid1");
  const int last = s.app.Form4.StringGrid1.ColCount() - 1;
  QVERIFY(last > 10);
  QHeaderView* top = counts->horizontalHeader();
  QHeaderView* left = counts->verticalHeader();
  const QRect topAt = top->geometry();
  const QRect leftAt = left->geometry();

  counts->horizontalScrollBar()->setValue(counts->horizontalScrollBar()->maximum());
  counts->verticalScrollBar()->setValue(counts->verticalScrollBar()->maximum());
  QCoreApplication::processEvents();
  QVERIFY(counts->horizontalScrollBar()->value() > 0);
  QVERIFY(counts->verticalScrollBar()->value() > 0);
  QCOMPARE(top->geometry(), topAt);
  QCOMPARE(left->geometry(), leftAt);
  // Over and beside the last cell, still visible, its own marking's names.
  const QRect cell = counts->visualRect(counts->model()->index(last, last));
  QVERIFY(counts->viewport()->rect().contains(cell.center()));
  const QString name = QString::fromStdString(s.app.Form4.StringGrid1.Cell(last, 0));
  QCOMPARE(name, QString("M%1").arg(last - 1));
  QCOMPARE(counts->model()->headerData(top->logicalIndexAt(cell.center().x()), Qt::Horizontal).toString(), name);
  QCOMPARE(counts->model()->headerData(left->logicalIndexAt(cell.center().y()), Qt::Vertical).toString(), name);
}

void WindowHabitsTest::theCountEditsSayWhatTheySetAndApplyOnEnter() {
  Session s;
  auto* places = s.form1->findChild<QLineEdit*>("LabeledEdit1");
  auto* transitions = s.form1->findChild<QLineEdit*>("LabeledEdit2");
  QVERIFY(places->toolTip().startsWith(QString("Число мест")));
  QVERIFY(transitions->toolTip().startsWith(QString("Число переходов")));
  // Enter in either edit applies both counts, as "Утвердить" does.
  for (const auto& [edit, n, m] : {std::tuple{places, "4", "11"}, std::tuple{transitions, "4", "3"}}) {
    edit->selectAll();
    QTest::keyClicks(edit, edit == places ? n : m);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(s.app.Form1.StringGrid1.ColCount(), std::stoi(n));
    QCOMPARE(s.app.Form1.StringGrid2.ColCount(), std::stoi(m) + 1);
  }
}

}  // namespace petrilab

QTEST_MAIN(petrilab::WindowHabitsTest)
#include "window_habits_test.moc"
