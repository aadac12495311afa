#pragma once
// Page thumbnails drawn away from the interface thread and kept by the page's value: a
// card asks for its page's picture on every paint and gets it at once when the page has
// not changed since it was drawn.

#include "project/page.hpp"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <list>
#include <optional>

namespace velmo::ui {

class ThumbnailCache : public QObject {
    Q_OBJECT
  public:
    explicit ThumbnailCache(QObject* parent = nullptr);
    ~ThumbnailCache() override;

    // The page drawn as its PageThumbnail fitted into `size` logical pixels (transparent
    // around the sheet) at `dpr`, for the caller's `slot` (one picture per card). While a
    // changed page is being drawn, the slot's previous picture stands in for it (null when
    // there is none); `ready` follows when the new one is done. Only the latest value asked
    // for a slot is drawn.
    QImage thumbnail(const QString& slot, const Page& page, QSize size, double dpr);

    // Drops the slot's picture: its card is gone.
    void forget(const QString& slot);

    // Blocks until every picture asked for is drawn and delivered (tests, benchmarks).
    void waitForAll();

    int drawnCount() const { return drawn_; }  // pictures drawn so far

  signals:
    // Pictures were drawn; ask again.
    void ready();

  private:
    struct Wanted {
        Page page;
        QSize size;
        double dpr = 1;
        bool operator==(const Wanted&) const = default;
    };
    struct Entry {
        std::optional<Wanted> drawn;  // what `image` shows
        QImage image;
        std::optional<Wanted> wanted;  // the latest asked for, while it is not drawn
        bool running = false;
        std::list<QString>::iterator age;
    };
    void start(const QString& slot, Entry& entry);
    void finished(const QString& slot, const Wanted& what, const QImage& image);
    void touch(Entry& entry);

    QHash<QString, Entry> entries_;
    std::list<QString> ages_;  // least recently asked first
    QThreadPool pool_;
    int running_ = 0;
    int drawn_ = 0;
};

// The scale the preview shows a page at when zoomed out furthest in the smallest window,
// about: a page it cannot paint whole at this scale is refused at any zoom.
inline constexpr double kLeastPreviewPxPerMm = 1;
// Pages whose element estimate is above this are weighed before their thumbnail is drawn.
inline constexpr double kWeighedFrom = 20'000;

// Why the preview cannot show the page (see cannotDraw at kLeastPreviewPxPerMm); nothing
// when it can.
std::optional<QString> previewRefusal(const Page& page);

// Draws the thumbnail picture itself: a transparent image of `size` at `dpr` holding the
// page's PageThumbnail, or, for a page the preview refuses, the bare sheet with the
// refusal mark.
QImage drawThumbnail(const Page& page, QSize size, double dpr);

}  // namespace velmo::ui
