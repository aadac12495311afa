#include "ui/write_status.hpp"

#include "ui/button.hpp"
#include "ui/editor_document.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>

namespace velmo::ui {

WriteStatus::WriteStatus(EditorDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
    setClasses(this, "write-status");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    label_ = new QLabel(this);
    label_->setFont(makeFont({Face::Mono, 11, 400, 0.04}));
    setTextToken(label_, Token::Ink2);
    label_->setMaximumWidth(260);
    row->addWidget(label_);
    cancel_ = new Button(tr("Cancel"), Button::Variant::Ghost, {}, this);
    cancel_->setAccessibleName(tr("Stop waiting for the file being written"));
    cancel_->setToolTip(tr("Stop waiting for the file being written"));
    row->addWidget(cancel_);
    connect(cancel_, &QAbstractButton::clicked, &document_, &EditorDocument::cancelWrites);
    delay_.setSingleShot(true);
    delay_.setInterval(kDelayMs);
    connect(&delay_, &QTimer::timeout, this, &WriteStatus::follow);
    connect(&document_, &EditorDocument::writingChanged, this, [this] {
        if (document_.writing() && isHidden())
            delay_.start();
        else
            follow();
    });
    hide();
}

QString WriteStatus::text() const {
    return label_->text();
}

void WriteStatus::follow() {
    if (!document_.writing()) {
        delay_.stop();
        hide();
        return;
    }
    const QString what = document_.writingWhat();
    label_->setText(QFontMetrics(label_->font())
                        .elidedText(tr("Saving %1\u2026").arg(what), Qt::ElideMiddle, 260));
    label_->setAccessibleName(tr("Saving %1").arg(what));
    setToolTip(tr("Saving %1").arg(what));
    show();
}

}  // namespace velmo::ui
