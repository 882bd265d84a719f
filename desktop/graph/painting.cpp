/*
 * Turns the layouts' geometry into Qt paths and polygons, and gives the layouts a Qt font's text
 * sizes.
 */
#include "desktop/graph/painting.h"

#include <QFontMetricsF>
#include <QString>

namespace petrilab {

QPainterPath PathOf(const BezierPath& path) {
  QPainterPath out(At(path.front()));
  // After the start point each segment takes three points: 7 points make two curves, at i = 1 and
  // 4.
  for (std::size_t i = 1; i + 2 < path.size(); i += 3) out.cubicTo(At(path[i]), At(path[i + 1]), At(path[i + 2]));
  return out;
}

void DrawArrow(QPainter& painter, const BezierPath& path) {
  if (path.size() < 4) return;
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(PathOf(path));
  const Triangle triangle = ArrowHead(path);
  const QPointF head[] = {At(triangle[0]), At(triangle[1]), At(triangle[2])};
  painter.setBrush(Qt::black);
  painter.drawPolygon(head, 3);
}

TextMetrics MetricsOf(const QFont& font) {
  TextMetrics metrics;
  const QFontMetricsF fm(font);
  // Captures fm by value, because the function is called after this one returns.
  metrics.width = [fm](const std::string& text) { return fm.horizontalAdvance(QString::fromStdString(text)) + 2; };
  metrics.height = fm.height();
  return metrics;
}

}  // namespace petrilab
