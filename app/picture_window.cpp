#include "app/picture_window.h"

#include <QPainter>
#include <QSvgRenderer>

#include "platform/qt/window_binding.h"

namespace petrilab {

PictureWindow::PictureWindow(PictureForm& form, QWidget* parent)
    : QWidget(parent, Qt::Window), form_(form), picture_(new QSvgRenderer(QStringLiteral(":/assets/sample_net.svg"), this)) {
  setObjectName("Form5");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(320, 160);
  binding_ = new qt::WindowBinding(form_.Form, *this);
  binding_->Refresh();
  resize(sizeHint());
  move(237, 291);
}

QSize PictureWindow::sizeHint() const {
  const QSize picture = picture_->defaultSize();
  return picture.isValid() ? picture : QSize(497, 260);
}

void PictureWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  QSizeF size = picture_->defaultSize();
  size.scale(this->size(), Qt::KeepAspectRatio);
  const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  picture_->render(&painter, target);
}

}  // namespace petrilab
