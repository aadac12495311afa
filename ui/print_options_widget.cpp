/*
 * Builds the form of printing choices and turns its current state into PrintOptions. Every control
 * is wired to follow(), which enables only the controls the chosen layout uses and then emits
 * changed(). Listeners call options() to read the whole state afresh. The combo boxes keep an enum
 * value, or a sheet id, as item data, and options() reads the choices back from there.
 * offerCorrection() sets the correction pair with changed() held back, then emits it once.
 */
#include "ui/print_options_widget.hpp"

#include "engine/page_formats.hpp"
#include "project/print_scale.hpp"
#include "ui/accessibility.hpp"
#include "ui/page_choice.hpp"
#include "ui/theme.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace velmo::ui {

namespace {

// A typed value outside 0 to max is corrected to the nearest bound instead of being reverted.
QDoubleSpinBox* millimetres(double max, double step, QWidget* parent) {
    auto* f = new QDoubleSpinBox(parent);
    f->setRange(0, max);
    f->setDecimals(2);
    f->setSingleStep(step);
    f->setSuffix(QStringLiteral(" mm"));
    f->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return f;
}

}  // namespace

PrintOptionsWidget::PrintOptionsWidget(std::size_t pageCount, std::optional<std::size_t> selected,
                                       QWidget* parent)
    : QWidget(parent) {
    setClasses(this, "print-options");
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Pages.
    pages_ = new PageChoice(pageCount, selected, this);
    pages_->layout()->setSpacing(4);
    setClasses(pages_->rangeField(), "print-range");
    form->addRow(tr("Pages"), pages_);

    layout_ = named(new QComboBox(this), tr("Layout"));
    // Item data is the SheetLayout value as an int. follow() and options() cast it back, so the
    // order of the items does not matter.
    layout_->addItem(tr("One page per sheet, 100 %"), int(SheetLayout::Single));
    layout_->addItem(tr("One page per sheet, fit to sheet"), int(SheetLayout::Fit));
    layout_->addItem(tr("2-up booklet, to fold"), int(SheetLayout::Booklet));
    layout_->addItem(tr("2-up, to cut apart"), int(SheetLayout::TwoUpCut));
    form->addRow(tr("Layout"), layout_);

    sheet_ = named(new QComboBox(this), tr("Sheet size"),
                   tr("The paper in the printer; two pages a side take the smallest that holds "
                      "both when left to the pages"));
    // The empty id stands for no fixed sheet, and options() then leaves o.sheet unset.
    sheet_->addItem(tr("As the pages need"), QString());
    for (const PageFormat& f : sheetFormats)
        sheet_->addItem(tr(std::string(f.label).c_str()),
                        QString::fromStdString(std::string(f.id)));
    form->addRow(tr("Sheet"), sheet_);

    duplex_ = named(new QComboBox(this), tr("Duplex flip"),
                    tr("The edge the printer turns each sheet over for its back"));
    duplex_->addItem(tr("Short edge"), int(DuplexFlip::ShortEdge));
    duplex_->addItem(tr("Long edge"), int(DuplexFlip::LongEdge));
    form->addRow(tr("Flip"), duplex_);

    signature_ = named(new QSpinBox(this), tr("Sheets per signature"),
                       tr("Sheets folded together; 0 makes one booklet of all"));
    // The value 0 shows the special text and means one booklet of all the sheets.
    signature_->setRange(0, 64);
    signature_->setSpecialValueText(tr("One booklet"));
    form->addRow(tr("Signatures"), signature_);

    creep_ = named(millimetres(5, 0.05, this), tr("Creep"),
                   tr("How far pages move towards the fold for each sheet outside them"));
    form->addRow(tr("Creep"), creep_);
    gutter_ = named(millimetres(50, 0.5, this), tr("Binding gutter"),
                    tr("How far each page's drawing moves away from the spine"));
    form->addRow(tr("Gutter"), gutter_);

    cropMarks_ = named(new QCheckBox(tr("Crop marks"), this), tr("Crop marks"));
    paperColour_ =
        named(new QCheckBox(tr("Print the paper colour"), this), tr("Print the paper colour"),
              tr("Off: coloured paper prints white and saves ink"));
    paperColour_->setChecked(true);
    faintLines_ =
        named(new QCheckBox(tr("Faint lines as on screen"), this), tr("Faint lines as on screen"),
              tr("Off: every line prints at full strength"));
    form->addRow(QString(), cropMarks_);
    form->addRow(QString(), paperColour_);
    form->addRow(QString(), faintLines_);

    auto* scale = new QWidget(this);
    auto* scaleRow = new QHBoxLayout(scale);
    scaleRow->setContentsMargins(0, 0, 0, 0);
    correct_ = named(new QCheckBox(tr("Correct the printer's scale"), scale),
                     tr("Correct the printer's scale"),
                     tr("What File \u25B8 Print Scale Check found for this printer"));
    correction_ = named(new QDoubleSpinBox(scale), tr("Scale correction"));
    setClasses(correction_, "scale-correction");
    // The field starts at 100 %, and it is read only while the box beside it is checked.
    correction_->setRange(kMinScaleCorrection, kMaxScaleCorrection);
    correction_->setDecimals(2);
    correction_->setSingleStep(0.1);
    correction_->setSuffix(QStringLiteral(" %"));
    correction_->setValue(100);
    scaleRow->addWidget(correct_);
    scaleRow->addWidget(correction_);
    form->addRow(tr("Scale"), scale);

    // Each control reports to follow(), so a change in any of them reaches listeners as one
    // changed().
    connect(pages_, &PageChoice::changed, this, &PrintOptionsWidget::follow);
    for (QComboBox* c : {layout_, sheet_, duplex_})
        connect(c, &QComboBox::currentIndexChanged, this, &PrintOptionsWidget::follow);
    connect(signature_, &QSpinBox::valueChanged, this, &PrintOptionsWidget::follow);
    for (QDoubleSpinBox* f : {creep_, gutter_, correction_})
        connect(f, &QDoubleSpinBox::valueChanged, this, &PrintOptionsWidget::follow);
    for (QCheckBox* c : {cropMarks_, paperColour_, faintLines_, correct_})
        connect(c, &QAbstractButton::toggled, this, &PrintOptionsWidget::follow);
    // This sets the first enabled states. The changed() it emits has no listener yet, because
    // nothing can connect before the constructor returns.
    follow();
}

void PrintOptionsWidget::offerCorrection(std::optional<double> percent) {
    {
        // The blocker holds back this widget's changed(). Each setter below still runs follow()
        // through its control's own signal. Listeners then see only the single changed() from the
        // call after the block, with both values already set.
        const QSignalBlocker quiet(this);
        correction_->setValue(percent.value_or(100));
        correct_->setChecked(percent.has_value());
    }
    follow();
}

void PrintOptionsWidget::follow() {
    const auto layout = static_cast<SheetLayout>(layout_->currentData().toInt());
    const bool booklet = layout == SheetLayout::Booklet;
    // What does nothing for the layout chosen cannot be set.
    duplex_->setEnabled(booklet);
    signature_->setEnabled(booklet);
    creep_->setEnabled(booklet);
    correction_->setEnabled(correct_->isChecked());
    Q_EMIT changed();
}

std::optional<PrintOptions> PrintOptionsWidget::options(QString* error) const {
    PrintOptions o;
    // This fails when the page choice cannot be read, and error is passed on to that read.
    if (!pages_->read(o.pages, error)) return std::nullopt;
    o.layout = static_cast<SheetLayout>(layout_->currentData().toInt());
    if (const QString id = sheet_->currentData().toString(); !id.isEmpty())
        o.sheet = namedSheet(id.toStdString());
    // Duplex is read for every layout, though its control is enabled only for booklets.
    o.duplex = static_cast<DuplexFlip>(duplex_->currentData().toInt());
    // Signature size and creep are taken only for booklets. Other layouts keep PrintOptions' own
    // values, whatever the disabled controls show.
    if (o.layout == SheetLayout::Booklet) {
        o.signatureSheets = signature_->value();
        o.creepMm = creep_->value();
    }
    o.gutterMm = gutter_->value();
    o.cropMarks = cropMarks_->isChecked();
    o.paperColour = paperColour_->isChecked();
    o.faintLines = faintLines_->isChecked();
    // Unchecked, scalePercent keeps its default, and a value left in the field has no effect.
    if (correct_->isChecked()) o.scalePercent = correction_->value();
    return o;
}

}  // namespace velmo::ui
