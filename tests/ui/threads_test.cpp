// The editor's background work against its hand-backs: pictures, thumbnails, saved styles and
// the document's reads, writes and autosave, each result back on the interface thread. This
// program is also what runs under the thread sanitizer, so it keeps to the classes that own
// threads and needs no window.

#include "project/autosave.hpp"
#include "project/kv_store.hpp"
#include "project/project_file.hpp"
#include "project/template_library.hpp"
#include "ui/editor_document.hpp"
#include "ui/library_service.hpp"
#include "ui/sheet_renderer.hpp"
#include "ui/task_pool.hpp"
#include "ui/thumbnails.hpp"

#include <QCoreApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>

namespace velmo::ui {
namespace {

namespace fs = std::filesystem;

// Every page made here is a grid with spacing 3 and margin 0. Only the id and the ink vary from
// one call to the next.
Page gridPage(const char* id, const char* ink = "#1A1A1A") {
    Page p{{{"id", id},
            {"templateId", "grid"},
            {"format", "a5"},
            {"params", {{"spacing", 3}, {"margin", 0}}}}};
    p.set("ink", ink);
    return p;
}

// The tiles of a picture put back together, at device pixels.
QImage joined(const SheetPicture& picture) {
    // Each tile's rectangle is scaled by its image's device pixel ratio and rounded outward to
    // whole pixels. For example, a tile at (0,0,148,105) with ratio 2 covers (0,0,296,210), and
    // the union of all tiles sizes the output.
    QRect whole;
    for (const SheetTile& t : picture.tiles)
        whole |= QRectF(t.rect.topLeft() * t.image.devicePixelRatio(),
                        t.rect.size() * t.image.devicePixelRatio())
                     .toAlignedRect();
    QImage out(whole.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    for (const SheetTile& t : picture.tiles) {
        // The copy's ratio is set to 1 so that QPainter draws it at its full pixel size rather
        // than shrinking it by the ratio.
        QImage raw = t.image;
        raw.setDevicePixelRatio(1);
        // Subtracting whole's top-left puts the first tile at (0,0) even when the tiles do not
        // start at the origin.
        painter.drawImage(QPointF(t.rect.topLeft() * t.image.devicePixelRatio()) - whole.topLeft(),
                          raw);
    }
    return out;
}

// Every band is painted once whoever paints it: a helper thread, or the caller when the
// helpers have no free thread; and the bands put together are the picture painted whole,
// pixel for pixel, for straight, slanted, steep and dotted lines laid straight into the
// pixels across them.
TEST(SheetBands, EveryBandIsPaintedWhoeverTakesIt) {
    // The same check runs for a grid, an iso page and a caligrafia page with a 30 slant.
    Page slanted[] = {gridPage("b"), gridPage("i"), gridPage("c")};
    slanted[1].set("templateId", "iso");
    slanted[1].set("params", Json{{"spacing", 3}, {"margin", 0}});
    slanted[2].set("templateId", "caligrafia");
    slanted[2].set("params", Json{{"xHeight", 3}, {"slant", 30}, {"slantSpacing", 0.5}});
    // busy's only thread is held on the gate until the end of the test, so any band handed to it
    // has to be painted by the caller.
    TaskPool free(1);
    TaskPool busy(1);
    std::promise<void> gate;
    busy.start([open = gate.get_future().share()] { open.wait(); });
    struct Case {
        const char* name;
        TaskPool* helpers;
        int bands;
    };
    // The cases are: no helper pool at all, a free helper, 5 bands for a single thread, and a pool
    // whose one thread is taken.
    const Case cases[] = {
        {"no helpers, four bands", nullptr, 4},
        {"a free helper", &free, 2},
        {"a free helper, more bands than threads", &free, 5},
        {"the helper's one thread held", &busy, 3},
    };
    for (const Page& p : slanted) {
        const auto build = buildSheet(p);
        const double scale = 3;
        // With scale 3, the requested area is 148·3 by 210·3, which is 444 by 630.
        const SheetRequest request{p, scale, 1, QRectF(0, 0, 148 * scale, 210 * scale)};
        // The reference picture is painted as a single band without helpers; every banded result
        // must equal it pixel for pixel.
        const QImage alone = joined(paintSheet(request, *build, nullptr, 1));
        ASSERT_FALSE(alone.isNull());
        for (const Case& c : cases) {
            const SheetPicture picture = paintSheet(request, *build, c.helpers, c.bands);
            EXPECT_EQ(picture.tiles.size(), static_cast<std::size_t>(c.bands)) << c.name;
            EXPECT_EQ(joined(picture), alone) << c.name << " " << p.templateId();
        }
    }
    // Opening the gate lets the task waiting in busy return.
    gate.set_value();
}

// Five requests go in at scales 0.5, 1, 1.5, 2 and 2.5. The first is being drawn while the next
// four arrive, and only the last of those is drawn, so two pictures come out and the final one has
// scale 2.5.
TEST(SheetRenderer, RequestsWhileOneIsDrawnCollapseIntoTheLatest) {
    SheetRenderer renderer;
    QSignalSpy ready(&renderer, &SheetRenderer::pictureReady);
    const Page p = gridPage("r");
    for (int i = 1; i <= 5; ++i)
        renderer.request({p, 0.5 * i, 1, QRectF(0, 0, 148 * 0.5 * i, 210 * 0.5 * i)});
    renderer.waitForIdle();
    // The first was under way; the three between were replaced before their turn.
    EXPECT_EQ(ready.count(), 2);
    EXPECT_EQ(renderer.picture().request.scale, 2.5);
    EXPECT_FALSE(renderer.picture().tiles.empty());
    EXPECT_FALSE(renderer.busy());

    // Once stopped it draws nothing more.
    renderer.stop();
    renderer.request({p, 1, 1, QRectF(0, 0, 148, 210)});
    renderer.waitForIdle();
    EXPECT_EQ(ready.count(), 2);
    EXPECT_EQ(renderer.picture().request.scale, 2.5);
}

// The renderer is destroyed while two requests are still being drawn.
TEST(SheetRenderer, GoesWhileAPictureIsDrawn) {
    QSignalSpy* never = nullptr;
    {
        SheetRenderer renderer;
        // The spy lives on the heap so that it outlives the renderer's block and can still be read
        // after the result could have arrived.
        never = new QSignalSpy(&renderer, &SheetRenderer::pictureReady);
        renderer.request({gridPage("g"), 4, 2, QRectF(0, 0, 148 * 4, 210 * 4)});
        renderer.request({gridPage("g", "#2255AA"), 4, 2, QRectF(0, 0, 148 * 4, 210 * 4)});
    }
    // The picture finished after the renderer went reaches nobody.
    QCoreApplication::processEvents();
    EXPECT_EQ(never->count(), 0);
    delete never;
}

// Four inks are asked for the same slot "card". The first is drawn, the middle two are replaced
// before their turn, and the last is drawn, which makes 2 drawings.
TEST(ThumbnailCache, OnlyTheLatestValueOfASlotIsDrawnAfterTheOneUnderWay) {
    ThumbnailCache cache;
    const QSize size(58, 80);
    const char* inks[] = {"#1A1A1A", "#AA2222", "#22AA22", "#2222AA"};
    for (const char* ink : inks)
        cache.thumbnail("card", gridPage("t", ink), size, 1);
    cache.waitForAll();
    EXPECT_EQ(cache.drawnCount(), 2);
    const Page last = gridPage("t", inks[3]);
    // The cached image must match a direct drawThumbnail of the last page, and returning it must
    // not count as another drawing.
    EXPECT_EQ(cache.thumbnail("card", last, size, 1), drawThumbnail(last, size, 1));
    EXPECT_EQ(cache.drawnCount(), 2) << "the latest is kept, not drawn again";
}

// After stop(), every request returns the image the slot last showed, whatever the page. A new
// slot gets no drawing at all.
TEST(ThumbnailCache, DrawsNothingOnceStoppedAndKeepsWhatItShowed) {
    ThumbnailCache cache;
    const QSize size(58, 80);
    const Page first = gridPage("s");
    cache.thumbnail("a", first, size, 1);
    cache.waitForAll();
    const QImage shown = cache.thumbnail("a", first, size, 1);
    ASSERT_FALSE(shown.isNull());
    const int drawn = cache.drawnCount();

    cache.stop();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(cache.thumbnail("a", gridPage("s", i % 2 ? "#AA2222" : "#2222AA"), size, 1),
                  shown);
    // A new slot "b" after stop() still leaves drawnCount where it was.
    cache.thumbnail("b", first, size, 1);
    cache.waitForAll();
    EXPECT_EQ(cache.drawnCount(), drawn);
}

// mkdtemp replaces the XXXXXX with a unique name and creates the directory. The destructor removes
// it together with everything written inside.
struct TempDir {
    fs::path path;
    TempDir() {
        char name[] = "/tmp/velmo-threads-XXXXXX";
        path = ::mkdtemp(name);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Three saves are issued without waiting. Their callbacks must come back in the same order and on
// the application thread, and the storage must end up with what items() shows.
TEST(LibraryService, WritesRunInTheOrderAskedAndAnswerOnTheInterfaceThread) {
    TempDir dir;
    KvStore storage(dir.path / "storage.db");
    UserTemplateLibrary library(storage);
    LibraryService service(library);
    int changes = 0;
    const Subscription s = service.subscribe([&changes] { ++changes; });
    std::vector<std::string> answered;
    bool elsewhere = false;
    // Each callback records its name, adds " not stored" when the write failed, and sets elsewhere
    // if it runs on any thread other than qApp's.
    const auto note = [&](std::string name) {
        return [&, name](const LibraryWrite& w) {
            elsewhere |= QThread::currentThread() != qApp->thread();
            answered.push_back(name + (w.stored ? "" : " not stored"));
        };
    };
    for (const char* name : {"one", "two", "three"})
        service.save(name, gridPage(name), note(name));
    service.waitForIdle();
    EXPECT_EQ(answered, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_FALSE(elsewhere);
    ASSERT_EQ(service.items().size(), 3u);
    EXPECT_EQ(service.items()[0].name(), "one");
    EXPECT_EQ(service.items()[2].name(), "three");
    // Only at least one change notification is required.
    EXPECT_GE(changes, 1);

    // Index 1 is "two", so the names left should be one, three and then four.
    service.remove(service.items()[1].id(), note("removed"));
    service.save("four", gridPage("four"), note("four"));
    // finish waits at most 10 s for the queued remove and save, and the test expects it to report
    // them as kept.
    EXPECT_TRUE(service.finish(QDeadlineTimer(10000)).kept);
    EXPECT_EQ(answered.back(), "four");
    std::vector<std::string> names;
    for (const UserTemplate& t : service.items())
        names.push_back(t.name());
    EXPECT_EQ(names, (std::vector<std::string>{"one", "three", "four"}));

    // What another program reads from the storage is what the service showed.
    KvStore again(dir.path / "storage.db");
    EXPECT_EQ(UserTemplateLibrary(again).items().size(), 3u);
}

// saveDialog answers with whatever path the test put in chosen. write_file_bytes returns no
// message when the stream is still good after writing, and "cannot write" otherwise.
struct FileHost : HostBridge {
    std::optional<std::string> chosen;
    std::optional<std::string> saveDialog(const std::string&,
                                          const std::vector<FileFilter>&) override {
        return chosen;
    }
    std::optional<std::string> write_file_bytes(const std::string& path,
                                                const std::string& contents) override {
        std::ofstream out(path, std::ios::binary);
        out << contents;
        return out ? std::nullopt : std::optional<std::string>("cannot write");
    }
};

// Opening, saving and quitting each complete through background work. The test checks the outcome
// of each after waiting, and also what the autosave holds after shutdown.
TEST(DocumentThreads, ReadsWritesAndTheAutosaveComeBackOnTheInterfaceThread) {
    TempDir dir;
    const std::string db = dir.path / "storage.db";
    KvStore storage(db);
    UserTemplateLibrary library(storage);
    FileHost host;
    // The storage callable opens a new KvStore on the same database file each time it is called.
    EditorDocument document(
        Project{"p", {gridPage("a")}},
        DocumentServices{
            host, [] { return std::nullopt; }, [db] { return KvStore(db); }, library, {}});
    std::vector<std::pair<NoticeKind, QString>> notices;
    QObject::connect(&document, &EditorDocument::notice,
                     [&](NoticeKind kind, const QString& m) { notices.emplace_back(kind, m); });

    // The fixture holds three pages, and opening it must produce exactly one notice, a success.
    document.openFile(std::string(VELMO_FIXTURES) + "/three-formats.vlmo");
    document.waitForBackgroundWork();
    ASSERT_EQ(document.store().pages().size(), 3u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, NoticeKind::Success) << notices[0].second.toStdString();

    // saveAs writes to the path put in chosen. With the added page, the file read back holds 3 + 1
    // = 4 pages.
    host.chosen = dir.path / "copy.vlmo";
    document.addPage();
    document.saveAs();
    document.waitForBackgroundWork();
    EXPECT_FALSE(document.isModified());
    const ProjectReadResult back = openProjectFile(*host.chosen);
    ASSERT_TRUE(back.project);
    EXPECT_EQ(back.project->pages.size(), 4u);

    // The change after the save is in the autosave when the editor quits.
    QSignalSpy stopping(&document, &EditorDocument::stopping);
    // The deletion comes after the save, so 4 − 1 = 3 pages can only be found in the autosave. An
    // empty return from shutdown means nothing was left unkept.
    document.deletePage();
    EXPECT_EQ(document.shutdown(5000), QString());
    EXPECT_EQ(stopping.count(), 1);
    KvStore reopened(db);
    const auto autosaved = readAutosave(reopened);
    ASSERT_TRUE(autosaved);
    EXPECT_EQ(autosaved->pages.size(), 3u);
}

}  // namespace
}  // namespace velmo::ui
