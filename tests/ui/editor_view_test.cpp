#include "editor_fixture.hpp"

#include "project/document.hpp"
#include "ui/button.hpp"

#include <QLabel>
#include <QLineEdit>

namespace velmo::testing {
namespace {

QString textOf(const QWidget* w) {
    if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    return w ? w->accessibleName() : QString();
}

Page named(const std::string& id, const Json& extra = Json::object()) {
    Page p{{{"id", id}, {"templateId", "dots"}, {"name", id}}};
    for (const auto& [k, v] : extra.items())
        p.set(k, v);
    return p;
}

class Editor : public EditorTest {
  protected:
    ui::Button* button(const QString& text) const {
        for (ui::Button* b : view->findChildren<ui::Button*>())
            if (b->text() == text) return b;
        return nullptr;
    }
};

TEST_F(Editor, TheTopBarAndToolbarFollowTheStore) {
    // The start-up notebook: twenty pages, the first (a grid) selected.
    EXPECT_EQ(textOf(find("proj-name")), "my-project.vlmo");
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
    EXPECT_EQ(textOf(find("proj-name")), "Trip.vlmo");
    EXPECT_TRUE(find("empty")->isVisible());
    EXPECT_EQ(find<QLabel>("e-title")->text(), "Empty project");
}

}  // namespace
}  // namespace velmo::testing
