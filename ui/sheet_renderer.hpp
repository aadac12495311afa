#pragma once
// The preview's picture of a page: built once per page value and painted onto raster
// pixels at the screen's pixel ratio, away from the interface thread, so that a slider
// step or a handle move never waits for the densest page. The last picture stays on
// screen until the next one is ready; requests made meanwhile collapse into the latest.

#include "project/page.hpp"
#include "render/qt/painter.hpp"
#include "ui/task_pool.hpp"

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace velmo::ui {

// A page built for the preview: its elements resolved at its own ink and line weight.
struct SheetBuild {
    Page page;
    bool tooDense = false;
    std::vector<ResolvedElement> elements;
    RasterCostBound costBound;  // of the elements, for cannotDraw
};

std::shared_ptr<const SheetBuild> buildSheet(const Page& page);

// Why the page cannot be drawn at `pxPerMm` device pixels per millimetre: too dense to
// build, or to paint its `visible` part (page millimetres; all of it when not given) within
// the raster budget. Nothing when it can. The one place the preview decides it.
std::optional<QString> cannotDraw(const SheetBuild& build, double pxPerMm,
                                  std::optional<QRectF> visible = std::nullopt);

// A part of the sheet painted at device pixels; `rect` in logical pixels of the sheet at
// the picture's scale.
struct SheetTile {
    QImage image;
    QRectF rect;
};

struct SheetRequest {
    Page page;
    double scale = 0;  // logical pixels per millimetre
    double dpr = 1;    // device pixels per logical pixel
    QRectF region;     // the part of the sheet wanted, logical pixels
};

struct SheetPicture {
    SheetRequest request;
    std::vector<SheetTile> tiles;  // paper and drawing; none when nothing could be drawn
    std::optional<QString> refusal;
    PaintStats stats;
    double buildMs = 0, paintMs = 0;  // what it cost (benchmarks)
    bool isNull() const { return request.scale == 0; }
};

// Paints `build` for the request: the paper, then the drawing clipped to the page, in
// horizontal bands that run side by side (the first on the calling thread, the others on
// `helpers` when it has a free thread).
SheetPicture paintSheet(const SheetRequest& request, const SheetBuild& build,
                        TaskPool* helpers = nullptr, int bands = 1);

class SheetRenderer : public QObject {
    Q_OBJECT
  public:
    explicit SheetRenderer(QObject* parent = nullptr);
    ~SheetRenderer() override;

    // Draws the request after the one under way; a request waiting for its turn is
    // replaced by a newer one.
    void request(SheetRequest request);
    // The latest picture drawn (null before the first).
    const SheetPicture& picture() const { return picture_; }
    bool busy() const { return running_ || pending_.has_value(); }
    // Blocks until every request made so far has been drawn and delivered.
    void waitForIdle();
    // At quit: draws nothing more; the picture under way is still delivered.
    void stop();

  signals:
    void pictureReady();

  private:
    void start(SheetRequest request);
    void finished(SheetPicture picture);
    std::shared_ptr<const SheetBuild> buildFor(const Page& page);

    Mailbox mailbox_;  // the pictures drawn, back on this thread
    bool running_ = false;
    bool stopped_ = false;
    std::optional<SheetRequest> pending_;
    SheetPicture picture_;
    std::mutex buildMutex_;
    std::shared_ptr<const SheetBuild> lastBuild_;  // the build of the latest page value
    TaskPool pool_;  // last: its threads end before what they use goes
};

}  // namespace velmo::ui
