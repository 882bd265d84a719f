// The menu "Файл" through the real parameter window: its actions and
// shortcuts, the title, the close question, the error box of a failed open,
// the recent files kept in settings, the headings' tooltips and a dropped
// file, a file larger than the grids; and the tree window's exports. The
// dialogs are answered from a script.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "desktop/application.h"
#include "desktop/desktop.h"
#include "desktop/parameter/parameter_window.h"
#include "desktop/qt/grid_view.h"
#include "desktop/tree/tree_window.h"
#include "net/net_io.h"
#include "support/large_net.h"
#include "support/message_boxes.h"
#include "tree/tree_dot.h"

namespace petrilab {
namespace {

// Plays the user: an unset openName or saveName stands for a cancelled dialog, and answer starts
// as Cancel, so a question a test did not plan for stops the action instead of dropping cells.
struct ScriptedDialogs : FileDialogs {
  std::optional<std::string> openName;
  std::optional<std::string> saveName;
  Answer answer = Answer::Cancel;
  // A QStringList rather than a vector of strings, so that tests can compare it straight with the
  // names they expect, in the order asked.
  QStringList questions;

  std::optional<std::string> OpenFileName() override { return openName; }
  std::optional<std::string> SaveFileName(const std::string&) override { return saveName; }
  Answer AskSaveChanges(const std::string& name) override {
    questions << QString::fromStdString(name);
    return answer;
  }
};

// Members are built in the order written: desktop needs app, and form1 points into desktop. The
// constructor's body runs after all of them, so dialogs already exists when it is handed to the
// window. Keep that order when adding a member.
struct Session {
  Session() { desktop.Form1().SetFileDialogs(dialogs); }
  Application app{0.5};
  Desktop desktop{app};
  ParameterWindow* form1 = &desktop.Form1();
  ScriptedDialogs dialogs;
};

// P1 -> T1 -> P2 with the given tokens in P1. Tests write several of these with different tokens
// and tell from the first marking cell which file is open.
NetSheet TwoPlaces(const std::string& tokens) {
  NetSheet sheet;
  sheet.places = 2;
  sheet.transitions = 1;
  sheet.marking = {tokens, "0"};
  // One blank cell per transition in each row; the three rows set below then get numbers. Row 0 is
  // "Мгновенный", where an empty cell would stop the load.
  for (auto& row : sheet.table) row = {""};
  sheet.table[0] = {"0"};
  sheet.table[5] = {"1"};
  sheet.table[6] = {"1"};
  sheet.di = {{"1", "0"}};
  sheet.dq = {{"0", "1"}};
  // Only P1 has a name, which lets a test check a heading with a tooltip beside one without.
  sheet.placeNames = {"очередь", ""};
  return sheet;
}

// Finds the grid by its Qt object name. findChild gives null for an unknown name and the callers
// use the result at once, so these names must match the window's.
qt::GridTable* GridOf(QWidget* window, const char* name) { return window->findChild<qt::GridTable*>(name); }

// Takes column before row, as the form's Cell does, while the Qt model wants row before column;
// the swap is made here. Row 0 holds the headings, so (0, 1) of the marking grid is the tokens of
// P1.
QString CellShown(QWidget* window, const char* grid, int col, int row) {
  qt::GridTable* table = GridOf(window, grid);
  return table->model()->index(row, col).data().toString();
}

// Runs action and closes the message box it opens; the box's text, or a
// null string when none came.
QString TriggerExpectingBox(const std::function<void()>& action) {
  const auto box = testing::FirstBoxOf(action);
  return box ? box->text : QString();
}

}  // namespace

class FileMenuWindowTest : public QObject {
  Q_OBJECT

private slots:
  // Qt Test runs init before each test slot and skips the slot when it fails, so no test goes on
  // without a directory to write to.
  void init() { QVERIFY(dir_.isValid()); }
  void openAndSaveThroughTheMenuAndItsShortcuts();
  void closingWithChangesAsksAndCancelKeepsTheWindow();
  void aFailedOpenShowsTheFileAndTheProblemAndLeavesTheGrids();
  void recentFilesAreKeptBetweenRunsAndOpenFromTheMenu();
  void aDroppedFileOpensAfterTheQuestion();
  void theTreeTableExportsCsvAndDot();
  void aFileLargerThanTheGridsOpensWholeAndTheGridsScroll();

private:
  std::string Written(const char* name, const NetSheet& sheet) {
    const std::string path = dir_.filePath(name).toStdString();
    WriteNetFile(path, sheet);
    return path;
  }
  // One directory serves all the slots and is removed with the test object. Files of earlier slots
  // are still there, so a new test should choose file names of its own.
  QTemporaryDir dir_;
};

void FileMenuWindowTest::openAndSaveThroughTheMenuAndItsShortcuts() {
  Session s;
  const std::string path = Written("two.json", TwoPlaces("4"));
  auto* file = s.form1->findChild<QMenu*>("FileMenu");
  QVERIFY(file);
  // Open is compared with the platform's standard key. The next two are spelled out because Qt has
  // no standard key for "save as" or "quit" on some platforms.
  QCOMPARE(s.form1->findChild<QAction*>("OpenAction")->shortcut(), QKeySequence(QKeySequence::Open));
  QCOMPARE(s.form1->findChild<QAction*>("SaveAsAction")->shortcut(), QKeySequence("Ctrl+Shift+S"));
  QCOMPARE(s.form1->findChild<QAction*>("QuitAction")->shortcut(), QKeySequence("Ctrl+Q"));

  s.dialogs.openName = path;
  s.form1->findChild<QAction*>("OpenAction")->trigger();
  QCOMPARE(CellShown(s.form1, "StringGrid1", 0, 1), QString("4"));
  QCOMPARE(GridOf(s.form1, "StringGrid1")->model()->columnCount(), 2);
  QCOMPARE(s.form1->findChild<QLineEdit*>("LabeledEdit1")->text(), QString("2"));
  QCOMPARE(s.form1->windowTitle(), QString("two.json — Задание параметров сети"));
  QCOMPARE(s.app.study.Net().PlaceCount, 2);
  // The file's place names are the headings' tooltips.
  QCOMPARE(GridOf(s.form1, "StringGrid1")->model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(),
           QString("очередь"));
  // Column 0 of a matrix grid holds the row headings, so P1 is section 1 here but section 0 in the
  // marking grid.
  QCOMPARE(GridOf(s.form1, "StringGrid3")->model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(),
           QString("очередь"));
  // P2 has an empty name: the model must give no value at all, not an empty text.
  QVERIFY(!GridOf(s.form1, "StringGrid1")->model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());

  // A typed cell marks the title; Ctrl+S saves and takes the mark away.
  qt::GridTable* marking = GridOf(s.form1, "StringGrid1");
  // Set through the model, as a cell editor does, so that the edit also enters the undo history.
  // Index (1, 1) is the tokens of P2.
  QVERIFY(marking->model()->setData(marking->model()->index(1, 1), "6"));
  QCOMPARE(s.form1->windowTitle(), QString("two.json* — Задание параметров сети"));
  // Undo puts "0" back and the star goes: the title depends on whether the cells differ from the
  // saved ones, not on whether an edit was ever made.
  s.form1->Undo();
  QCOMPARE(s.form1->windowTitle(), QString("two.json — Задание параметров сети"));
  // Brings the "6" back, so that the save below has a change to write; without it the file would
  // still hold "0".
  s.form1->Redo();
  // Qt matches a window's shortcuts only while that window is active, so the key press has to wait
  // for the activation.
  s.form1->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(s.form1));
  QTest::keyClick(s.form1, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(s.form1->windowTitle(), QString("two.json — Задание параметров сети"));
  QCOMPARE(ReadNetFile(path).marking[1], std::string("6"));

  // "Образец" brings the sample back under the program's plain title.
  s.form1->findChild<QAction*>("SampleAction")->trigger();
  QCOMPARE(s.form1->windowTitle(), QString("Задание параметров сети"));
  QCOMPARE(GridOf(s.form1, "StringGrid1")->model()->columnCount(), 11);
  // Nothing was unsaved when the file replaced the sample, nor when the sample replaced the saved
  // file. A question would also have been answered with Cancel and kept the old net.
  QVERIFY(s.dialogs.questions.isEmpty());
}

void FileMenuWindowTest::closingWithChangesAsksAndCancelKeepsTheWindow() {
  Session s;
  s.form1->show();
  QVERIFY(QTest::qWaitForWindowExposed(s.form1));
  qt::GridTable* di = GridOf(s.form1, "StringGrid3");
  // Row 1, column 1 is T1, P1 of the matrix. The same cell is read back from the file as di[0][0],
  // since the sheet has no heading row or column.
  QVERIFY(di->model()->setData(di->model()->index(1, 1), "5"));
  s.dialogs.answer = FileDialogs::Answer::Cancel;
  // close() returns false when the window refuses the close event. The visibility is checked both
  // on the widget and on the toolkit-free form behind it, which must agree.
  QVERIFY(!s.form1->close());
  QVERIFY(s.form1->isVisible());
  QVERIFY(s.app.Form1.Form.Visible);
  QCOMPARE(s.dialogs.questions, QStringList{"образце сети"});

  // Сохранить: the dialog names the file, then the window closes.
  s.dialogs.answer = FileDialogs::Answer::Save;
  // The sample has no file, so Save goes on to the file dialog. With no name set here that dialog
  // would count as cancelled and the close would be refused again.
  s.dialogs.saveName = dir_.filePath("typed.pnml").toStdString();
  QVERIFY(s.form1->close());
  QVERIFY(!s.app.Form1.Form.Visible);
  QCOMPARE(ReadNetFile(*s.dialogs.saveName).di[0][0], std::string("5"));
}

void FileMenuWindowTest::aFailedOpenShowsTheFileAndTheProblemAndLeavesTheGrids() {
  Session s;
  const QString broken = dir_.filePath("broken.pnml");
  // The elements are never closed, so the text is not well-formed XML. The temporary stream closes
  // the file at the end of this statement, before the window reads it.
  std::ofstream(broken.toStdString()) << "<pnml><net id='n' type='x'>";
  qt::GridTable* dq = GridOf(s.form1, "StringGrid4");
  QVERIFY(dq->model()->setData(dq->model()->index(2, 1), "3"));
  // Discard lets the open get past the question to the reading that fails. With Cancel no file
  // would be read and no box would come.
  s.dialogs.answer = FileDialogs::Answer::Discard;
  s.dialogs.openName = broken.toStdString();
  const QString text = TriggerExpectingBox([&] { s.form1->findChild<QAction*>("OpenAction")->trigger(); });
  QVERIFY2(text.startsWith(broken + ": "), qPrintable(text));
  QCOMPARE(CellShown(s.form1, "StringGrid4", 1, 2), QString("3"));  // the typed cell stays
  QCOMPARE(GridOf(s.form1, "StringGrid1")->model()->columnCount(), 11);
  // The star stays although the answer was Discard: the edit is given up only when another net
  // really takes its place.
  QCOMPARE(s.form1->windowTitle(), QString("Образец* — Задание параметров сети"));
  // Undo still knows the typed cell: nothing replaced the grids.
  QVERIFY(s.form1->History().CanUndo());
}

void FileMenuWindowTest::recentFilesAreKeptBetweenRunsAndOpenFromTheMenu() {
  QSettings settings(dir_.filePath("petrilab.ini"), QSettings::IniFormat);
  const std::string one = Written("one.json", TwoPlaces("1"));
  const std::string two = Written("two.pnml", TwoPlaces("2"));
  {
    // The inner block ends this session before the next one starts, so the second knows the files
    // only from the settings, as a new run of the program would.
    Session s;
    s.desktop.KeepPlacesIn(settings);
    s.form1->OpenFile(QString::fromStdString(one), true);
    s.form1->OpenFile(QString::fromStdString(two), true);
  }
  Session s;
  s.desktop.KeepPlacesIn(settings);
  auto* recent = s.form1->findChild<QMenu*>("RecentMenu");
  QVERIFY(recent);
  // Emitted by hand to run what is tied to the menu's opening without popping it up on the screen.
  emit recent->aboutToShow();
  const QList<QAction*> actions = recent->actions();
  QCOMPARE(actions.size(), 2);
  // Newest first, so two.pnml comes before one.json. Only the end of the text is compared, which
  // leaves room for something in front of the path.
  QVERIFY(actions[0]->text().endsWith(QString::fromStdString(two)));
  QVERIFY(actions[1]->text().endsWith(QString::fromStdString(one)));
  actions[1]->trigger();
  QCOMPARE(CellShown(s.form1, "StringGrid1", 0, 1), QString("1"));
  // Opening one.json moved it to the front, from two, one to one, two. The new order is in the
  // settings while the session still runs.
  QCOMPARE(settings.value("recentFiles").toStringList(),
           (QStringList{QString::fromStdString(one), QString::fromStdString(two)}));
}

void FileMenuWindowTest::aDroppedFileOpensAfterTheQuestion() {
  Session s;
  const std::string path = Written("dropped.json", TwoPlaces("3"));
  qt::GridTable* marking = GridOf(s.form1, "StringGrid1");
  // An edit to P1 makes the net modified; without it the drop would open the file unasked.
  QVERIFY(marking->model()->setData(marking->model()->index(1, 0), "2"));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  // sendEvent delivers each event before it returns, so the checks can follow a call of drop
  // directly. A failed QVERIFY in here leaves only the lambda, not the test.
  const auto drop = [&] {
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(s.form1, &enter);
    // In a real drag Qt passes the drop on only after the enter event was accepted, so this comes
    // first.
    QVERIFY(enter.isAccepted());
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(s.form1, &event);
  };
  s.dialogs.answer = FileDialogs::Answer::Cancel;
  drop();
  QCOMPARE(CellShown(s.form1, "StringGrid1", 0, 1), QString("2"));
  QCOMPARE(s.dialogs.questions.size(), 1);
  s.dialogs.answer = FileDialogs::Answer::Discard;
  drop();
  QCOMPARE(CellShown(s.form1, "StringGrid1", 0, 1), QString("3"));
  QCOMPARE(s.dialogs.questions.size(), 2);
  QVERIFY(!s.form1->History().CanUndo());  // another net: the old edits are gone
}

void FileMenuWindowTest::theTreeTableExportsCsvAndDot() {
  Session s;
  s.form1->findChild<QAbstractButton*>("SpeedButton1")->click();
  s.desktop.Form2().findChild<QAbstractButton*>("SpeedButton1")->click();
  qt::GridTable* table = GridOf(&s.desktop.Form2(), "StringGrid1");
  QStringList entries;
  // The caller owns the menu. It is only looked at, never shown, so no popup waits for input.
  const std::unique_ptr<QMenu> menu = table->MakeContextMenu();
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) entries << action->text();
  // In a Qt menu text the tab separates the entry's name from the shortcut shown beside it.
  QCOMPARE(entries, (QStringList{"Копировать\tCtrl+C", "Экспорт CSV…", "Экспорт DOT…"}));

  const QString csv = dir_.filePath("tree.csv");
  QCOMPARE(table->ExportCsv(csv), QString());
  QFile file(csv);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // Rows end in CR LF. The piece after the last row's end is empty and skipped, so it does not
  // count as a row.
  const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 56);  // the headings and the sample's 55 vertices
  QVERIFY(lines[0].contains("Признак вершины"));

  const std::string dot = dir_.filePath("tree.dot").toStdString();
  // Goes through the form rather than the window's menu entry, which would need a file name first.
  // The file must hold exactly the text TreeToDot makes of the current net and tree.
  s.app.Form2.ExportDot(dot);
  std::ifstream in(dot);
  QCOMPARE(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
           TreeToDot(s.app.study.Net(), s.app.study.Tree()));
}

// A file of more places and transitions than may be typed into the counts
// opens whole, in a window no wider than the screen.
void FileMenuWindowTest::aFileLargerThanTheGridsOpensWholeAndTheGridsScroll() {
  Session s;
  const NetSheet sheet = testing::LargeNetSheet();
  s.form1->show();
  s.form1->OpenFile(QString::fromStdString(Written("large.json", sheet)), false);
  QCOMPARE(s.form1->findChild<QLineEdit*>("LabeledEdit1")->text(), QString("60"));
  QCOMPARE(s.form1->findChild<QLineEdit*>("LabeledEdit2")->text(), QString("40"));
  // Every cell of the file in its grid, under the fixed headings: the
  // marking, the table of values (a column per transition) and both
  // matrices (a row per transition).
  QCOMPARE(GridOf(s.form1, "StringGrid1")->model()->columnCount(), testing::LargePlaces);
  // The marking grid has no column of row headings, so place p stands in column p - 1.
  for (int p = 1; p <= testing::LargePlaces; ++p)
    QCOMPARE(CellShown(s.form1, "StringGrid1", p - 1, 1),
             QString::fromStdString(sheet.marking[static_cast<std::size_t>(p - 1)]));
  // One column more than transitions: column 0 holds the row captions, so transition t stands in
  // column t.
  QCOMPARE(GridOf(s.form1, "StringGrid2")->model()->columnCount(), testing::LargeTransitions + 1);
  for (std::size_t row = 0; row < sheet.table.size(); ++row)
    for (int t = 1; t <= testing::LargeTransitions; ++t)
      QCOMPARE(CellShown(s.form1, "StringGrid2", t, static_cast<int>(row) + 1),
               QString::fromStdString(sheet.table[row][static_cast<std::size_t>(t - 1)]));
  // Both matrices go through the same checks. T40, P60 is column 60, row 40 in the grid and
  // [39][59] in the sheet.
  for (const auto& [name, matrix] : {std::pair{"StringGrid3", &sheet.di}, std::pair{"StringGrid4", &sheet.dq}}) {
    QCOMPARE(GridOf(s.form1, name)->model()->rowCount(), testing::LargeTransitions + 1);
    QCOMPARE(GridOf(s.form1, name)->model()->columnCount(), testing::LargePlaces + 1);
    for (int t = 1; t <= testing::LargeTransitions; ++t)
      for (int p = 1; p <= testing::LargePlaces; ++p)
        QCOMPARE(CellShown(s.form1, name, p, t),
                 QString::fromStdString((*matrix)[static_cast<std::size_t>(t - 1)][static_cast<std::size_t>(p - 1)]));
  }
  // The window keeps its size; the grids scroll to what does not fit.
  QVERIFY(s.form1->width() <= s.form1->screen()->availableGeometry().width());
  // Retried, because Qt sets the scroll ranges only when the layout has run in the event loop. A
  // maximum above 0 means that some columns do not fit.
  for (const char* name : {"StringGrid1", "StringGrid2", "StringGrid3", "StringGrid4"})
    QTRY_VERIFY2(GridOf(s.form1, name)->horizontalScrollBar()->maximum() > 0, name);
  QTRY_VERIFY(GridOf(s.form1, "StringGrid3")->verticalScrollBar()->maximum() > 0);
}

}  // namespace petrilab

// Supplies a main with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(petrilab::FileMenuWindowTest)
#include "file_menu_window_test.moc"
