#pragma once
// How a page that cannot be drawn looks, on the preview's sheet and on its thumbnails alike:
// the bare paper with a circle crossed by a slash in the muted ink.

#include <QRectF>

class QPainter;

namespace velmo::ui {

// The mark, `size` pixels across, centred on `centre`.
void paintRefusalMark(QPainter& painter, QPointF centre, double size);

}  // namespace velmo::ui
