#pragma once
// The Markov graph window (Form8) on Qt: the button "Пуск", the layout
// choice and the view buttons over a drawing of the graph that the form's
// last "Пуск" laid out. The drawing fits the window until the user zooms
// (wheel) or pans (drag); "По размеру окна" fits it again.

#include <QWidget>
#include <functional>
#include <utility>

#include "desktop/graph/graph_form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QPainter;

namespace petrilab {
namespace qt {
class WindowBinding;
}  // namespace qt

// Paints a MarkovGraph: arrows with their heads, then the circles filled,
// then all texts on patches of background, so no line runs through a text.
void PaintMarkovGraph(QPainter& painter, const MarkovGraph& graph);

// The drawing area: graph coordinates mapped to the widget by a scale and
// an offset.
class GraphCanvas : public QWidget {
  Q_OBJECT

public:
  explicit GraphCanvas(const MarkovGraph& graph, QWidget* parent = nullptr);

  // After a new layout: fits it to the widget.
  void GraphChanged();
  // "По размеру окна": the whole graph, centred, at most twice its size.
  void FitToWindow();
  // Zooms by factor about the widget point `at`.
  void ZoomBy(double factor, QPointF at);

  double Scale() const { return scale_; }
  QPointF Offset() const { return offset_; }
  bool Fitted() const { return fitted_; }
  // Widget point -> graph point.
  QPointF ToGraph(QPointF widgetPoint) const { return (widgetPoint - offset_) / scale_; }
  QPointF ToWidget(QPointF graphPoint) const { return graphPoint * scale_ + offset_; }

  QSize sizeHint() const override { return {800, 775}; }

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  const MarkovGraph& graph_;
  double scale_ = 1;
  QPointF offset_;
  bool fitted_ = true;
  bool dragging_ = false;
  QPointF dragFrom_;
};

class GraphWindow : public QWidget {
  Q_OBJECT

public:
  explicit GraphWindow(GraphForm& form, QWidget* parent = nullptr);

  // Re-reads every control from the form.
  void RefreshControls();

  // Writes the drawing by the file's extension: .svg (the whole graph),
  // .png (the view at twice the drawing area's size) or .dot (the run's
  // graph for Graphviz). A graph too large to draw is written as .svg
  // drawn by Graphviz or as .dot. Returns an error message, empty on
  // success.
  QString ExportTo(const QString& path);

  // Asks where "Экспорт…" writes, as QFileDialog::getSaveFileName does:
  // the path, empty when cancelled, and the chosen filter in chosenFilter.
  // The file dialog unless another chooser is set.
  using SaveFileChooser = std::function<QString(const QString& title, const QString& suggestion, const QString& filters,
                                                QString* chosenFilter)>;
  void SetSaveFileChooser(SaveFileChooser chooser) { chooseSaveFile_ = std::move(chooser); }

private:
  void Export();

  GraphForm& form_;
  QPushButton* button1_;
  QLineEdit* edit1_;
  QRadioButton* ring_;
  QRadioButton* graphviz_;
  QLabel* staleNote_;
  QLabel* tooLargeNote_;
  QPushButton* fit_;
  QPushButton* export_;
  GraphCanvas* canvas_;
  qt::WindowBinding* binding_;
  int shownLayouts_ = 0;
  SaveFileChooser chooseSaveFile_;
};

}  // namespace petrilab
