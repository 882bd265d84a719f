/*
 * Paints the net with its token game and turns left clicks into firings. Shapes stay in picture
 * coordinates: painting and hit testing both go through Scale and Offset, which are worked out
 * anew from the present sizes of widget and picture. The sample's shapes come from element ids in
 * the SVG, those of other nets from the form's drawing. The window hands its binding a callback to
 * RefreshControls, which copies the form's state to the controls and asks the canvas to repaint.
 */
#include "desktop/picture/picture_window.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "desktop/graph/painting.h"
#include "desktop/qt/show_controls.h"
#include "desktop/qt/window_binding.h"

namespace petrilab {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

const QColor Background{Qt::white};
// Enabled transitions: a green halo round the bar.
const QColor EnabledColour{0x1f, 0xa0, 0x3c};
constexpr double FitMargin = 6;
// A click this near a bar (in picture pixels, across) still hits it.
constexpr double ClickReach = 16;

// The tokens of a place of centre c and radius r: up to five dots, a number
// above.
void DrawTokens(QPainter& painter, QPointF c, double r, std::int32_t tokens) {
  // The dot layouts below have entries for 0 to MaxTokenDots alone, so the index there relies on
  // TokenText giving a text, and this branch returning, for any higher count.
  if (const std::string text = TokenText(tokens); !text.empty()) {
    painter.setPen(Qt::black);
    painter.drawText(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Qt::AlignCenter, Text(text));
    return;
  }
  // Dot centres as fractions of r, for one to five tokens.
  static const std::array<std::vector<QPointF>, MaxTokenDots + 1> layouts = {{
      {},
      {{0, 0}},
      {{-0.4, 0}, {0.4, 0}},
      {{0, -0.42}, {-0.4, 0.3}, {0.4, 0.3}},
      {{-0.38, -0.38}, {0.38, -0.38}, {-0.38, 0.38}, {0.38, 0.38}},
      {{-0.42, -0.42}, {0.42, -0.42}, {0, 0}, {-0.42, 0.42}, {0.42, 0.42}},
  }};
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  // Four and five dots are drawn smaller to fit: with r = 20 their radius is 3.8, against 4.8 for
  // one to three.
  const double dot = r * (tokens > 3 ? 0.19 : 0.24);
  for (const QPointF& f : layouts[static_cast<std::size_t>(tokens)]) painter.drawEllipse(c + f * r, dot, dot);
}

// The bounds of an element leave out the transforms of its parents, so these are applied here to
// get coordinates of the whole picture. An unknown id gives an empty rectangle, which ends the
// loops of the constructor below.
QRectF ElementRect(const QSvgRenderer& svg, const QString& id) {
  if (!svg.elementExists(id)) return {};
  return svg.transformForElement(id).mapRect(svg.boundsOnElement(id));
}

}  // namespace

NetCanvas::NetCanvas(PictureForm& form, QWidget* parent)
    : QWidget(parent), form_(form), sample_(QStringLiteral(":/assets/sample_net.svg"), this) {
  setObjectName("Image1");
  // Qt then does not clear the widget before painting, so paintEvent has to fill the whole area
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(320, 160);
  // Reading stops at the first number without an element, so the ids must run from 1 without gaps.
  // Place p ends up at index p - 1, and transitions are stored the same way.
  for (int p = 1; p <= MaxPlaces; ++p) {
    const QRectF r = ElementRect(sample_, QStringLiteral("place-P%1").arg(p));
    if (r.isEmpty()) break;
    samplePlaces_.push_back(r);
  }
  for (int t = 1; t <= MaxTransitions; ++t) {
    const QRectF r = ElementRect(sample_, QStringLiteral("transition-t%1").arg(t));
    if (r.isEmpty()) break;
    sampleTransitions_.push_back(r);
  }
}

QSizeF NetCanvas::PictureSize() const {
  if (form_.ShowsSample()) return sample_.viewBoxF().size();
  return {form_.Drawing().width, form_.Drawing().height};
}

QSize NetCanvas::sizeHint() const {
  const QSizeF size = PictureSize();
  return size.isValid() ? size.toSize().expandedTo({320, 160}) : QSize(489, 233);
}

double NetCanvas::Scale() const {
  const QSizeF size = PictureSize();
  if (size.width() <= 0 || size.height() <= 0) return 1;
  // The margin comes off both sides, and the floor of 1 keeps the scale above zero in a tiny
  // widget, as ToPicture divides by it. A picture of 300 by 200 in a widget of 612 by 312 gets
  // min(600 / 300, 300 / 200) = 1.5.
  const double w = std::max(1.0, width() - 2 * FitMargin), h = std::max(1.0, height() - 2 * FitMargin);
  // A small drawn net is not blown up beyond twice its size; the sample
  // picture fills the window as it always did.
  const double scale = std::min(w / size.width(), h / size.height());
  return form_.ShowsSample() ? scale : std::min(scale, 2.0);
}

QPointF NetCanvas::Offset() const {
  const QSizeF size = PictureSize() * Scale();
  // The spare room is split evenly. In a widget of 612 by 312 a picture scaled to 450 by 300
  // starts at (81, 6).
  return {(width() - size.width()) / 2, (height() - size.height()) / 2};
}

QRectF NetCanvas::TransitionRect(int t) const {
  if (form_.ShowsSample()) {
    const auto k = static_cast<std::size_t>(t - 1);
    return t >= 1 && k < sampleTransitions_.size() ? sampleTransitions_[k] : QRectF();
  }
  for (const TransitionShape& s : form_.Drawing().transitions)
    if (s.transition == t) return Rect(s.bar);
  return {};
}

QRectF NetCanvas::PlaceRect(int p) const {
  if (form_.ShowsSample()) {
    const auto k = static_cast<std::size_t>(p - 1);
    return p >= 1 && k < samplePlaces_.size() ? samplePlaces_[k] : QRectF();
  }
  for (const PlaceShape& s : form_.Drawing().places)
    if (s.place == p) return {s.x - s.r, s.y - s.r, 2 * s.r, 2 * s.r};
  return {};
}

int NetCanvas::TransitionAtWidget(QPointF widgetPoint) const {
  const QPointF p = ToPicture(widgetPoint);
  if (!form_.ShowsSample()) return TransitionAt(form_.Drawing(), {p.x(), p.y()}, ClickReach);
  for (int t = 1; t <= static_cast<int>(sampleTransitions_.size()); ++t) {
    const QRectF bar = sampleTransitions_[static_cast<std::size_t>(t - 1)];
    // The bar is widened to ClickReach but not heightened: a bar 6 wide gains 5 on each side, and
    // one of 16 or more gains nothing.
    const double grow = std::max(0.0, (ClickReach - bar.width()) / 2);
    if (bar.adjusted(-grow, 0, grow, 0).contains(p)) return t;
  }
  return 0;
}

// The order makes the layers. Arcs go first, so that the filled circles and bars cover whatever
// runs beneath them, and names follow. Weights come last, each on a patch of background that keeps
// the arc from running through its text.
void NetCanvas::PaintDrawing(QPainter& painter) const {
  const NetPicture& picture = form_.Drawing();
  painter.setPen(QPen(Qt::black, 1.2));
  for (const ArcShape& a : picture.arcs) DrawArrow(painter, a.path);
  painter.setBrush(Background);
  for (const PlaceShape& p : picture.places) painter.drawEllipse(QPointF(p.x, p.y), p.r, p.r);
  for (const TransitionShape& t : picture.transitions) {
    painter.setBrush(t.instant ? QBrush(Qt::black) : QBrush(Background));
    painter.drawRect(Rect(t.bar));
  }
  painter.setPen(Qt::black);
  for (const PlaceShape& p : picture.places)
    painter.drawText(Rect(p.nameBox), Qt::AlignCenter | Qt::TextDontClip, Text(p.name));
  for (const TransitionShape& t : picture.transitions)
    painter.drawText(Rect(t.nameBox), Qt::AlignCenter | Qt::TextDontClip, Text(t.name));
  for (const ArcShape& a : picture.arcs) {
    if (a.weight.empty()) continue;
    painter.fillRect(Rect(a.weightBox), Background);
    painter.drawText(Rect(a.weightBox), Qt::AlignCenter | Qt::TextDontClip, Text(a.weight));
  }
}

void NetCanvas::PaintGame(QPainter& painter) const {
  const TokenGame& game = form_.Game();
  const NetModel& net = game.Net();
  for (int t = 1; t <= net.TransitionCount; ++t) {
    if (!game.Enabled(t)) continue;
    painter.setPen(QPen(EnabledColour, 3));
    // The fill is mostly transparent because the game is painted over the finished picture, and
    // the bar has to show through.
    painter.setBrush(QColor(EnabledColour.red(), EnabledColour.green(), EnabledColour.blue(), 70));
    painter.drawRect(TransitionRect(t).adjusted(-3, -3, 3, 3));
  }
  for (int p = 1; p <= net.PlaceCount; ++p) {
    const QRectF r = PlaceRect(p);
    if (r.isEmpty()) continue;
    // The sample picture has the initial tokens drawn in: cover them.
    if (form_.ShowsSample()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(Background);
      // The cover stops 1.5 short of the edge to spare the circle's outline.
      painter.drawEllipse(r.center(), r.width() / 2 - 1.5, r.height() / 2 - 1.5);
    }
    DrawTokens(painter, r.center(), r.width() / 2, game.Current()[p]);
  }
}

void NetCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Background);
  painter.setRenderHint(QPainter::Antialiasing);
  // Translating before scaling gives p * Scale() + Offset(), the mapping of ToWidget. In the other
  // order the offset would be scaled too, and clicks would no longer match what is painted.
  painter.translate(Offset());
  painter.scale(Scale(), Scale());
  if (form_.ShowsSample())
    sample_.render(&painter, QRectF(QPointF(0, 0), PictureSize()));
  else
    PaintDrawing(painter);
  PaintGame(painter);
}

void NetCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // Transitions count from 1, so 0 is a miss and runs nothing. A hit on a disabled transition is
  // still passed on, as the form ignores it.
  if (const int t = TransitionAtWidget(event->position()))
    qt::RunHandler(this, [this, t] { form_.TransitionClick(t); });
}

PictureWindow::PictureWindow(PictureForm& form, QWidget* parent) : QWidget(parent, Qt::Window), form_(form) {
  setObjectName("Form5");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setContentsMargins(8, 4, 8, 4);
  button1_ = new QPushButton(this);
  button1_->setObjectName("Button1");
  top->addWidget(button1_);
  auto* hint = new QLabel(QStringLiteral("Щелчок по выделенному переходу запускает его"), this);
  top->addWidget(hint);
  staleNote_ = new QLabel(this);
  staleNote_->setObjectName("StaleNote");
  qt::LookOutdated(*staleNote_);
  staleNote_->setContentsMargins(16, 0, 0, 0);
  top->addWidget(staleNote_);
  top->addStretch(1);
  layout->addLayout(top);
  canvas_ = new NetCanvas(form_, this);
  layout->addWidget(canvas_, 1);
  // The names are painted in the canvas's font, so the form needs its metrics before the first
  // painting. This lays out a drawn net again and can change its size, which is why the window is
  // resized only at the end.
  form_.SetMetrics(MetricsOf(canvas_->font()));

  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Background);
  setPalette(palette);
  setAutoFillBackground(true);

  connect(button1_, &QPushButton::clicked, this, [this] { qt::RunHandler(this, [this] { form_.Button1Click(); }); });
  // The callback uses the button, the note and the canvas, so all three have to exist before the
  // binding is made and refreshed.
  binding_ = new qt::WindowBinding(form_.Form, *this, [this] { RefreshControls(); });
  binding_->Refresh();
  resize(canvas_->sizeHint() + QSize(0, top->sizeHint().height()));
}

void PictureWindow::RefreshControls() {
  button1_->setText(Text(form_.Button1.Caption));
  button1_->setVisible(form_.Button1.Visible);
  qt::Apply(*staleNote_, form_.StaleNote);
  canvas_->update();
}

}  // namespace petrilab
