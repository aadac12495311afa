/*
 * Draws a muted circle with a slash across it, centred on a point. The pen widens with size, but
 * never below 1 px.
 */
#include "ui/refusal_mark.hpp"

#include "ui/theme.hpp"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmo::ui {

void paintRefusalMark(QPainter& painter, QPointF centre, double size) {
    if (!(size > 0)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = size / 2;
    QPen pen(color(Token::Ink3), std::max(1.0, size / 12));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The circle is inset by half the pen width, so the stroke stays within size.
    const double inner = r - pen.widthF() / 2;
    painter.drawEllipse(centre, inner, inner);
    // This puts the slash's ends on the circle at 45°.
    const double d = inner * std::sqrt(0.5);
    painter.drawLine(centre + QPointF(-d, -d), centre + QPointF(d, d));
    painter.restore();
}

}  // namespace velmo::ui
