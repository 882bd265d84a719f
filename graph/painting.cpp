/*
 * Draws arc curves with arrowheads through Qt and measures text in a given font for the layout.
 */
#include "graph/painting.h"

#include <QFontMetricsF>
#include <QString>

namespace petrilab {

namespace {
constexpr double HeadLength = 9;
constexpr double HeadHalfWidth = 3.5;
}  // namespace

// The path must not be empty. After the start point each segment takes three points, so 7 points
// make two cubics.
QPainterPath PathOf(const BezierPath& path) {
  QPainterPath out(At(path.front()));
  for (std::size_t i = 1; i + 2 < path.size(); i += 3) out.cubicTo(At(path[i]), At(path[i + 1]), At(path[i + 2]));
  return out;
}

void DrawArrow(QPainter& painter, const BezierPath& path) {
  if (path.size() < 4) return;
  // A brush left set would fill the area under the curve.
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(PathOf(path));
  // The head's tip on the path's end, pointing along its last tangent.
  const Point tip = path.back(), dir = TangentOnPath(path, 1);
  const QPointF base(tip.x - dir.x * HeadLength, tip.y - dir.y * HeadLength);
  // The tangent turned by 90 degrees, giving a head 7 pixels wide at its base.
  const QPointF side(-dir.y * HeadHalfWidth, dir.x * HeadHalfWidth);
  const QPointF head[] = {At(tip), base + side, base - side};
  painter.setBrush(Qt::black);
  painter.drawPolygon(head, 3);
}

TextMetrics MetricsOf(const QFont& font) {
  TextMetrics metrics;
  const QFontMetricsF fm(font);
  metrics.width = [fm](const std::string& text) { return fm.horizontalAdvance(QString::fromStdString(text)) + 2; };
  metrics.height = fm.height();
  return metrics;
}

}  // namespace petrilab
