/*
 * Shows the form's laid-out graph in a widget that can be zoomed and dragged, and writes it out as
 * SVG, PNG or DOT. The canvas reads the form's graph by reference and maps it to the widget by one
 * scale and one offset, which painting, tooltips and the PNG export share. Clicks on the form's
 * buttons run its handlers, and RefreshControls copies the form's state into the widgets,
 * refitting the canvas when the layout counter has moved. PaintMarkovGraph draws the screen, the
 * PNG and the SVG of a drawn graph; the callers set the font and transform first.
 */
#include "desktop/graph/graph_window.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "desktop/graph/painting.h"
#include "desktop/qt/file_dialogs.h"
#include "desktop/qt/show_controls.h"
#include "desktop/qt/window_binding.h"
#include "platform/error.h"
#include "platform/file_replace.h"

namespace petrilab {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The window's background: the classic caption-text colour, white.
const QColor Background{Qt::white};
// Fitting never enlarges a small graph beyond this, and zoom stays within
// these bounds.
constexpr double MaxFitScale = 2;
// MinScale bounds fitting as well, so a graph more than twenty times the widget's size still
// sticks out after a fit.
constexpr double MinScale = 0.05, MaxScale = 8;
// In widget pixels, kept free on each side of a fitted graph.
constexpr double FitMargin = 6;
// How near (in pixels on screen) the pointer must come to a line for its
// tooltip.
constexpr double TooltipReach = 4;

}  // namespace

void PaintMarkovGraph(QPainter& painter, const MarkovGraph& graph) {
  painter.setRenderHint(QPainter::Antialiasing);
  // One graph unit wide, so the lines grow thicker with the zoom.
  painter.setPen(QPen(Qt::black, 1));
  for (const Arrow& a : graph.arrows) DrawArrow(painter, a.path);
  // The circles, filled, over the inner ends of the lines.
  painter.setBrush(Background);
  // DrawArrow leaves the brush black; without the brush set just above, the circles would come out
  // as black discs.
  for (const Circle& c : graph.circles) painter.drawEllipse(QPointF(c.x, c.y), c.r, c.r);
  for (const Circle& c : graph.circles)
    painter.drawText(Rect(c.labelBox), Qt::AlignCenter | Qt::TextDontClip, Text(c.label));
  for (const Arrow& a : graph.arrows) {
    painter.fillRect(Rect(a.labelBox), Background);
    painter.drawText(Rect(a.labelBox), Qt::AlignCenter | Qt::TextDontClip, Text(a.label));
  }
}

// Holds the graph by reference, so it must outlive the canvas. The form assigns new contents to
// the same object, and GraphChanged tells the canvas to fit them.
GraphCanvas::GraphCanvas(const MarkovGraph& graph, QWidget* parent) : QWidget(parent), graph_(graph) {
  setObjectName("Graph");
  // paintEvent draws only the graph, so the widget has to fill its own background.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Background);
  setPalette(palette);
  setMouseTracking(true);
  setMinimumSize(200, 150);
}

void GraphCanvas::GraphChanged() { FitToWindow(); }

// Takes the tighter of the two ratios and centres the rest. A 1000 x 500 graph in an 800 x 775
// widget gives min(788 / 1000, 763 / 500) = 0.788 and the offset (6, 190.5). A widget smaller than
// its margins counts as 1 pixel, and an empty graph skips the division by its size.
void GraphCanvas::FitToWindow() {
  // Makes resizeEvent repeat the fit until a zoom or a drag clears it.
  fitted_ = true;
  if (graph_.width > 0 && graph_.height > 0) {
    const double w = std::max(1.0, width() - 2 * FitMargin), h = std::max(1.0, height() - 2 * FitMargin);
    scale_ = std::clamp(std::min(w / graph_.width, h / graph_.height), MinScale, MaxFitScale);
    offset_ = QPointF((width() - graph_.width * scale_) / 2, (height() - graph_.height * scale_) / 2);
  } else {
    scale_ = 1;
    offset_ = QPointF();
  }
  update();
}

void GraphCanvas::ZoomBy(double factor, QPointF at) {
  // The graph point under the pointer has to be taken before the scale changes; the new offset
  // then puts it back under `at`. From scale 1 and offset (0, 0), doubling at (100, 50) gives the
  // offset (-100, -50).
  const QPointF fixed = ToGraph(at);
  scale_ = std::clamp(scale_ * factor, MinScale, MaxScale);
  offset_ = at - fixed * scale_;
  fitted_ = false;
  update();
}

bool GraphCanvas::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QPointF p = ToGraph(help->pos());
    // The reach is in screen pixels and the search in graph units, hence the division: at scale 2
    // the pointer must come within 2 units.
    if (const std::string* tip = TooltipAt(graph_, {p.x(), p.y()}, TooltipReach / scale_))
      QToolTip::showText(help->globalPos(), Text(*tip), this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

void GraphCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Translate before scale, so that a point p lands at p * scale_ + offset_, as in ToWidget; the
  // other order would scale the offset too.
  painter.translate(offset_);
  painter.scale(scale_, scale_);
  PaintMarkovGraph(painter, graph_);
}

void GraphCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A view that the user zoomed or dragged keeps its scale and offset.
  if (fitted_) FitToWindow();
}

void GraphCanvas::wheelEvent(QWheelEvent* event) {
  // Qt counts the wheel in eighths of a degree, and 120 is one notch of a common mouse. Finer
  // devices give fractions of a step.
  const double steps = event->angleDelta().y() / 120.0;
  // One notch is a factor of 1.2, two are 1.44. A purely horizontal turn must not reach ZoomBy,
  // which would end the fitted state even with a factor of 1.
  if (steps != 0) ZoomBy(std::pow(1.2, steps), event->position());
  event->accept();
}

void GraphCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  dragging_ = true;
  dragFrom_ = event->position();
  setCursor(Qt::ClosedHandCursor);
}

void GraphCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return QWidget::mouseMoveEvent(event);
  // The offset is in widget pixels, so the pointer's movement since the last event is added
  // unscaled.
  offset_ += event->position() - dragFrom_;
  dragFrom_ = event->position();
  fitted_ = false;
  update();
}

void GraphCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  dragging_ = false;
  unsetCursor();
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
  top->addSpacing(16);
  ring_ = new QRadioButton(this);
  ring_->setObjectName("RingLayoutButton");
  top->addWidget(ring_);
  graphviz_ = new QRadioButton(this);
  graphviz_->setObjectName("GraphvizLayoutButton");
  top->addWidget(graphviz_);
  staleNote_ = new QLabel(this);
  staleNote_->setObjectName("StaleNote");
  qt::LookOutdated(*staleNote_);
  staleNote_->setContentsMargins(16, 0, 0, 0);
  top->addWidget(staleNote_);
  top->addStretch(1);
  fit_ = new QPushButton(this);
  fit_->setObjectName("FitButton");
  top->addWidget(fit_);
  export_ = new QPushButton(this);
  export_->setObjectName("ExportButton");
  top->addWidget(export_);
  layout->addLayout(top);
  tooLargeNote_ = new QLabel(this);
  tooLargeNote_->setObjectName("TooLargeNote");
  tooLargeNote_->setWordWrap(true);
  tooLargeNote_->setContentsMargins(8, 6, 8, 6);
  layout->addWidget(tooLargeNote_);

  canvas_ = new GraphCanvas(form_.Graph, this);
  layout->addWidget(canvas_, 1);
  // The form sizes label boxes with these metrics, so they must be set before the first layout and
  // come from the font the canvas paints with.
  form_.Metrics = MetricsOf(canvas_->font());

  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Background);
  setPalette(palette);
  setAutoFillBackground(true);

  connect(button1_, &QPushButton::clicked, this, [this] { qt::RunHandler(this, [this] { form_.Button1Click(); }); });
  // clicked comes only from the user, not from setChecked, so refreshing the radio buttons can't
  // count as a choice of layout.
  connect(ring_, &QRadioButton::clicked, this, [this] { qt::RunHandler(this, [this] { form_.CheckRingLayout(); }); });
  connect(graphviz_, &QRadioButton::clicked, this,
          [this] { qt::RunHandler(this, [this] { form_.CheckGraphvizLayout(); }); });
  connect(fit_, &QPushButton::clicked, canvas_, &GraphCanvas::FitToWindow);
  connect(export_, &QPushButton::clicked, this, &GraphWindow::Export);

  binding_ = new qt::WindowBinding(form_.Form, *this, [this] { RefreshControls(); });
  // Fills the controls before the button row's size hint is read below, since the hint depends on
  // what they show.
  RefreshControls();
  // The fixed ring's area below the buttons, as far as the screen allows.
  QSize size(816, 775 + top->sizeHint().height());
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size());
  resize(size);
  binding_->Refresh();
}

void GraphWindow::RefreshControls() {
  qt::Apply(*button1_, form_.Button1);
  qt::Apply(*edit1_, form_.Edit1);
  qt::Apply(*ring_, form_.RingLayoutButton);
  qt::Apply(*graphviz_, form_.GraphvizLayoutButton);
  qt::Apply(*staleNote_, form_.StaleNote);
  qt::Apply(*tooLargeNote_, form_.TooLargeNote);
  qt::Apply(*fit_, form_.FitButton);
  qt::Apply(*export_, form_.ExportButton);
  // Only a new layout refits the canvas; a refresh for another reason, such as the out-of-date
  // note, keeps the user's zoom.
  if (shownLayouts_ != form_.Layouts) {
    shownLayouts_ = form_.Layouts;
    canvas_->GraphChanged();
  }
  canvas_->update();
}

QString GraphWindow::ExportTo(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  const MarkovGraph& graph = form_.Graph;
  // The picture is drawn in memory first, so that the file is replaced only
  // by a whole one.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const bool drawn = !form_.TooLargeNote.Visible;
  // The cases for a graph too large to draw come first: its Graph is empty, and the plain svg
  // branch would write an empty picture.
  if (suffix == "svg" && !drawn) {
    bytes = QByteArray::fromStdString(form_.SvgText());
  } else if (suffix == "png" && !drawn) {
    return QStringLiteral("Граф слишком велик для %1: нужен .svg или .dot").arg(path);
  } else if (suffix == "svg") {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // The size takes whole units, so it is rounded up while the view box stays exact: a width of
    // 640.3 gives 641.
    svg.setSize(QSize(static_cast<int>(std::ceil(graph.width)), static_cast<int>(std::ceil(graph.height))));
    svg.setViewBox(QRectF(0, 0, graph.width, graph.height));
    svg.setTitle(windowTitle());
    QPainter painter;
    if (!painter.begin(&svg)) return QStringLiteral("Не удалось записать %1").arg(path);
    // A new painter doesn't have the canvas font, for which the label boxes were sized.
    painter.setFont(canvas_->font());
    painter.fillRect(QRectF(0, 0, graph.width, graph.height), Background);
    PaintMarkovGraph(painter, graph);
    // The generator completes its document when painting ends, so this must come before bytes is
    // read.
    painter.end();
  } else if (suffix == "png") {
    // Covers the visible view, not the whole graph: an 800 x 775 canvas gives 1600 x 1550 pixels.
    QImage image(canvas_->size() * 2, QImage::Format_ARGB32);
    image.fill(Background);
    QPainter painter(&image);
    painter.setFont(canvas_->font());
    // Together these steps send p to 2 * (p * Scale + Offset). With scale 0.5 and offset (10, 10),
    // the point (100, 100) lands at (120, 120).
    painter.scale(2, 2);
    painter.translate(canvas_->Offset());
    painter.scale(canvas_->Scale(), canvas_->Scale());
    PaintMarkovGraph(painter, graph);
    painter.end();
    if (!image.save(&buffer, "PNG")) return QStringLiteral("Не удалось записать %1").arg(path);
  } else if (suffix == "dot" || suffix == "gv") {
    bytes = QByteArray::fromStdString(form_.DotText());
  } else {
    return QStringLiteral("Неизвестный формат файла %1: нужен .svg, .png или .dot").arg(path);
  }
  try {
    ReplaceFile(path.toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  } catch (const UserError& e) {
    return QString::fromStdString(e.what());
  }
  return {};
}

void GraphWindow::Export() {
  QString filter = QStringLiteral("SVG (*.svg)");
  const QString title = QStringLiteral("Экспорт графа"), suggestion = QStringLiteral("markov.svg"),
                filters = form_.TooLargeNote.Visible ? QStringLiteral("SVG (*.svg);;Graphviz DOT (*.dot)")
                                                     : QStringLiteral("SVG (*.svg);;PNG (*.png);;Graphviz DOT (*.dot)");
  const QString path = chooseSaveFile_ ? chooseSaveFile_(title, suggestion, filters, &filter)
                                       : qt::SaveFileName(this, title, suggestion, filters, &filter);
  if (path.isEmpty()) return;
  QString file = path;
  // An extension in the name decides the format; the chosen filter counts only without one, so
  // "graph" under the PNG filter becomes "graph.png".
  if (QFileInfo(file).suffix().isEmpty())
    file += filter.startsWith("PNG") ? ".png" : filter.startsWith("Graphviz") ? ".dot" : ".svg";
  if (const QString error = ExportTo(file); !error.isEmpty()) qt::ShowUserError(this, error.toStdString());
}

}  // namespace petrilab
