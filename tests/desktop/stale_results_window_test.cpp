// Results that a change of the study outdates, through the real windows on
// the offscreen platform: every window with results made, then one change,
// then what each window's note shows.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "desktop/application.h"
#include "desktop/desktop.h"
#include "desktop/exact/exact_window.h"
#include "desktop/graph/graph_window.h"
#include "desktop/parameter/parameter_window.h"
#include "desktop/picture/picture_window.h"
#include "desktop/qt/window_binding.h"
#include "desktop/simulation/simulation_window.h"
#include "desktop/tree/tree_window.h"
#include "net/net_io.h"
#include "support/nets.h"

namespace petrilab {
namespace {

using testing::PingPongSheet;

QAbstractButton* ButtonOf(QWidget& window, const char* name) { return window.findChild<QAbstractButton*>(name); }

// The note of a window as the user sees it: empty while hidden.
QString NoteOf(QWidget& window) {
  auto* label = window.findChild<QLabel*>("StaleNote");
  // A window without the label gets a text of its own, so it fails the comparison with an empty
  // note instead of passing for an unmarked window.
  if (!label) return QStringLiteral("(no note)");
  // isVisibleTo asks whether the label would show if the window did, so a note is read correctly
  // even from a window that is not on the screen.
  return label->isVisibleTo(&window) ? label->text() : QString();
}

std::string WriteSheet(const NetSheet& sheet, const char* name) {
  const std::string path =
      (std::filesystem::temp_directory_path() / (std::string("petrilab_stale_window_") + name + ".json")).string();
  WriteNetFile(path, sheet);
  return path;
}

// Opens the file as the menu "Файл" does: a handler of the parameter window.
void Open(Desktop& desktop, Application& app, const std::string& path) {
  qt::RunHandler(&desktop.Form1(), [&] { app.Form1.OpenFile(path); });
}

// desktop is built over app, so app must be declared first: members are built in this order and
// destroyed in reverse.
struct Session {
  Application app{0.5};
  Desktop desktop{app};

  // A tree, a run, its graph, the exact comparison and the picture.
  void MakeEveryResult() {
    // The order matters: opening a file outdates the tree, run, graph and comparison, and a new
    // run outdates the graph. The file therefore comes first and the run before its graph, or the
    // session would start with notes already showing.
    Open(desktop, app, WriteSheet(PingPongSheet("1", "2"), "first"));
    ButtonOf(desktop.Form1(), "SpeedButton1")->click();
    ButtonOf(desktop.Form2(), "SpeedButton1")->click();
    ButtonOf(desktop.Form1(), "SpeedButton3")->click();
    ButtonOf(desktop.Form4(), "SpeedButton1")->click();
    ButtonOf(desktop.Form4(), "Button2")->click();
    ButtonOf(desktop.Form8(), "Button1")->click();
    ButtonOf(desktop.Form1(), "Button1")->click();
    ButtonOf(desktop.Form4(), "ExactButton")->click();
    desktop.Form9().findChild<QLineEdit*>("Replications")->setText("2");
    desktop.Form9().findChild<QLineEdit*>("Time")->setText("100");
    ButtonOf(desktop.Form9(), "Compare")->click();
  }
};

using Change = std::function<void(Session&)>;

}  // namespace
}  // namespace petrilab

// QFETCH and addColumn need the type known to Qt's metatype system. The macro must stand in the
// global namespace, which is why petrilab is closed above and opened again below.
Q_DECLARE_METATYPE(petrilab::Change)

namespace petrilab {

class StaleResultsTest : public QObject {
  Q_OBJECT

private slots:
  // QtTest pairs this slot with the test of the same name without _data and runs that test once
  // for each row added here.
  void everyWindowMarksWhatAChangeOutdated_data();
  void everyWindowMarksWhatAChangeOutdated();
  void aWindowThatMakesItsResultsAnewDropsTheMark();
};

void StaleResultsTest::everyWindowMarksWhatAChangeOutdated_data() {
  QTest::addColumn<Change>("change");
  // The notes of the tree, simulation, graph, exact and picture windows.
  QTest::addColumn<QStringList>("notes");
  const QString net = "устарело: сеть изменена", run = "устарело: выполнен новый прогон";
  // The picture stays unmarked when another file is opened, while new counts below mark it too.
  QTest::newRow("another file") << Change([](Session& s) {
    Open(s.desktop, s.app, WriteSheet(PingPongSheet("3", "4"), "other"));
  }) << QStringList{net, net, net, net, ""};
  QTest::newRow("new counts") << Change([](Session& s) {
    auto* places = s.desktop.Form1().findChild<QLineEdit*>("LabeledEdit1");
    // Typing goes in at the cursor, so the old count is selected first to be replaced; otherwise
    // the 3 would be added to its digits.
    places->selectAll();
    QTest::keyClicks(places, "3");
    ButtonOf(s.desktop.Form1(), "SpeedButton4")->click();
  }) << QStringList{net, net, net, net, net};
  // Building again from an unchanged net outdates nothing, not even the results made after the
  // first tree.
  QTest::newRow("the same tree again") << Change([](Session& s) {
    ButtonOf(s.desktop.Form2(), "SpeedButton1")->click();
  }) << QStringList{"", "", "", "", ""};
  QTest::newRow("a new run") << Change([](Session& s) { ButtonOf(s.desktop.Form4(), "SpeedButton1")->click(); })
                             << QStringList{"", "", run, "", ""};
}

void StaleResultsTest::everyWindowMarksWhatAChangeOutdated() {
  QFETCH(Change, change);
  QFETCH(QStringList, notes);
  // A fresh session for each row keeps the notes left by one change out of the next.
  Session s;
  s.MakeEveryResult();
  // The order must match the notes column: tree, simulation, graph, exact, picture.
  QWidget* windows[] = {&s.desktop.Form2(), &s.desktop.Form4(), &s.desktop.Form8(), &s.desktop.Form9(),
                        &s.desktop.Form5()};
  // Without this check a note already there before the change would pass for its effect.
  for (QWidget* window : windows) QCOMPARE(NoteOf(*window), QString());
  change(s);
  for (int k = 0; k < 5; ++k) QCOMPARE(NoteOf(*windows[k]), notes[k]);
}

void StaleResultsTest::aWindowThatMakesItsResultsAnewDropsTheMark() {
  Session s;
  s.MakeEveryResult();
  Open(s.desktop, s.app, WriteSheet(PingPongSheet("3", "4"), "other"));
  const QString net = "устарело: сеть изменена";
  QCOMPARE(NoteOf(s.desktop.Form2()), net);
  ButtonOf(s.desktop.Form2(), "SpeedButton1")->click();
  QCOMPARE(NoteOf(s.desktop.Form2()), QString());
  QCOMPARE(NoteOf(s.desktop.Form4()), net);
  ButtonOf(s.desktop.Form4(), "SpeedButton1")->click();
  QCOMPARE(NoteOf(s.desktop.Form4()), QString());
  // The run just made leaves the graph's note as it was: it still names the changed net, not the
  // new run.
  QCOMPARE(NoteOf(s.desktop.Form8()), net);
  ButtonOf(s.desktop.Form8(), "Button1")->click();
  QCOMPARE(NoteOf(s.desktop.Form8()), QString());
  QCOMPARE(NoteOf(s.desktop.Form9()), net);
  ButtonOf(s.desktop.Form9(), "Compare")->click();
  QCOMPARE(NoteOf(s.desktop.Form9()), QString());
}

}  // namespace petrilab

QTEST_MAIN(petrilab::StaleResultsTest)
#include "stale_results_window_test.moc"
