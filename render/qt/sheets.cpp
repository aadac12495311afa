/*
 * Turns a project into printed sheets with QPainter. SheetPages::build builds and resolves each
 * printed page's drawing once, letting pages with equal build inputs share one drawing; paintSheet
 * places those drawings on one sheet; printSheets lays out the project, builds the pages and
 * paints one device page per sheet, in order. Each sheet's page layout is set on the device before
 * the painter begins (first sheet) or moves to a new page (later sheets). paintScaleCheck and
 * printScaleCheck do the same for the single scale-check page.
 */
#include "render/qt/sheets.hpp"

#include "render/qt/painter.hpp"
#include "render/resolve.hpp"

#include "engine/json.hpp"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>

#include <cmath>
#include <unordered_map>

namespace velmo {

namespace {

// Page sizes come out of the size table: a size the table names keeps its name for the
// printer, any other is sent exactly.
QPageSize pageSizeOf(double widthMm, double heightMm) {
    // The size is looked up upright, short side first, because layoutOf carries the orientation: a
    // 297 x 210 sheet is matched as 210 x 297.
    const QSizeF portrait(std::min(widthMm, heightMm), std::max(widthMm, heightMm));
    QPageSize named(portrait, QPageSize::Millimeter);
    const QSizeF got = named.size(QPageSize::Millimeter);
    // A size given this way may be matched to a named size; the match is kept only when both sides
    // are within 0.05 mm of what was asked, so a sheet a few millimetres off a standard size is
    // not printed at the standard one.
    if (std::abs(got.width() - portrait.width()) < 0.05 &&
        std::abs(got.height() - portrait.height()) < 0.05)
        return named;
    // ExactMatch keeps the size as given, unnamed.
    return QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

QPageLayout layoutOf(double widthMm, double heightMm) {
    // Wider than tall is landscape; a square sheet is portrait. Zero margins put the painter's
    // origin at the sheet's corner.
    return QPageLayout(pageSizeOf(widthMm, heightMm),
                       widthMm > heightMm ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// A printer's engine records vectors: painting it in millimetres keeps the raster budget,
// which weighs device pixels, from refusing a dense page at the printer's resolution.
void paintElementsOn(QPainter& painter, const std::vector<ResolvedElement>& elements,
                     double pxPerMm, const QRectF& visible) {
    const QPaintEngine* engine = painter.paintEngine();
    // On the raster engine (an image) the elements are painted at device scale, so the budget
    // weighs real pixels.
    if (engine && engine->type() == QPaintEngine::Raster) {
        paintElements(painter, elements, pxPerMm, visible);
        return;
    }
    // Scaling the painter and painting at 1 pixel per millimetre makes the budget weigh the page
    // in millimetres; save and restore hand the caller back its transform.
    painter.save();
    painter.scale(pxPerMm, pxPerMm);
    paintElements(painter, elements, 1, visible);
    painter.restore();
}

}  // namespace

std::optional<SheetPages> SheetPages::build(const std::vector<Page>& project,
                                            const PrintOptions& options, std::string* error) {
    SheetPages out;
    // printedPages gives the pages in print order; documentRefusal can refuse the whole document
    // before any page is built.
    out.pages_ = printedPages(project, options);
    if (auto refusal = documentRefusal(out.pages_, pageSize)) {
        if (error) *error = std::move(*refusal);
        return std::nullopt;
    }
    std::unordered_map<std::string, std::size_t> drawn;  // by the page's build inputs
    for (std::size_t i = 0; i < out.pages_.size(); ++i) {
        const Page& page = out.pages_[i];
        const PageSize size = pageSize(page);
        const PageBuild b = pageBuildArgs(page);
        // Pages with the same size, template, parameters, ink and weight draw the same, so they
        // share one drawing; the key joins these inputs with newlines.
        const std::string key = formatNumber(size.width) + 'x' + formatNumber(size.height) + '\n' +
                                (b.tmpl ? b.tmpl->id : "") + '\n' + toJsonText(b.params) + '\n' +
                                b.ink + '\n' + formatNumber(b.weight);
        // A repeated page points at the earlier page's drawing and builds nothing.
        if (const auto it = drawn.find(key); it != drawn.end()) {
            out.drawing_.push_back(it->second);
            continue;
        }
        const auto prims = buildPage(page, size, b.weight);
        if (!prims) {
            // The number reported is the project's 1-based page number, taken from options.pages
            // when a selection is printed.
            if (error)
                *error = "page " + std::to_string(options.pages ? (*options.pages)[i] + 1 : i + 1) +
                         ": " + kTooDenseMessage;
            return std::nullopt;
        }
        std::vector<ResolvedElement> elements = resolvePrimitives(*prims, b.ink, b.weight);
        // Faint lines print at full strength unless they are asked for as on screen.
        if (!options.faintLines)
            for (ResolvedElement& e : elements)
                e.opacity = 1;
        // The key is stored with the index the drawing is about to take; drawing_ gets one entry
        // per page, elements_ one per distinct drawing, and elements(i) reads through the first
        // into the second.
        drawn.emplace(key, out.elements_.size());
        out.drawing_.push_back(out.elements_.size());
        out.elements_.push_back(std::move(elements));
    }
    return out;
}

void paintSheet(QPainter& painter, const Sheet& sheet, const SheetPages& pages,
                const PrintOptions& options, double pxPerMm) {
    painter.save();
    const double w = sheet.width * pxPerMm, h = sheet.height * pxPerMm;
    // Moving to the far corner and then turning 180 degrees maps (0, 0) to (w, h), so the sheet
    // turns in place.
    if (sheet.turned) {
        painter.translate(w, h);
        painter.rotate(180);
    }
    // The correction scales about the sheet's centre: a correction of 0.98 shrinks the contents
    // towards the middle rather than towards the corner.
    if (sheet.correction != 1) {
        painter.translate(w / 2, h / 2);
        painter.scale(sheet.correction, sheet.correction);
        painter.translate(-w / 2, -h / 2);
    }
    for (const Placement& p : sheet.placements) {
        // A placement without a page is a blank slot.
        if (!p.page) continue;
        const Page& page = pages.page(*p.page);
        const QRectF slot(p.x * pxPerMm, p.y * pxPerMm, p.width * p.scale * pxPerMm,
                          p.height * p.scale * pxPerMm);
        painter.save();
        // Intersecting keeps any clip the caller set, and stops a drawing moved by its shift from
        // spilling into a neighbouring slot.
        painter.setClipRect(slot, Qt::IntersectClip);
        if (options.paperColour) {
            const QColor paper = paperColor(page);
            // Paper that is white or fully transparent is not filled.
            if (paper.alpha() > 0 && paper != QColor(Qt::white)) painter.fillRect(slot, paper);
        }
        // The shift moves the drawing but not the slot, so the clip stays where the page sits.
        painter.translate((p.x + p.shift) * pxPerMm, p.y * pxPerMm);
        paintElementsOn(painter, pages.elements(*p.page), pxPerMm * p.scale,
                        QRectF(0, 0, p.width, p.height));
        painter.restore();
    }
    // The marks are drawn after each page's save and restore, in sheet coordinates and outside any
    // page's clip; flat caps end them at their given points.
    if (!sheet.marks.empty()) {
        QPen pen(Qt::black);
        pen.setWidthF(kMarkWidthMm * pxPerMm);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const MarkLine& m : sheet.marks)
            painter.drawLine(QPointF(m.x1 * pxPerMm, m.y1 * pxPerMm),
                             QPointF(m.x2 * pxPerMm, m.y2 * pxPerMm));
    }
    painter.restore();
}

std::optional<std::string> printSheets(
    QPagedPaintDevice& device, const std::vector<Page>& project, const PrintOptions& options,
    const std::function<void(std::size_t done, std::size_t total)>& progress,
    const std::atomic<bool>* cancel, const std::function<void()>& abandon) {
    // Imposition errors come first, before any page is built.
    const Imposition imposition = imposeProject(project, options);
    if (!imposition.error.empty()) return imposition.error;
    std::string error;
    const auto pages = SheetPages::build(project, options, &error);
    if (!pages) return error;
    QPainter painter;
    for (std::size_t i = 0; i < imposition.sheets.size(); ++i) {
        const Sheet& sheet = imposition.sheets[i];
        // Cancellation is checked before each sheet; abandon is called only once the painter is
        // active, that is after the first sheet began.
        if (cancel && cancel->load()) {
            if (painter.isActive() && abandon) abandon();
            if (painter.isActive()) painter.end();
            return kPrintStopped;
        }
        // The layout is set on every sheet because sheets of one print can differ in size.
        if (!device.setPageLayout(layoutOf(sheet.width, sheet.height)))
            return "the printer cannot take sheets of " + sizeText(sheet.width, sheet.height);
        if (i == 0) {
            if (!painter.begin(&device)) return "the printer could not start";
        } else if (!device.newPage()) {
            return "the printer stopped after " + std::to_string(i) + " sheets";
        }
        // Logical dots per inch over 25.4 gives device pixels per millimetre: 300 dpi gives about
        // 11.81.
        paintSheet(painter, sheet, *pages, options, device.logicalDpiX() / 25.4);
        if (progress) progress(i + 1, imposition.sheets.size());
    }
    if (!painter.end()) return "the printer could not finish";
    return std::nullopt;
}

void paintScaleCheck(QPainter& painter, const ScaleCheck& check, double pxPerMm) {
    painter.save();
    // The check's elements go first, then its texts on top.
    paintElementsOn(painter, check.elements, pxPerMm, QRectF(0, 0, check.width, check.height));
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const SheetText& t : check.texts) {
        QFont font(QStringLiteral("Helvetica"));
        font.setStyleHint(QFont::SansSerif);
        // The type's size in pixels is its height in millimetres at this scale.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(t.size * pxPerMm))));
        painter.setFont(font);
        // The point given to drawText is the start of the text's baseline.
        painter.drawText(QPointF(t.x * pxPerMm, t.y * pxPerMm), QString::fromStdString(t.text));
    }
    painter.restore();
}

std::optional<std::string> printScaleCheck(QPagedPaintDevice& device, const ScaleCheck& check) {
    if (!device.setPageLayout(layoutOf(check.width, check.height)))
        return "the printer cannot take sheets of " + sizeText(check.width, check.height);
    QPainter painter;
    if (!painter.begin(&device)) return "the printer could not start";
    paintScaleCheck(painter, check, device.logicalDpiX() / 25.4);
    if (!painter.end()) return "the printer could not finish";
    return std::nullopt;
}

}  // namespace velmo
