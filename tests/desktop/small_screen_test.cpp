// The windows on a screen smaller than they would like to be (800×600, the
// offscreen platform's configured screen): each stays inside the available
// area, and what is cut off scrolls into view instead of being lost.

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

#include "desktop/application.h"
#include "desktop/desktop.h"
#include "desktop/parameter/parameter_window.h"
#include "desktop/picture/picture_window.h"
#include "desktop/simulation/simulation_window.h"
#include "desktop/tree/tree_window.h"

namespace petrilab {
namespace {

QAbstractButton* ButtonOf(QWidget* window, const char* name) { return window->findChild<QAbstractButton*>(name); }

// Every window of the study shown: tree, picture, simulation after a short
// run, graph, exact analysis.
void ShowEveryWindow(Desktop& desktop) {
  QWidget* form1 = &desktop.Form1();
  ButtonOf(form1, "SpeedButton1")->click();
  ButtonOf(&desktop.Form2(), "SpeedButton1")->click();
  ButtonOf(form1, "Button1")->click();
  ButtonOf(form1, "SpeedButton3")->click();
  QWidget* simulation = &desktop.Form4();
  simulation->findChild<QSpinBox*>("SpinEdit1")->setValue(100);
  ButtonOf(simulation, "SpeedButton1")->click();
  ButtonOf(simulation, "Button1")->click();
  ButtonOf(simulation, "Button2")->click();
  ButtonOf(simulation, "ExactButton")->click();
}

bool Inside(const std::vector<QWidget*>& windows, const QRect& available) {
  for (QWidget* window : windows)
    if (!available.contains(window->frameGeometry())) return false;
  return true;
}

// Each window shown, and the clamps that showing and growing queue for
// after a window's layout run: until every window is inside (or QTest's
// patience ends), then what is still queued.
void Settled(const std::vector<QWidget*>& windows, const QRect& available) {
  for (QWidget* window : windows) QVERIFY(QTest::qWaitForWindowExposed(window));
  QVERIFY(QTest::qWaitFor([&] { return Inside(windows, available); }));
  QCoreApplication::processEvents();
}

void ExpectInside(QWidget& window, const QRect& available) {
  const QRect frame = window.frameGeometry();
  QVERIFY2(available.contains(frame), qPrintable(QString("%1 at %2,%3 %4×%5")
                                                     .arg(window.objectName())
                                                     .arg(frame.x())
                                                     .arg(frame.y())
                                                     .arg(frame.width())
                                                     .arg(frame.height())));
}

// Each shown button of window can be brought into the window, scrolling
// where it lies in a scroll area.
void ExpectEveryButtonReachable(QWidget& window) {
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(&window) || button->window() != &window) continue;
    for (QWidget* up = button->parentWidget(); up && up != &window; up = up->parentWidget())
      if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(button, 0, 0);
    QCoreApplication::processEvents();
    const QRect at(button->mapTo(&window, QPoint(0, 0)), button->size());
    QVERIFY2(window.rect().contains(at) && button->visibleRegion().boundingRect() == button->rect(),
             qPrintable(QString("%1 in %2 at %3,%4 %5×%6 outside %7×%8")
                            .arg(button->objectName(), window.objectName())
                            .arg(at.x())
                            .arg(at.y())
                            .arg(at.width())
                            .arg(at.height())
                            .arg(window.width())
                            .arg(window.height())));
  }
}

}  // namespace

class SmallScreenTest : public QObject {
  Q_OBJECT

private slots:
  void everyWindowFitsTheScreenAndScrollsToWhatItCuts();
  void placesKeptFromALargerScreenAreBroughtInside();
};

void SmallScreenTest::everyWindowFitsTheScreenAndScrollsToWhatItCuts() {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  QCOMPARE(available.size(), QSize(800, 600));
  Application app{0.5};
  Desktop desktop{app};
  ShowEveryWindow(desktop);
  Settled(desktop.Windows(), available);
  for (QWidget* window : desktop.Windows()) {
    QVERIFY2(window->isVisible(), qPrintable(window->objectName()));
    ExpectInside(*window, available);
    ExpectEveryButtonReachable(*window);
  }

  // A window that grows by its own code stays inside too: the parameter
  // window after "Утвердить" with the most places and transitions.
  ParameterWindow& form1 = desktop.Form1();
  for (const char* name : {"LabeledEdit1", "LabeledEdit2"}) {
    auto* edit = form1.findChild<QLineEdit*>(name);
    edit->setText("20");
    edit->textEdited("20");
  }
  ButtonOf(&form1, "SpeedButton4")->click();
  Settled({&form1}, available);
  ExpectInside(form1, available);
  ExpectEveryButtonReachable(form1);
}

void SmallScreenTest::placesKeptFromALargerScreenAreBroughtInside() {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  QTemporaryDir dir;
  QSettings settings(dir.filePath("petrilab.ini"), QSettings::IniFormat);
  // As a 1920×1080 screen left them.
  for (const char* name : {"Form1", "Form2", "Form4", "Form5", "Form8"})
    settings.setValue(QString("windows/%1/geometry").arg(name), QRect(1200, 700, 900, 700));
  Application app{0.5};
  Desktop desktop{app};
  desktop.KeepPlacesIn(settings);
  ShowEveryWindow(desktop);
  Settled(desktop.Windows(), available);
  for (QWidget* window : desktop.Windows()) ExpectInside(*window, available);
}

}  // namespace petrilab

QTEST_MAIN(petrilab::SmallScreenTest)
#include "small_screen_test.moc"
