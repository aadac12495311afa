#include "ui/thumbnails.hpp"

#include "render/qt/painter.hpp"
#include "render/qt/thumbnail.hpp"
#include "ui/refusal_mark.hpp"
#include "ui/sheet_renderer.hpp"

#include <QPainter>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>
#include <thread>

namespace velmo::ui {

namespace {

// Thumbnails give way to the preview: while a slider or a handle is dragged both draw the
// same page, and the preview is what the hand follows. The pool's threads draw nothing
// else, so they keep this for good; they still run whenever a core is free.
void giveWay() {
    thread_local bool done = false;
    if (done) return;
    done = true;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
}

}  // namespace

std::optional<QString> previewRefusal(const Page& page) {
    // Pages the sliders make (at most about 16,500 elements) paint within the budget far
    // beyond this scale; only denser ones are built to be weighed.
    if (pageElementEstimate(page, pageSize(page)) <= kWeighedFrom) return std::nullopt;
    return cannotDraw(*buildSheet(page), kLeastPreviewPxPerMm);
}

QImage drawThumbnail(const Page& page, QSize size, double dpr) {
    if (!previewRefusal(page)) {
        // Drawn several times larger and averaged down, as a reduced drawing where the
        // page's pattern is finer than the card's pixels (render/qt/thumbnail).
        return pageThumbnailImage(page, size, dpr);
    }
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, size.width(), size.height());
    // What the preview shows for it: the bare sheet and the refusal mark, no drawing.
    const PageSize sheet = pageSize(page);
    const double scale = std::min(box.width() / sheet.width, box.height() / sheet.height);
    const QSizeF fitted(sheet.width * scale, sheet.height * scale);
    painter.fillRect(QRectF(box.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted),
                     paperColor(page));
    paintRefusalMark(painter, box.center(), std::min(fitted.width(), fitted.height()) * 0.4);
    return image;
}

// One core stays free for the interface.
ThumbnailCache::ThumbnailCache(QObject* parent)
    : QObject(parent),
      pool_(std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1)) {}

ThumbnailCache::~ThumbnailCache() {
    // Pictures nobody will see are not drawn.
    pool_.clear();
    pool_.waitForDone();
}

void ThumbnailCache::stop() {
    stopped_ = true;
}

QImage ThumbnailCache::thumbnail(const QString& slot, const Page& page, QSize size, double dpr) {
    auto it = entries_.find(slot);
    if (it == entries_.end()) {
        ages_.push_back(slot);
        it = entries_.insert(slot, Entry{});
        it->age = std::prev(ages_.end());
    } else {
        touch(*it);
    }
    Entry& entry = *it;
    const Wanted want{page, size, dpr};
    if (entry.drawn == want) {
        entry.wanted.reset();
        return entry.image;
    }
    entry.wanted = want;
    if (!entry.running && !entry.waiting && !stopped_) startOrWait(slot, entry);
    // Removing from the hash may move its other entries: `entry` is not used past here.
    const QImage shown = entry.image;
    trim();
    return shown;
}

void ThumbnailCache::trim() {
    // The least recently asked go first; one still being drawn goes once it is done.
    for (auto it = ages_.begin();
         it != ages_.end() &&
         (static_cast<int>(ages_.size()) > kMaxEntries || bytes_ > kMaxBytes);) {
        const auto victim = entries_.find(*it);
        if (victim != entries_.end() && victim->running) {
            ++it;
            continue;
        }
        if (victim != entries_.end()) {
            bytes_ -= victim->image.sizeInBytes();
            entries_.erase(victim);
        }
        it = ages_.erase(it);
    }
}

void ThumbnailCache::touch(Entry& entry) {
    ages_.splice(ages_.end(), ages_, entry.age);
}

void ThumbnailCache::startOrWait(const QString& slot, Entry& entry) {
    const auto due = entry.started + kFollowInterval;
    const auto now = std::chrono::steady_clock::now();
    if (!entry.drawn || now >= due) {
        start(slot, entry);
        return;
    }
    entry.waiting = true;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
    QTimer::singleShot(wait, this, [this, slot] {
        const auto it = entries_.find(slot);
        if (it == entries_.end() || !it->waiting) return;
        it->waiting = false;
        if (it->wanted && !it->running && !stopped_) start(slot, *it);
    });
}

void ThumbnailCache::start(const QString& slot, Entry& entry) {
    const Wanted what = *entry.wanted;
    entry.wanted.reset();
    entry.waiting = false;
    entry.running = true;
    entry.started = std::chrono::steady_clock::now();
    ++running_;
    // The destructor waits for the pool, so the cache outlives every job; a result that
    // arrives after the cache is gone is dropped with its mailbox.
    pool_.start([this, address = mailbox_.address(), slot, what] {
        // Once stopped, what is queued is handed back undrawn, so that the count stays true.
        if (stopped_) {
            address.post([this, slot] { dropped(slot); });
            return;
        }
        giveWay();
        QImage image = drawThumbnail(what.page, what.size, what.dpr);
        address.post([this, slot, what, image = std::move(image)] { finished(slot, what, image); });
    });
}

void ThumbnailCache::finished(const QString& slot, const Wanted& what, const QImage& image) {
    --running_;
    ++drawn_;
    const auto it = entries_.find(slot);
    if (it == entries_.end()) return;
    Entry& entry = *it;
    entry.running = false;
    entry.drawn = what;
    bytes_ += image.sizeInBytes() - entry.image.sizeInBytes();
    entry.image = image;
    if (entry.wanted && !(*entry.wanted == what) && !stopped_)
        startOrWait(slot, entry);
    else
        entry.wanted.reset();
    trim();
    Q_EMIT ready();
}

void ThumbnailCache::dropped(const QString& slot) {
    --running_;
    const auto it = entries_.find(slot);
    if (it != entries_.end()) it->running = false;
}

void ThumbnailCache::waitForAll() {
    for (;;) {
        // Pictures waiting for their interval are not waited for.
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->waiting && it->wanted && !it->running && !stopped_) start(it.key(), *it);
        if (running_ == 0) break;
        pool_.waitForDone();
        mailbox_.drain();
    }
}

}  // namespace velmo::ui
