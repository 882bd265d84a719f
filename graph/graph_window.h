#pragma once
// The Markov graph window (Form8) on Qt: the button "Пуск" over a drawing of
// the graph that the form's last "Пуск" laid out.

#include <QWidget>

#include "graph/graph_form.h"

class QLineEdit;
class QPushButton;
class QScrollArea;

namespace petrilab {
namespace qt {
class WindowBinding;
}  // namespace qt

// Draws a MarkovGraph: loops and arrows, then the circles filled, then all
// texts, so that a circle hides the part of a loop inside it and every text
// stands on top.
class GraphCanvas : public QWidget {
  Q_OBJECT

public:
  explicit GraphCanvas(const MarkovGraph& graph, QWidget* parent = nullptr);

  // Takes the size of the graph's drawing area after a new layout.
  void GraphChanged();
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  const MarkovGraph& graph_;
};

class GraphWindow : public QWidget {
  Q_OBJECT

public:
  explicit GraphWindow(GraphForm& form, QWidget* parent = nullptr);

  // Re-reads every control from the form.
  void RefreshControls();

private:
  GraphForm& form_;
  QPushButton* button1_;
  QLineEdit* edit1_;
  QScrollArea* scrollArea_;
  GraphCanvas* canvas_;
  qt::WindowBinding* binding_;
};

}  // namespace petrilab
