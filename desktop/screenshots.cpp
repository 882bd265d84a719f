#include "desktop/screenshots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdio>

#include "desktop/application.h"
#include "desktop/desktop.h"
#include "desktop/graph/graph_window.h"
#include "desktop/parameter/parameter_window.h"
#include "desktop/picture/picture_window.h"
#include "desktop/simulation/simulation_window.h"
#include "desktop/tree/tree_window.h"
#include "net/limits.h"
#include "net/net_io.h"
#include "net/net_sheet.h"
#include "platform/convert.h"
#include "platform/error.h"

namespace petrilab {

namespace {

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool Click(QWidget* window, const char* name) {
  auto* button = window ? window->findChild<QAbstractButton*>(name) : nullptr;
  if (!button) {
    std::fprintf(stderr, "screenshots: no button %s in %s\n", name,
                 window ? qPrintable(window->objectName()) : "(missing window)");
    return false;
  }
  button->click();
  Settle();
  return true;
}

bool Save(QWidget* window, const QDir& directory, const char* file) {
  if (!window || !window->isVisible()) {
    std::fprintf(stderr, "screenshots: window for %s is not shown\n", file);
    return false;
  }
  window->raise();
  Settle();
  const QString path = directory.filePath(file);
  if (!window->grab().save(path)) {
    std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("screenshots: %s\n", qPrintable(path));
  std::fflush(stdout);
  return true;
}

// A window of the program by its object name, or null.
QWidget* TopLevel(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == name) return w;
  return nullptr;
}

// The net of the file typed into the parameter window's edits and grids,
// as a user would, and fixed with its buttons; a net larger than the counts
// one may type is opened as "Открыть" opens it.
bool TypeNet(Application& app, Desktop& desktop, const QString& file) {
  NetSheet sheet;
  ParameterForm& form = app.Form1;
  try {
    sheet = ReadNetFile(file.toStdString(), AnyNetSize);
    if (sheet.places > MaxPlaces || sheet.transitions > MaxTransitions) {
      form.OpenFile(file.toStdString());
      desktop.RefreshAll();
      return true;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screenshots: %s: %s\n", qPrintable(file), e.what());
    return false;
  }
  form.LabeledEdit1.Text = IntToStr(sheet.places);
  form.LabeledEdit2.Text = IntToStr(sheet.transitions);
  desktop.RefreshAll();
  if (!Click(&desktop.Form1(), "SpeedButton4")) return false;
  WriteSheetToGrids(sheet, form.StringGrid1, form.StringGrid2, form.StringGrid3, form.StringGrid4);
  desktop.RefreshAll();
  return Click(&desktop.Form1(), "SpeedButton5");
}

// The whole screen with every window where it stands, to show that each
// fits the screen.
bool SaveScreen(const QDir& directory, const char* file) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QString path = directory.filePath(file);
  if (!screen || !screen->grabWindow(0).save(path)) {
    std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("screenshots: %s\n", qPrintable(path));
  std::fflush(stdout);
  return true;
}

}  // namespace

bool TakeScreenshots(Application& application, Desktop& desktop, const QString& directory, const QString& userNetFile) {
  QDir dir(directory);
  if (!dir.mkpath(".")) {
    std::fprintf(stderr, "screenshots: cannot create %s\n", qPrintable(directory));
    return false;
  }
  Settle();
  QWidget* form1 = &desktop.Form1();
  QWidget* form2 = &desktop.Form2();
  QWidget* form4 = &desktop.Form4();
  QWidget* form5 = &desktop.Form5();
  QWidget* form8 = &desktop.Form8();
  return Click(form1, "SpeedButton5") &&                                                              // the net fixed
         Click(form1, "SpeedButton1") && Click(form2, "SpeedButton1") &&                              // tree
         Save(form2, dir, "form2.png") &&                                                             //
         Click(form1, "Button1") && Save(form5, dir, "form5.png") &&                                  // picture
         Click(form1, "SpeedButton3") && Click(form4, "SpeedButton1") &&                              // run
         Click(form4, "Button1") && Click(form4, "RadioButton2") && Save(form4, dir, "form4.png") &&  //
         Click(form4, "Button2") && Click(form8, "Button1") &&                                        // graph
         Save(form8, dir, "form8.png") &&
         // Last, with every button of the road revealed.
         Save(form1, dir, "form1.png") && SaveScreen(dir, "screen.png") &&
         // The exact solution beside replications of the same net, after
         // the whole screen, which its large window would cover.
         Click(form4, "ExactButton") && Click(TopLevel("Form9"), "Compare") &&
         Save(TopLevel("Form9"), dir, "form9.png") &&
         // A net of the user's: its picture with one firing of the game,
         // then the graph of its run.
         TypeNet(application, desktop, userNetFile) && Click(form1, "Button1") &&
         [&] {
           application.Form5.TransitionClick(1);
           desktop.RefreshAll();
           return true;
         }() &&
         Save(form5, dir, "user_net.png") && Click(form1, "SpeedButton1") && Click(form2, "SpeedButton1") &&
         Click(form1, "SpeedButton3") && Click(form4, "SpeedButton1") && Click(form4, "Button2") &&
         Click(form8, "Button1") && Save(form8, dir, "user_graph.png") && Click(form8, "RingLayoutButton") &&
         Save(form8, dir, "user_graph_ring.png");
}

}  // namespace petrilab
