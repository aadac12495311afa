#include "ui/sheet_renderer.hpp"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace velmo::ui {

namespace {

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Bands thinner than this cost more to hand over than they save.
constexpr int kMinBandHeight = 64;

}  // namespace

std::shared_ptr<const SheetBuild> buildSheet(const Page& page) {
    auto build = std::make_shared<SheetBuild>();
    build->page = page;
    if (const auto prims = buildPage(page, pageSize(page), page.lineWeight())) {
        build->elements = resolvePrimitives(*prims, page.ink(), page.lineWeight());
        build->costBound = rasterCostBound(build->elements);
    } else
        build->tooDense = true;
    return build;
}

std::optional<QString> cannotDraw(const SheetBuild& build, double pxPerMm,
                                  std::optional<QRectF> visible) {
    if (build.tooDense) return QString::fromUtf8(kTooDenseMessage);
    // Well within the budget by the bound: no pass over the elements before painting them
    // (on the densest pages a tenth of the paint). Half, so that rounding cannot matter.
    if (pxPerMm > 0 && build.costBound.at(pxPerMm) <= kRasterBudget / 2) return std::nullopt;
    const PageSize size = pageSize(build.page);
    const QRectF whole(0, 0, size.width, size.height);
    if (const auto why = rasterRefusal(build.elements, pxPerMm, visible ? *visible & whole : whole))
        return QString::fromStdString(*why);
    return std::nullopt;
}

SheetPicture paintSheet(const SheetRequest& request, const SheetBuild& build, TaskPool* helpers,
                        int bands) {
    SheetPicture out;
    out.request = request;
    const auto start = std::chrono::steady_clock::now();
    const PageSize size = pageSize(request.page);
    const double dpr = request.dpr;
    // Painting straight at device pixels (not through a scaled painter on an image with a
    // pixel ratio) keeps the painter's raster fast paths.
    const double px = request.scale * dpr;
    // Only the part wanted is painted, so only its cost counts.
    std::optional<QRectF> wanted;
    if (request.scale > 0)
        wanted =
            QRectF(request.region.topLeft() / request.scale, request.region.size() / request.scale);
    out.refusal = cannotDraw(build, px, wanted);
    const QRect sheet(0, 0, static_cast<int>(std::ceil(size.width * px)),
                      static_cast<int>(std::ceil(size.height * px)));
    const QRectF r = request.region;
    const QRect device =
        QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr).toAlignedRect() & sheet;
    if (device.isEmpty() || !(px > 0)) return out;

    const QColor paper = paperColor(request.page);
    const QImage::Format format =
        paper.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    bands = std::clamp(bands, 1, std::max(1, device.height() / kMinBandHeight));
    out.tiles.resize(static_cast<std::size_t>(bands));
    std::vector<PaintStats> stats(static_cast<std::size_t>(bands));
    const auto paintBand = [&](int i) {
        const int top = device.top() + device.height() * i / bands;
        const int bottom = device.top() + device.height() * (i + 1) / bands;
        const QRect band(device.left(), top, device.width(), bottom - top);
        QImage image(band.size(), format);
        image.fill(paper);
        if (!out.refusal && !build.elements.empty()) {
            QPainter painter(&image);
            painter.translate(-band.left(), -band.top());
            paintElements(
                painter, build.elements, px,
                QRectF(band.left() / px, band.top() / px, band.width() / px, band.height() / px),
                &stats[static_cast<std::size_t>(i)], LinePath::Direct, Budget::Checked);
        }
        image.setDevicePixelRatio(dpr);
        out.tiles[static_cast<std::size_t>(i)] = {
            std::move(image),
            QRectF(band.left() / dpr, band.top() / dpr, band.width() / dpr, band.height() / dpr)};
    };
    // A band handed over is painted by whichever thread takes it first: a helper that never
    // gets to run (its pool busy, cleared or going) leaves it to this thread, and this thread
    // waits only for bands a helper has taken.
    struct Handover {
        std::mutex mutex;
        std::condition_variable done;
        std::vector<char> taken;
        int painting = 0;
    };
    const auto handover = std::make_shared<Handover>();
    handover->taken.assign(static_cast<std::size_t>(bands), 0);
    std::vector<int> handedOver, ownBands;
    for (int i = 1; i < bands; ++i) {
        // The helper touches the stack of this call only for a band it took, which this call
        // waits for.
        if (helpers && helpers->tryStart([handover, &paintBand, i] {
                {
                    const std::lock_guard lock(handover->mutex);
                    if (handover->taken[static_cast<std::size_t>(i)]) return;
                    handover->taken[static_cast<std::size_t>(i)] = 1;
                    ++handover->painting;
                }
                paintBand(i);
                const std::lock_guard lock(handover->mutex);
                --handover->painting;
                handover->done.notify_all();
            }))
            handedOver.push_back(i);
        else
            ownBands.push_back(i);
    }
    paintBand(0);
    for (const int i : ownBands)
        paintBand(i);
    for (const int i : handedOver) {
        {
            const std::lock_guard lock(handover->mutex);
            if (handover->taken[static_cast<std::size_t>(i)]) continue;
            handover->taken[static_cast<std::size_t>(i)] = 1;
        }
        paintBand(i);
    }
    {
        std::unique_lock lock(handover->mutex);
        handover->done.wait(lock, [&handover] { return handover->painting == 0; });
    }
    for (const PaintStats& s : stats)
        out.stats += s;
    out.paintMs = msSince(start);
    return out;
}

// One picture at a time, and a second thread for the other half of its bands.
SheetRenderer::SheetRenderer(QObject* parent) : QObject(parent), pool_(2) {}

SheetRenderer::~SheetRenderer() {
    pool_.clear();
    pool_.waitForDone();
}

void SheetRenderer::request(SheetRequest request) {
    if (stopped_) return;
    if (running_) {
        pending_ = std::move(request);
        return;
    }
    start(std::move(request));
}

void SheetRenderer::stop() {
    stopped_ = true;
    pending_.reset();
}

std::shared_ptr<const SheetBuild> SheetRenderer::buildFor(const Page& page) {
    {
        const std::lock_guard lock(buildMutex_);
        if (lastBuild_ && lastBuild_->page == page) return lastBuild_;
    }
    auto build = buildSheet(page);
    const std::lock_guard lock(buildMutex_);
    lastBuild_ = build;
    return build;
}

void SheetRenderer::start(SheetRequest request) {
    running_ = true;
    const int bands =
        std::min(2, std::max(1, static_cast<int>(std::thread::hardware_concurrency())));
    // The pool's threads end before the renderer does; a picture that arrives after it is
    // gone is dropped with its mailbox.
    pool_.start([this, address = mailbox_.address(), request = std::move(request), bands] {
        const auto start = std::chrono::steady_clock::now();
        const auto build = buildFor(request.page);
        const double buildMs = msSince(start);
        SheetPicture picture = paintSheet(request, *build, &pool_, bands);
        picture.buildMs = buildMs;
        address.post(
            [this, picture = std::move(picture)]() mutable { finished(std::move(picture)); });
    });
}

void SheetRenderer::finished(SheetPicture picture) {
    running_ = false;
    picture_ = std::move(picture);
    if (pending_) {
        SheetRequest next = std::move(*pending_);
        pending_.reset();
        start(std::move(next));
    }
    Q_EMIT pictureReady();
}

void SheetRenderer::waitForIdle() {
    while (busy()) {
        pool_.waitForDone();
        mailbox_.drain();
    }
}

}  // namespace velmo::ui
