/*
 * Builds a captioned row of option buttons over a painted track. The constructor lays out one
 * Segment per option, in order and with equal stretch, and connects each click to onchange with
 * that option's value; it marks no option itself. setValue matches buttons to options by index, so
 * options_ and buttons_ must keep the same length and order.
 */
#include "ui/segmented_control.hpp"

#include "ui/section.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velmo::ui {

namespace {

// The row's track: a rounded strip in the switch-track colour.
class Track : public QWidget {
  public:
    explicit Track(QWidget* parent) : QWidget(parent) { setClasses(this, "seg"); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color(Token::Panel2));
        // The track has a 6-px radius against 4 on the raised segment; the row's 2-px margins keep
        // the segment inside the curve.
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

class Segment : public ChoiceButton {
  public:
    Segment(const QString& caption, QWidget* parent) : ChoiceButton(Role::Option, parent) {
        setText(caption);
        setClasses(this, "seg-btn");
        setAccessibleName(caption);
        // An ignored width lets the equal stretch split the track among segments whatever their
        // caption lengths.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFont(makeFont({Face::Ui, 11, 400}));
    }
    QSize sizeHint() const override {
        // Measured at the 600 weight used when on, so a segment's hint does not grow once it is
        // chosen. The added 12 px matches the 6-px inset on each side in paintEvent.
        const QFontMetrics fm(makeFont({Face::Ui, 11, 600}));
        return {fm.horizontalAdvance(text()) + 12, fm.height() + 10};
    }
    // A zero minimum width lets the row shrink past its captions, which are then elided.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        if (isOn()) {
            // Only the chosen segment gets the shadow and the raised fill.
            paintBoxShadow(p, box, 4, 1, 2, QColor(42, 38, 32, 20));
            p.setPen(Qt::NoPen);
            p.setBrush(color(Token::Bg2));
            p.drawRoundedRect(box, 4, 4);
        }
        const QFont f = makeFont({Face::Ui, 11, isOn() ? 600 : 400});
        const QFontMetrics fm(f);
        p.setFont(f);
        p.setPen(color(Token::Ink));
        p.drawText(box.adjusted(6, 0, -6, 0), Qt::AlignCenter,
                   fm.elidedText(text(), Qt::ElideRight, width() - 12));
        paintFocusRing(p, box.adjusted(1, 1, -1, -1), 4);
    }
};

}  // namespace

SegmentedControl::SegmentedControl(const QString& label, std::vector<Option> options,
                                   std::function<void(const std::string&)> onchange,
                                   QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    QHBoxLayout* header = nullptr;
    QVBoxLayout* column = controlColumn(this, label, header);

    auto* track = new Track(this);
    track->setAccessibleName(label);
    auto* row = new QHBoxLayout(track);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    for (const Option& option : options_) {
        auto* b = new Segment(option.caption, track);
        row->addWidget(b, 1);
        buttons_.push_back(b);
        // Captures the value by copy. A null onchange makes a click do nothing here, and a click
        // does not call setValue.
        connect(b, &QAbstractButton::clicked, this, [onchange, value = option.value] {
            if (onchange) onchange(value);
        });
    }
    column->addWidget(track);
}

void SegmentedControl::setValue(const std::string& value) {
    // Every button is set, so none is on when no value matches; if values repeat, all matching
    // buttons turn on.
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setOn(options_[i].value == value);
}

}  // namespace velmo::ui
