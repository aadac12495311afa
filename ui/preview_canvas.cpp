#include "ui/preview_canvas.hpp"

#include "ui/theme.hpp"

namespace velmo::ui {

PreviewCanvas::PreviewCanvas(ProjectStore& store, QWidget* root, Notify notify, QWidget* parent)
    : QScrollArea(parent), store_(store), root_(root), notify_(std::move(notify)) {
    setClasses(this, "stage-canvas");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

PreviewCanvas::~PreviewCanvas() = default;

}  // namespace velmo::ui
