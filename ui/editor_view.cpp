/*
 * Builds the editor window: a top bar, a page sidebar, a dotted stage and a tabbed inspector, laid
 * out in a grid inside one content widget, with a toast above them. The view reads the project
 * only through the document's store and subscribes to its changes. Each change runs refresh, which
 * updates the counts and labels and then calls refreshStage and refreshInspector; those make or
 * drop the preview canvas and the inspector panel as the selection and the active tab require.
 * Buttons and menu entries trigger the shared EditorActions, and the document's notices become
 * toast messages timed by their kind. The new-project dialog blurs and disables the content and
 * blocks the actions until it closes, then the keyboard focus goes back.
 */
#include "ui/editor_view.hpp"
#include "ui/qt_text.hpp"

#include "ui/accessibility.hpp"
#include "ui/appearance.hpp"
#include "ui/button.hpp"
#include "ui/display_text.hpp"
#include "ui/editor_actions.hpp"
#include "ui/engine_texts.hpp"
#include "ui/library_service.hpp"
#include "ui/new_project_dialog.hpp"
#include "ui/page_list.hpp"
#include "ui/page_settings_panel.hpp"
#include "ui/preview_canvas.hpp"
#include "ui/project_menu.hpp"
#include "ui/save_state.hpp"
#include "ui/template_library_panel.hpp"
#include "ui/theme.hpp"
#include "ui/thumbnails.hpp"
#include "ui/toast.hpp"
#include "ui/write_status.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGraphicsBlurEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velmo::ui {

namespace {

// How long a success message stays in the toast, in milliseconds. Failures use kWarningMs, about
// 3.6 times as long, so they can be read.
constexpr int kToastMs = 2200;
constexpr int kWarningMs = 8000;

// Pads with zeros to at least two digits: 7 gives "07", 12 gives "12", and 123 stays "123". It is
// used for the page count and the position shown on the stage.
QString twoDigits(long n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The new label belongs to `parent`. Style classes are set only when some are given, so an empty
// `classes` leaves the label without any.
QLabel* label(const QString& text, const FontSpec& spec, Token ink, QWidget* parent,
              const QString& classes = {}) {
    auto* l = new QLabel(text, parent);
    l->setFont(makeFont(spec));
    setTextToken(l, ink);
    if (!classes.isEmpty()) setClasses(l, classes);
    return l;
}

// The brand: the mark, "Velmo" and "Studio" in italics, on one baseline.
class Brand : public QWidget {
  public:
    explicit Brand(QWidget* parent) : QWidget(parent) {
        setClasses(this, "brand");
        setAccessibleName("Velmo Studio");
    }
    // The width adds up the 22 px mark, an 8 px gap, "Velmo" in the 24 pt face, another 8 px gap,
    // "Studio" in the 16 pt face and 2 px to spare. These are the same offsets paintEvent draws
    // at, so the hint fits the painting.
    QSize sizeHint() const override {
        return {22 + 8 + QFontMetrics(word()).horizontalAdvance("Velmo") + 8 +
                    QFontMetrics(studio()).horizontalAdvance("Studio") + 2,
                34};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFontMetrics wm(word());
        // Centres the text's ascent and descent in the widget. With height 34, ascent 22 and
        // descent 6, the baseline is (34 + 22 - 6) / 2 = 25.
        const double baseline = (height() + wm.ascent() - wm.descent()) / 2.0;
        // The mark sits on the text baseline, lowered by 3 px.
        const QRectF mark(0, baseline - 22 + 3, 22, 22);
        const QColor ink = color(Token::Ink);
        p.setPen(QPen(ink, 1.5));
        p.setBrush(Qt::NoBrush);
        // Inset by half the 1.5 px pen, so the stroke stays inside the mark's 22 px square instead
        // of being clipped at its edges.
        p.drawRoundedRect(mark.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        // A 28 px cross through the square's centre that reaches 3 px past it on each side. The
        // 0.5 px offsets centre each 1 px bar on the centre line.
        p.fillRect(QRectF(mark.left() - 3, mark.center().y() - 0.5, 28, 1), ink);
        p.fillRect(QRectF(mark.center().x() - 0.5, mark.top() - 3, 1, 28), ink);
        p.setFont(word());
        p.setPen(ink);
        p.drawText(QPointF(30, baseline), "Velmo");
        p.setFont(studio());
        p.setPen(color(Token::Ink2));
        // "Studio" starts 8 px after "Velmo" as measured in the larger face, matching the gap
        // counted in sizeHint.
        p.drawText(QPointF(30 + wm.horizontalAdvance("Velmo") + 8, baseline), "Studio");
    }

  private:
    static QFont word() { return makeFont({Face::Display, 24, 400, -0.01}); }
    static QFont studio() { return makeFont({Face::Display, 16, 400, -0.01, false, true}); }
};

// The project name and its muted ".vlmo", cut with an ellipsis at 220 px.
class ProjectName : public QWidget {
  public:
    explicit ProjectName(QWidget* parent) : QWidget(parent) {
        setClasses(this, "proj-name mono");
        setToolTip(QCoreApplication::translate("velmo::ui::EditorView",
                                               "Project name (set when you save)"));
        setFont(makeFont({Face::Mono, 12}));
        setMaximumWidth(220);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    void setName(const QString& name) {
        // Text from a file: shown shortened, without controls, isolated from ".vlmo".
        name_ = displayText(name);
        setAccessibleName(name + ".vlmo");
        updateGeometry();
        update();
    }
    QString name() const { return name_; }
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        // Capped at 220 px, the same as the maximum width set in the constructor, so the layout
        // never asks for more than the widget may take.
        return {std::min(220, fm.horizontalAdvance(name_ + ".vlmo") + 1), fm.height() + 10};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFontMetrics fm(font());
        p.setFont(font());
        const QString full = name_ + ".vlmo";
        const QRectF box(0, 0, width(), height());
        // When "name.vlmo" fits whole, the name is drawn in Ink2 and the suffix in Ink3, placed
        // right after the name's measured width. Otherwise the whole string is elided in one
        // colour, so the suffix is cut before the name.
        if (fm.horizontalAdvance(full) <= width()) {
            p.setPen(color(Token::Ink2));
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, name_);
            p.setPen(color(Token::Ink3));
            p.drawText(box.adjusted(fm.horizontalAdvance(name_), 0, 0, 0),
                       Qt::AlignLeft | Qt::AlignVCenter, ".vlmo");
            return;
        }
        p.setPen(color(Token::Ink2));
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(full, Qt::ElideRight, width()));
    }

  private:
    QString name_;
};

// The accent dot of the meta line.
class Dot : public QWidget {
  public:
    explicit Dot(QWidget* parent) : QWidget(parent) {
        setClasses(this, "dot");
        setFixedSize(6, 6);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color(Token::Accent));
        p.drawEllipse(QRectF(0, 0, 6, 6));
    }
};

// A thin vertical bar between the items of the stage toolbar.
class Separator : public QWidget {
  public:
    explicit Separator(QWidget* parent) : QWidget(parent) {
        setClasses(this, "sep");
        setFixedSize(1, 16);
    }

  protected:
    // Fills the whole fixed 1×16 px rect in the line colour.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color(Token::Line)); }
};

// A tab of the inspector: spaced capitals, muted, and underlined in the accent when on.
class TabButton : public QAbstractButton {
  public:
    TabButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
        // A page tab, selected or not (not the radio button a checkable button reads as).
        setAccessibleRole(this, QAccessible::PageTab);
        setAccessibleSelected(this, false);
        setAccessiblePressable(this, true);
        setText(text);
        setClasses(this, "tab");
        setCheckable(true);
        // Auto-exclusive with the other tab in the same parent: checking one unchecks the other,
        // and the toggled handler below updates both.
        setAutoExclusive(true);
        setFont(makeFont({Face::Mono, 10, 600, 0.1, true}));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(text);
        // Keeps the "on" style class and the accessible selected state in step with the checked
        // state, whether the change came from a click or from code.
        connect(this, &QAbstractButton::toggled, this, [this](bool on) {
            setClass(this, "on", on);
            setAccessibleSelected(this, on);
        });
    }
    // 14 px above and below one line of text. The 100 px width is only a hint, since the tab row
    // stretches both tabs equally.
    QSize sizeHint() const override { return {100, 14 + QFontMetrics(font()).height() + 14}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool on = isChecked();
        p.setFont(font());
        // Checked tabs use Ink, hovered ones Ink2, the rest Ink3. WA_Hover and the repaints in
        // enterEvent and leaveEvent keep the hover colour following the mouse.
        p.setPen(on ? color(Token::Ink) : underMouse() ? color(Token::Ink2) : color(Token::Ink3));
        p.drawText(rect().adjusted(10, 0, -10, -2), Qt::AlignCenter, text());
        // The 2 px accent underline runs along the bottom edge. The text rect is raised 2 px so
        // the text and the line never overlap.
        if (on) p.fillRect(QRectF(0, height() - 2, width(), 2), color(Token::Accent));
        if (focusVisible(this)) paintFocusRing(p, QRectF(rect()).adjusted(3, 3, -3, -4), 4);
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
};

// The stage's background: one faint dot at the top-left of every 18 px cell.
class Stage : public QWidget {
  public:
    explicit Stage(QWidget* parent) : QWidget(parent) { setClasses(this, "stage"); }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        const QColor dot = color(Token::Line);
        // Part by part: the few corner pixels of the preview's sheet, repainted with each
        // picture, span a region whose bounding rectangle holds a thousand dots.
        for (const QRect& r : event->region()) {
            // Each part gets the background first, so dots from an earlier paint do not build up
            // under the new ones.
            p.fillRect(r, color(Token::Bg));
            // The first multiple of 18 at or after the part's edge: a top of 40 gives 40 + (18 -
            // 4) % 18 = 54, and a top of 36 gives 36 + 0 = 36. This keeps the dots on one 18 px
            // grid whatever parts get repainted.
            for (int y = r.top() + (18 - r.top() % 18) % 18; y <= r.bottom(); y += 18)
                for (int x = r.left() + (18 - r.left() % 18) % 18; x <= r.right(); x += 18)
                    p.fillRect(x, y, 1, 1, dot);
        }
    }
};

// A region painted in its background token, with a one-pixel border on some sides.
class Region : public QWidget {
  public:
    // The borders are drawn inside the widget's own rect, as its outermost row or column. The
    // layouts built on regions keep a 1 px margin on the bordered side so children do not cover
    // the line.
    Region(const QString& classes, Token background, Qt::Edges borders, Token border,
           QWidget* parent)
        : QWidget(parent), background_(background), borders_(borders), border_(border) {
        setClasses(this, classes);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), color(background_));
        const QColor b = color(border_);
        if (borders_ & Qt::BottomEdge) p.fillRect(0, height() - 1, width(), 1, b);
        if (borders_ & Qt::TopEdge) p.fillRect(0, 0, width(), 1, b);
        if (borders_ & Qt::RightEdge) p.fillRect(width() - 1, 0, 1, height(), b);
        if (borders_ & Qt::LeftEdge) p.fillRect(0, 0, 1, height(), b);
    }

  private:
    Token background_;
    Qt::Edges borders_;
    Token border_;
};

}  // namespace

EditorView::EditorView(EditorDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), store_(document.store()) {
    installAccessibility();
    setObjectName("app-root");
    setAccessibleName("Velmo Studio");
    setMinimumSize(960, 640);
    // Made before any region is built: buildSidebar hands the cache to the page list, and every
    // build step binds buttons to actions_.
    thumbnails_ = std::make_unique<ThumbnailCache>();
    // At quit the document emits stopping, and the cache then stops drawing thumbnails nobody will
    // see.
    connect(&document_, &EditorDocument::stopping, thumbnails_.get(), &ThumbnailCache::stop);
    appearance_ = new AppearanceController(this);
    // The chosen appearance is kept in local storage through the document, off the interface
    // thread.
    appearance_->setKeeper([this](Appearance chosen) {
        document_.keepSetting(std::string(kAppearanceKey), appearanceId(chosen));
    });
    actions_ = new EditorActions(document_, *this);

    // Holds everything except the toast and the dialog. resizeEvent sizes it to the whole view by
    // hand, and the blur and disabling during the new-project dialog apply to it alone.
    content_ = new QWidget(this);
    setClasses(content_, "app");
    auto* grid = new QGridLayout(content_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    // Row 0 is the top bar across all three columns. Row 1 holds the 280 px sidebar, the stage
    // that takes the spare width and height, and the 320 px inspector.
    auto* topbar = new Region("topbar", Token::Bg, Qt::BottomEdge, Token::Line, content_);
    topbar->setFixedHeight(56);
    buildTopBar(topbar);
    grid->addWidget(topbar, 0, 0, 1, 3);

    auto* sidebar = new Region("sidebar", Token::Bg2, Qt::RightEdge, Token::Line, content_);
    sidebar->setFixedWidth(280);
    setAccessibleRole(sidebar, QAccessible::Pane);
    sidebar->setAccessibleName(tr("Pages"));
    buildSidebar(sidebar);
    grid->addWidget(sidebar, 1, 0);

    auto* stage = new Stage(content_);
    buildStage(stage);
    grid->addWidget(stage, 1, 1);

    auto* inspector = new Region("right", Token::Bg2, Qt::LeftEdge, Token::Line, content_);
    inspector->setFixedWidth(320);
    setAccessibleRole(inspector, QAccessible::Pane);
    inspector->setAccessibleName(tr("Inspector"));
    buildInspector(inspector);
    grid->addWidget(inspector, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    // A child of the view, not of content_, so it is neither blurred nor disabled while the dialog
    // is open.
    toast_ = new Toast(this);
    toastTimer_.setSingleShot(true);
    // Single-shot: each new message restarts the timer, so the latest message gets its full time
    // before it is cleared.
    connect(&toastTimer_, &QTimer::timeout, this, [this] { toast_->setMessage(QString()); });

    connect(&document_, &EditorDocument::notice, this,
            [this](NoticeKind kind, const QString& message) {
                kind == NoticeKind::Failure ? warn(message) : notify(message);
            });
    connect(&document_, &EditorDocument::autosaveStateChanged, this, &EditorView::autosaveState);

    // A control the keyboard reaches in a scrolled column comes into view, however the focus
    // came (Tab from the stage into the inspector passes by the column's own scrolling).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Ignores focus outside this view. For a widget inside, every enclosing scroll area
        // scrolls it into view with kPadSm of margin.
        if (!now || !isAncestorOf(now)) return;
        for (QWidget* p = now->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p))
                if (area->widget() && area->widget()->isAncestorOf(now))
                    area->ensureWidgetVisible(now, 0, kPadSm);
    });
    // Every store change runs refresh with the change's flags. The first call passes
    // FilenameChanged so the project name is set. The rest of refresh runs whatever the flags are,
    // which builds the stage and the inspector before the first show.
    subscription_ = store_.subscribe([this](const StoreChange& change) { refresh(change.what); });
    refresh(ProjectStore::PagesChanged | ProjectStore::FilenameChanged |
            ProjectStore::SelectionChanged);
    resize(1280, 860);
    // The keyboard starts in the page list, where the arrows move between pages; focusing
    // the editor as a whole lands there too (by hand: as the window's focus proxy, the list
    // would take Tab's way past the top bar).
    pageList_->setFocus(Qt::OtherFocusReason);
}

// Focus given to the editor as a whole is passed on to the page list with the same reason.
void EditorView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    pageList_->setFocus(event->reason());
}

EditorView::~EditorView() {
    // Dropped in the body, before any member is destroyed, so no store change can reach refresh
    // while the widgets it touches are being torn down.
    subscription_.reset();
}

void EditorView::buildTopBar(QWidget* bar) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(22, 0, 22, 0);
    row->setSpacing(16);
    row->addWidget(new Brand(bar));
    // The menu's New, Open and Save trigger the same actions as the window's commands.
    projectMenu_ = new ProjectMenu({[this] { actions_->action("new")->trigger(); },
                                    [this] { actions_->action("open")->trigger(); },
                                    [this] { actions_->action("save")->trigger(); }},
                                   this, bar);
    row->addWidget(projectMenu_);
    projectName_ = new ProjectName(bar);
    row->addWidget(projectName_);
    saveState_ = new SaveStateIndicator(bar);
    // The indicator has two sources: the saved styles' state arrives here from the library
    // service, and the project's state arrives through autosaveState.
    connect(&document_.library(), &LibraryService::keepStateChanged, saveState_,
            [this](const KeepState& s) {
                saveState_->setState(SaveStateIndicator::Source::Styles, s);
            });
    row->addWidget(saveState_);
    row->addStretch(1);

    auto* meta = new QWidget(bar);
    setClasses(meta, "meta");
    auto* m = new QHBoxLayout(meta);
    m->setContentsMargins(0, 0, 0, 0);
    m->setSpacing(14);
    auto* count = new QHBoxLayout;
    count->setSpacing(5);
    count->addWidget(new Dot(meta), 0, Qt::AlignVCenter);
    const FontSpec metaFont{Face::Mono, 11, 400, 0.08, true};
    metaCount_ = label({}, metaFont, Token::Ink2, meta);
    count->addWidget(metaCount_);
    m->addLayout(count);
    // A middle dot between the page count and the size and orientation of the selected page.
    m->addWidget(label(QString::fromUtf8("\u00B7"), metaFont, Token::Ink2, meta));
    metaFormat_ = label({}, metaFont, Token::Ink2, meta);
    m->addWidget(metaFormat_);
    row->addWidget(meta);

    writeStatus_ = new WriteStatus(document_, bar);
    row->addWidget(writeStatus_);

    auto* actions = new QWidget(bar);
    setClasses(actions, "actions");
    auto* a = new QHBoxLayout(actions);
    a->setContentsMargins(0, 0, 0, 0);
    a->setSpacing(8);
    duplicateButton_ = new Button(tr("Duplicate"), Button::Variant::Ghost, "dup", actions);
    deleteButton_ = new Button(tr("Delete"), Button::Variant::Ghost, "trash", actions);
    exportButton_ = new Button(tr("Export PDF"), Button::Variant::Primary, "download", actions);
    duplicateButton_->bindAction(actions_->action("duplicate"));
    deleteButton_->bindAction(actions_->action("delete"));
    exportButton_->bindAction(actions_->action("export"));
    for (auto* b : {duplicateButton_, deleteButton_, exportButton_})
        a->addWidget(b);
    row->addWidget(actions);
}

void EditorView::buildSidebar(QWidget* sidebar) {
    auto* column = new QVBoxLayout(sidebar);
    // The 1 px on the right keeps the column off the sidebar's right border.
    column->setContentsMargins(0, 0, 1, 0);
    column->setSpacing(0);

    auto* head = new Region("sidebar-head", Token::Bg2, Qt::BottomEdge, Token::Line2, sidebar);
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(kPad, kPadSm, kPad, kPadSm);
    h->addWidget(label(tr("Pages"), {Face::Mono, 10, 600, 0.12, true}, Token::Ink2, head));
    h->addStretch(1);
    pageCount_ = label({}, {Face::Mono, 10, 400, 0.08}, Token::Ink3, head, "count");
    h->addWidget(pageCount_);
    column->addWidget(head);

    pageList_ = new PageList(document_, *thumbnails_, sidebar);
    actions_->actOnPagesIn(pageList_);
    column->addWidget(pageList_, 1);

    auto* foot = new Region("sidebar-foot", Token::Bg2, Qt::TopEdge, Token::Line2, sidebar);
    auto* f = new QVBoxLayout(foot);
    f->setContentsMargins(kPadSm, kPadSm, kPadSm, kPadSm);
    f->setSpacing(6);
    auto* add = new Button(tr("Add page"), Button::Variant::Plain, "plus", foot);
    add->bindAction(actions_->action("add-page"));
    f->addWidget(add);
    column->addWidget(foot);
}

void EditorView::buildStage(QWidget* stage) {
    auto* column = new QVBoxLayout(stage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* toolbar = new Region("stage-toolbar", Token::Bg, Qt::BottomEdge, Token::Line, stage);
    toolbar->setFixedHeight(44);
    auto* t = new QHBoxLayout(toolbar);
    // The 1 px at the bottom keeps the toolbar's items off its bottom border.
    t->setContentsMargins(kPad, 0, kPad, 1);
    t->setSpacing(10);
    const FontSpec toolbarFont{Face::Mono, 11, 400, 0.08, true};
    t->addWidget(label(tr("Preview"), toolbarFont, Token::Ink2, toolbar));
    t->addWidget(new Separator(toolbar));
    position_ = label({}, toolbarFont, Token::Ink2, toolbar);
    position_->setObjectName("stage-position");
    setClasses(position_, "mono");
    t->addWidget(position_);
    templateSep_ = new Separator(toolbar);
    t->addWidget(templateSep_);
    templateLabel_ = label({}, toolbarFont, Token::Ink2, toolbar);
    t->addWidget(templateLabel_);
    t->addStretch(1);
    column->addWidget(toolbar);

    canvasArea_ = new QStackedWidget(stage);
    setClasses(canvasArea_, "stage-canvas");
    column->addWidget(canvasArea_, 1);
}

QWidget* EditorView::emptyState() {
    // Made when the project is first empty: a project with pages never shows it, and laying
    // out its large title cost the start a font of its own.
    if (emptyState_) return emptyState_;
    emptyState_ = new QWidget(canvasArea_);
    setClasses(emptyState_, "empty");
    auto* e = new QVBoxLayout(emptyState_);
    e->setContentsMargins(40, 40, 40, 40);
    e->setSpacing(16);
    e->addStretch(1);
    auto* title = label(tr("Empty project"), {Face::Display, 32, 400, 0, false, true}, Token::Ink,
                        emptyState_, "e-title");
    title->setAlignment(Qt::AlignCenter);
    e->addWidget(title);
    auto* sub = label(tr("Add a page or load a preset from the panel on the right."),
                      {Face::Ui, 13}, Token::Ink3, emptyState_, "e-sub");
    sub->setAlignment(Qt::AlignCenter);
    sub->setWordWrap(true);
    sub->setMaximumWidth(360);
    e->addWidget(sub, 0, Qt::AlignHCenter);
    e->addStretch(1);
    canvasArea_->addWidget(emptyState_);
    return emptyState_;
}

void EditorView::buildInspector(QWidget* inspector) {
    auto* column = new QVBoxLayout(inspector);
    // The 1 px on the left keeps the tabs and the body off the inspector's left border.
    column->setContentsMargins(1, 0, 0, 0);
    column->setSpacing(0);
    auto* tabs = new Region("right-tabs", Token::Bg, Qt::BottomEdge, Token::Line, inspector);
    setAccessibleRole(tabs, QAccessible::PageTabList);
    auto* t = new QHBoxLayout(tabs);
    t->setContentsMargins(0, 0, 0, 0);
    t->setSpacing(0);
    auto* pageTab = new TabButton(tr("Page"), tabs);
    auto* templatesTab = new TabButton(tr("Templates"), tabs);
    pageTab_ = pageTab;
    templatesTab_ = templatesTab;
    t->addWidget(pageTab, 1);
    t->addWidget(templatesTab, 1);
    pageTab->setChecked(true);
    connect(pageTab, &QAbstractButton::clicked, this, [this] { setActiveTab(Tab::Page); });
    connect(templatesTab, &QAbstractButton::clicked, this,
            [this] { setActiveTab(Tab::Templates); });
    column->addWidget(tabs);

    inspectorBody_ = new QScrollArea(inspector);
    setClasses(inspectorBody_, "right-body");
    inspectorBody_->setWidgetResizable(true);
    inspectorBody_->setFrameShape(QFrame::NoFrame);
    inspectorBody_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The controls in it take the focus and it follows them; it is no stop of its own.
    inspectorBody_->setFocusPolicy(Qt::NoFocus);
    column->addWidget(inspectorBody_, 1);
}

void EditorView::setActiveTab(Tab tab) {
    activeTab_ = tab;
    // Checking the tab here makes a call from code look the same as a click. Auto-exclusivity
    // unchecks the other tab.
    static_cast<QAbstractButton*>(tab == Tab::Page ? pageTab_ : templatesTab_)->setChecked(true);
    refreshInspector();
}

void EditorView::refresh(unsigned what) {
    const auto& pages = store_.pages();
    const Page* sel = store_.selected();
    const int n = static_cast<int>(pages.size());
    if (what & ProjectStore::FilenameChanged)
        static_cast<ProjectName*>(projectName_)->setName(qs(store_.filename()));
    // The page count picks singular or plural text: 1 gives "1 page", and 0 or 3 give "0 pages" or
    // "3 pages".
    metaCount_->setText((n == 1 ? tr("%1 page") : tr("%1 pages")).arg(n));
    metaFormat_->setText(sel ? QStringLiteral("%1 \u00B7 %2")
                                   .arg(QString::fromStdString(sizeName(*sel)))
                                   .arg(sel->landscape() ? tr("Landscape") : tr("Portrait"))
                             : QString::fromUtf8("\u2014"));
    pageCount_->setText(twoDigits(n));
    if (sel) {
        // One-based position of the selection: index 2 of 12 pages shows "03 / 12".
        position_->setText(twoDigits(store_.selIdx() + 1) + " / " + twoDigits(n));
        const Template* t = findTemplate(sel->templateId());
        // A page of a template this version does not know shows its id as it is stored.
        templateLabel_->setText(t ? engineText(t->label) : qs(sel->templateId()));
    } else {
        position_->setText(QString::fromUtf8("\u2014"));
    }
    // Without a selection, the template label and its separator are hidden and the position shows
    // a dash.
    templateSep_->setVisible(sel != nullptr);
    templateLabel_->setVisible(sel != nullptr);
    refreshStage();
    refreshInspector();
}

void EditorView::refreshStage() {
    const bool any = store_.selected() != nullptr;
    // The canvas is made on the first refresh that finds a selection, and the keyboard order is
    // set up then.
    if (any && !canvas_) {
        canvas_ = new PreviewCanvas(
            document_, this, [this](const QString& m) { notify(m); }, canvasArea_);
        canvasArea_->addWidget(canvas_);
        actions_->actOnPagesIn(canvas_);
        // On Tab the stage comes before the inspector beside it, as they are seen.
        QWidget::setTabOrder(canvas_->lastTabStop(), pageTab_);
        QWidget::setTabOrder(pageTab_, templatesTab_);
    } else if (!any && canvas_) {
        // A canvas made anew starts at zoom 1.
        canvasArea_->removeWidget(canvas_);
        delete canvas_;
    }
    // Shows the canvas when a page is selected, otherwise the empty state, which is made at this
    // point if needed.
    canvasArea_->setCurrentWidget(any ? static_cast<QWidget*>(canvas_) : emptyState());
    actions_->update();
}

void EditorView::refreshInspector() {
    const bool showPage = activeTab_ == Tab::Page && store_.selected() != nullptr;
    const bool showLibrary = activeTab_ == Tab::Templates;
    // Keeps the current panel when it already shows the wanted kind. A selection move on the
    // Templates tab, or on the Page tab with a selection before and after, rebuilds nothing. With
    // the Page tab on and no selection, both flags are false, so the panel is removed and none
    // takes its place.
    if (inspectorPanel_ && (showPage == inspectorShowsPage_) && (showPage || showLibrary)) return;
    if (inspectorPanel_) {
        // takeWidget gives the panel back to the caller without deleting it, so it is deleted
        // here.
        delete inspectorBody_->takeWidget();
        inspectorPanel_ = nullptr;
    }
    // Made where the scroll area keeps it: moved there afterwards, every widget in it would
    // be styled again.
    QWidget* viewport = inspectorBody_->viewport();
    if (showPage)
        inspectorPanel_ = new PageSettingsPanel(document_, viewport);
    else if (showLibrary)
        inspectorPanel_ = new TemplateLibraryPanel(document_, *thumbnails_, viewport);
    inspectorShowsPage_ = showPage;
    if (inspectorPanel_) inspectorBody_->setWidget(inspectorPanel_);
}

void EditorView::notify(const QString& message) {
    // Replaces any message on show, and the timer set next restarts for the new one.
    toast_->setMessage(message, Toast::Kind::Success);
    toastTimer_.start(kToastMs);
}

void EditorView::warn(const QString& message) {
    toast_->setMessage(message, Toast::Kind::Failure);
    toastTimer_.start(kWarningMs);
}

QString EditorView::toastMessage() const {
    return toast_->message();
}

void EditorView::menuAction(const QString& id) {
    // Only these four ids trigger an action. Any other id does nothing.
    for (const char* known : {"new", "open", "save", "export"})
        if (id == QLatin1String(known)) actions_->action(id)->trigger();
}

void EditorView::addPages() {
    // Only one such dialog at a time: it is found by its object name while open, and
    // WA_DeleteOnClose removes it once it closes.
    if (findChild<QInputDialog*>("add-pages-dialog")) return;
    auto* ask = new QInputDialog(this);
    ask->setObjectName("add-pages-dialog");
    ask->setWindowTitle(tr("Add pages"));
    ask->setLabelText(tr("Pages to add after this one, like it:"));
    ask->setInputMode(QInputDialog::IntInput);
    // From 1 to kMaxAddedPages (500), the same cap the document gives addPages.
    ask->setIntRange(1, EditorDocument::kMaxAddedPages);
    ask->setIntValue(1);
    ask->setOkButtonText(tr("Add"));
    ask->setAttribute(Qt::WA_DeleteOnClose);
    // Answered later: the window goes on drawing while the dialog is open.
    connect(ask, &QInputDialog::intValueSelected, this,
            [this](int count) { document_.addPages(count); });
    ask->open();
}

void EditorView::newProject() {
    // A second request while the dialog is open is ignored.
    if (dialog_) return;
    dialog_ = new NewProjectDialog(
        document_, [this] { closeNewProject(); }, this);
    // The editor behind the dialog is dimmed, blurred and out of reach of the keyboard and
    // the window's commands until the dialog closes.
    focusBeforeDialog_ = QApplication::focusWidget();
    auto* blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(4);
    content_->setGraphicsEffect(blur);
    content_->setEnabled(false);
    actions_->setBlocked(true);
    dialog_->show();
    dialog_->raise();
    toast_->raise();
    dialog_->nameField()->setFocus();
}

void EditorView::closeNewProject() {
    if (!dialog_) return;
    dialog_->hide();
    // Out of the editor's children at once: it is deleted after its own click is handled.
    dialog_->setParent(nullptr);
    dialog_->deleteLater();
    dialog_ = nullptr;
    content_->setGraphicsEffect(nullptr);
    content_->setEnabled(true);
    actions_->setBlocked(false);
    // The keyboard goes back where it was, or to the page list.
    if (focusBeforeDialog_ && focusBeforeDialog_->isVisible() && focusBeforeDialog_->isEnabled())
        focusBeforeDialog_->setFocus(Qt::OtherFocusReason);
    else
        pageList_->setFocus(Qt::OtherFocusReason);
}

void EditorView::zoomIn() {
    // Each step multiplies by 1.25, and zoomOut divides by the same factor, so one step in and one
    // out land back where they started.
    if (canvas_) canvas_->setZoom(canvas_->zoom() * 1.25);
}

void EditorView::zoomOut() {
    if (canvas_) canvas_->setZoom(canvas_->zoom() / 1.25);
}

void EditorView::fitPage() {
    // Zoom 1 is the fitted size. actualSize below expresses its zoom relative to the same fit
    // scale.
    if (canvas_) canvas_->setZoom(1);
}

void EditorView::actualSize() {
    if (!canvas_) return;
    // Logical pixels per millimetre of the screen the window is on, from its real size;
    // the nominal density where the screen does not tell its size.
    const QScreen* screen = this->screen();
    double perMm = 96 / 25.4;
    if (screen) {
        const QSizeF mm = screen->physicalSize();
        // From the screen's real width: 1920 px over 527 mm gives about 3.64 px per mm. Where the
        // width in millimetres is 0, the logical dots per inch over 25.4 is used instead.
        perMm = mm.width() > 0 ? screen->geometry().width() / mm.width()
                               : screen->logicalDotsPerInch() / 25.4;
    }
    // Divides by the fit scale to turn the density into a zoom relative to the fit: 3.64 with a
    // fit scale of 2 gives a zoom of 1.82.
    canvas_->setZoom(perMm / canvas_->fitScale());
}

void EditorView::autosaveState(const KeepState& state) {
    saveState_->setState(SaveStateIndicator::Source::Project, state);
    // The warning repeats each time a state that is not kept arrives, with the reason shown as
    // display text.
    if (!state.kept)
        warn(tr("Your work is not being kept: %1")
                 .arg(displayText(QString::fromStdString(state.reason))));
}

void EditorView::waitForBackgroundWork() {
    // The document's reads, builds and autosave are waited for first, then the thumbnails. Posted
    // events are then delivered so the results sent back to this thread are handled before
    // returning.
    document_.waitForBackgroundWork();
    thumbnails_->waitForAll();
    QCoreApplication::sendPostedEvents();
}

void EditorView::resizeEvent(QResizeEvent* event) {
    // content_ is not in a layout, so it is sized to the whole view here. That leaves the toast
    // and the dialog free to sit above it.
    content_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

}  // namespace velmo::ui
