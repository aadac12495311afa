// The lasting mark of work that is not kept: shown while another program holds the storage,
// gone once the work is written, and what quitting says when it never is.

#include "editor_fixture.hpp"

#include "project/document.hpp"
#include "ui/button.hpp"
#include "ui/save_state.hpp"

#include "support/held_storage.hpp"

#include <QAbstractButton>
#include <QLineEdit>

namespace velmo::testing {
namespace {

// Long enough for the slowest machine; each wait ends as soon as its condition holds.
constexpr int kWaitMs = 30000;

// The helpers look things up inside the editor view and read the storage file the way a second
// program would.
class SaveState : public EditorTest {
  protected:
    // This can be null when no widget is named "save-state", so showing() checks it before asking
    // about visibility.
    ui::SaveStateIndicator* mark() const { return find<ui::SaveStateIndicator>("save-state"); }
    // isVisibleTo asks whether the mark would show if the view were shown, so the check does not
    // depend on the view's own window being on screen.
    bool showing() const { return mark() && mark()->isVisibleTo(view.get()); }

    // Returns the first button that is visible within the view and whose text matches exactly, or
    // null when there is none.
    QAbstractButton* visibleButton(const QString& text) const {
        for (auto* b : view->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(view.get()) && b->text() == text) return b;
        return nullptr;
    }
    // A new KvStore is opened on every call, so the value is what the file holds at that moment
    // rather than anything the editor keeps in memory. A missing key reads as an empty string.
    std::string stored(std::string_view key) {
        KvStore reader(dir / "storage.db");
        return reader.get(key).value_or("");
    }
};

// The mark starts hidden. While another holder keeps the storage's write lock, an edit makes it
// show with one text in its details, tooltip and accessible description. A toast does not hide it.
// Once the lock is freed the pending autosave is written with no further edit, and the mark hides.
TEST_F(SaveState, ShowsWhileTheProjectIsNotKeptAndGoesOnceItIs) {
    settle();
    ASSERT_TRUE(mark());
    EXPECT_FALSE(showing());

    // The write lock on the same database file is taken as another running copy would take it. The
    // ASSERT makes sure the test does not go on without the lock actually being held.
    HeldWriteLock lock(dir / "storage.db");
    ASSERT_TRUE(lock.held());
    click(visibleButton("Add page"));
    // qWaitFor keeps processing events until the mark shows or kWaitMs runs out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return showing(); }, kWaitMs));
    const QString details = mark()->details();
    EXPECT_TRUE(details.startsWith("Your work is not being kept: ")) << details.toStdString();
    EXPECT_TRUE(details.contains("another running copy")) << details.toStdString();
    // The tooltip and the accessible description carry the full details, while the accessible name
    // is only the short label.
    EXPECT_EQ(mark()->toolTip(), details);
    EXPECT_EQ(mark()->accessibleDescription(), details);
    EXPECT_EQ(mark()->accessibleName(), "Not saved");

    // A routine toast replaces the warning; the mark stays.
    view->notify("Page added");
    // The short wait lets the toast appear, so the next line checks that the toast has not taken
    // the mark away.
    QTest::qWait(50);
    EXPECT_TRUE(showing());
    // The project with its added page has not reached the storage while the lock is held.
    EXPECT_NE(stored(kAutosaveKey), projectToJson(store->filename(), store->pages()));

    // The storage frees: without another edit the work is written and the mark goes.
    lock.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showing(); }, kWaitMs));
    EXPECT_EQ(stored(kAutosaveKey), projectToJson(store->filename(), store->pages()));
}

// A template saved under the lock shows the styles reason on the mark and a "not stored" toast.
// After the release it is written, and it is the library's last item.
TEST_F(SaveState, AStyleSavedWhileTheStorageIsHeldIsStoredWhenItFrees) {
    settle();
    HeldWriteLock lock(dir / "storage.db");
    // The button is found by its full visible label.
    click(visibleButton(QString::fromUtf8("\uFF0B Save as template")));
    find<QLineEdit>("tmpl-name-input")->setText("While held");
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showing(); }, kWaitMs));
    EXPECT_TRUE(mark()->details().startsWith("Saved styles are not kept: "))
        << mark()->details().toStdString();
    EXPECT_TRUE(view->toastMessage().startsWith("Template not stored: "));

    lock.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !showing(); }, kWaitMs));
    // back() is taken to be the newest template, so the one saved under the lock must end up last.
    EXPECT_EQ(templatesFromJson(stored(kTemplatesKey)).back().name(), "While held");
}

// The template name field holds at most 200 UTF-16 units, and a default name taken from the page
// is cut so that it never ends in half of a surrogate pair.
TEST_F(SaveState, AStyleNameTooLongCannotBeTypedAndAPagesLongNameIsCut) {
    Page page = *store->selected();
    // The 200th unit of the field would be the first half of the emoji.
    page.set("name", std::string(199, 'n') + "\U0001F600" + std::string(100, 'n'));
    store->updatePage(page);
    click(visibleButton(QString::fromUtf8("\uFF0B Save as template")));
    auto* field = find<QLineEdit>("tmpl-name-input");
    ASSERT_TRUE(field);
    // The cut happens at 199 rather than 200, so the emoji is dropped whole.
    EXPECT_EQ(field->text(), QString(199, 'n'));
    QTest::keyClicks(field, "more");
    // Only one unit of room is left: 199 + 1 = 200, so "m" goes in and "ore" is refused.
    EXPECT_EQ(field->text(), QString(199, 'n') + "m");
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(view->toastMessage(), "Template saved");
    EXPECT_EQ(library->items().back().name(), std::string(199, 'n') + "m");
}

TEST_F(SaveState, QuittingWaitsBrieflyThenSaysWhatWasNotKept) {
    settle();
    // The lock is held through a unique_ptr so that it can be released partway through the test
    // with reset().
    auto lock = std::make_unique<HeldWriteLock>(dir / "storage.db");
    click(visibleButton("Add page"));
    click(visibleButton(QString::fromUtf8("\uFF0B Save as template")));
    find<QLineEdit>("tmpl-name-input")->setText("At quit");
    key(Qt::Key_Return);
    settle();
    // shutdown returns one line for each source that is still not kept, and is given only a short
    // wait here while the lock blocks every write.
    const QString lost = document->shutdown(300);
    const QStringList lines = lost.split('\n');
    // There must be exactly two lines, with the project's line before the styles' line.
    ASSERT_EQ(lines.size(), 2) << lost.toStdString();
    EXPECT_TRUE(lines[0].startsWith("The latest changes to the project were not kept: "))
        << lost.toStdString();
    EXPECT_TRUE(lines[1].startsWith("Saved styles were not kept: ")) << lost.toStdString();

    // With the lock gone, a second shutdown with the long wait is expected to write both the
    // project and the template and to return empty text.
    lock.reset();
    EXPECT_EQ(document->shutdown(kWaitMs), "");
    EXPECT_EQ(stored(kAutosaveKey), projectToJson(store->filename(), store->pages()));
    EXPECT_EQ(templatesFromJson(stored(kTemplatesKey)).back().name(), "At quit");
}

// The indicator is tested alone, with no editor around it. Each step sets the state of one source
// and gives the details expected afterwards, where empty details mean the mark is hidden.
TEST(SaveStateIndicator, NamesEverySourceNotKeptUntilEachIsKept) {
    using Source = ui::SaveStateIndicator::Source;
    ui::SaveStateIndicator mark;
    struct Step {
        const char* name;
        Source source;
        KeepState state;
        QString details;  // empty: hidden
    };
    // A reason without a final period gets ". " before the closing sentence. "it is locked."
    // already ends in one and gets no second period, as the styles text shows.
    const QString project =
        "Your work is not being kept: the disk is full. It is tried again until it is.";
    const QString styles =
        "Saved styles are not kept: it is locked. They are tried again until they are.";
    // The project's line stays first even though the styles failed later. Keeping one source
    // leaves only the other's line, and keeping a source that is already kept changes nothing.
    const Step steps[] = {
        {"project refused", Source::Project, KeepState::notKept("the disk is full"), project},
        {"styles refused too", Source::Styles, KeepState::notKept("it is locked."),
         project + "\n" + styles},
        {"project kept", Source::Project, {}, styles},
        {"styles kept", Source::Styles, {}, ""},
        {"kept again changes nothing", Source::Styles, {}, ""},
    };
    // For each step, the details, the warning flag, the hidden state and the tooltip must all
    // agree.
    for (const auto& s : steps) {
        mark.setState(s.source, s.state);
        EXPECT_EQ(mark.details(), s.details) << s.name;
        EXPECT_EQ(mark.warning(), !s.details.isEmpty()) << s.name;
        EXPECT_EQ(mark.isHidden(), s.details.isEmpty()) << s.name;
        EXPECT_EQ(mark.toolTip(), s.details) << s.name;
    }
}

}  // namespace
}  // namespace velmo::testing
