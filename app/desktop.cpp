/*
 * Builds the program's windows over the forms of one Application, owns them until shutdown, and
 * saves and restores their places. A window whose build macro is not defined stays a null pointer;
 * Windows() leaves it out, so the loops over places need no null check. SavePlaces does nothing
 * until KeepPlacesIn has supplied the settings object.
 */
#include "app/desktop.h"

#include <QCoreApplication>
#include <QSettings>

#include "app/parameter_window.h"
#include "app/picture_window.h"
#include "app/window_menus.h"
#include "platform/qt/window_binding.h"
#include "platform/qt/window_placement.h"
#include "tree/tree_window.h"
#ifdef PETRILAB_HAVE_SIM_WINDOW
#include "sim/simulation_window.h"
#endif
#ifdef PETRILAB_HAVE_GRAPH_WINDOW
#include "graph/graph_window.h"
#endif

namespace petrilab {

#ifndef PETRILAB_HAVE_SIM_WINDOW
class SimulationWindow : public QWidget {};
#endif
#ifndef PETRILAB_HAVE_GRAPH_WINDOW
class GraphWindow : public QWidget {};
#endif

Desktop::Desktop(Application& application) : windowSet_(new qt::WindowSet(QCoreApplication::instance())) {
  form1_ = std::make_unique<ParameterWindow>(application.Form1);
  form2_ = std::make_unique<TreeWindow>(application.Form2);
#ifdef PETRILAB_HAVE_SIM_WINDOW
  form4_ = std::make_unique<SimulationWindow>(application.Form4);
#endif
  form5_ = std::make_unique<PictureWindow>(application.Form5);
#ifdef PETRILAB_HAVE_GRAPH_WINDOW
  form8_ = std::make_unique<GraphWindow>(application.Form8);
#endif
  AddWindowMenus(form1_->MenuBar(), application, *this);
  // Closing the parameter window ends the program.
  form1_->Binding().SetOnClosed([] { QCoreApplication::quit(); });
  RefreshAll();
}

Desktop::~Desktop() {
  // Places are read from the live windows, so this has to come before the resets.
  SavePlaces();
  form8_.reset();
  form5_.reset();
  form4_.reset();
  form2_.reset();
  form1_.reset();
  delete windowSet_;
}

QWidget* Desktop::Form4() const { return form4_.get(); }
QWidget* Desktop::Form8() const { return form8_.get(); }

std::vector<QWidget*> Desktop::Windows() const {
  std::vector<QWidget*> windows;
  // The casts give the braced list a single element type, which the loop needs to deduce it.
  for (QWidget* window : {static_cast<QWidget*>(form1_.get()), static_cast<QWidget*>(form2_.get()), Form4(),
                          static_cast<QWidget*>(form5_.get()), Form8()})
    if (window) windows.push_back(window);
  return windows;
}

// The settings are kept by address and used again by the destructor, so they must outlive this
// Desktop.
void Desktop::KeepPlacesIn(QSettings& settings) {
  settings_ = &settings;
  for (QWidget* window : Windows())
    if (auto* placement = window->findChild<qt::WindowPlacement*>(QString(), Qt::FindDirectChildrenOnly))
      placement->Restore(settings);
}

void Desktop::SavePlaces() {
  if (!settings_) return;
  for (QWidget* window : Windows())
    if (auto* placement = window->findChild<qt::WindowPlacement*>(QString(), Qt::FindDirectChildrenOnly))
      placement->Save(*settings_);
  settings_->sync();
}

void Desktop::RefreshAll() { static_cast<qt::WindowSet*>(windowSet_)->RefreshAll(); }

}  // namespace petrilab
