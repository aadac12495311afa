#pragma once
// The preview canvas: the selected page as a sheet of paper in the stage, at screen size,
// with wheel zoom, panning, and the page's vanishing points as handles to drag (or as
// arrows at the edge of the view when they lie out of it).

#include "ui/editor_document.hpp"

#include <functional>
#include "ui/sheet_renderer.hpp"

#include <QPointer>
#include <QScrollArea>

#include <map>
#include <optional>
#include <vector>

namespace velmo::ui {

class ArrowMarker;
class HandleMarker;
class MarkerCaption;

class PreviewCanvas : public QScrollArea {
    Q_OBJECT
  public:
    // `root` is the editor, whose size stands for the window's inner size.
    using Notify = std::function<void(const QString& message)>;
    PreviewCanvas(EditorDocument& document, QWidget* root, Notify notify,
                  QWidget* parent = nullptr);
    ~PreviewCanvas() override;

    static constexpr double kMinZoom = 0.4, kMaxZoom = 6;

    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // Pixels per millimetre at zoom 1, and as shown.
    double fitScale() const { return fit_; }
    double scale() const { return fit_ * zoom_; }
    QWidget* sheet() const;
    bool panning() const { return drag_ == Drag::Pan; }

    // The part of the stage in view, in pixels from the sheet's top-left corner, 14 px in
    // from its edges.
    struct Bounds {
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
    };
    Bounds visibleBounds() const { return bounds_; }
    // The lowest an arrow stands (in the same coordinates): above the toasts at the foot
    // of the window.
    double arrowMaxY() const { return arrowMaxY_; }

    // Zooms out just enough (and scrolls where that helps) for the handle with this key to
    // show in view; false when even the least zoom cannot show it.
    bool revealHandle(const QString& key);
    // The last of the canvas and its markers on Tab: what follows the stage comes after it.
    QWidget* lastTabStop() const;

    // The picture on the sheet, and the wait for the one the current page asks for
    // (tests, benchmarks).
    const SheetPicture& picture() const { return renderer_.picture(); }
    void waitForPicture();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class PreviewSheet;
    friend class SheetInterior;
    enum class Drag { None, Pan, Handle };
    struct Markers {
        HandleMarker* handle = nullptr;
        MarkerCaption* handleLabel = nullptr;
        ArrowMarker* arrow = nullptr;
        MarkerCaption* arrowLabel = nullptr;
    };

    void storeChanged();
    void showPage(const Page& page);
    void relayout();
    void placed();  // after the sheet moved or changed size in the view
    void updateBounds();
    void updateMarkers();
    void requestPicture();
    void pictureReady();
    QPointF sheetOrigin() const;  // the sheet's top-left corner in the view
    bool overflows() const;

    void wheelZoom(QWheelEvent* event);
    void sheetPressed(QMouseEvent* event);
    void handlePressed(const QString& key);
    void nudgeHandle(const QString& key, QPointF delta);
    void handleKeyHeld(const QString& key, bool held);
    const Handle* findHandle(const QString& key) const;
    bool handleInView(const QString& key) const;
    // Where markers and their captions may stand, in the viewport; for arrows, above the
    // toasts' band.
    QRect markerView(bool arrows) const;
    void beginDrag(Drag drag);
    void dragMoved(QPointF global);
    void endDrag();

    EditorDocument& document_;
    const ProjectStore& store_;
    QWidget* root_;
    Notify notify_;
    Subscription subscription_;

    std::optional<Page> page_;
    PageSize size_;
    std::vector<Handle> handles_;
    double zoom_ = 1;
    double fit_ = 1;
    Bounds bounds_;
    QRect shadowBox_;  // the sheet's place in the view when its shadow was last painted
    double arrowMaxY_ = 0;

    QWidget* frame_ = nullptr;  // the sheet with 32 px round it
    QWidget* sheet_ = nullptr;
    std::map<QString, Markers> markers_;

    SheetRenderer renderer_;
    std::optional<SheetRequest> requested_;
    std::optional<Page> refusalShown_;  // the page value whose refusal was announced

    Drag drag_ = Drag::None;
    QString dragKey_;
    // A handle drag is one step however many moves it makes; it ends with the drag, or
    // with the canvas.
    std::optional<EditorDocument::Gesture> gesture_;
    // A handle moved by a held key: one step, like a drag.
    QString keyHandle_;
    bool revealing_ = false;
    QString stranded_;  // a handle no zoom could bring into view
    QPointF pressGlobal_;
    QPoint pressScroll_;
    std::optional<QPointF> lastMove_;
};

}  // namespace velmo::ui
