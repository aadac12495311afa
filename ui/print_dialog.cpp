/*
 * Shows the print or export choices beside a live preview of one imposed sheet at a time, and
 * blocks acceptance while the choices cannot be printed. PrintDialog keeps its own copy of the
 * pages. Each changed() from PrintOptionsWidget runs follow(), which reads the choices, imposes
 * the pages into sheets, sets the refusal and scale texts and then calls showSheet(). showSheet()
 * hands SheetView the kept pages by pointer, with copies of the options and the sheet shown.
 * SheetView renders that sheet into an image fitted to its size, and renders it again on every
 * resize.
 */
#include "ui/print_dialog.hpp"

#include "render/qt/sheets.hpp"
#include "ui/accessibility.hpp"
#include "ui/display_text.hpp"
#include "ui/print_options_widget.hpp"
#include "ui/theme.hpp"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velmo::ui {

SheetView::SheetView(QWidget* parent) : QWidget(parent) {
    setClasses(this, "sheet-preview");
    setAccessibleRole(this, QAccessible::Graphic);
    setMinimumSize(240, 300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SheetView::setSheet(const std::vector<Page>* project, const PrintOptions* options,
                         const Sheet* sheet) {
    project_ = project;
    // Options and sheet are copied, so the view keeps its own values when the dialog's change. The
    // pages are held only by pointer, so they must stay alive for as long as the view can render.
    options_ = options ? std::optional<PrintOptions>(*options) : std::nullopt;
    sheet_ = sheet ? std::optional<Sheet>(*sheet) : std::nullopt;
    render();
}

// The fitted scale depends on the widget size, so the image is rebuilt rather than stretched.
void SheetView::resizeEvent(QResizeEvent*) {
    render();
}

void SheetView::render() {
    // Both are cleared first, so an early return leaves nothing for paintEvent to draw but the
    // background.
    image_ = QImage();
    box_ = QRect();
    if (!project_ || !options_ || !sheet_ || sheet_->width <= 0 || sheet_->height <= 0) {
        update();
        return;
    }
    // Only the pages on this sheet are built: a long project previews as fast as a short one.
    PrintOptions own = *options_;
    Sheet sheet = *sheet_;
    std::vector<std::size_t> projectIndex;
    // Placements index the options' page list, or the project itself when there is none. Each
    // becomes a project index, kept once in projectIndex, and is renumbered to its position there,
    // so the build sees only this sheet's pages. Example: pages 0 and 1 with options pages {4, 7}
    // give projectIndex {4, 7} and placements 0 and 1. A page placed twice keeps a single entry.
    for (Placement& p : sheet.placements) {
        // Placements with no page are left untouched.
        if (!p.page) continue;
        const std::size_t index = options_->pages ? (*options_->pages)[*p.page] : *p.page;
        const auto at = std::find(projectIndex.begin(), projectIndex.end(), index);
        p.page = static_cast<std::size_t>(at - projectIndex.begin());
        if (at == projectIndex.end()) projectIndex.push_back(index);
    }
    own.pages = projectIndex;
    std::string error;
    // When this yields nothing, the sheet below stays plain white.
    const auto pages = SheetPages::build(*project_, own, &error);
    const double dpr = devicePixelRatioF();
    const double margin = 12;
    // This is the largest millimetre scale that fits the sheet inside a 12 px margin. Example: a
    // 360×440 widget and a 210×297 mm sheet give min(336/210, 416/297) ≈ min(1.6, 1.40) = 1.40.
    // The sheet is then 294×416 px, placed at (33, 12).
    const double pxPerMm =
        std::min((width() - 2 * margin) / sheet.width, (height() - 2 * margin) / sheet.height);
    // A widget no larger than its two margins gives no positive scale, and no image is made.
    if (pxPerMm <= 0) return;
    const QSize size(static_cast<int>(std::lround(sheet.width * pxPerMm)),
                     static_cast<int>(std::lround(sheet.height * pxPerMm)));
    box_ = QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    // The image is sized in device pixels with the ratio recorded, so it stays sharp on dense
    // screens while box_ stays in logical pixels.
    image_ = QImage(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(dpr);
    // White paper lies under the pages, and is shown alone when the pages could not be built.
    image_.fill(Qt::white);
    if (pages) {
        QPainter p(&image_);
        p.setRenderHint(QPainter::Antialiasing);
        paintSheet(p, sheet, *pages, own, pxPerMm);
    }
    update();
}

void SheetView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), color(Token::Panel2));
    if (image_.isNull()) return;
    // The shadow is drawn before the image so that it lies beneath the sheet.
    paintBoxShadow(p, QRectF(box_), 2, 2, 8, QColor(42, 38, 32, 40));
    p.drawImage(box_.topLeft(), image_);
}

PrintDialog::PrintDialog(Purpose purpose, std::vector<Page> pages,
                         std::optional<std::size_t> selected, QWidget* parent)
    : QDialog(parent), pages_(std::move(pages)) {
    setClasses(this, "print-dialog");
    const bool print = purpose == Purpose::Print;
    setWindowTitle(print ? tr("Print") : tr("Export PDF"));
    setAccessibleName(windowTitle());

    auto* row = new QHBoxLayout;
    options_ = new PrintOptionsWidget(pages_.size(), selected, this);
    row->addWidget(options_);

    auto* previewColumn = new QVBoxLayout;
    view_ = new SheetView(this);
    previewColumn->addWidget(view_, 1);
    auto* paging = new QHBoxLayout;
    previous_ = new QPushButton(QStringLiteral("\u2039"), this);
    previous_->setAccessibleName(tr("Previous sheet"));
    previous_->setToolTip(tr("Previous sheet"));
    next_ = new QPushButton(QStringLiteral("\u203A"), this);
    next_->setAccessibleName(tr("Next sheet"));
    next_->setToolTip(tr("Next sheet"));
    // Enter prints or exports; these move through the sheets on a click or Space.
    previous_->setAutoDefault(false);
    next_->setAutoDefault(false);
    sheetLabel_ = new QLabel(this);
    sheetLabel_->setObjectName("sheet-count");
    sheetLabel_->setAlignment(Qt::AlignCenter);
    paging->addWidget(previous_);
    paging->addWidget(sheetLabel_, 1);
    paging->addWidget(next_);
    previewColumn->addLayout(paging);
    scaleLabel_ = new QLabel(this);
    scaleLabel_->setObjectName("print-scale");
    scaleLabel_->setWordWrap(true);
    previewColumn->addWidget(scaleLabel_);
    row->addLayout(previewColumn, 1);

    refusalLabel_ = new QLabel(this);
    refusalLabel_->setObjectName("print-refusal");
    refusalLabel_->setWordWrap(true);
    refusalLabel_->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600;").arg(color(Token::Accent).name()));
    refusalLabel_->setAccessibleName(tr("Why this cannot be printed"));

    auto* buttons = new QDialogButtonBox(this);
    accept_ = buttons->addButton(print ? tr("Print\u2026") : tr("Export\u2026"),
                                 QDialogButtonBox::AcceptRole);
    accept_->setObjectName("print-accept");
    // Enter in the dialog accepts through this button.
    accept_->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->addLayout(row, 1);
    column->addWidget(refusalLabel_);
    column->addWidget(buttons);

    connect(options_, &PrintOptionsWidget::changed, this, &PrintDialog::follow);
    // shown_ is unsigned, so shown_ - 1 at 0 would wrap to the largest value, and showSheet keeps
    // any index when there are no sheets.
    connect(previous_, &QPushButton::clicked, this, [this] {
        if (shown_ > 0) showSheet(shown_ - 1);
    });
    // No upper check is made here, because showSheet ignores an index past the last sheet.
    connect(next_, &QPushButton::clicked, this, [this] { showSheet(shown_ + 1); });
    // follow() runs once now that every widget it touches exists, because the options widget's
    // first changed() fired before this connection was made.
    follow();
    resize(860, 600);
}

std::optional<PrintOptions> PrintDialog::chosen() const {
    return chosen_;
}

void PrintDialog::follow() {
    QString error;
    // Choices that cannot be read leave chosen_ empty, with error holding the reason the options
    // widget gives.
    chosen_ = options_->options(&error);
    // This is reset so that a failed read leaves no sheets from earlier choices in the preview.
    imposition_ = {};
    if (chosen_) {
        imposition_ = imposeProject(pages_, *chosen_);
        if (!imposition_.error.empty()) {
            error = displayText(QString::fromStdString(imposition_.error));
            // An imposition error also refuses. chosen_ is emptied, so chosen() and the disabled
            // accept button both reflect it.
            chosen_.reset();
        }
    }
    refusalLabel_->setText(error);
    refusalLabel_->setVisible(!error.isEmpty());
    accept_->setEnabled(chosen_.has_value());
    if (chosen_) {
        // The scale is rounded to one decimal place. Example: 0.70712 → 707.12 → 707 → 70.7 %. A
        // scale of 1 or more reads as printing at 100 %.
        const double percent = std::round(imposition_.scale * 1000) / 10;
        scaleLabel_->setText(percent < 100 ? tr("Pages shrink to %1 % to fit the sheet")
                                                 .arg(QLocale().toString(percent, 'f', 1))
                                           : tr("Pages print at 100 %"));
    } else {
        scaleLabel_->clear();
    }
    // The shown sheet is kept if it still exists, otherwise the last one is shown. With no sheets,
    // index 0 gives the empty view.
    showSheet(std::min(shown_, sheetCount() ? sheetCount() - 1 : 0));
}

void PrintDialog::showSheet(std::size_t index) {
    const std::size_t n = sheetCount();
    // An index past the last sheet is ignored. With no sheets, any index is kept and the view is
    // cleared.
    if (n && index >= n) return;
    shown_ = index;
    const Sheet* sheet = n ? &imposition_.sheets[index] : nullptr;
    view_->setSheet(&pages_, chosen_ ? &*chosen_ : nullptr, sheet);
    sheetLabel_->setText(sheetText());
    view_->setAccessibleName(sheetText());
    previous_->setEnabled(n && index > 0);
    next_->setEnabled(n && index + 1 < n);
}

QString PrintDialog::sheetText() const {
    const std::size_t n = sheetCount();
    if (!n) return tr("No sheets");
    const Sheet& sheet = imposition_.sheets[shown_];
    return tr("Sheet %1 of %2 \u00B7 %3")
        .arg(shown_ + 1)
        .arg(n)
        .arg(sheet.label == "blank" ? tr("blank") : QString::fromStdString(sheet.label));
}

QString PrintDialog::scaleText() const {
    return scaleLabel_->text();
}

QString PrintDialog::refusal() const {
    // isHidden is used rather than isVisible, so the text is reported even before the dialog is
    // shown, since follow() hides the label explicitly.
    return refusalLabel_->isHidden() ? QString() : refusalLabel_->text();
}

}  // namespace velmo::ui
