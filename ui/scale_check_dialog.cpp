/*
 * Builds the print-scale dialog. It holds a sheet list limited to sizes that fit the check, print
 * and save buttons that only emit printRequested or saveRequested for the caller to act on, the
 * printer label, a measurement field and the correction it gives. The caller reports where the
 * check went through setPrinter. Each change to the measurement runs follow, which recomputes
 * correction() through scaleCorrectionFor and enables Keep only when it gives a value. Keep emits
 * keepRequested with the printer name and percent and then accepts; Close rejects without
 * emitting.
 */
#include "ui/scale_check_dialog.hpp"

#include "engine/page_formats.hpp"
#include "project/print_scale.hpp"
#include "render/scale_check.hpp"
#include "ui/length_field.hpp"
#include "ui/theme.hpp"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmo::ui {

namespace {

// The lengths a 100 mm line may measure for a correction within its bounds.
constexpr double kShortestMeasure = kCheckRulerMm * 100 / kMaxScaleCorrection;
// A shorter measure means a larger correction, so the shortest measure pairs with the maximum
// correction and the longest with the minimum; these two values bound the field.
constexpr double kLongestMeasure = kCheckRulerMm * 100 / kMinScaleCorrection;

}  // namespace

ScaleCheckDialog::ScaleCheckDialog(QWidget* parent) : QDialog(parent) {
    setClasses(this, "scale-check-dialog");
    setWindowTitle(tr("Print Scale Check"));
    setAccessibleName(windowTitle());
    auto* column = new QVBoxLayout(this);

    auto* intro = new QLabel(
        tr("Print this sheet at 100 %, measure its 100 mm line with a ruler and type what it "
           "measured: prints and exports can then correct the printer's scale."),
        this);
    intro->setWordWrap(true);
    column->addWidget(intro);

    auto* form = new QFormLayout;
    sheet_ = new QComboBox(this);
    sheet_->setAccessibleName(tr("Sheet size"));
    // Formats too small for the check are skipped, so the list may be shorter than sheetFormats.
    // Each item's data is the id that sheet() looks up.
    for (const PageFormat& f : sheetFormats) {
        // The check needs 130 x 190 mm.
        if (f.width < kScaleCheckWidthMm || f.height < kScaleCheckHeightMm) continue;
        sheet_->addItem(tr(std::string(f.label).c_str()),
                        QString::fromStdString(std::string(f.id)));
    }
    form->addRow(tr("Sheet"), sheet_);
    auto* buttons = new QHBoxLayout;
    print_ = new QPushButton(tr("Print the check\u2026"), this);
    print_->setAccessibleName(tr("Print the check"));
    save_ = new QPushButton(tr("Save as PDF\u2026"), this);
    save_->setAccessibleName(tr("Save the check as PDF"));
    save_->setToolTip(tr("For printing from another program or computer"));
    // Enter keeps the correction typed; these only on a click or Space.
    print_->setAutoDefault(false);
    save_->setAutoDefault(false);
    buttons->addWidget(print_);
    buttons->addWidget(save_);
    buttons->addStretch(1);
    form->addRow(QString(), buttons);

    where_ = new QLabel(this);
    where_->setObjectName("scale-check-printer");
    form->addRow(tr("Printer"), where_);
    // Bounded by the two measures above, so the range of the field matches the range of
    // corrections.
    measured_ = new LengthField(tr("What the 100 mm line measured"), kShortestMeasure,
                                kLongestMeasure, QStringLiteral(" mm"), this);
    measured_->setObjectName("scale-check-measured");
    measured_->setToolTip(tr("In millimetres, as your ruler reads it: %1 to %2")
                              .arg(kShortestMeasure)
                              .arg(kLongestMeasure));
    measured_->setSingleStep(0.1);
    // Starts at kCheckRulerMm, the length the line is drawn at.
    measured_->showValue(kCheckRulerMm);
    form->addRow(tr("The 100 mm line measured"), measured_);
    correction_ = new QLabel(this);
    correction_->setObjectName("scale-check-correction");
    form->addRow(tr("Correction"), correction_);
    column->addLayout(form);

    auto* box = new QDialogButtonBox(this);
    keep_ = box->addButton(tr("Keep the correction"), QDialogButtonBox::AcceptRole);
    keep_->setObjectName("scale-check-keep");
    // Keep is the default button, so Enter in the field presses it; the print and save buttons opt
    // out above.
    keep_->setDefault(true);
    box->addButton(QDialogButtonBox::Close);
    column->addWidget(box);

    connect(print_, &QPushButton::clicked, this, &ScaleCheckDialog::printRequested);
    connect(save_, &QPushButton::clicked, this, &ScaleCheckDialog::saveRequested);
    // Every value change updates the correction text and whether Keep is enabled.
    connect(measured_, &QDoubleSpinBox::valueChanged, this, &ScaleCheckDialog::follow);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(keep_, &QPushButton::clicked, this, [this] {
        // A number typed and not yet applied is the one meant.
        measured_->interpretText();
        // When the measurement gives no correction, the dialog stays open and nothing is emitted.
        if (const auto percent = correction()) {
            Q_EMIT keepRequested(printer_, *percent);
            accept();
        }
    });
    // Starts as the PDF case with an empty printer name. This also runs follow once, so the
    // correction label and Keep reflect the starting value before any edit.
    setPrinter({});
}

QDoubleSpinBox* ScaleCheckDialog::measuredField() const {
    return measured_;
}

SheetSize ScaleCheckDialog::sheet() const {
    // An id that namedSheet does not know gives a default SheetSize.
    return namedSheet(sheet_->currentData().toString().toStdString()).value_or(SheetSize{});
}

void ScaleCheckDialog::setPrinter(const std::string& printer) {
    printer_ = printer;
    // An empty name stands for PDF output, both in this label and for the correction kept.
    where_->setText(printer.empty() ? tr("Printing from files (PDF)")
                                    : QString::fromStdString(printer));
    follow();
}

std::optional<double> ScaleCheckDialog::correction() const {
    return scaleCorrectionFor(measured_->value());
}

QString ScaleCheckDialog::correctionText() const {
    return correction_->text();
}

void ScaleCheckDialog::follow() {
    const auto percent = correction();
    // Shown with two decimals in the user's locale, and left blank while there is no correction.
    correction_->setText(percent ? tr("%1 %").arg(QLocale().toString(*percent, 'f', 2))
                                 : QString());
    keep_->setEnabled(percent.has_value());
}

}  // namespace velmo::ui
