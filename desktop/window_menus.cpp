/*
 * Adds two menus to a menu bar: one that opens the program's windows by number, and one with the
 * shortcut list and the program's description. Choosing a window changes the form's Window object
 * first and then refreshes the desktop. The order of one array sets the menu order, the shortcut
 * numbers and the later caption updates.
 */
#include "desktop/window_menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "desktop/application.h"
#include "desktop/desktop.h"

namespace petrilab {

namespace {

// Rich text for the message box, decoded as UTF-8 where it is shown. The row for Ctrl+1 … Ctrl+6
// has to agree with the number of forms listed in AddWindowMenus.
const char* const ShortcutsText =
    "<table cellspacing='4'>"
    "<tr><td><b>Ctrl+O</b></td><td>открыть сеть (*.json, *.pnml)</td></tr>"
    "<tr><td><b>Ctrl+S, Ctrl+Shift+S</b></td><td>сохранить сеть; сохранить как…</td></tr>"
    "<tr><td><b>Ctrl+Q</b></td><td>выход</td></tr>"
    "<tr><td><b>Ctrl+C</b></td><td>копировать выделенные ячейки с заголовками (без выделения — всю таблицу)</td></tr>"
    "<tr><td><b>Ctrl+V</b></td><td>вставить блок ячеек с текущей ячейки (таблицы окна параметров)</td></tr>"
    "<tr><td><b>Delete</b></td><td>очистить выделенные ячейки (таблицы окна параметров)</td></tr>"
    "<tr><td><b>Ctrl+Z</b></td><td>отменить правку ячеек</td></tr>"
    "<tr><td><b>Ctrl+Shift+Z, Ctrl+Y</b></td><td>повторить отменённую правку</td></tr>"
    "<tr><td><b>Ctrl+A</b></td><td>выделить всю таблицу</td></tr>"
    "<tr><td><b>F2, двойной щелчок</b></td><td>править ячейку; Enter — принять, Esc — отказаться</td></tr>"
    "<tr><td><b>Ctrl+1 … Ctrl+6</b></td><td>окна по порядку меню «Окна», из любого окна</td></tr>"
    "</table>"
    "<p>Правка ячеек доходит до сети только по кнопке «Закрепить Параметры».</p>"
    "<p>Контекстное меню таблицы результатов: «Копировать» и «Экспорт CSV…».</p>";

}  // namespace

void AddWindowMenus(QMenuBar& bar, Application& application, Desktop& desktop) {
  QMenu* windows = bar.addMenu(QStringLiteral("Окна"));
  windows->setObjectName("WindowsMenu");
  // The position here gives the shortcut: Form1 gets Ctrl+1, Form4 as the third entry gets Ctrl+3,
  // and Form9 gets Ctrl+6.
  Window* const forms[] = {&application.Form1.Form, &application.Form2.Form, &application.Form4.Form,
                           &application.Form5.Form, &application.Form8.Form, &application.Form9.Form};
  int number = 1;
  for (Window* form : forms) {
    QAction* action = windows->addAction(QString::fromStdString(form->Caption));
    action->setShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(number++)));
    // From any window of the program, not only the one with the menu.
    action->setShortcutContext(Qt::ApplicationShortcut);
    // The form pointer is copied but desktop is held by reference, so the forms and the desktop
    // must live as long as the menu can be used. With windows as the context object, the
    // connection ends when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, windows, [form, &desktop] {
      form->Show();
      desktop.RefreshAll();
    });
  }
  // The captions as the windows show them now.
  QObject::connect(windows, &QMenu::aboutToShow, windows, [windows, forms] {
    const QList<QAction*> actions = windows->actions();
    // Actions and forms are matched by index, so this menu may hold only the actions added by the
    // loop above; an extra entry or a separator would shift the captions or run past the array.
    for (qsizetype i = 0; i < actions.size(); ++i) actions[i]->setText(QString::fromStdString(forms[i]->Caption));
  });

  QMenu* help = bar.addMenu(QStringLiteral("Справка"));
  help->setObjectName("HelpMenu");
  // Looked up once, so the bar should already sit in its window; a bar without a parent would
  // return itself.
  QWidget* parent = bar.window();
  help->addAction(QStringLiteral("Сочетания клавиш"), parent, [parent] {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Сочетания клавиш"), QString::fromUtf8(ShortcutsText),
                    QMessageBox::Ok, parent);
    box.setObjectName("ShortcutsBox");
    box.exec();
  });
  help->addAction(QStringLiteral("О программе"), parent, [parent] {
    // QStringLiteral needs a literal, so PETRILAB_VERSION must expand to a quoted string, which
    // replaces %1 in the heading.
    QMessageBox::about(parent, QStringLiteral("О программе"),
                       QStringLiteral("<h3>petrilab %1</h3>"
                                      "<p>Исследование стохастической сети Петри: дерево достижимости, "
                                      "имитационное моделирование, статистика по маркировкам и марковский граф "
                                      "переходов.</p>"
                                      "<p>Лицензия MIT.</p>")
                           .arg(QStringLiteral(PETRILAB_VERSION)));
  });
}

}  // namespace petrilab
