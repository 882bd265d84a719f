/*
 * Shows an SVG resource in a window of its own, where each paint event redraws it as large as its
 * proportions allow.
 */
#include "app/picture_window.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "platform/qt/window_binding.h"

namespace petrilab {

namespace {

// The picture control: an SVG drawn at the size the window gives it.
class Picture : public QWidget {
public:
  Picture(const QString& resource, QWidget* parent) : QWidget(parent), renderer_(resource, this) {
    // This promises Qt that the widget paints all its pixels itself; the white fill in paintEvent
    // keeps the promise where the drawing leaves margins.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 160);
  }

  QSize sizeHint() const override {
    const QSize size = renderer_.defaultSize();
    return size.isValid() ? size : QSize(489, 233);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    QSizeF size = renderer_.defaultSize();
    size.scale(this->size(), Qt::KeepAspectRatio);
    // Half of the leftover space goes on each side: a 400 x 200 drawing in an 800 x 600 widget
    // scales to 800 x 400 and starts at (0, 100).
    const QPointF corner((width() - size.width()) / 2, (height() - size.height()) / 2);
    renderer_.render(&painter, QRectF(corner, size));
  }

private:
  QSvgRenderer renderer_;
};

}  // namespace

PictureWindow::PictureWindow(PictureForm& form, QWidget* parent) : QWidget(parent, Qt::Window), form_(form) {
  setObjectName("Form5");
  auto* image1 = new Picture(QStringLiteral(":/assets/sample_net.svg"), this);
  image1->setObjectName("Image1");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(image1);
  binding_ = new qt::WindowBinding(form_.Form, *this);
  binding_->Refresh();
  resize(sizeHint());
  move(237, 291);
}

}  // namespace petrilab
