// The desktop program: one study, its five windows, until the parameter
// window closes.

#include <QApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <iostream>
#include <string_view>

#include "desktop/application.h"
#include "desktop/desktop.h"
#include "desktop/parameter/parameter_window.h"
#include "desktop/screenshots.h"

namespace {

constexpr const char* Usage =
    "Usage: petrilab [FILE]\n"
    "\n"
    "The desktop program of petrilab: the parameter window with the built-in sample\n"
    "net, or with the net of FILE (a petrilab net file, or PNML for a name ending\n"
    "in .pnml). Qt's own options (-platform, -style, ...) are passed on to Qt.\n"
    "\n"
    "  -h, --help   print this text and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "The same studies without the windows: petrilab-cli (petrilab-cli --help).\n";

}  // namespace

int main(int argc, char* argv[]) {
  // Answered before the toolkit starts, so that they need no display.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::cout << Usage;
      return std::cout.flush() ? 0 : 1;
    }
    if (argument == "--version") {
      std::cout << "petrilab " PETRILAB_VERSION "\n";
      return std::cout.flush() ? 0 : 1;
    }
  }
  QApplication qtApplication(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("petrilab"));
  QApplication::setApplicationName(QStringLiteral("petrilab"));
  QApplication::setApplicationVersion(QStringLiteral(PETRILAB_VERSION));
  // Hidden windows stay alive; only closing the parameter window quits.
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt's own texts (file dialogs, standard buttons, context menus) in the
  // windows' language, whatever the system's locale; English where the
  // translations are not installed.
  QTranslator qtTexts;
  if (qtTexts.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtTexts);

  // Undocumented: `--screenshots DIR [NET]` walks one study with a fixed
  // random stream, then one of the net file NET (by default the 8-place
  // ring), saves the windows into DIR and ends.
  const QStringList arguments = QApplication::arguments();
  const qsizetype flag = arguments.indexOf(QStringLiteral("--screenshots"));
  if (flag >= 0 && flag + 1 < arguments.size()) {
    petrilab::Application application(0.5);
    petrilab::Desktop desktop(application);
    int result = 1;
    QTimer::singleShot(0, [&] {
      const QString net = flag + 2 < arguments.size() ? arguments[flag + 2] : QStringLiteral("examples/ring_8_2.json");
      result = petrilab::TakeScreenshots(application, desktop, arguments[flag + 1], net) ? 0 : 1;
      // exit, not quit: quit closes the windows first, and the parameter
      // window would ask whether to save the net typed in.
      QApplication::exit(result);
    });
    QApplication::exec();
    return result;
  }

  // The windows' places and sizes, kept between program runs; it outlives
  // the desktop, which writes them when it ends.
  QSettings settings;
  petrilab::Application application;  // generator seeded from the clock
  petrilab::Desktop desktop(application);
  desktop.KeepPlacesIn(settings);
  // `petrilab FILE` opens FILE instead of the sample, once the window shows.
  if (arguments.size() > 1 && !arguments[1].startsWith(QLatin1Char('-'))) {
    const QString path = arguments[1];
    QTimer::singleShot(0, [&desktop, path] { desktop.Form1().OpenFile(path, false); });
  }
  return QApplication::exec();
}
