// Where windows stand: the fitting of a frame into a screen's available
// area, where a window opens beside another, and places kept in settings
// over many program runs.

#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include "desktop/qt/window_placement.h"

namespace petrilab::qt {

class WindowPlacementTest : public QObject {
  Q_OBJECT

private slots:
  void theFrameIsFittedInsideTheAvailableArea();
  void aNewWindowOpensBesideItsAnchorWhereThereIsRoom();
  void aPlaceKeptOverTenRunsStaysWhereItWas();
  void aWindowOpensBesideItsAnchorAndReopensWhereItWas();
};

void WindowPlacementTest::theFrameIsFittedInsideTheAvailableArea() {
  // A title bar of 20 px and borders of 1 px, as a window manager adds.
  const QMargins frame(1, 20, 1, 1);
  const QRect small(0, 0, 1366, 768);
  const QRect belowAPanel(0, 30, 1920, 1050);
  const QRect secondScreen(1920, 0, 1280, 1024);
  struct Case {
    const char* what;
    QRect client;
    QMargins margins;
    QRect available;
    QRect expected;
  } cases[] = {
      {"inside stays", {100, 100, 400, 300}, frame, small, {100, 100, 400, 300}},
      {"title bar above the screen comes down", {189, 0, 751, 512}, frame, small, {189, 20, 751, 512}},
      {"title bar above a panel comes below it", {189, 25, 751, 512}, frame, belowAPanel, {189, 50, 751, 512}},
      {"as tall as the screen: the frame is", {0, 0, 816, 768}, frame, small, {1, 20, 816, 747}},
      {"bottom edge below the screen moves up", {200, 320, 1100, 460}, frame, small, {200, 307, 1100, 460}},
      {"larger both ways shrinks to the frame", {-50, -50, 2000, 900}, frame, small, {1, 20, 1364, 747}},
      {"past the right edge moves left", {1000, 100, 500, 300}, frame, small, {865, 100, 500, 300}},
      {"on a second screen, off its left edge", {1900, 100, 500, 300}, frame, secondScreen, {1921, 100, 500, 300}},
      {"no frame yet: the client fills the area", {0, 0, 816, 900}, QMargins(), small, {0, 0, 816, 768}},
  };
  for (const Case& c : cases) QVERIFY2(WindowPlacement::Fit(c.client, c.margins, c.available) == c.expected, c.what);
}

void WindowPlacementTest::aNewWindowOpensBesideItsAnchorWhereThereIsRoom() {
  // The parameter window's frame as it opens.
  const QRect anchor(188, 87, 753, 533);
  const QRect wide(0, 0, 1920, 1080);
  const QRect small(0, 0, 1366, 768);
  struct Case {
    const char* what;
    QRect anchor;
    QSize frame;
    QRect available;
    int cascade;
    QPoint expected;
  } cases[] = {
      {"right of it", anchor, {868, 707}, wide, 1, {941, 87}},
      {"right of it, to the screen's edge", anchor, {979, 500}, wide, 1, {941, 87}},
      {"left of it when the right has no room", anchor, {188, 300}, {0, 0, 1000, 800}, 1, {0, 87}},
      {"below it when neither side has room", anchor, {1000, 140}, small, 2, {188, 620}},
      {"at the roomier right edge, cascaded", anchor, {1002, 531}, small, 3, {364, 147}},
      {"at the roomier left edge, cascaded", {600, 50, 753, 533}, {1002, 531}, small, 1, {0, 70}},
  };
  for (const Case& c : cases)
    QVERIFY2(WindowPlacement::Beside(c.anchor, c.frame, c.available, c.cascade, 20) == c.expected, c.what);
}

void WindowPlacementTest::aPlaceKeptOverTenRunsStaysWhereItWas() {
  QTemporaryDir dir;
  QSettings settings(dir.filePath("places.ini"), QSettings::IniFormat);
  const QRect place(130, 90, 420, 260);
  {
    QWidget window;
    window.setObjectName("Kept");
    auto* placement = new WindowPlacement(window);
    window.setGeometry(place);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    placement->Save(settings);
  }
  for (int run = 0; run < 10; ++run) {
    QWidget window;
    window.setObjectName("Kept");
    auto* placement = new WindowPlacement(window);
    // Shown before the places are read, as the parameter window is.
    window.show();
    placement->Restore(settings);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.geometry(), place);
    placement->Save(settings);
  }
  // A window never shown and with nothing stored writes nothing.
  QWidget never;
  never.setObjectName("Never");
  WindowPlacement(never).Save(settings);
  QVERIFY(!settings.contains("windows/Never/geometry"));
}

void WindowPlacementTest::aWindowOpensBesideItsAnchorAndReopensWhereItWas() {
  QWidget anchor;
  anchor.setGeometry(50, 60, 300, 200);
  anchor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&anchor));
  QWidget window;
  auto* placement = new WindowPlacement(window);
  placement->OpenBeside(anchor, 1);
  window.resize(200, 150);
  window.show();
  // Frame beside frame (the platform may draw frames of its own).
  QCOMPARE(window.frameGeometry().topLeft(), anchor.frameGeometry().topRight() + QPoint(1, 0));
  QCOMPARE(window.size(), QSize(200, 150));
  // Moved by the user, closed and shown again: where the user left it,
  // not beside the anchor again.
  window.move(100, 300);
  const QRect left = window.geometry();
  window.hide();
  window.show();
  QCOMPARE(window.geometry(), left);
}

}  // namespace petrilab::qt

QTEST_MAIN(petrilab::qt::WindowPlacementTest)
#include "window_placement_test.moc"
