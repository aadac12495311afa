#pragma once
// Pages on screen and in images: the QPainter backend. Stateless functions of the
// resolved elements, a painter, a scale and the visible part of the page.

#include "project/page.hpp"
#include "render/resolve.hpp"

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// Thumbnails draw, and build, with this multiple of the page's line weight.
inline constexpr double kThumbnailWeightFactor = 2.2;

// How `paintElements` drew what it drew: callers that need its fast paths (the preview
// canvas) can check that they were taken.
struct PaintStats {
    std::size_t filledAsRects = 0;  // straight lines filled as rectangles
    std::size_t stamped = 0;        // dots stamped from a pre-rendered disc
    std::size_t stroked = 0;        // lines stroked by the paint engine
    std::size_t oneByOne = 0;       // shapes drawn one call each
    std::size_t layered = 0;        // translucent lines drawn opaque into a layer blended once
    std::size_t rasterised = 0;     // thin lines laid straight into the image's pixels
    PaintStats& operator+=(const PaintStats& o) {
        filledAsRects += o.filledAsRects;
        rasterised += o.rasterised;
        layered += o.layered;
        stamped += o.stamped;
        stroked += o.stroked;
        oneByOne += o.oneByOne;
        return *this;
    }
};

// Why a page is not painted when its drawing is past the raster budget.
inline constexpr const char* kTooMuchToPaintMessage =
    "the page is too dense to paint at this size (it would take too long)";

// What painting elements costs the raster engine, estimated before painting from their
// size in device pixels within `visible`. Units are about 10 ns of painting here; what
// each part weighs was measured on the raster engine (bench/render_bench.cpp).
struct RasterCost {
    double elements = 0;  // elements set up; every dash counts as one
    double edges = 0;     // antialiased edges traced, weighted: a circle is outlined as a curve
    double area = 0;      // pixels covered, weighted: a straight opaque stroke fills fastest
    double rows = 0;      // rows crossed by translucent lines, each blended row by row
    double total() const;
};

RasterCost rasterCost(const std::vector<ResolvedElement>& elements, double scale,
                      const QRectF& visible);

// A bound on RasterCost::total() of the elements at a scale, within any visible part:
// `fixed + perPx * scale + perPxSquared * scale * scale`. Made once for a drawing, it
// settles at once that a page at a scale is within the budget, where the exact cost takes
// a pass over every element; when it does not, the exact cost decides.
struct RasterCostBound {
    // Unmade, it settles nothing.
    double fixed = std::numeric_limits<double>::infinity(), perPx = 0, perPxSquared = 0;
    double at(double scale) const { return fixed + (perPx + perPxSquared * scale) * scale; }
};

RasterCostBound rasterCostBound(const std::vector<ResolvedElement>& elements);

// The most a page's drawing may cost (RasterCost::total): a few seconds of painting, less
// than a 1200 dpi image of any page takes to encode as PNG. Every setting of the
// sliders paints within it up to 600 dpi on A4, and all but the densest slanted lines of the
// calligraphy page (translucent, and blended row by row) up to 1200 dpi.
inline constexpr double kRasterBudget = 2.4e8;

// Why painting the elements at `scale` would take too long, or nothing when it is within
// kRasterBudget. For a view, a thumbnail or an image, before painting; the editor shows
// the bare sheet and this reason instead.
std::optional<std::string> rasterRefusal(const std::vector<ResolvedElement>& elements, double scale,
                                         const QRectF& visible);

// How straight solid lines reach an image the painter draws straight onto.
enum class LinePath {
    Engine,  // Qt's paint engine, as every other drawing (files: the same bytes every time)
    // Our own antialiasing, writing the image's pixels: lines of a pixel or less as the
    // engine draws them (a pixel wide, their ink spread by their width), horizontal and
    // vertical ones as the rectangles they are. Several times faster; within the
    // antialiasing of the engine's picture (the preview).
    Direct,
};

// Whether paintElements weighs the drawing against the raster budget itself.
enum class Budget {
    Check,
    Checked,  // the caller has, for all of what it paints (the preview's bands)
};

// Draws the elements at `scale` pixels per millimetre in the painter's current
// coordinates (the caller places the page's origin), with butt caps, mitre joins, dashes
// in millimetres from phase 0 and line opacity. Elements wholly outside `visible` (page
// millimetres) are skipped. Runs of equal filled dots are stamped from a pre-rendered
// antialiased disc when the painter draws straight onto raster pixels. Draws nothing and
// returns false when the drawing is past the raster budget (see rasterRefusal). `stats`,
// when given, counts how each element went out.
bool paintElements(QPainter& painter, const std::vector<ResolvedElement>& elements, double scale,
                   const QRectF& visible, PaintStats* stats = nullptr,
                   LinePath path = LinePath::Engine, Budget budget = Budget::Check);

// The sheet's colour: the page's paper (see paperFill), or transparent.
QColor paperColor(const Page& page);

// PageThumbnail: the whole page scaled uniformly to fit `box` and centred in it, the sheet
// in its paper colour, the page built and drawn at 2.2 times its line weight. An unknown
// template, or a page too dense to draw or to paint at that size, shows the bare sheet.
void paintPageThumbnail(QPainter& painter, const Page& page, const QRectF& box);

// The large preview: the sheet in its paper colour from (0, 0) at `scale` pixels per
// millimetre, then the page's elements at its own line weight. False, with the bare sheet
// drawn and the reason in `reason`, when the page is too dense to draw, or to paint at
// this scale within the raster budget.
bool paintPage(QPainter& painter, const Page& page, double scale, const QRectF& visible,
               std::string* reason = nullptr);

struct PageImage {
    QImage image;       // null on failure
    std::string error;  // why
};

// The page at `pxPerMm` pixels per millimetre at its own line weight, on a transparent
// image with the sheet in its paper colour.
PageImage renderPageImage(const Page& page, double pxPerMm);

// The page as PNG bytes at `dpi` dots per inch; nothing, with the reason in `error`, when
// it cannot be drawn.
std::optional<std::string> pagePng(const Page& page, double dpi, std::string* error = nullptr);

}  // namespace velmo
