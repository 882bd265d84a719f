#pragma once
// The six Qt windows of one program run over one Application, created in
// the start-up order. Only the parameter window is visible at start; the
// others live hidden until their forms show them.

#include <QObject>
#include <memory>
#include <vector>

class QSettings;
class QWidget;

#include "desktop/application.h"

namespace petrilab {

class ParameterWindow;
class TreeWindow;
class SimulationWindow;
class PictureWindow;
class GraphWindow;
class ExactWindow;
namespace qt {
class WindowSet;
}

class Desktop {
public:
  explicit Desktop(Application& application);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  ParameterWindow& Form1() { return *form1_; }
  TreeWindow& Form2() { return *form2_; }
  SimulationWindow& Form4() { return *form4_; }
  PictureWindow& Form5() { return *form5_; }
  GraphWindow& Form8() { return *form8_; }
  ExactWindow& Form9() { return *form9_; }

  // Re-reads every window from its form (after a form changed outside a
  // click, e.g. a test writing cells).
  void RefreshAll();

  // The six windows in start-up order.
  std::vector<QWidget*> Windows() const;
  // Keeps every window's place and size in settings: the stored ones are
  // used from now on, the current ones are written when the desktop ends.
  // The parameter window keeps its recent files there too.
  void KeepPlacesIn(QSettings& settings);
  void SavePlaces();

private:
  std::unique_ptr<qt::WindowSet> windowSet_;  // outlives the windows below
  QSettings* settings_ = nullptr;
  std::unique_ptr<ParameterWindow> form1_;
  std::unique_ptr<TreeWindow> form2_;
  std::unique_ptr<SimulationWindow> form4_;
  std::unique_ptr<PictureWindow> form5_;
  std::unique_ptr<GraphWindow> form8_;
  std::unique_ptr<ExactWindow> form9_;
};

}  // namespace petrilab
