// The editor for everyone: every stop of the keyboard named, with a true role and a focus
// mark of its own; toasts announced to screen readers; the appearances and the values the
// desktop's portal sends (the portal itself: portal_test.cpp).

#include "editor_fixture.hpp"

#include "ui/accessibility.hpp"
#include "ui/appearance.hpp"
#include "ui/button.hpp"
#include "ui/canvas_markers.hpp"
#include "ui/preview_canvas.hpp"
#include "ui/project_menu.hpp"
#include "ui/swatch_row.hpp"

#include <QAccessible>
#include <QDBusVariant>

#include <set>

namespace velmo::testing {
namespace {

// Roles the desktop's accessibility bus reports as "unknown" or "filler": no screen reader
// can say what such a control is.
bool untrueRole(QAccessible::Role role) {
    switch (role) {
        case QAccessible::NoRole:
        case QAccessible::Client:
        case QAccessible::Whitespace:
        case QAccessible::Grip:
        case QAccessible::Indicator:
        case QAccessible::Sound:
        case QAccessible::Cursor:
        case QAccessible::Caret:
        case QAccessible::Clock:
        case QAccessible::UserRole:
            return true;
        default:
            return false;
    }
}

// How many pixels differ between two pictures of the same size.
int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

QString describe(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(w->metaObject()->className()),
             a ? a->text(QAccessible::Name) : QString(), w->objectName());
}

class Access : public EditorTest {
  protected:
    Project startProject() override {
        return {"access",
                {page("dots", "dots"), page("p2", "persp2"), page("p1", "persp1"),
                 page("grid", "grid")}};
    }
    void TearDown() override {
        ui::applyLook(ui::Look::Light);
        EditorTest::TearDown();
    }
    void select(const std::string& id) {
        store->select(id);
        QApplication::processEvents();
    }
    ui::PreviewCanvas* canvas() const { return editor->canvas(); }

    // The window's picture round `w`, where a focus mark of it would show.
    QImage around(QWidget* w) const {
        const QRect r(w->mapTo(view.get(), QPoint(0, 0)), w->size());
        return view->grab(r.adjusted(-5, -5, 5, 5)).toImage();
    }

    // Goes round the window with Tab from where the focus is, checking every stop; returns
    // the widgets reached. A list is one widget holding a stop for each of its rows (and a
    // row's parts): there the stop is the object its accessibility says has the focus.
    std::set<QWidget*> walk(const char* state) {
        std::set<QWidget*> reached;
        std::set<QString> stops;
        for (int i = 0; i < 300; ++i) {
            key(Qt::Key_Tab);
            QApplication::processEvents();
            QWidget* f = QApplication::focusWidget();
            if (!f) break;
            QAccessibleInterface* a = focusedWithin(QAccessible::queryAccessibleInterface(f));
            EXPECT_TRUE(a) << state << ": " << describe(f).toStdString();
            if (!a) continue;
            const QString where = describe(f) + " / " + a->text(QAccessible::Name);
            // A widget is a stop; an item of one is told apart by its place in its parent.
            QString id = QString::number(reinterpret_cast<quintptr>(f));
            if (a->object() != f && a->parent())
                id += "/" + QString::number(a->parent()->indexOfChild(a)) + "/" +
                      a->text(QAccessible::Name);
            if (!stops.insert(id).second) break;  // round once
            reached.insert(f);
            EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
                << state << ": no name on " << where.toStdString();
            EXPECT_FALSE(untrueRole(a->role()))
                << state << ": role " << a->role() << " on " << where.toStdString();
            EXPECT_TRUE(a->state().focused) << state << ": " << where.toStdString();
            // The mark: the picture round it differs with the focus and without.
            const QImage focused = around(f);
            EXPECT_FALSE(focused.isNull()) << state << ": out of view: " << where.toStdString();
            f->clearFocus();
            QApplication::processEvents();
            const QImage unfocused = around(f);
            // Given back as it was, not as a new arrival that a list would meet at its
            // first row; the key says the keyboard is in use.
            f->setFocus(Qt::OtherFocusReason);
            key(Qt::Key_Shift);
            QApplication::processEvents();
            EXPECT_GE(differingPixels(focused, unfocused), 12)
                << state << ": no focus mark on " << where.toStdString();
        }
        return reached;
    }

    // The object within `a` (a row of a list, a part of a row: no widget of its own) that
    // has the focus, or `a`.
    static QAccessibleInterface* focusedWithin(QAccessibleInterface* a) {
        const auto item = [a](QAccessibleInterface* c) {
            auto* w = qobject_cast<QWidget*>(c->object());
            return !w || w == a->object();
        };
        for (int i = 0; a && i < a->childCount(); ++i) {
            QAccessibleInterface* c = a->child(i);
            if (!c || !item(c)) continue;
            if (c->state().focused) return focusedWithin(c);
            // A row holds its parts: the focus may be on one of them.
            for (int j = 0; j < c->childCount(); ++j)
                if (QAccessibleInterface* part = c->child(j);
                    part && item(part) && part->state().focused)
                    return focusedWithin(part);
        }
        return a;
    }

    // Every object the accessibility tree shows as focusable, shown and enabled.
    std::vector<QWidget*> focusableInTree() const {
        std::vector<QWidget*> out;
        std::vector<QAccessibleInterface*> todo{QAccessible::queryAccessibleInterface(view.get())};
        while (!todo.empty()) {
            QAccessibleInterface* a = todo.back();
            todo.pop_back();
            if (!a) continue;
            const QAccessible::State s = a->state();
            if (s.invisible || s.offscreen) continue;
            auto* w = qobject_cast<QWidget*>(a->object());
            if (w && s.focusable && !s.disabled && w->isVisibleTo(view.get())) out.push_back(w);
            for (int i = 0; i < a->childCount(); ++i)
                todo.push_back(a->child(i));
        }
        return out;
    }
};

TEST_F(Access, EveryStopOfTheKeyboardIsNamedWithATrueRoleAndAFocusMark) {
    struct State {
        const char* name;
        std::function<void()> arrange;
    };
    const State states[] = {
        {"a two-point page, its points out of view", [&] { select("p2"); }},
        {"a two-point page zoomed out: its handles",
         [&] {
             select("p2");
             canvas()->setZoom(ui::PreviewCanvas::kMinZoom);
         }},
        {"a dots page", [&] { select("dots"); }},
        {"the saved styles",
         [&] {
             document->saveStyle("Mine");
             settle();
             editor->setActiveTab(ui::EditorView::Tab::Templates);
         }},
        {"the new-project dialog", [&] { trigger("new"); }},
        {"the project menu",
         [&] {
             QAbstractButton* button = nullptr;
             for (auto* b : view->findChildren<ui::Button*>())
                 if (b->text() == "Project") button = b;
             ASSERT_TRUE(button);
             button->setFocus(Qt::TabFocusReason);
             key(Qt::Key_Space);
         }},
    };
    for (const State& s : states) {
        if (editor->newProjectOpen()) editor->closeNewProject();
        editor->setActiveTab(ui::EditorView::Tab::Page);
        s.arrange();
        QApplication::processEvents();
        const std::set<QWidget*> reached = walk(s.name);
        EXPECT_GT(reached.size(), 2u) << s.name;
        // Nothing the tree shows as focusable is out of the keyboard's reach; in a dialog,
        // the keyboard stays in it.
        if (editor->newProjectOpen()) continue;
        for (QWidget* w : focusableInTree())
            EXPECT_TRUE(reached.count(w) || !(w->focusPolicy() & Qt::TabFocus))
                << s.name << ": not reached by Tab: " << describe(w).toStdString();
    }
}

TEST_F(Access, AFocusMarkIsNeverASelectionMark) {
    select("dots");
    struct Case {
        const char* name;
        std::function<QAbstractButton*()> pick;  // a control that shows a choice
    };
    const auto swatch = [&](int i) {
        return findShown<ui::SwatchRow>("color-row")
            .front()
            ->swatches()[static_cast<std::size_t>(i)];
    };
    const Case cases[] = {
        {"swatch", [&] { return static_cast<QAbstractButton*>(swatch(0)); }},
        {"segment",
         [&] {
             for (auto* b : findShown<QAbstractButton>("seg-btn"))
                 if (b->text() == "A5") return b;
             return static_cast<QAbstractButton*>(nullptr);
         }},
        {"template card",
         [&] {
             for (auto* c : findShown<QAbstractButton>("template-card"))
                 if (c->text() == "Dots") return c;
             return static_cast<QAbstractButton*>(nullptr);
         }},
    };
    const QColor focus = ui::color(ui::Token::Focus);
    const auto hasFocusColour = [&](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == focus) return true;
        return false;
    };
    for (const Case& c : cases) {
        QAbstractButton* chosen = c.pick();
        ASSERT_TRUE(chosen) << c.name;
        ASSERT_TRUE(chosen->isChecked()) << c.name;  // the page's own: marked as chosen
        // Reached by the keyboard once, which brings it into view, then left.
        chosen->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Shift);
        chosen->clearFocus();
        QApplication::processEvents();
        const QImage selected = around(chosen);
        ASSERT_FALSE(selected.isNull()) << c.name;
        EXPECT_FALSE(hasFocusColour(selected)) << c.name;
        chosen->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage both = around(chosen);
        EXPECT_TRUE(hasFocusColour(both)) << c.name;
        EXPECT_GE(differingPixels(selected, both), 12) << c.name;
    }
}

TEST_F(Access, AClickLeavesNoFocusRingTheKeyboardDoes) {
    ui::Button* button = nullptr;
    for (auto* b : view->findChildren<ui::Button*>())
        if (b->text() == "Project") button = b;
    ASSERT_TRUE(button);
    const QImage plain = around(button);
    // Opened and chosen from with the pointer: the focus comes back to the button unmarked.
    host.chosen.reset();  // Save is cancelled
    click(button);
    QWidget* save = nullptr;
    for (auto* item : view->findChildren<QAbstractButton*>())
        if (ui::hasClass(item, "proj-item") && item->text() == "Save") save = item;
    ASSERT_TRUE(save && save->isVisible());
    click(save);
    settle();
    EXPECT_FALSE(save->isVisible());
    EXPECT_FALSE(ui::focusVisible(button));
    EXPECT_EQ(differingPixels(plain, around(button)), 0);
    // The same from the keyboard shows where the focus is.
    button->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    QApplication::processEvents();
    key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(button->hasFocus());
    EXPECT_TRUE(ui::focusVisible(button));
    EXPECT_GE(differingPixels(plain, around(button)), 12);
}

// What a screen reader hears of the toast: Qt tells the desktop's accessibility bus of a
// widget shown (AT-SPI's "showing"), with the role and name it has then.
class Listener : public QObject {
  public:
    struct Heard {
        QAccessible::Role role;
        QString name;
    };
    std::vector<Heard> shown;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(watched);
            shown.push_back({a->role(), a->text(QAccessible::Name)});
        }
        return false;
    }
};

TEST_F(Access, ToastsAreAnnouncedAndFailuresAsAlerts) {
    Listener listener;
    editor->toast().installEventFilter(&listener);
    struct Step {
        const char* name;
        std::function<void()> act;
        QString message;
        QAccessible::Role role;
    };
    const Step steps[] = {
        {"a confirmation", [&] { trigger("add-page"); }, "Page added", QAccessible::Notification},
        {"another while it shows", [&] { trigger("duplicate"); }, "Page duplicated",
         QAccessible::Notification},
        {"a failure while it shows", [&] { editor->warn("The file could not be read"); },
         "The file could not be read", QAccessible::AlertMessage},
        {"a confirmation after it", [&] { editor->notify("Project saved"); }, "Project saved",
         QAccessible::Notification},
    };
    for (const Step& s : steps) {
        listener.shown.clear();
        s.act();
        QApplication::processEvents();
        // Shown once for each message, with it and its kind.
        ASSERT_EQ(listener.shown.size(), 1u) << s.name;
        EXPECT_EQ(listener.shown.front().name, s.message) << s.name;
        EXPECT_EQ(listener.shown.front().role, s.role) << s.name;
        EXPECT_TRUE(editor->toast().isVisible()) << s.name;
    }
    editor->toast().removeEventFilter(&listener);
}

TEST_F(Access, AppearancesRepaintTheEditorAndKeepThePageItsOwn) {
    select("grid");
    auto* topbar = find("topbar");
    ASSERT_TRUE(topbar);
    const auto sample = [&](QWidget* w, QPoint at) { return w->grab().toImage().pixelColor(at); };
    const QPoint inTopbar(topbar->width() / 2, 4);
    const QWidget* sheet = canvas()->sheet();
    QLabel* count = find<QLabel>("count");
    ASSERT_TRUE(count);
    struct Case {
        const char* action;
        ui::Look look;
    };
    const Case cases[] = {
        {"appearance-dark", ui::Look::Dark},
        {"appearance-high-contrast", ui::Look::HighContrast},
        {"appearance-light", ui::Look::Light},
    };
    for (const Case& c : cases) {
        trigger(c.action);
        QApplication::processEvents();
        canvas()->waitForPicture();
        QApplication::processEvents();
        EXPECT_EQ(ui::currentLook(), c.look) << c.action;
        EXPECT_TRUE(action(c.action)->isChecked()) << c.action;
        EXPECT_EQ(sample(topbar, inTopbar), ui::color(c.look, ui::Token::Bg)) << c.action;
        // Labels take their colours from the look too.
        EXPECT_EQ(count->palette().color(QPalette::WindowText), ui::color(c.look, ui::Token::Ink3))
            << c.action;
        // The sheet is the page's paper, whatever the look.
        const QImage paper = const_cast<QWidget*>(sheet)->grab().toImage();
        EXPECT_EQ(paper.pixelColor(3, paper.height() / 2), QColor("#FFFFFF")) << c.action;
        // Fonts given in code stay.
        EXPECT_EQ(count->font().family(), ui::makeFont({ui::Face::Mono, 10}).family()) << c.action;
    }
    // The choice is kept for the next start.
    trigger("appearance-dark");
    settle();
    EXPECT_EQ(KvStore(dir / "storage.db").get(ui::kAppearanceKey), "dark");
}

TEST(Appearance, HighContrastMeetsAAOnEverySurface) {
    using ui::Token;
    const ui::Look hc = ui::Look::HighContrast;
    const Token surfaces[] = {Token::Bg, Token::Bg2, Token::Panel, Token::Panel2};
    struct Pair {
        const char* what;
        Token fore;
        double least;
    };
    const Pair pairs[] = {
        {"text", Token::Ink, 4.5},
        {"secondary text", Token::Ink2, 4.5},
        {"muted text, counts, tab, badge", Token::Ink3, 4.5},
        {"borders of controls", Token::Line, 3},
        {"separators", Token::Line2, 3},
        {"accent: active tab, handles", Token::Accent, 3},
        {"selection rings", Token::Accent2, 3},
        {"focus mark", Token::Focus, 3},
        {"the paper's outline on the stage", Token::Edge, 3},
    };
    for (const Pair& p : pairs)
        for (Token s : surfaces)
            EXPECT_GE(ui::contrastRatio(ui::color(hc, p.fore), ui::color(hc, s)), p.least)
                << p.what << " on " << ui::tokenName(s).toStdString();
    // Text on the dark fills: the toast, a failure, the primary button and its hover.
    EXPECT_GE(ui::contrastRatio(ui::color(hc, Token::Bg2), ui::color(hc, Token::Ink)), 4.5);
    EXPECT_GE(ui::contrastRatio(ui::color(hc, Token::Bg2), ui::color(hc, Token::Danger)), 4.5);
    EXPECT_GE(ui::contrastRatio(ui::color(hc, Token::OnAccent), ui::color(hc, Token::Accent)), 4.5);
    // The ratio itself: black on white is 21, a colour on itself 1.
    EXPECT_NEAR(ui::contrastRatio(Qt::black, Qt::white), 21, 1e-9);
    EXPECT_NEAR(ui::contrastRatio(QColor("#767676"), Qt::white), 4.54, 0.01);
    EXPECT_NEAR(ui::contrastRatio(QColor(0, 0, 0, 0), Qt::white), 1, 1e-9);
}

TEST(Appearance, TheDesktopPortalsValuesAreRead) {
    struct Case {
        const char* name;
        QVariant value;
        std::optional<ui::ColorScheme> scheme;
    };
    const auto wrapped = [](QVariant v) { return QVariant::fromValue(QDBusVariant(v)); };
    const Case cases[] = {
        {"no preference", QVariant(0u), ui::ColorScheme::NoPreference},
        {"dark", QVariant(1u), ui::ColorScheme::Dark},
        {"light", QVariant(2u), ui::ColorScheme::Light},
        {"in a variant (ReadOne, the signal)", wrapped(1u), ui::ColorScheme::Dark},
        {"in a variant in a variant (Read)", wrapped(wrapped(2u)), ui::ColorScheme::Light},
        {"a signed number", QVariant(1), ui::ColorScheme::Dark},
        {"a value the portal does not define", QVariant(3u), std::nullopt},
        {"text", QVariant(QStringLiteral("1")), std::nullopt},
        {"nothing", QVariant(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::colorSchemeFromPortal(c.value), c.scheme) << c.name;
    EXPECT_EQ(ui::lookFor(ui::Appearance::System, ui::ColorScheme::Dark), ui::Look::Dark);
    EXPECT_EQ(ui::lookFor(ui::Appearance::System, ui::ColorScheme::Light), ui::Look::Light);
    EXPECT_EQ(ui::lookFor(ui::Appearance::System, ui::ColorScheme::NoPreference), ui::Look::Light);
    EXPECT_EQ(ui::lookFor(ui::Appearance::HighContrast, ui::ColorScheme::Dark),
              ui::Look::HighContrast);
    for (ui::Appearance a : {ui::Appearance::System, ui::Appearance::Light, ui::Appearance::Dark,
                             ui::Appearance::HighContrast})
        EXPECT_EQ(ui::appearanceFromId(ui::appearanceId(a)), a);
    EXPECT_EQ(ui::appearanceFromId("sepia"), std::nullopt);
}

}  // namespace
}  // namespace velmo::testing
