/*
 * Tests of a whole editor window: what its labels and buttons show, how commands run from buttons,
 * keys and menu ids, how saving, opening and exporting use the fake host, how the autosave keeps
 * the project, how buttons look, and how shadows are painted. Each test sets up a project through
 * the store, or an answer through host.chosen or openChoice. It then runs a command through the
 * view and calls settle() so background reads and writes finish. Finally it checks the toast, the
 * store and the files on disk. The shadow test instead compares paintBoxShadow with a Gaussian
 * blur computed here pixel by pixel.
 */
#include "editor_fixture.hpp"

#include "project/document.hpp"
#include "ui/button.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

namespace velmo::testing {
namespace {

// A label's text, or any other widget's accessible name; empty for a null widget, so a failed
// find() gives a failed comparison instead of a crash.
QString textOf(const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    return w ? w->accessibleName() : QString();
}

// Sets id, the "dots" template and a name equal to the id, then applies each extra key. For
// example, {"templateId", "grid"} replaces "dots".
Page named(const std::string& id, const Json& extra = Json::object()) {
    Page p{{{"id", id}, {"templateId", "dots"}, {"name", id}}};
    for (const auto& [k, v] : extra.items())
        p.set(k, v);
    return p;
}

class Editor : public EditorTest {
  protected:
    // The first button whose text matches exactly, or nullptr.
    ui::Button* button(const QString& text) const {
        for (ui::Button* b : view->findChildren<ui::Button*>())
            if (b->text() == text) return b;
        return nullptr;
    }
};

// Each step changes the store, then checks the position, the page count and the format among the
// visible labels, and whether Duplicate and Delete are enabled. Selecting index 2 gives "03 / 20"
// because the position is 1-based and two digits wide. With one page, Delete is off; with nothing
// selected, the position and format read "—" and Duplicate is off too.
TEST_F(Editor, TheTopBarAndToolbarFollowTheStore) {
    // The start-up notebook: twenty pages, the first (a grid) selected.
    EXPECT_EQ(textOf(find("proj-name")), "my-project.vlmo");
    // The start-up notebook has twenty pages.
    EXPECT_EQ(view->findChild<QLabel*>("count")->text(), "20");
    EXPECT_EQ(view->findChild<QLabel*>("stage-position")->text(), "01 / 20");

    struct Step {
        const char* name;
        std::function<void()> act;
        QString position, pages, format;
        bool duplicate, remove;
    };
    const Step steps[] = {
        {"select the third", [&] { store->select(store->pages()[2].id()); }, "03 / 20", "20 pages",
         "A5 \u00B7 Portrait", true, true},
        {"make it A4 landscape",
         [&] {
             Page p = *store->selected();
             p.set("format", "a4");
             p.set("orientation", "landscape");
             store->updatePage(p);
         },
         "03 / 20", "20 pages", "A4 \u00B7 Landscape", true, true},
        {"a project of one page",
         [&] {
             store->loadProject({"Trip", {named("a")}});
         },
         "01 / 01", "1 page", "A5 \u00B7 Portrait", true, false},
        {"nothing selected", [&] { store->select("nope"); }, "\u2014", "1 page", "\u2014", false,
         false},
    };
    for (const Step& s : steps) {
        s.act();
        // Only labels visible within the view are collected, so text in hidden labels cannot
        // satisfy a check.
        const auto labels = view->findChildren<QLabel*>();
        QStringList texts;
        for (const QLabel* l : labels)
            if (l->isVisibleTo(view.get())) texts << l->text();
        EXPECT_TRUE(texts.contains(s.position)) << s.name << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains(s.pages)) << s.name;
        EXPECT_TRUE(texts.contains(s.format)) << s.name;
        EXPECT_EQ(button("Duplicate")->isEnabled(), s.duplicate) << s.name;
        EXPECT_EQ(button("Delete")->isEnabled(), s.remove) << s.name;
        EXPECT_TRUE(button("Export PDF")->isEnabled()) << s.name;
    }
    // The last project loaded is "Trip"; the name is shown with the ".vlmo" extension.
    EXPECT_EQ(textOf(find("proj-name")), "Trip.vlmo");
    EXPECT_TRUE(find("empty")->isVisible());
    EXPECT_EQ(find<QLabel>("e-title")->text(), "Empty project");
}

}  // namespace
}  // namespace velmo::testing

namespace velmo::testing {
namespace {

// Same helpers as the fixtures above: find a button by its exact text, and list the page names in
// order.
class Commands : public EditorTest {
  protected:
    ui::Button* button(const QString& text) const {
        for (ui::Button* b : view->findChildren<ui::Button*>())
            if (b->text() == text) return b;
        return nullptr;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Page& p : store->pages())
            out.push_back(p.name());
        return out;
    }
};

// B, a grid page, is selected. Add page inserts a new page after it with B's template, named
// "Grid", and selects it (index 2). Duplicate copies index 2 to index 3 and selects the copy.
// Delete removes the selected copy, leaving four pages.
TEST_F(Commands, ButtonsChangeTheProjectAndSayWhatTheyDid) {
    store->loadProject({"p", {named("A"), named("B", {{"templateId", "grid"}}), named("C")}});
    store->select("B");
    click(button("Add page"));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "Grid", "C"}));
    EXPECT_EQ(store->selIdx(), 2);
    EXPECT_EQ(view->toastMessage(), "Page added");

    click(button("Duplicate"));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "Grid", "Grid", "C"}));
    EXPECT_EQ(store->selIdx(), 3);
    EXPECT_EQ(view->toastMessage(), "Page duplicated");

    click(button("Delete"));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "Grid", "C"}));
    EXPECT_EQ(view->toastMessage(), "Page deleted");

    // A page of a template this version does not know adds nothing, and says nothing.
    store->loadProject({"p", {named("X", {{"templateId", "spiral"}})}});
    // Clears the toast first, so an empty message really means the command said nothing.
    view->notify(QString());
    click(button("Add page"));
    EXPECT_EQ(store->pages().size(), 1u);
    EXPECT_EQ(view->toastMessage(), "");

    // A project as long as the editor opens takes no more pages, and says why.
    std::vector<Page> full;
    // Exactly the maximum number of pages; the message below shows that maximum as 10,000.
    for (std::size_t i = 0; i < kMaxDocumentPages; ++i)
        full.push_back(named("p" + std::to_string(i)));
    store->loadProject({"full", full});
    for (const char* command : {"Add page", "Duplicate"}) {
        // Cleared before each command, so each check sees that command's own message.
        view->notify(QString());
        click(button(command));
        EXPECT_EQ(store->pages().size(), kMaxDocumentPages) << command;
        EXPECT_EQ(view->toastMessage(), "The project has 10,000 pages, the most the editor opens.")
            << command;
    }
}

// Starting on A (index 0), the cases run in order on one project. Down goes to 1, then to 2, and
// stays at 2 on the last page. Up returns to 1. Ctrl+D copies B and selects the copy at 2.
// Ctrl+Shift+D does nothing. Backspace deletes the copy, leaving C selected at 2. Delete removes
// C, leaving {A, B} with B at 1.
TEST_F(Commands, KeysRunPageCommandsUnlessAFieldHasTheFocus) {
    store->loadProject({"p", {named("A"), named("B"), named("C")}});
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::vector<std::string> pages;
        int selected;
        QString toast;
    };
    const Case cases[] = {
        {"down", Qt::Key_Down, Qt::NoModifier, {"A", "B", "C"}, 1, ""},
        {"down again", Qt::Key_Down, Qt::NoModifier, {"A", "B", "C"}, 2, ""},
        {"down on the last", Qt::Key_Down, Qt::NoModifier, {"A", "B", "C"}, 2, ""},
        {"up", Qt::Key_Up, Qt::NoModifier, {"A", "B", "C"}, 1, ""},
        {"control-D duplicates",
         Qt::Key_D,
         Qt::ControlModifier,
         {"A", "B", "B", "C"},
         2,
         "Page duplicated"},
        {"control-shift-D does nothing",
         Qt::Key_D,
         Qt::ControlModifier | Qt::ShiftModifier,
         {"A", "B", "B", "C"},
         2,
         ""},
        {"backspace deletes",
         Qt::Key_Backspace,
         Qt::NoModifier,
         {"A", "B", "C"},
         2,
         "Page deleted"},
        {"delete deletes", Qt::Key_Delete, Qt::NoModifier, {"A", "B"}, 1, "Page deleted"},
    };
    // Gives the window the focus, so key() sends the keys to it.
    view->setFocus();
    for (const Case& c : cases) {
        // Cleared so that "" really means the key said nothing.
        view->notify(QString());
        key(c.key, c.mods);
        EXPECT_EQ(names(), c.pages) << c.name;
        EXPECT_EQ(store->selIdx(), c.selected) << c.name;
        EXPECT_EQ(view->toastMessage(), c.toast) << c.name;
    }
    // With one page left, Backspace does nothing and says nothing.
    key(Qt::Key_Backspace);
    // The Backspace above removed B, leaving only A. This second one must leave that last page
    // alone.
    view->notify(QString());
    key(Qt::Key_Backspace);
    EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(view->toastMessage(), "");
    EXPECT_FALSE(button("Delete")->isEnabled());

    // Down with nothing selected selects the first page.
    store->loadProject({"p", {named("A"), named("B")}});
    // Nothing is selected, so selIdx is not 0 until Down runs.
    store->select(std::nullopt);
    key(Qt::Key_Down);
    EXPECT_EQ(store->selIdx(), 0);

    // Typing in a text field edits the text only.
    view->newProject();
    // The form opened by newProject() has this name field, starting as "My project". With the
    // focus there, Backspace removes the last character ("My projec") and Down moves no selection.
    QLineEdit* field = view->findChild<QLineEdit*>("np-name");
    ASSERT_TRUE(field);
    field->setFocus();
    const auto before = store->pages();
    key(Qt::Key_Backspace);
    key(Qt::Key_Down);
    EXPECT_EQ(field->text(), "My projec");
    EXPECT_EQ(store->pages(), before);
    EXPECT_EQ(store->selIdx(), 0);
}

// Menu ids must match exactly: a different case, a trailing space, "print" or an empty id brings
// up no save dialog. Only "export" leads, through the printing choices, to a dialog suggesting
// "my-project.pdf" with one PDF filter.
TEST_F(Commands, MenuIdsAreComparedExactly) {
    host.chosen = dir / "out.pdf";
    for (const char* id : {"Export", "EXPORT", "export ", "print", ""})
        view->menuAction(id);
    settle();
    EXPECT_TRUE(host.dialogs.empty());
    view->menuAction("export");
    acceptPrintChoices();
    settle();
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].defaultPath, "my-project.pdf");
    EXPECT_EQ(host.dialogs[0].filters, (std::vector<FileFilter>{{"PDF", {"pdf"}}}));
    EXPECT_EQ(view->toastMessage(), "PDF saved \u00B7 20 pages");
    EXPECT_EQ(readFile(dir / "out.pdf").substr(0, 5), "%PDF-");

    // "new" opens the new-project form instead of the save dialog.
    view->menuAction("new");
    EXPECT_TRUE(view->newProjectOpen());
}

// A cancelled first save asks once and changes nothing. A chosen "Trip.VLMO" is kept with its
// upper-case extension, while the project name loses the extension. A later Save writes there
// without asking, so the dialog count stays at 2.
TEST_F(Commands, TheFirstSaveAsksThenSaveWritesToTheFileAndSaveAsAsksAgain) {
    host.chosen = std::nullopt;  // cancelled: nothing at all
    view->menuAction("save");
    settle();
    EXPECT_EQ(view->toastMessage(), "");
    EXPECT_EQ(store->filename(), "my-project");
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].defaultPath, "my-project.vlmo");
    EXPECT_EQ(host.dialogs[0].filters, (std::vector<FileFilter>{{"VLMO", {"vlmo"}}}));
    EXPECT_FALSE(document->path());

    host.chosen = dir / "Trip.VLMO";
    view->menuAction("save");
    settle();
    EXPECT_EQ(view->toastMessage(), "Project saved");
    EXPECT_EQ(store->filename(), "Trip");
    EXPECT_EQ(document->path(), dir / "Trip.VLMO");
    EXPECT_FALSE(document->isModified());
    // The file holds the project as it was when the save began, under its old name.
    const auto saved = projectFromJson(readFile(dir / "Trip.VLMO"));
    ASSERT_TRUE(saved.project);
    EXPECT_EQ(saved.project->filename, "my-project");
    EXPECT_EQ(saved.project->pages, store->pages());

    // An edit; Save then writes the same file without asking.
    document->deletePage();
    EXPECT_TRUE(document->isModified());
    host.chosen = dir / "never-asked.vlmo";
    trigger("save");
    settle();
    EXPECT_EQ(host.dialogs.size(), 2u);
    EXPECT_EQ(view->toastMessage(), "Project saved");
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(projectFromJson(readFile(dir / "Trip.VLMO")).project->pages, store->pages());
    // The second save wrote the file again, so it now holds the new name.
    EXPECT_EQ(projectFromJson(readFile(dir / "Trip.VLMO")).project->filename, "Trip");

    // Save As asks, starting from the file, and a name typed without its extension gets it.
    host.chosen = dir / "Copy";
    trigger("save-as");
    settle();
    ASSERT_EQ(host.dialogs.size(), 3u);
    // Save As suggests the current file, and "Copy" is written as "Copy.vlmo", which becomes the
    // path and the name.
    EXPECT_EQ(host.dialogs[2].defaultPath, dir / "Trip.VLMO");
    EXPECT_EQ(document->path(), dir / "Copy.vlmo");
    EXPECT_EQ(store->filename(), "Copy");
    EXPECT_TRUE(projectFromJson(readFile(dir / "Copy.vlmo")).project);

    // A write that fails is said as a failure, and the file and name stay.
    host.chosen = dir / "Other.vlmo";
    // Every write now fails with this text, which appears after "Could not save Other.vlmo: ".
    host.writeError = "Permission denied (os error 13)";
    trigger("save-as");
    settle();
    EXPECT_EQ(view->toastMessage(), "Could not save Other.vlmo: Permission denied (os error 13)");
    EXPECT_EQ(view->toast().kind(), ui::Toast::Kind::Failure);
    EXPECT_EQ(store->filename(), "Copy");
    EXPECT_EQ(document->path(), dir / "Copy.vlmo");
}

// The file chooser answers with openChoice. Opening sets the name and path from the file, marks
// the project unmodified and selects the first page. Opening the same file again reloads it, which
// resets the selection from p3 to index 0.
TEST_F(Commands, OpenLoadsAFileOrSaysWhyNot) {
    const std::string doc = std::string(VELMO_FIXTURES) + "/three-formats.vlmo";
    openChoice = doc;
    view->menuAction("open");
    settle();
    // The project goes by the file's name, which Save writes to.
    EXPECT_EQ(view->toastMessage(), "Loaded: three-formats");
    EXPECT_EQ(store->filename(), "three-formats");
    EXPECT_EQ(document->path(), doc);
    EXPECT_FALSE(document->isModified());
    EXPECT_EQ(store->selIdx(), 0);
    // The same file again loads again.
    store->select("p3");
    view->menuAction("open");
    settle();
    EXPECT_EQ(store->selIdx(), 0);

    std::vector<Page> many;
    // The loop runs with i from 0 to kMaxDocumentPages inclusive, one page more than the maximum,
    // which the message reports as 10,001.
    for (std::size_t i = 0; i <= kMaxDocumentPages; ++i)
        many.push_back(named("p" + std::to_string(i)));
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } refused[] = {
        {"no pages", R"({"pages": []})", std::string(kNotAProjectMessage)},
        {"not an object", "[]", std::string(kNotAProjectMessage)},
        {"not JSON", "{\"pages\": [", ""},
        {"more pages than the editor opens", projectToJson("Long", many),
         "The project has 10,001 pages; the editor opens at most 10,000."},
    };
    // After each refused file the project from three-formats stays: same name, same path, three
    // pages. For text that is not JSON, the test only requires that some message appears.
    for (const auto& r : refused) {
        const std::string path = dir / "refused.vlmo";
        writeFile(path, r.text);
        openChoice = path;
        view->menuAction("open");
        settle();
        EXPECT_EQ(store->filename(), "three-formats") << r.name;
        EXPECT_EQ(document->path(), doc) << r.name;
        EXPECT_EQ(store->pages().size(), 3u) << r.name;
        if (!r.message.empty())
            EXPECT_EQ(view->toastMessage().toStdString(), r.message) << r.name;
        else
            EXPECT_FALSE(view->toastMessage().isEmpty()) << r.name;
    }
    // The chooser answers with nothing, so the open does nothing and shows no toast.
    openChoice = std::nullopt;  // the chooser cancelled
    view->notify(QString());
    view->menuAction("open");
    settle();
    EXPECT_EQ(view->toastMessage(), "");
}

// The toast counts the pages that were given new ids. Selecting the id now held by the third page
// selects index 2 alone, and setParam changes only that page. Deleting the first page then leaves
// "First twin" at index 0.
TEST_F(Commands, PagesWithoutIdsOfTheirOwnAreGivenSomeAndEachCanBeChanged) {
    openChoice = std::string(VELMO_FIXTURES) + "/page-ids.vlmo";
    view->menuAction("open");
    settle();
    EXPECT_EQ(view->toastMessage(),
              QString::fromUtf8("Loaded: page-ids  \u00B7  2 pages had no id of their own and "
                                "were given new ones"));
    ASSERT_EQ(store->pages().size(), 3u);
    const std::vector<Page> before = store->pages();
    // The second of the twins is its own page: selected alone, changed alone.
    store->select(before[2].id());
    ASSERT_EQ(store->selIdx(), 2);
    EXPECT_EQ(store->selected()->name(), "Second twin");
    store->setParam("spacing", 9);
    EXPECT_EQ(store->pages()[2].params()["spacing"], 9);
    EXPECT_TRUE(store->pages()[1].sameValue(before[1]));
    EXPECT_TRUE(store->pages()[0].sameValue(before[0]));
    store->select(before[0].id());
    click(button("Delete"));
    EXPECT_EQ(store->pages().size(), 2u);
    EXPECT_EQ(store->pages()[0].name(), "First twin");
}

// A single page is reported as "1 page", not "1 pages". When the save dialog is cancelled after
// the printing choices, no toast appears.
TEST_F(Commands, ExportSaysHowManyPages) {
    host.chosen = dir / "one.pdf";
    store->loadProject({"p", {named("A")}});
    click(button("Export PDF"));
    acceptPrintChoices();
    settle();
    EXPECT_EQ(view->toastMessage(), "PDF saved \u00B7 1 page");
    host.chosen = std::nullopt;
    view->notify(QString());
    trigger("export");
    acceptPrintChoices();
    settle();
    EXPECT_EQ(view->toastMessage(), "");  // cancelled
}

// Each message restarts the 2200 ms timer. "first" at 0 ms would go at 2200 ms; "second", at about
// 1000 ms, stays until about 3200 ms. So it is still shown at about 2600 ms and gone at about 3500
// ms.
TEST_F(Commands, AToastStays2200MsAfterTheLastMessage) {
    view->notify("first");
    QTest::qWait(1000);
    view->notify("second");
    EXPECT_EQ(view->toastMessage(), "second");
    QTest::qWait(1600);  // the first would have gone by now
    EXPECT_EQ(view->toastMessage(), "second");
    EXPECT_TRUE(find("toast")->isVisible());
    QTest::qWait(900);
    EXPECT_EQ(view->toastMessage(), "");
    EXPECT_FALSE(find("toast")->isVisible());
}

// Starts the editor on a project with no pages.
class EmptyProject : public EditorTest {
  protected:
    Project startProject() override { return {"empty", {}}; }
};

// With no pages, export opens neither the printing choices nor the save dialog, and says nothing.
TEST_F(EmptyProject, HasNothingToExportAndShowsTheEmptyState) {
    view->menuAction("export");
    settle();
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_EQ(view->toastMessage(), "");
    EXPECT_TRUE(find("empty")->isVisible());
    // The count is two digits wide, so zero pages reads "00".
    EXPECT_EQ(view->findChild<QLabel*>("count")->text(), "00");
}

}  // namespace
}  // namespace velmo::testing

namespace velmo::testing {
namespace {

class Autosaving : public EditorTest {};

TEST_F(Autosaving, KeepsThePagesAndTheNameAfterEveryChange) {
    settle();
    // After settling, the store under kAutosaveKey matches projectToJson for the current name and
    // pages. Once a parameter and the name change, the same holds for "Trip" and the new pages.
    EXPECT_EQ(storage->get(kAutosaveKey), projectToJson(store->filename(), store->pages()));
    store->setParam("spacing", 7);
    store->setFilename("Trip");
    settle();
    EXPECT_EQ(storage->get(kAutosaveKey), projectToJson("Trip", store->pages()));
}

class BrokenStorage : public EditorTest {
  protected:
    // SetUp calls this before building the document, so the file already holds text that is not a
    // database when the autosave first opens it.
    std::string autosavePath() override {
        const std::string path = dir / "broken.db";
        writeFile(path, "this is not a database, and the autosave cannot write to it");
        return path;
    }
};

// The first failed autosave raises one warning. Later failures while the storage still fails add
// no new toast.
TEST_F(BrokenStorage, SaysOnceThatWorkIsNotKept) {
    settle();
    const QString said = editor->toastMessage();
    EXPECT_TRUE(said.startsWith("Your work is not being kept: ")) << said.toStdString();
    view->notify(QString());
    store->setParam("spacing", 7);
    store->setParam("spacing", 8);
    settle();
    EXPECT_EQ(editor->toastMessage(), "");  // not again while it keeps failing
}

class Looks : public EditorTest {};

// Delete is off because this project has only one page, so it shows the forbidden cursor and
// ignores the pointer entering it.
TEST_F(Looks, DisabledButtonsAreDimAndForbiddenAndExportTurnsRedOnHover) {
    store->loadProject({"one", {named("A")}});
    ui::Button* remove = nullptr;
    ui::Button* exportPdf = nullptr;
    for (ui::Button* b : view->findChildren<ui::Button*>()) {
        if (b->text() == "Delete") remove = b;
        if (b->text() == "Export PDF") exportPdf = b;
    }
    ASSERT_TRUE(remove && exportPdf);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(remove->cursor().shape(), Qt::ForbiddenCursor);
    // An enter event at (5, 5), sent straight to a button.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(remove, &enter);
    EXPECT_FALSE(remove->hovered());

    // The primary button is ink, and brick-red under the pointer.
    const auto middleLeft = [&] {
        // Pixel 3 across, at half height: near the left edge of the button's own rendering.
        return exportPdf->grab().toImage().pixelColor(3, exportPdf->height() / 2);
    };
    EXPECT_EQ(middleLeft().name(), ui::color(ui::Token::Ink).name());
    QApplication::sendEvent(exportPdf, &enter);
    // Waits 200 ms, longer than the 0.12 s hover fade, before reading the colour.
    QTest::qWait(200);  // the hover fades in over 0.12 s
    EXPECT_EQ(middleLeft().name(), ui::color(ui::Token::Accent).name());
}

}  // namespace
}  // namespace velmo::testing

namespace velmo::testing {
namespace {

// The alpha of a rounded box blurred by a Gaussian, worked out directly over the whole
// picture: what a shadow's slices, blurred row by distinct row, must come to.
std::vector<double> gaussianShadow(const QSize& size, const QRectF& box, double radius,
                                   double blur) {
    // A mask of the rounded box, drawn antialiased, so edge pixels get partial alpha between 0 and
    // 255.
    QImage mask(size, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(box, radius, radius);
    }
    // Sigma is half the blur, but at least 0.5. For blur 60, sigma is 30 and reach is 90; for blur
    // 2, sigma is 1 and reach is 3.
    const double sigma = std::max(0.5, blur / 2);
    const int reach = static_cast<int>(std::ceil(sigma * 3));
    std::vector<double> kernel;
    double sum = 0;
    for (int i = -reach; i <= reach; ++i)
        sum += kernel.emplace_back(std::exp(-(i * i) / (2 * sigma * sigma)));
    const int w = size.width(), h = size.height();
    // Three buffers of w*h values: the mask alpha, the row pass and the column pass.
    std::vector<double> alpha(static_cast<std::size_t>(w * h)), across(alpha.size()),
        down(alpha.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[y * w + x] = qAlpha(mask.pixel(x, y));
    // The row pass skips taps that fall outside the image but still divides by the full sum.
    // Pixels near an edge therefore count the outside as transparent.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int i = std::max(-reach, -x); i <= std::min(reach, w - 1 - x); ++i)
                across[y * w + x] += alpha[y * w + x + i] * kernel[i + reach] / sum;
    // The column pass works on the rows' result in the same way. The two 1-D passes together make
    // a 2-D Gaussian.
    for (int y = 0; y < h; ++y)
        for (int i = std::max(-reach, -y); i <= std::min(reach, h - 1 - y); ++i)
            for (int x = 0; x < w; ++x)
                down[y * w + x] += across[(y + i) * w + x] * kernel[i + reach] / sum;
    return down;
}

TEST(Shadows, AreTheBoxBlurredByAGaussianInTheirColour) {
    struct Case {
        const char* name;
        QRectF box;
        double radius, blur;
        QColor colour;
    };
    const Case cases[] = {
        {"the paper's", QRectF(100, 100, 200, 200), 2, 60, QColor(60, 40, 18, 36)},
        {"a wide pill's", QRectF(60, 60, 260, 160), 20, 32, QColor(0, 0, 0, 0x4d)},
        {"a card's, barely blurred", QRectF(10, 10, 60, 40), 4, 2, QColor(42, 38, 32, 255)},
    };
    for (const Case& c : cases) {
        // The width is right plus left, leaving the same margin on each side. For the paper's box,
        // 100 + 300 gives 400 × 400.
        const QSize size(c.box.right() + c.box.left(), c.box.bottom() + c.box.top());
        QImage shadow(size, QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Qt::transparent);
        {
            QPainter p(&shadow);
            // Paints the shadow with 0 in the argument between the radius and the blur.
            ui::paintBoxShadow(p, c.box, c.radius, 0, c.blur, c.colour);
        }
        const std::vector<double> expected = gaussianShadow(size, c.box, c.radius, c.blur);
        int worst = 0, wrongColour = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                // Under the box nothing need be painted: the box covers it.
                if (c.box.adjusted(1, 1, -1, -1).contains(QPointF(x + 0.5, y + 0.5))) continue;
                // As stored, premultiplied: each channel is the colour's share of the alpha.
                const QRgb got = reinterpret_cast<const QRgb*>(shadow.constScanLine(y))[x];
                // The expected alpha scaled by the colour's own alpha. The paper's colour has
                // alpha 36, so full coverage should give about 36.
                const double want = expected[y * size.width() + x] * c.colour.alphaF();
                // Tracks the worst alpha error over every pixel outside the box.
                worst = std::max(worst, std::abs(qAlpha(got) - qRound(want)));
                for (const auto& [channel, of] : {std::pair{qRed(got), c.colour.red()},
                                                  {qGreen(got), c.colour.green()},
                                                  {qBlue(got), c.colour.blue()}})
                    if (std::abs(channel - of * qAlpha(got) / 255.0) > 1) ++wrongColour;
            }
        // Within the few levels that truncating the Gaussian at three deviations and
        // stretching the slices' middles leave.
        EXPECT_LE(worst, 2) << c.name;
        // Every pixel's channels must match the colour's share of its alpha.
        EXPECT_EQ(wrongColour, 0) << c.name;
    }
}

}  // namespace
}  // namespace velmo::testing
