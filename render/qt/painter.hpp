#pragma once
// Pages on screen and in images: the QPainter backend. Stateless functions of the
// resolved elements, a painter, a scale and the visible part of the page.

#include "project/page.hpp"
#include "render/resolve.hpp"

#include <QImage>
#include <QPainter>
#include <QRectF>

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
    PaintStats& operator+=(const PaintStats& o) {
        filledAsRects += o.filledAsRects;
        stamped += o.stamped;
        stroked += o.stroked;
        oneByOne += o.oneByOne;
        return *this;
    }
};

// Draws the elements at `scale` pixels per millimetre in the painter's current
// coordinates (the caller places the page's origin), with butt caps, mitre joins, dashes
// in millimetres from phase 0 and line opacity. Elements wholly outside `visible` (page
// millimetres) are skipped. Runs of equal filled dots are stamped from a pre-rendered
// antialiased disc when the painter draws straight onto raster pixels.
// `stats`, when given, counts how each element went out.
void paintElements(QPainter& painter, const std::vector<ResolvedElement>& elements, double scale,
                   const QRectF& visible, PaintStats* stats = nullptr);

// The sheet's colour: the page's paper (see paperFill), or transparent.
QColor paperColor(const Page& page);

// PageThumbnail: the whole page scaled uniformly to fit `box` and centred in it, the sheet
// in its paper colour, the page built and drawn at 2.2 times its line weight. An unknown
// template, or a page too dense to draw, shows the bare sheet.
void paintPageThumbnail(QPainter& painter, const Page& page, const QRectF& box);

// The large preview: the sheet in its paper colour from (0, 0) at `scale` pixels per
// millimetre, then the page's elements at its own line weight. False, with the bare sheet
// drawn, when the page is too dense to draw.
bool paintPage(QPainter& painter, const Page& page, double scale, const QRectF& visible);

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
