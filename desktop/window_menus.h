#pragma once
// The menus "Окна" and "Справка" of the parameter window.

class QMenuBar;

namespace petrilab {

class Application;
class Desktop;

// "Окна" brings any of the five windows to the front as it stands (no
// button's handler runs); "Справка" lists the keyboard shortcuts and says
// what the program is.
void AddWindowMenus(QMenuBar& bar, Application& application, Desktop& desktop);

}  // namespace petrilab
