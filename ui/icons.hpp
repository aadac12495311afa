#pragma once
// The icon set: small line drawings named by template id or by what a button does, drawn
// in one colour and scaled to the box they are placed in.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace velmo::ui {

// Whether the set has a drawing of this name.
bool hasIcon(const QString& name);

// Draws the named icon scaled uniformly to fit `box` and centred in it; an unknown name
// draws nothing.
void paintIcon(QPainter& painter, const QString& name, const QRectF& box, const QColor& color);

// The icon as an image of `size` logical pixels at the given device pixel ratio.
QImage iconImage(const QString& name, int size, const QColor& color, double dpr = 1);

// The application's brand icon (a framed square crossed by two lines on a rounded tile),
// drawn at `size` pixels.
QImage brandIcon(int size);
QIcon applicationIcon();
// The application's icon at each size it comes in, drawn: on any thread, once a
// QGuiApplication exists. `iconOf` makes the icon of them, on the interface thread.
std::vector<QImage> applicationIconImages();
QIcon iconOf(const std::vector<QImage>& images);

}  // namespace velmo::ui
