#pragma once
// Painting the drawings' geometry with Qt: the Markov graph window and the
// picture of a net draw their arrows alike.

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include "graph/geometry.h"

namespace petrilab {

inline QPointF At(Point p) { return {p.x, p.y}; }
inline QRectF Rect(const Box& b) { return {b.left, b.top, b.width, b.height}; }
QPainterPath PathOf(const BezierPath& path);
// The path with a filled head at its end, in the painter's pen; a path
// without a whole segment draws nothing.
void DrawArrow(QPainter& painter, const BezierPath& path);
// Text sizes as font paints them, for the layouts to size label boxes.
TextMetrics MetricsOf(const QFont& font);

}  // namespace petrilab
