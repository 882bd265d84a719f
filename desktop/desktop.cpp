/*
 * Builds the six windows over the application's forms, registers them in one window set, places
 * them and takes them down again in reverse order. Settings are optional: until they are handed
 * over, nothing is restored or written.
 */
#include "desktop/desktop.h"

#include <QCoreApplication>
#include <QSettings>
#include <cassert>

#include "desktop/exact/exact_window.h"
#include "desktop/graph/graph_window.h"
#include "desktop/parameter/parameter_window.h"
#include "desktop/picture/picture_window.h"
#include "desktop/qt/window_binding.h"
#include "desktop/qt/window_placement.h"
#include "desktop/simulation/simulation_window.h"
#include "desktop/tree/tree_window.h"
#include "desktop/window_menus.h"

namespace petrilab {

namespace {

// Only direct children are searched, so each window must hold its placement as its own child; the
// assert states this for debug builds.
qt::WindowPlacement& PlacementOf(QWidget& window) {
  auto* placement = window.findChild<qt::WindowPlacement*>(QString(), Qt::FindDirectChildrenOnly);
  assert(placement);
  return *placement;
}

}  // namespace

Desktop::Desktop(Application& application) : windowSet_(std::make_unique<qt::WindowSet>()) {
  form1_ = std::make_unique<ParameterWindow>(application.Form1);
  form2_ = std::make_unique<TreeWindow>(application.Form2);
  form4_ = std::make_unique<SimulationWindow>(application.Form4);
  form5_ = std::make_unique<PictureWindow>(application.Form5);
  form8_ = std::make_unique<GraphWindow>(application.Form8);
  form9_ = std::make_unique<ExactWindow>(application.Form9);
  for (QWidget* window : Windows()) windowSet_->Add(*window);
  // Each window opens beside the one whose button opens it, so that the
  // buttons for what comes next stay in view where the screen has room.
  int cascade = 1;
  // The offset runs on through both loops: Form2, Form4 and Form5 get 1, 2 and 3 beside Form1,
  // then Form8 and Form9 get 4 and 5 beside Form4.
  for (QWidget* window :
       {static_cast<QWidget*>(form2_.get()), static_cast<QWidget*>(form4_.get()), static_cast<QWidget*>(form5_.get())})
    PlacementOf(*window).OpenBeside(*form1_, cascade++);
  for (QWidget* window : {static_cast<QWidget*>(form8_.get()), static_cast<QWidget*>(form9_.get())})
    PlacementOf(*window).OpenBeside(*form4_, cascade++);
  AddWindowMenus(form1_->MenuBar(), application, *this);
  // Closing the parameter window ends the program.
  form1_->Binding().SetOnClosed([] { QCoreApplication::quit(); });
  RefreshAll();
}

Desktop::~Desktop() {
  // The places are read from the windows, so this has to come before the first reset.
  SavePlaces();
  form9_.reset();
  form8_.reset();
  form5_.reset();
  form4_.reset();
  form2_.reset();
  form1_.reset();
}

std::vector<QWidget*> Desktop::Windows() const {
  return {form1_.get(), form2_.get(), form4_.get(), form5_.get(), form8_.get(), form9_.get()};
}

void Desktop::KeepPlacesIn(QSettings& settings) {
  // Only the address is kept, and the destructor writes through it, so the settings must outlive
  // the desktop.
  settings_ = &settings;
  form1_->KeepRecentFilesIn(settings);
  form2_->KeepLimitsIn(settings);
  for (QWidget* window : Windows()) PlacementOf(*window).Restore(settings);
}

void Desktop::SavePlaces() {
  if (!settings_) return;
  for (QWidget* window : Windows()) PlacementOf(*window).Save(*settings_);
  settings_->sync();
}

void Desktop::RefreshAll() { windowSet_->RefreshAll(); }

}  // namespace petrilab
