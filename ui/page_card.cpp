#include "ui/page_card.hpp"

#include "ui/accessibility.hpp"
#include "ui/theme.hpp"
#include "ui/thumbnails.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace velmo::ui {

namespace {

// The card's box: border, then padding top, right, bottom, left; its columns and gaps.
constexpr int kBorder = 1;
constexpr int kPadTop = 8, kPadRight = 10, kPadBottom = 8, kPadLeft = 4;
constexpr int kGripWidth = 22, kGap = 10;
constexpr int kNameToSub = 2;
// A name longer than a card can show is cut here before it is measured.
constexpr int kMaxShownName = 300;

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QString shownName(const Page& page) {
    QString name = QString::fromStdString(page.name()).left(kMaxShownName);
    for (QChar& c : name)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return name;
}

QString formatLine(const Page& page) {
    return QStringLiteral("%1 \u00B7 %2")
        .arg(QString::fromStdString(sizeName(page)))
        .arg(page.landscape() ? "H" : "V");
}

QString number(int idx) {
    return QStringLiteral("%1").arg(idx + 1, 2, 10, QLatin1Char('0'));
}

int serial = 0;  // tells the cards' thumbnail slots apart

}  // namespace

CardText::CardText(const QString& classes, const QFont& font, const QColor& color,
                   Qt::Alignment align, QWidget* parent)
    : QWidget(parent), color_(color), align_(align) {
    setClasses(this, classes);
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleRole(this, QAccessible::StaticText);
}

void CardText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    update();
}

void CardText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(color_);
    const QFontMetrics fm(font());
    p.drawText(rect(), align_ | Qt::AlignVCenter, fm.elidedText(text_, Qt::ElideRight, width()));
}

CardThumb::CardThumb(ThumbnailCache& cache, QWidget* parent)
    : QWidget(parent), cache_(cache), slot_(QStringLiteral("page-card/%1").arg(++serial)) {
    setClasses(this, "thumb");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleRole(this, QAccessible::Graphic);
    resize(kSize);
}

void CardThumb::setPage(const Page& page) {
    if (page.sameValue(page_)) return;
    page_ = page;
    // The paint asks the cache, which starts drawing the page; until it is done the
    // previous picture stands in.
    update();
}

QImage CardThumb::picture() {
    return cache_.thumbnail(slot_, page_, kSize - QSize(2 * kBorder, 2 * kBorder),
                            devicePixelRatioF());
}

void CardThumb::refresh() {
    if (picture().cacheKey() != shown_) update();
}

void CardThumb::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), 3, 3);
    p.fillPath(frame, color(Token::Bg2));
    const QImage image = picture();
    shown_ = image.cacheKey();
    if (!image.isNull()) {
        p.save();
        p.setClipPath(frame);
        p.drawImage(QPointF(kBorder, kBorder), image);
        p.restore();
    }
    p.setPen(QPen(color(Token::Line), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
}

PageCard::PageCard(ThumbnailCache& cache, QWidget* parent) : QWidget(parent) {
    setClasses(this, "page-card");
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAccessibleRole(this, QAccessible::ListItem);
    setAccessibleSelected(this, false);
    setAccessiblePressable(this, true);

    const QColor muted = color(Token::Ink3);
    grip_ =
        new CardText("grip", makeFont({Face::Mono, 9, 400, 0.05}), muted, Qt::AlignHCenter, this);
    grip_->setText(QString::fromUtf8("\u22EE\u22EE"));
    thumb_ = new CardThumb(cache, this);
    info_ = new QWidget(this);
    setClasses(info_, "info");
    info_->setAttribute(Qt::WA_TransparentForMouseEvents);
    name_ = new CardText("name", makeFont({Face::Ui, 12, 500}), color(Token::Ink), Qt::AlignLeft,
                         info_);
    sub_ = new CardText("sub", makeFont({Face::Mono, 9.5, 400, 0.06, true}), muted, Qt::AlignLeft,
                        info_);
    num_ = new CardText("num", makeFont({Face::Mono, 10}), muted, Qt::AlignRight, this);

    border_ = borderTarget();
}

QRect PageCard::box() const {
    return rect().adjusted(kRing, kRing, -kRing, -kRing);
}

void PageCard::setPage(const Page& page, int idx) {
    const bool changed = !page.sameValue(page_);
    const bool moved = idx != idx_;
    page_ = page;
    idx_ = idx;
    if (changed) {
        name_->setText(shownName(page));
        sub_->setText(formatLine(page));
        thumb_->setPage(page);
    }
    if (moved) {
        num_->setText(number(idx));
        layoutParts();
    }
    if (changed || moved) updateAccessibleName();
}

void PageCard::updateAccessibleName() {
    const QString name = shownName(page_);
    const QString position = QStringLiteral("page %1").arg(idx_ + 1);
    setAccessibleName(name.isEmpty() ? position : name + ", " + position);
}

void PageCard::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    setClass(this, "selected", selected);
    setAccessibleSelected(this, selected);
    restyle();
}

void PageCard::setDragOver(bool dragOver) {
    if (dragOver == dragOver_) return;
    dragOver_ = dragOver;
    setClass(this, "drag-over", dragOver);
    restyle();
}

QColor PageCard::borderTarget() const {
    if (dragOver_) return color(Token::Accent);
    if (selected_) return color(Token::Ink);
    if (hovered_) return color(Token::Ink3);
    return color(Token::Line);
}

void PageCard::restyle() {
    const QColor target = borderTarget();
    if (!isVisible()) {
        border_ = target;
        return;
    }
    // The border eases to its new colour in 0.12 s.
    if (!borderAnimation_) {
        borderAnimation_ = new QVariantAnimation(this);
        borderAnimation_->setDuration(120);
        borderAnimation_->setStartValue(0.0);
        borderAnimation_->setEndValue(1.0);
    }
    borderAnimation_->stop();
    borderAnimation_->disconnect(this);
    connect(borderAnimation_, &QVariantAnimation::valueChanged, this,
            [this, from = border_, target](const QVariant& v) {
                border_ = mix(from, target, v.toDouble());
                update();
            });
    borderAnimation_->start();
    update();
}

void PageCard::resizeEvent(QResizeEvent*) {
    layoutParts();
}

void PageCard::layoutParts() {
    const QRect content = box().adjusted(kBorder + kPadLeft, kBorder + kPadTop,
                                         -(kBorder + kPadRight), -(kBorder + kPadBottom));
    grip_->setGeometry(content.left(), content.top(), kGripWidth, content.height());
    thumb_->move(grip_->geometry().right() + 1 + kGap, content.top());
    const int numWidth = QFontMetrics(num_->font()).horizontalAdvance(num_->text()) + 1;
    num_->setGeometry(content.right() + 1 - numWidth, content.top(), numWidth, content.height());
    const int infoLeft = thumb_->geometry().right() + 1 + kGap;
    info_->setGeometry(infoLeft, content.top(), std::max(0, num_->x() - kGap - infoLeft),
                       content.height());
    const int nameHeight = QFontMetrics(name_->font()).height();
    const int subHeight = QFontMetrics(sub_->font()).height();
    const int top = (info_->height() - (nameHeight + kNameToSub + subHeight)) / 2;
    name_->setGeometry(0, top, info_->width(), nameHeight);
    sub_->setGeometry(0, top + nameHeight + kNameToSub, info_->width(), subHeight);
}

void PageCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = box();
    const double r = kRadiusSm;
    if (selected_) {
        QPainterPath ring;
        ring.addRoundedRect(b.adjusted(-kRing, -kRing, kRing, kRing), r + kRing, r + kRing);
        p.fillPath(ring, color(Token::Accent2));
    }
    QPainterPath card;
    card.addRoundedRect(b, r, r);
    p.fillPath(card, color(Token::Panel));
    if (focusRing_) {
        // Inside the border, so that the selection ring round it stays as it is.
        QPen focus(color(Token::Ink3), 1);
        focus.setDashPattern({2, 2});
        p.setPen(focus);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(b.adjusted(3.5, 3.5, -3.5, -3.5), r - 3, r - 3);
    }
    QPen pen(border_, 1);
    if (dragOver_) {
        pen.setColor(color(Token::Accent));
        pen.setDashPattern({3, 3});
    }
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
}

void PageCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !box().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressPos_ = event->position().toPoint();
}

void PageCard::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
    if (!dragging_) {
        if ((event->position().toPoint() - pressPos_).manhattanLength() <
            QApplication::startDragDistance())
            return;
        dragging_ = true;
        setCursor(Qt::ClosedHandCursor);
        Q_EMIT dragStarted(this);
    }
    Q_EMIT dragMoved(this, event->globalPosition().toPoint());
}

void PageCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    const bool wasDragging = dragging_;
    endDrag();
    if (wasDragging)
        Q_EMIT dragReleased(this, event->globalPosition().toPoint());
    else if (box().contains(event->position().toPoint()))
        Q_EMIT clicked(this);
}

void PageCard::endDrag() {
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        setCursor(Qt::PointingHandCursor);
    }
}

void PageCard::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
                break;
            Q_EMIT clicked(this);
            return;
        case Qt::Key_Escape:
            if (!dragging_) break;
            endDrag();
            Q_EMIT dragCancelled(this);
            return;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

void PageCard::enterEvent(QEnterEvent*) {
    hovered_ = true;
    restyle();
}

void PageCard::leaveEvent(QEvent*) {
    hovered_ = false;
    restyle();
}

void PageCard::focusInEvent(QFocusEvent* event) {
    focusRing_ = event->reason() != Qt::MouseFocusReason;
    update();
}

void PageCard::focusOutEvent(QFocusEvent*) {
    focusRing_ = false;
    update();
}

}  // namespace velmo::ui
