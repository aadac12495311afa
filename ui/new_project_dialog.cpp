/*
 * Builds a modal overlay that covers its parent with a dim backdrop and centres a fixed-width
 * panel. The panel holds a project-name field, a blank-project card, one card per catalogue
 * preset, and a Cancel button. Clicking a card reads the name field, asks the EditorDocument for a
 * new project (with the preset id for template cards) and then calls onclose. Escape, Cancel and a
 * press-and-release outside the panel call onclose without creating anything. The overlay watches
 * its parent's resizes so that place() keeps it full-size and the panel centred, and Tab cycles
 * only through the panel's own controls.
 */
#include "ui/new_project_dialog.hpp"

#include "engine/presets.hpp"
#include "ui/accessibility.hpp"
#include "ui/button.hpp"
#include "ui/engine_texts.hpp"
#include "ui/theme.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmo::ui {

namespace {

// place() uses this for the panel's x offset, (width() - 560) / 2; in a 960-wide window that gives
// x = 200.
constexpr int kDialogWidth = 560;

// Builds the heading over the Start and Built-in templates grids, in the same font and ink token
// as the Project name label.
QLabel* sectionHeading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    setClasses(label, "np-sect");
    label->setFont(makeFont({Face::Mono, 10, 600, 0.12, true}));
    setTextToken(label, Token::Ink2);
    return label;
}

// A card of the dialog: a picture box and a name over a one-line description.
class Card : public QAbstractButton {
  public:
    // The name becomes the button text that paintEvent draws and the accessible name. `empty`
    // picks the blank styling class here, and the picture font and colour in paintEvent.
    Card(const QString& picture, bool empty, const QString& name, const QString& sub,
         QWidget* parent)
        : QAbstractButton(parent), picture_(picture), empty_(empty), sub_(sub) {
        setText(name);
        setClasses(this, empty ? "np-card blank" : "np-card");
        setAccessibleName(name);
        setAccessibleDescription(sub);
        // The description is cut to one line on the card; all of it shows here.
        setToolTip(sub);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        // 74 pixels: room for the 56-high picture box that paintEvent centres vertically, with 8 +
        // 8 + 2 around it; sizeHint gives the same height.
        setMinimumHeight(8 + 56 + 8 + 2);
    }
    // 240 is only a preference; the grids' equal column stretch decides the real width.
    QSize sizeHint() const override { return {240, 8 + 56 + 8 + 2}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Hover and keyboard focus highlight alike; enterEvent and leaveEvent ask for a repaint so
        // this is re-evaluated as the pointer crosses the card.
        const bool hot = underMouse() || hasFocus();
        // The half-pixel inset puts the 1-pixel pen on whole pixels inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(hot ? color(Token::Ink) : color(Token::Line), 1));
        p.setBrush(hot ? color(Token::Panel2) : color(Token::Panel));
        p.drawRoundedRect(box, kRadiusSm, kRadiusSm);

        // The 40x56 box sits at x 9, centred vertically; on a 74-high card its top is (74 - 56) /
        // 2 = 9.
        const QRectF thumb(9, (height() - 56) / 2.0, 40, 56);
        p.setPen(QPen(color(Token::Line), 1));
        p.setBrush(color(Token::Bg2));
        p.drawRoundedRect(thumb.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        // The blank card draws its glyph in the UI face at 22 in a muted ink; preset cards draw
        // their icon text in the display face at 20 in the accent colour.
        p.setFont(empty_ ? makeFont({Face::Ui, 22})
                         : makeFont({Face::Display, 20, 400, 0, false, true}));
        p.setPen(empty_ ? color(Token::Ink3) : color(Token::Accent));
        p.drawText(thumb, Qt::AlignCenter, picture_);

        // The text column starts 10 right of the picture box and keeps 9 pixels clear at the right
        // edge; the box ends at 49, so x is 59.
        const double x = thumb.right() + 10, w = width() - x - 9;
        const QFont nameFont = makeFont({Face::Ui, 12.5, 500});
        const QFont subFont = makeFont({Face::Mono, 9.5, 400, 0.05, true});
        const QFontMetrics nm(nameFont), sm(subFont);
        // The name and description lines, 2 pixels apart, are centred as one block in the card's
        // height.
        const double top = (height() - nm.height() - 2 - sm.height()) / 2.0;
        p.setFont(nameFont);
        p.setPen(color(Token::Ink));
        p.drawText(QRectF(x, top, w, nm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   nm.elidedText(text(), Qt::ElideRight, static_cast<int>(w)));
        p.setFont(subFont);
        p.setPen(color(Token::Ink3));
        // Capitals are set by the font; elide what will be shown.
        p.drawText(QRectF(x, top + nm.height() + 2, w, sm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   sm.elidedText(sub_, Qt::ElideRight, static_cast<int>(w)));
        // The ring is inset 1.5 so it lies inside the border, with its radius shrunk by the same
        // amount to stay concentric.
        if (focusVisible(this))
            paintFocusRing(p, QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), kRadiusSm - 1.5);
    }
    // Repaints so the hot border and fill computed in paintEvent follow the pointer.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

  private:
    // Text drawn centred in the picture box.
    QString picture_;
    bool empty_;
    QString sub_;
};

// The dialog's panel: its background, border radius and shadow.
class Panel : public QWidget {
  public:
    explicit Panel(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color(Token::Panel));
        // There is no border pen here; the shadow is painted by NewProjectDialog::paintEvent on
        // the backdrop, behind this child widget.
        p.drawRoundedRect(QRectF(rect()), kRadiusLg, kRadiusLg);
        // The inset highlight along the top edge.
        p.setPen(QPen(color(Token::Highlight), 1));
        // The line stops kRadiusLg short of each end so that it does not cross the rounded
        // corners.
        p.drawLine(QPointF(kRadiusLg, 0.5), QPointF(width() - kRadiusLg, 0.5));
    }
};

// A 1-pixel divider in the Line2 colour, placed above and below the scrolling body.
class Rule : public QWidget {
  public:
    explicit Rule(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color(Token::Line2)); }
};

}  // namespace

// `parent` must be non-null: its rect gives the first geometry and it is watched for resizes.
NewProjectDialog::NewProjectDialog(EditorDocument& document, std::function<void()> onclose,
                                   QWidget* parent)
    : QWidget(parent), document_(document), onclose_(std::move(onclose)) {
    setClasses(this, "modal-backdrop");
    setAccessibleRole(this, QAccessible::Pane);
    setGeometry(parent->rect());

    dialog_ = new Panel(this);
    setClasses(dialog_, "modal np");
    setAccessibleRole(dialog_, QAccessible::Dialog);
    dialog_->setAccessibleName(tr("New project"));
    // The panel itself never holds focus, so Tab and clicks land on its controls.
    dialog_->setFocusPolicy(Qt::NoFocus);
    auto* column = new QVBoxLayout(dialog_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* head = new QWidget(dialog_);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(kPad, kPad, kPad, kPad);
    auto* heading = new QLabel(tr("New project"), head);
    heading->setFont(makeFont({Face::Display, 22, 400, -0.01}));
    headRow->addWidget(heading);
    column->addWidget(head);
    column->addWidget(new Rule(dialog_));

    auto* scroll = new QScrollArea(dialog_);
    // Kept so that contentHeight can tell the scroll area apart from the other layout items.
    scroll_ = scroll;
    // The body's width follows the viewport; with the horizontal bar off, only vertical overflow
    // scrolls.
    scroll->setWidgetResizable(true);
    // The cards take the focus and the view follows them; it is no stop of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    setClasses(body, "modal-body");
    auto* b = new QVBoxLayout(body);
    b->setContentsMargins(kPad, kPad, kPad, kPad);
    b->setSpacing(0);

    auto* label = new QLabel(tr("Project name"), body);
    label->setFont(makeFont({Face::Mono, 10, 600, 0.12, true}));
    setTextToken(label, Token::Ink2);
    // The field starts with the engine's default project name, read as UTF-8 from its data and
    // size.
    name_ = new QLineEdit(QString::fromUtf8(kNewProjectName.data(), kNewProjectName.size()), body);
    name_->setObjectName("np-name");
    setClasses(name_, "np-name-input");
    name_->setPlaceholderText(tr("My project"));
    name_->setFont(makeFont({Face::Display, 14}));
    // Gives 10-pixel horizontal and 7-pixel vertical text margins.
    name_->setTextMargins(12 - 2, 9 - 2, 12 - 2, 9 - 2);
    name_->setAccessibleName(tr("Project name"));
    label->setBuddy(name_);
    b->addWidget(label);
    b->addSpacing(6);
    b->addWidget(name_);
    b->addSpacing(18);

    b->addWidget(sectionHeading(tr("Start"), body));
    b->addSpacing(8);
    // Two equal columns, like the presets grid below, so the blank card lines up with the first
    // template column.
    auto* startGrid = new QGridLayout;
    startGrid->setSpacing(8);
    startGrid->setColumnStretch(0, 1);
    startGrid->setColumnStretch(1, 1);
    // The only card built with empty set; its click calls startBlank.
    auto* blank = new Card(QString::fromUtf8("\uFF0B"), true, tr("Blank"), tr("1 page"), body);
    connect(blank, &QAbstractButton::clicked, this, &NewProjectDialog::startBlank);
    startGrid->addWidget(blank, 0, 0);
    b->addLayout(startGrid);

    b->addSpacing(18);
    b->addWidget(sectionHeading(tr("Built-in templates"), body));
    b->addSpacing(8);
    auto* presets = new QGridLayout;
    presets->setSpacing(8);
    presets->setColumnStretch(0, 1);
    presets->setColumnStretch(1, 1);
    int i = 0;
    for (const Preset& preset : presetCatalogue()) {
        auto* card = new Card(QString::fromStdString(preset.icon), false, engineText(preset.name),
                              engineText(preset.description), body);
        // The id is also exposed as a widget property on the card.
        card->setProperty("presetId", QString::fromStdString(preset.id));
        // Captured by value, so the click handler holds its own copy of the id.
        const std::string id = preset.id;
        connect(card, &QAbstractButton::clicked, this, [this, id] { startFromPreset(id); });
        // Fills two columns left to right: card 0 goes to (0,0), card 1 to (0,1), card 2 to (1,0).
        presets->addWidget(card, i / 2, i % 2);
        ++i;
    }
    b->addLayout(presets);
    // When the body is taller than its content, the stretch keeps the grids at the top.
    b->addStretch(1);
    scroll->setWidget(body);
    // Stretch 1 gives the scroll area whatever height remains after the heading, rules and foot.
    column->addWidget(scroll, 1);

    column->addWidget(new Rule(dialog_));
    auto* foot = new QWidget(dialog_);
    setClasses(foot, "modal-foot");
    auto* f = new QHBoxLayout(foot);
    f->setContentsMargins(kPad, kPadSm, kPad, kPadSm);
    f->setSpacing(8);
    f->addStretch(1);
    auto* cancel = new Button(tr("Cancel"), Button::Variant::Ghost, {}, foot);
    // Cancel only closes; no project is created.
    connect(cancel, &QAbstractButton::clicked, this, [this] { onclose_(); });
    f->addWidget(cancel);
    column->addWidget(foot);

    // Parent resizes reach eventFilter, which runs place() again.
    parent->installEventFilter(this);
    // Must follow the layout's construction, since contentHeight reads its items.
    place();
    name_->setFocus();
}

int NewProjectDialog::contentHeight() const {
    // The scrolling body asks for little of its own: what the dialog needs is its heading,
    // rules and foot with the whole body below the heading.
    int height = 0;
    // The scroll area counts as its body's full size hint, while every other item counts as its
    // own hint.
    for (int i = 0; i < dialog_->layout()->count(); ++i) {
        QLayoutItem* item = dialog_->layout()->itemAt(i);
        if (item->widget() == scroll_)
            height += scroll_->widget()->sizeHint().height();
        else
            height += item->sizeHint().height();
    }
    return height;
}

void NewProjectDialog::place() {
    // The parent is refilled first because the 80 % cap below is taken of this widget's new
    // height.
    setGeometry(parentWidget()->rect());
    // As tall as its content, at most 80 % of the window.
    const int height = std::min(contentHeight(), static_cast<int>(this->height() * 0.8));
    // In an 800-high window the cap is 640; content of 500 gives y = (800 - 500) / 2 = 150.
    dialog_->setGeometry((width() - kDialogWidth) / 2, (this->height() - height) / 2, kDialogWidth,
                         height);
}

bool NewProjectDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    // Returns false so that the parent still handles its own resize.
    return false;
}

void NewProjectDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The whole parent is dimmed with translucent black before the shadow is drawn; the panel is a
    // child, so it paints over both.
    p.fillRect(rect(), QColor(0, 0, 0, 0x59));
    p.setRenderHint(QPainter::Antialiasing);
    paintDeepShadow(p, QRectF(dialog_->geometry()), kRadiusLg);
}

void NewProjectDialog::mousePressEvent(QMouseEvent* event) {
    // Presses inside the dialog land on its own widgets and never get here.
    pressedOutside_ = !dialog_->geometry().contains(event->position().toPoint());
}

// Closing needs both the press and the release outside the panel, so a drag that starts inside and
// ends on the backdrop leaves it open.
void NewProjectDialog::mouseReleaseEvent(QMouseEvent* event) {
    const bool outside = !dialog_->geometry().contains(event->position().toPoint());
    if (pressedOutside_ && outside) onclose_();
    // Cleared so that a later release with no press of its own cannot close the dialog.
    pressedOutside_ = false;
}

void NewProjectDialog::startBlank() {
    // Uses the field's text as typed, even if it is empty; the placeholder is never what text()
    // returns.
    document_.newProject(name_->text().toStdString());
    onclose_();
}

void NewProjectDialog::startFromPreset(const std::string& presetId) {
    // An id missing from the catalogue does nothing and leaves the dialog open.
    if (!findPreset(presetId)) return;
    document_.newProject(name_->text().toStdString(), presetId);
    onclose_();
}

void NewProjectDialog::keyPressEvent(QKeyEvent* event) {
    // Only keys the focused child leaves unhandled reach this handler.
    if (event->key() == Qt::Key_Escape) {
        onclose_();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool NewProjectDialog::focusNextPrevChild(bool next) {
    // Tab goes round the dialog's own controls and never leaves it.
    QList<QWidget*> chain;
    // The candidates are every descendant of the panel that takes Tab focus and is visible and
    // enabled.
    for (QWidget* w : dialog_->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled()) chain << w;
    if (chain.isEmpty()) return false;
    // In the order Tab takes them in the window.
    QList<QWidget*> ordered;
    QWidget* w = chain.front();
    // Walks Qt's window-wide focus chain from the first candidate, keeping candidates in the order
    // met. The guard caps the walk at 10000 steps, so it still ends if some candidate is never
    // reached.
    for (int guard = 0; guard < 10000 && ordered.size() < chain.size(); ++guard) {
        if (chain.contains(w) && !ordered.contains(w)) ordered << w;
        w = w->nextInFocusChain();
    }
    // With focus outside the list, both Tab and Shift+Tab go to the first control.
    const int at = ordered.indexOf(QApplication::focusWidget());
    const int n = static_cast<int>(ordered.size());
    // With 4 controls and focus on the first, Shift+Tab gives (0 - 1 + 4) % 4 = 3, the last one.
    const int to = at < 0 ? 0 : (at + (next ? 1 : -1) + n) % n;
    ordered[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Returning true stops the base class from moving focus out of the dialog.
    return true;
}

}  // namespace velmo::ui
