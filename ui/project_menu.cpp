/*
 * Puts a Project button in the bar with a drop-down of New, Open and Save beneath it. The panel
 * and a larger shadow widget behind it are children of the overlay, so they can lie over the whole
 * editor, and place() sets them under the button on each opening. While the menu is open, an
 * application-wide event filter closes it on a press outside the button and panel. The same filter
 * closes it on Escape and moves focus through the items with the arrow keys. Each item closes the
 * menu, then runs its command from Commands if one is set.
 */
#include "ui/project_menu.hpp"

#include "ui/accessibility.hpp"
#include "ui/button.hpp"
#include "ui/theme.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmo::ui {

namespace {

// The shadow widget reaches this far past each side of the panel, and MenuShadow insets its
// drawing by the same amount to find the panel's outline.
constexpr int kShadowReach = 60;  // room round the panel for its shadow

// An entry of the drop-down: a title over a subtitle.
class MenuItem : public QAbstractButton {
  public:
    MenuItem(const QString& title, const QString& subtitle, QWidget* parent)
        : QAbstractButton(parent), subtitle_(subtitle) {
        setText(title);
        setClasses(this, "proj-item");
        setAccessibleName(title);
        setAccessibleDescription(subtitle);
        setAccessibleRole(this, QAccessible::MenuItem);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
    }
    QString subtitle() const { return subtitle_; }
    QSize sizeHint() const override {
        // The height is 8 px above, the title line, a 1 px gap, the subtitle line and 8 px below.
        // paintEvent draws the texts at these same offsets.
        return {180,
                8 + QFontMetrics(titleFont()).height() + 1 + QFontMetrics(subFont()).height() + 8};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Hover or keyboard focus gives the item a background.
        if (underMouse() || hasFocus()) {
            p.setPen(Qt::NoPen);
            p.setBrush(color(Token::Panel2));
            p.drawRoundedRect(QRectF(rect()), kRadiusSm, kRadiusSm);
        }
        const QFontMetrics tm(titleFont());
        p.setFont(titleFont());
        p.setPen(color(Token::Ink));
        p.drawText(QRectF(10, 8, width() - 20, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   text());
        p.setFont(subFont());
        p.setPen(color(Token::Ink3));
        p.drawText(QRectF(10, 8 + tm.height() + 1, width() - 20, QFontMetrics(subFont()).height()),
                   Qt::AlignLeft | Qt::AlignVCenter, subtitle_);
        if (focusVisible(this))
            paintFocusRing(p, QRectF(rect()).adjusted(1, 1, -1, -1), kRadiusSm - 1);
    }
    // Hover changes the background, so the item is repainted on entering and on leaving.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

  private:
    static QFont titleFont() { return makeFont({Face::Ui, 12.5, 500}); }
    static QFont subFont() { return makeFont({Face::Mono, 10, 400, 0.05, true}); }
    QString subtitle_;
};

// The drop-down panel.
class MenuPanel : public QWidget {
  public:
    explicit MenuPanel(QWidget* parent) : QWidget(parent) {
        setClasses(this, "labs-menu");
        // The name is translated in the context ProjectMenu's tr() uses, so it shares the button's
        // translation of "Project".
        setAccessibleName(QCoreApplication::translate("velmo::ui::ProjectMenu", "Project"));
        setAccessibleRole(this, QAccessible::PopupMenu);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color(Token::Line), 1));
        p.setBrush(color(Token::Panel));
        // The rectangle is inset by half a pixel so the 1 px border falls on whole pixels inside
        // the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }
};

// The panel's shadow, in a widget of its own behind it that lets the pointer through.
class MenuShadow : public QWidget {
  public:
    explicit MenuShadow(QWidget* parent) : QWidget(parent) {
        // Presses on the shadow margin go through to the widgets beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintDeepShadow(
            p, QRectF(rect()).adjusted(kShadowReach, kShadowReach, -kShadowReach, -kShadowReach),
            kRadius);
    }
};

}  // namespace

ProjectMenu::ProjectMenu(Commands commands, QWidget* overlay, QWidget* parent)
    : QWidget(parent), commands_(std::move(commands)), overlay_(overlay) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new Button(tr("Project"), Button::Variant::Ghost, "folder", this);
    button_->setFontSpec({Face::Ui, 11.5, 500});
    button_->setTrailingIcon("chevron-down", 9);
    button_->setAccessibleName(tr("Project"));
    layout->addWidget(button_);
    connect(button_, &QAbstractButton::clicked, this, [this] { setOpen(!isOpen()); });

    // The shadow is created before the panel, so it stacks below the panel.
    shadow_ = new MenuShadow(overlay_);
    panel_ = new MenuPanel(overlay_);
    auto* items = new QVBoxLayout(panel_);
    items->setContentsMargins(5, 5, 5, 5);
    items->setSpacing(0);
    const struct {
        QString title;
        QString subtitle;
        // Each entry is a pointer to the member of Commands it runs.
        std::function<void()> Commands::*run;
    } entries[] = {
        {tr("New"), tr("Blank project"), &Commands::onnew},
        {tr("Open\u2026"), tr("Load a .vlmo"), &Commands::onopen},
        {tr("Save"), tr("Download .vlmo"), &Commands::onsave},
    };
    for (const auto& e : entries) {
        auto* item = new MenuItem(e.title, e.subtitle, panel_);
        items->addWidget(item);
        const auto run = e.run;
        connect(item, &QAbstractButton::clicked, this, [this, run] {
            // The menu closes before the command runs (a file chooser may open).
            setOpen(false);
            // A command left empty is skipped, though the menu still closes.
            if (commands_.*run) (commands_.*run)();
        });
    }
    panel_->hide();
    shadow_->hide();
}

ProjectMenu::~ProjectMenu() {
    // The filter is removed first because it calls back into this object. The panel and shadow
    // belong to the overlay and would otherwise outlive the menu there.
    qApp->removeEventFilter(this);
    delete panel_;
    delete shadow_;
}

bool ProjectMenu::isOpen() const {
    return panel_->isVisible();
}

void ProjectMenu::setOpen(bool open) {
    // Opening an open menu or closing a closed one does nothing, so the filter is never installed
    // twice.
    if (open == isOpen()) return;
    if (open) {
        place();
        // The shadow is raised before the panel, so the panel ends above it and both sit above the
        // overlay's other children.
        shadow_->show();
        shadow_->raise();
        panel_->show();
        panel_->raise();
        qApp->installEventFilter(this);
        // The keyboard goes into the menu, as into any drop-down: the arrows move through
        // its items and never reach the page list behind it.
        focusItem(0);
    } else {
        // Focus is read before hiding, because hiding the panel moves focus off its items. Focus
        // goes back to the button only if it was inside the menu.
        const bool hadFocus = panel_->isAncestorOf(QApplication::focusWidget());
        panel_->hide();
        shadow_->hide();
        qApp->removeEventFilter(this);
        if (hadFocus) button_->setFocus(Qt::OtherFocusReason);
    }
}

void ProjectMenu::place() {
    const QSize hint = panel_->sizeHint();
    // The panel's corner sits 4 px below the button's bottom left, in overlay coordinates.
    // Example: a 30 px button at (100, 20) puts the panel at (100, 54), at least 200 px wide.
    const QPoint below = button_->mapTo(overlay_, QPoint(0, button_->height() + 4));
    const QRect box(below, QSize(std::max(200, hint.width()), hint.height()));
    panel_->setGeometry(box);
    shadow_->setGeometry(box.adjusted(-kShadowReach, -kShadowReach, kShadowReach, kShadowReach));
}

bool ProjectMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && isOpen()) {
        // A press outside the button and the panel closes the menu and still reaches what
        // it pressed.
        auto* widget = qobject_cast<QWidget*>(watched);
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        const auto inside = [&](QWidget* w) {
            return w->rect().contains(w->mapFromGlobal(global));
        };
        // Returning false lets the press reach what it hit. Presses on the button are left to its
        // click, which toggles the menu itself.
        if (widget && !inside(this) && !inside(panel_)) setOpen(false);
    } else if (event->type() == QEvent::KeyPress && isOpen()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            setOpen(false);
            // Escape is consumed, so it does not also reach what lies behind the menu.
            return true;
        }
        const auto items = panel_->findChildren<QAbstractButton*>();
        const int at = static_cast<int>(items.indexOf(QApplication::focusWidget()));
        const int n = static_cast<int>(items.size());
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // Movement wraps: Down adds 1 and Up adds n − 1, modulo n, so with 3 items Up from the
            // first goes to the third. Focus outside the items starts at the first, so the modulo
            // runs only when n > 0.
            focusItem(at < 0 ? 0 : (at + (key == Qt::Key_Down ? 1 : n - 1)) % n);
            return true;
        }
        // The focused item is clicked and the key is consumed. Other keys pass on.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && at >= 0) {
            items[at]->click();
            return true;
        }
    }
    return false;
}

void ProjectMenu::focusItem(int index) {
    const auto items = panel_->findChildren<QAbstractButton*>();
    // An index out of range is ignored.
    if (index >= 0 && index < items.size()) items[index]->setFocus(Qt::TabFocusReason);
}

}  // namespace velmo::ui
