#include "app/desktop.h"

#include <QCoreApplication>

#include "app/parameter_window.h"
#include "app/picture_window.h"
#include "platform/qt/window_binding.h"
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
  // Closing the parameter window ends the program.
  form1_->Binding().SetOnClosed([] { QCoreApplication::quit(); });
  RefreshAll();
}

Desktop::~Desktop() {
  form8_.reset();
  form5_.reset();
  form4_.reset();
  form2_.reset();
  form1_.reset();
  delete windowSet_;
}

QWidget* Desktop::Form4() const { return form4_.get(); }
QWidget* Desktop::Form8() const { return form8_.get(); }

void Desktop::RefreshAll() { static_cast<qt::WindowSet*>(windowSet_)->RefreshAll(); }

}  // namespace petrilab
