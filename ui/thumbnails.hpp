#pragma once
// Page thumbnails drawn away from the interface thread and kept by the page's value: a
// card asks for its page's picture on every paint and gets it at once when the page has
// not changed since it was drawn. The pictures asked for least recently are forgotten past
// a bound on their number and their memory.

#include "project/page.hpp"
#include "ui/task_pool.hpp"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <chrono>
#include <list>
#include <optional>

namespace velmo::ui {

class ThumbnailCache : public QObject {
    Q_OBJECT
  public:
    // Pictures are kept for the cards seen last, within a bound on their memory whatever
    // the project's length: enough for some screens of cards, at twice the pixel ratio.
    static constexpr int kMaxEntries = 2000;
    static constexpr qsizetype kMaxBytes = 16 * 1024 * 1024;
    // A page changed faster than this (a slider or a handle dragged) has its picture drawn
    // at most once per interval, the latest value each time: the drag's preview keeps the
    // cores, and the card still follows the hand.
    static constexpr std::chrono::milliseconds kFollowInterval{250};

    explicit ThumbnailCache(QObject* parent = nullptr);
    ~ThumbnailCache() override;

    // The page drawn as its PageThumbnail fitted into `size` logical pixels (transparent
    // around the sheet) at `dpr`, for the caller's `slot` (one picture per card). While a
    // changed page is being drawn, the slot's previous picture stands in for it (null when
    // there is none); `ready` follows when the new one is done. Only the latest value asked
    // for a slot is drawn.
    QImage thumbnail(const QString& slot, const Page& page, QSize size, double dpr);

    // Blocks until every picture asked for is drawn and delivered (tests, benchmarks).
    void waitForAll();
    // At quit: draws nothing more; what is asked for from now on keeps its last picture.
    void stop();

    int drawnCount() const { return drawn_; }  // pictures drawn so far
    // The memory the pictures kept take, and how many are kept.
    qsizetype bytes() const { return bytes_; }
    int size() const { return static_cast<int>(entries_.size()); }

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
        bool waiting = false;  // `wanted` is due when the slot's interval is over
        std::chrono::steady_clock::time_point started;  // of the latest drawing
        std::list<QString>::iterator age;
    };
    // Starts the slot's wanted picture, or, when its last one started less than
    // kFollowInterval ago, when the interval is over.
    void startOrWait(const QString& slot, Entry& entry);
    void start(const QString& slot, Entry& entry);
    void finished(const QString& slot, const Wanted& what, const QImage& image);
    void dropped(const QString& slot);
    void touch(Entry& entry);
    // Forgets the pictures asked for least recently while past the bounds.
    void trim();

    QHash<QString, Entry> entries_;
    std::list<QString> ages_;  // least recently asked first
    Mailbox mailbox_;          // the pictures drawn, back on this thread
    std::atomic<bool> stopped_ = false;
    TaskPool pool_;  // last: its threads end before what they use goes
    int running_ = 0;
    int drawn_ = 0;
    qsizetype bytes_ = 0;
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
// page's PageThumbnail, true to its tone at that size (pageThumbnailImage), or, for a page
// the preview refuses, the bare sheet with the refusal mark.
QImage drawThumbnail(const Page& page, QSize size, double dpr);

}  // namespace velmo::ui
