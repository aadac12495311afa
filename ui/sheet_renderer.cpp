#include "ui/sheet_renderer.hpp"

#include <QCoreApplication>
#include <QPainter>
#include <QSemaphore>

#include <algorithm>
#include <chrono>
#include <cmath>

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
    if (const auto prims = buildPage(page, pageSize(page), page.lineWeight()))
        build->elements = resolvePrimitives(*prims, page.ink(), page.lineWeight());
    else
        build->tooDense = true;
    return build;
}

std::optional<QString> cannotDraw(const SheetBuild& build, double pxPerMm,
                                  std::optional<QRectF> visible) {
    if (build.tooDense) return QString::fromUtf8(kTooDenseMessage);
    const PageSize size = pageSize(build.page);
    const QRectF whole(0, 0, size.width, size.height);
    if (const auto why = rasterRefusal(build.elements, pxPerMm, visible ? *visible & whole : whole))
        return QString::fromStdString(*why);
    return std::nullopt;
}

SheetPicture paintSheet(const SheetRequest& request, const SheetBuild& build, QThreadPool* helpers,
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
    QSemaphore done;
    int handedOver = 0;
    std::vector<int> ownBands;
    for (int i = 1; i < bands; ++i) {
        if (helpers && helpers->tryStart([&paintBand, &done, i] {
                paintBand(i);
                done.release();
            }))
            ++handedOver;
        else
            ownBands.push_back(i);
    }
    paintBand(0);
    for (const int i : ownBands)
        paintBand(i);
    done.acquire(handedOver);
    for (const PaintStats& s : stats)
        out.stats += s;
    out.paintMs = msSince(start);
    return out;
}

SheetRenderer::SheetRenderer(QObject* parent) : QObject(parent) {
    // One picture at a time, and a second thread for the other half of its bands.
    pool_.setMaxThreadCount(2);
}

SheetRenderer::~SheetRenderer() {
    pool_.waitForDone();
}

void SheetRenderer::request(SheetRequest request) {
    if (running_) {
        pending_ = std::move(request);
        return;
    }
    start(std::move(request));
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
    const int bands = std::min(2, std::max(1, QThread::idealThreadCount()));
    pool_.start([this, request = std::move(request), bands] {
        const auto start = std::chrono::steady_clock::now();
        const auto build = buildFor(request.page);
        const double buildMs = msSince(start);
        SheetPicture picture = paintSheet(request, *build, &pool_, bands);
        picture.buildMs = buildMs;
        QMetaObject::invokeMethod(
            this, [this, picture = std::move(picture)]() mutable { finished(std::move(picture)); },
            Qt::QueuedConnection);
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
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

}  // namespace velmo::ui
