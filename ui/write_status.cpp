/*
 * Shows what the document is writing, printing or exporting for a device, with a Cancel button,
 * and hides when none of these is under way. Every change signal from the document ends in
 * follow(), which checks for a print first, then a device export, then a plain write, and sets the
 * label, tooltip and button names to match. Only a plain write waits kDelayMs before showing,
 * through the single-shot delay_ timer.
 */
#include "ui/write_status.hpp"

#include "ui/button.hpp"
#include "ui/editor_document.hpp"
#include "ui/theme.hpp"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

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
    // Same order as follow(), so Cancel stops whatever the label is showing.
    connect(cancel_, &QAbstractButton::clicked, &document_, [this] {
        if (document_.printing())
            document_.cancelPrint();
        else if (document_.exportingForDevice())
            document_.cancelDeviceExport();
        else
            document_.cancelWrites();
    });
    // A print shows at once: it takes a while from its first sheet.
    connect(&document_, &EditorDocument::printingChanged, this, &WriteStatus::follow);
    connect(&document_, &EditorDocument::deviceExportChanged, this, &WriteStatus::follow);
    delay_.setSingleShot(true);
    delay_.setInterval(kDelayMs);
    connect(&delay_, &QTimer::timeout, this, &WriteStatus::follow);
    // A write that starts while the widget is hidden waits for the timer. If the write ends first,
    // this signal fires again with writing() false, and follow() stops the timer and keeps the
    // widget hidden. A change while the widget is already shown is followed at once.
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

void WriteStatus::showProgress(const QString& text, const QString& stop) {
    // The ellipsis appears only on screen; the accessible name gets the bare text.
    label_->setText(text + QStringLiteral("\u2026"));
    label_->setAccessibleName(text);
    cancel_->setAccessibleName(stop);
    cancel_->setToolTip(stop);
    setToolTip(text);
    show();
}

void WriteStatus::follow() {
    if (document_.printing()) {
        const QString text =
            tr("Printing sheet %1 of %2")
                .arg(std::min(document_.printedSheets() + 1, document_.printSheetCount()))
                .arg(document_.printSheetCount());
        showProgress(text, tr("Stop printing"));
        return;
    }
    if (document_.exportingForDevice()) {
        const QString text =
            tr("Exporting page %1 of %2")
                .arg(std::min(document_.devicePagesDone() + 1, document_.devicePageCount()))
                .arg(document_.devicePageCount());
        showProgress(text, tr("Stop the export"));
        return;
    }
    // showProgress may have renamed Cancel for a print or an export, so the write wording is put
    // back before any write is shown.
    cancel_->setAccessibleName(tr("Stop waiting for the file being written"));
    cancel_->setToolTip(tr("Stop waiting for the file being written"));
    if (!document_.writing()) {
        delay_.stop();
        hide();
        return;
    }
    const QString what = document_.writingWhat();
    // Eliding in the middle to the label's 260 px maximum keeps both the start and the end of the
    // name visible.
    label_->setText(QFontMetrics(label_->font())
                        .elidedText(tr("Saving %1\u2026").arg(what), Qt::ElideMiddle, 260));
    label_->setAccessibleName(tr("Saving %1").arg(what));
    setToolTip(tr("Saving %1").arg(what));
    show();
}

}  // namespace velmo::ui
