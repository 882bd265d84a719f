// The desktop program: one study, its five windows, until the parameter
// window closes.

#include <QApplication>

#include "app/application.h"
#include "app/desktop.h"

int main(int argc, char* argv[]) {
  QApplication qtApplication(argc, argv);
  QApplication::setApplicationName(QStringLiteral("petrilab"));
  QApplication::setApplicationVersion(QStringLiteral(PETRILAB_VERSION));
  // Hidden windows stay alive; only closing the parameter window quits.
  QApplication::setQuitOnLastWindowClosed(false);

  petrilab::Application application;  // generator seeded from the clock
  petrilab::Desktop desktop(application);
  return QApplication::exec();
}
