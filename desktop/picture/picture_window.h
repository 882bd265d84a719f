#pragma once
// The picture window (Form5) on Qt: the picture of the study's net scaled
// to the window with its proportions kept (the hand-drawn one for the
// sample net), the game's tokens in the places, the enabled transitions
// highlighted, a click on one fires it; "Сброс" above.

#include <QRectF>
#include <QSvgRenderer>
#include <QWidget>
#include <vector>

#include "desktop/picture/picture_form.h"

class QPainter;
class QLabel;
class QPushButton;

namespace petrilab {
namespace qt {
class WindowBinding;
}

// The drawing area: the picture in its own coordinates, fitted to the
// widget.
class NetCanvas : public QWidget {
  Q_OBJECT

public:
  explicit NetCanvas(PictureForm& form, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  // Picture point <-> widget point.
  QPointF ToWidget(QPointF p) const { return p * Scale() + Offset(); }
  QPointF ToPicture(QPointF p) const { return (p - Offset()) / Scale(); }
  // The fit of the picture to the widget's present size.
  double Scale() const;
  QPointF Offset() const;
  // Where transition t stands, in picture coordinates (an empty rectangle
  // for none).
  QRectF TransitionRect(int t) const;
  // Where place p stands: its circle's bounding square.
  QRectF PlaceRect(int p) const;
  // The transition a click at the widget point lands on, or 0.
  int TransitionAtWidget(QPointF p) const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  QSizeF PictureSize() const;
  void PaintDrawing(QPainter& painter) const;
  void PaintGame(QPainter& painter) const;

  PictureForm& form_;
  QSvgRenderer sample_;
  // The sample picture's shapes, read once from its element ids.
  std::vector<QRectF> samplePlaces_, sampleTransitions_;
};

class PictureWindow : public QWidget {
  Q_OBJECT

public:
  explicit PictureWindow(PictureForm& form, QWidget* parent = nullptr);

  void RefreshControls();

private:
  PictureForm& form_;
  QPushButton* button1_;
  QLabel* staleNote_;
  NetCanvas* canvas_;
  qt::WindowBinding* binding_;
};

}  // namespace petrilab
