#include "graph/graph_window.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/qt/window_binding.h"

namespace petrilab {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The window's background: the classic caption-text colour, white.
const QColor kBackground{Qt::white};
// The fixed ring's drawing area, shown before the first "Пуск".
constexpr int EmptyWidth = 800;
constexpr int EmptyHeight = 775;
constexpr double HeadLength = 9;
constexpr double HeadHalfWidth = 3.5;

// A filled arrowhead with its tip at (x, y), pointing along (dx, dy).
void DrawHead(QPainter& painter, double x, double y, double dx, double dy) {
  const double len = std::hypot(dx, dy);
  if (len == 0) return;
  const double ux = dx / len, uy = dy / len;
  const QPointF tip(x, y);
  const QPointF base(x - ux * HeadLength, y - uy * HeadLength);
  const QPointF side(-uy * HeadHalfWidth, ux * HeadHalfWidth);
  const QPointF head[] = {tip, base + side, base - side};
  painter.drawPolygon(head, 3);
}

// A count: centred on its anchor, on a patch of background so that a line
// passing behind it does not run through the digits.
void DrawCount(QPainter& painter, const std::string& label, double x, double y) {
  const QString text = Text(label);
  const QFontMetricsF metrics(painter.font());
  const double w = metrics.horizontalAdvance(text) + 2, h = metrics.height();
  const QRectF box(x - w / 2, y - h / 2, w, h);
  painter.fillRect(box, kBackground);
  painter.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

GraphCanvas::GraphCanvas(const MarkovGraph& graph, QWidget* parent) : QWidget(parent), graph_(graph) {
  setObjectName("Graph");
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kBackground);
  setPalette(palette);
  GraphChanged();
}

void GraphCanvas::GraphChanged() {
  setMinimumSize(sizeHint());
  updateGeometry();
  update();
}

QSize GraphCanvas::sizeHint() const {
  if (graph_.circles.empty()) return {EmptyWidth, EmptyHeight};
  return {static_cast<int>(std::ceil(graph_.width)), static_cast<int>(std::ceil(graph_.height))};
}

void GraphCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPen pen(Qt::black, 1);
  painter.setPen(pen);

  // Lines first: arrows and loops with their heads.
  painter.setBrush(Qt::black);
  for (const Arrow& a : graph_.arrows) {
    painter.drawLine(QPointF(a.x1, a.y1), QPointF(a.x2, a.y2));
    DrawHead(painter, a.x2, a.y2, a.x2 - a.x1, a.y2 - a.y1);
  }
  for (const Loop& loop : graph_.loops) {
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(loop.x, loop.y), loop.r, loop.r);
    // The loop comes back along its own circle: the head points along the
    // tangent at (x2, y2), the one of the two that leads into the marking.
    const double rx = loop.x2 - loop.x, ry = loop.y2 - loop.y;
    double tx = -ry, ty = rx;
    if (tx * -loop.dirX + ty * -loop.dirY < 0) {
      tx = -tx;
      ty = -ty;
    }
    painter.setBrush(Qt::black);
    DrawHead(painter, loop.x2, loop.y2, tx, ty);
  }

  // The circles, filled, over the inner parts of the loops.
  painter.setBrush(Qt::white);
  for (const Circle& c : graph_.circles) painter.drawEllipse(QPointF(c.x, c.y), c.r, c.r);

  // Every text last.
  for (const Circle& c : graph_.circles) {
    const QRectF box(c.labelBox.left, c.labelBox.top, c.labelBox.width, c.labelBox.height);
    // Centred on its box and never cut at a larger font.
    const QRectF room(box.center().x() - c.r, box.center().y() - c.r, 2 * c.r, 2 * c.r);
    painter.drawText(room, Qt::AlignCenter | Qt::TextDontClip, Text(c.label));
  }
  for (const Arrow& a : graph_.arrows) DrawCount(painter, a.label, a.labelX, a.labelY);
  for (const Loop& loop : graph_.loops) DrawCount(painter, loop.label, loop.labelX, loop.labelY);
}

GraphWindow::GraphWindow(GraphForm& form, QWidget* parent) : QWidget(parent, Qt::Window), form_(form) {
  setObjectName("Form8");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(8, 6, 8, 6);
  button1_ = new QPushButton(this);
  button1_->setObjectName("Button1");
  button1_->setMinimumSize(75, 25);
  top->addWidget(button1_);
  edit1_ = new QLineEdit(this);
  edit1_->setObjectName("Edit1");
  edit1_->setMaximumWidth(80);
  top->addWidget(edit1_);
  top->addStretch(1);
  layout->addLayout(top);

  canvas_ = new GraphCanvas(form_.Graph, this);
  scrollArea_ = new QScrollArea(this);
  scrollArea_->setObjectName("GraphArea");
  scrollArea_->setFrameShape(QFrame::NoFrame);
  scrollArea_->setWidgetResizable(true);
  scrollArea_->setWidget(canvas_);
  QPalette palette = scrollArea_->palette();
  palette.setColor(QPalette::Window, kBackground);
  scrollArea_->setPalette(palette);
  scrollArea_->setAutoFillBackground(true);
  layout->addWidget(scrollArea_, 1);

  palette = this->palette();
  palette.setColor(QPalette::Window, kBackground);
  setPalette(palette);
  setAutoFillBackground(true);

  connect(button1_, &QPushButton::clicked, this,
          [this] { qt::RunHandler(this, [this] { form_.Button1Click(); }); });

  binding_ = new qt::WindowBinding(form_.Form, *this, [this] { RefreshControls(); });
  RefreshControls();
  // Room for the whole fixed ring below the button, as far as the screen allows.
  const QSize canvas = canvas_->sizeHint();
  QSize size(std::max(816, canvas.width()), canvas.height() + top->sizeHint().height());
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size());
  resize(size);
  binding_->Refresh();
}

void GraphWindow::RefreshControls() {
  button1_->setText(Text(form_.Button1.Caption));
  button1_->setVisible(form_.Button1.Visible);
  edit1_->setText(Text(form_.Edit1.Text));
  edit1_->setReadOnly(form_.Edit1.ReadOnly);
  edit1_->setVisible(form_.Edit1.Visible);
  canvas_->GraphChanged();
}

}  // namespace petrilab
