/*
 * Builds one card for each registry template, in registry order, and passes a clicked card's
 * template id to the onpick callback. Cards sit three to a row, and each card's height follows
 * from the column width. Each card stacks a square drawing box over a one-line elided label, and
 * both let the mouse through to the card. setValue marks the card whose id matches. The picker,
 * not the card, paints the accent ring around the marked card, inside the gap around it.
 */
#include "ui/template_picker.hpp"

#include "engine/template.hpp"
#include "ui/engine_texts.hpp"
#include "ui/icons.hpp"
#include "ui/section.hpp"
#include "ui/theme.hpp"

#include <QPainter>

namespace velmo::ui {

namespace {

constexpr int kColumns = 3;
constexpr int kGap = 6;
constexpr int kPadding = 6;
constexpr int kInnerGap = 4;

// One line at a line height of 1.2, or the face's own height when that is more.
int labelHeight() {
    // Worked out once, on the first call, and kept for the program's life; the fixed part is
    // ceil(12.6) = 13 pixels.
    static const int height = [] {
        const int fontHeight = QFontMetrics(makeFont({Face::Ui, 10.5, 500})).height();
        return std::max(static_cast<int>(std::ceil(10.5 * 1.2)), fontHeight);
    }();
    return height;
}

// The square behind a template's drawing.
class IconBox : public QWidget {
  public:
    IconBox(const QString& icon, QWidget* parent) : QWidget(parent), icon_(icon) {
        setClasses(this, "ico-box");
        // Clicks fall through to the card beneath, so the whole card stays one button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(color(Token::Bg2));
        p.drawRoundedRect(box, 4, 4);
        // The drawing fills 80% of the shorter side, centred: an 84-pixel box gives a 67.2-pixel
        // drawing.
        const double side = std::min(box.width(), box.height()) * 0.8;
        paintIcon(p, icon_,
                  QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side),
                  color(Token::Ink2));
    }

  private:
    QString icon_;
};

}  // namespace

TemplateCard::TemplateCard(const std::string& templateId, const QString& label, QWidget* parent)
    : ChoiceButton(Role::Option, parent), id_(templateId) {
    setClasses(this, "template-card");
    setText(label);
    setAccessibleName(label);
    setToolTip(label);
    const Template* t = findTemplate(templateId);
    // For a template id the registry lacks, the id itself is used as the icon name.
    iconBox_ = new IconBox(QString::fromStdString(t ? t->icon : templateId), this);
    auto* l = new ElidedLabel(label, {Face::Ui, 10.5, 500}, Token::Ink, this, "label");
    l->setAlignment(Qt::AlignCenter);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_ = l;
}

int TemplateCard::heightForWidth(int width) const {
    // Example: at width 96, with a 13-pixel label, the height is 6 + 84 + 4 + 13 + 6 = 113.
    return kPadding + (width - 2 * kPadding) + kInnerGap + labelHeight() + kPadding;
}

void TemplateCard::resizeEvent(QResizeEvent*) {
    const int inner = width() - 2 * kPadding;
    iconBox_->setGeometry(kPadding, kPadding, inner, inner);
    label_->setGeometry(kPadding, kPadding + inner + kInnerGap, inner, labelHeight());
}

void TemplateCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel border on whole pixels, so it does not blur across
    // two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Hover colours apply only to an unmarked card; a marked card keeps its marked look under the
    // pointer.
    const bool hot = underMouse() && !isOn();
    p.setPen(QPen(isOn() ? color(Token::Ink) : hot ? color(Token::Ink3) : color(Token::Line), 1));
    p.setBrush(isOn() ? color(Token::Bg2) : hot ? color(Token::Panel2) : color(Token::Panel));
    p.drawRoundedRect(box, kRadiusSm, kRadiusSm);
    paintFocusRing(p, box.adjusted(1.5, 1.5, -1.5, -1.5), kRadiusSm - 1.5);
}

TemplatePicker::TemplatePicker(std::function<void(const std::string&)> onpick, QWidget* parent)
    : QWidget(parent) {
    setClasses(this, "templates-grid");
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets layouts ask heightForWidth, since the height of the card rows depends on the width
    // given.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const Template& t : templateRegistry()) {
        auto* card = new TemplateCard(t.id, engineText(t.label), this);
        // The id is captured by copy, one per card; an empty callback makes the click do nothing.
        connect(card, &QAbstractButton::clicked, this, [onpick, id = t.id] {
            if (onpick) onpick(id);
        });
        cards_.push_back(card);
    }
}

void TemplatePicker::setValue(const std::string& templateId) {
    bool changed = false;
    for (TemplateCard* card : cards_) {
        const bool on = card->templateId() == templateId;
        changed = changed || card->isOn() != on;
        card->setOn(on);
    }
    // The ring around the marked card; a page's every step sets the same mark, and
    // repainting the cards would be most of the step's frame.
    if (changed) update();
}

int TemplatePicker::cardWidth(int width) const {
    // Two gaps come out of the width and the rest is split three ways, floored, never below both
    // paddings: width 300 gives (300 - 12) / 3 = 96.
    return std::max(2 * kPadding, (width - (kColumns - 1) * kGap) / kColumns);
}

int TemplatePicker::heightForWidth(int width) const {
    if (cards_.empty()) return 0;
    // Rows round up: seven cards make three rows, each as tall as the first card at the column
    // width.
    const int rows = (static_cast<int>(cards_.size()) + kColumns - 1) / kColumns;
    return rows * cards_.front()->heightForWidth(cardWidth(width)) + (rows - 1) * kGap;
}

QSize TemplatePicker::sizeHint() const {
    const int w = 320 - 2 * kPad;
    return {w, heightForWidth(w)};
}

void TemplatePicker::resizeEvent(QResizeEvent*) {
    // Columns share the width; a pixel left over goes to the first columns.
    const int w = cardWidth(width());
    // Width 301 gives 96-pixel cards and a spare of 1, so the first column is 97 wide and the
    // later columns shift right by one.
    const int spare = width() - (kColumns * w + (kColumns - 1) * kGap);
    const int h = cards_.empty() ? 0 : cards_.front()->heightForWidth(w);
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        const int x = col * (w + kGap) + std::min(col, spare);
        cards_[i]->setGeometry(x, row * (h + kGap), w + (col < spare ? 1 : 0), h);
    }
}

void TemplatePicker::paintEvent(QPaintEvent*) {
    // The marked card's ring lies in the gap around it, outside the card itself.
    for (const TemplateCard* card : cards_) {
        // The ring is painted on the picker, one pixel outside the card's frame with a 2-pixel
        // pen, so that it lies in the gap, outside the card's own painting.
        if (!card->isOn()) continue;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color(Token::Accent2), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(card->geometry()).adjusted(-1, -1, 1, 1), kRadiusSm + 1,
                          kRadiusSm + 1);
    }
}

}  // namespace velmo::ui
