/*
 * Builds the dialog that exports pages for a device screen. It offers a named profile or custom
 * width, height and density, a page choice, either PNGs in a folder or one PDF, and a preview at
 * one image pixel per screen pixel. Every input is connected to follow(). follow() shows the
 * custom fields only for the custom entry and turns the inputs into a refusal message that
 * disables Export. It redraws the preview only when the screen or the first chosen page changes.
 * screen(), pages(), toPdf() and folder() read the choices from the same widgets that follow()
 * checks.
 */
#include "ui/device_export_dialog.hpp"

#include "engine/device_profiles.hpp"
#include "render/qt/device_export.hpp"
#include "ui/accessibility.hpp"
#include "ui/display_text.hpp"
#include "ui/page_choice.hpp"
#include "ui/theme.hpp"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velmo::ui {

namespace {

// CorrectToNearestValue snaps an out-of-range entry to the nearest bound instead of reverting it.
QSpinBox* pixels(const QString& name, int value, QWidget* parent) {
    auto* f = named(new QSpinBox(parent), name);
    f->setRange(kMinDevicePx, kMaxDevicePx);
    f->setSuffix(QStringLiteral(" px"));
    f->setValue(value);
    f->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    return f;
}

}  // namespace

DeviceExportDialog::DeviceExportDialog(std::vector<Page> pages, std::optional<std::size_t> selected,
                                       QWidget* parent)
    : QDialog(parent), pages_(std::move(pages)) {
    setClasses(this, "device-export-dialog");
    setWindowTitle(tr("Export for Device"));
    setAccessibleName(windowTitle());

    auto* form = new QFormLayout;
    profile_ = named(new QComboBox(this), tr("Device"));
    // Each item's data holds the profile id. screen() and follow() read that id, never the shown
    // name.
    for (const DeviceProfile& d : deviceProfiles)
        profile_->addItem(QString::fromStdString(std::string(d.name)),
                          QString::fromStdString(std::string(d.id)));
    // The custom entry comes last. Its data, kCustomDevice, is what switches on the fields below.
    profile_->addItem(tr(std::string(kCustomDeviceName).c_str()),
                      QString::fromStdString(std::string(kCustomDevice)));
    form->addRow(tr("Device"), profile_);

    custom_ = new QWidget(this);
    auto* customRow = new QHBoxLayout(custom_);
    customRow->setContentsMargins(0, 0, 0, 0);
    // These are the starting values for a custom screen; each box is clamped to
    // kMinDevicePx..kMaxDevicePx.
    widthPx_ = pixels(tr("Screen width"), 1404, custom_);
    heightPx_ = pixels(tr("Screen height"), 1872, custom_);
    ppi_ = named(new QDoubleSpinBox(custom_), tr("Pixel density"));
    ppi_->setRange(kMinDevicePpi, kMaxDevicePpi);
    // The density is a double box but shows whole numbers only.
    ppi_->setDecimals(0);
    ppi_->setSuffix(QStringLiteral(" ppi"));
    ppi_->setValue(226);
    customRow->addWidget(widthPx_);
    customRow->addWidget(new QLabel(QStringLiteral("\u00D7"), custom_));
    customRow->addWidget(heightPx_);
    customRow->addWidget(ppi_);
    // The row has an empty label so the custom fields sit under Device; follow() hides them unless
    // the custom entry is chosen.
    form->addRow(QString(), custom_);

    pageChoice_ = new PageChoice(pages_.size(), selected, this);
    form->addRow(tr("Pages"), pageChoice_);

    auto* outBox = new QWidget(this);
    auto* outColumn = new QVBoxLayout(outBox);
    outColumn->setContentsMargins(0, 0, 0, 0);
    pngs_ = named(new QRadioButton(tr("One PNG a page, in a folder"), outBox),
                  tr("One PNG a page, in a folder"));
    pdf_ = named(new QRadioButton(tr("One PDF the size of the screen"), outBox),
                 tr("One PDF the size of the screen"));
    auto* outGroup = new QButtonGroup(this);
    outGroup->addButton(pngs_);
    outGroup->addButton(pdf_);
    // PNG output is the default, so Export stays disabled until a folder is given.
    pngs_->setChecked(true);
    auto* folderRow = new QHBoxLayout;
    folder_ = named(new QLineEdit(outBox), tr("Folder"), tr("The folder the PNG files go into"));
    chooseFolder_ = named(new QPushButton(tr("Choose\u2026"), outBox), tr("Choose the folder"));
    // Without auto-default, focusing Choose does not make it take Enter, so Enter still goes to
    // Export.
    chooseFolder_->setAutoDefault(false);
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(chooseFolder_);
    outColumn->addWidget(pngs_);
    outColumn->addLayout(folderRow);
    outColumn->addWidget(pdf_);
    form->addRow(tr("Output"), outBox);

    // This label holds the reason Export is disabled; refusal() returns it.
    refusal_ = new QLabel(this);
    refusal_->setObjectName("device-refusal");
    refusal_->setWordWrap(true);
    refusal_->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 600;").arg(color(Token::Accent).name()));

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(refusal_);
    left->addStretch(1);

    // The page at the screen's pixels: one image pixel to one screen pixel, scrolled.
    auto* right = new QVBoxLayout;
    info_ = new QLabel(this);
    info_->setObjectName("device-preview-info");
    right->addWidget(info_);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("device-preview");
    scroll_->setAccessibleName(tr("The page at the screen's pixels"));
    // Not resizable, so the image keeps its pixel size and the area scrolls instead of scaling it.
    scroll_->setWidgetResizable(false);
    scroll_->setStyleSheet(
        QStringLiteral("QScrollArea { background: %1; }").arg(color(Token::Panel2).name()));
    // The label has no parent here; setWidget places it inside the scroll area.
    image_ = new QLabel;
    image_->setAccessibleName(tr("The page at the screen's pixels"));
    scroll_->setWidget(image_);
    right->addWidget(scroll_, 1);

    auto* row = new QHBoxLayout;
    row->addLayout(left);
    row->addLayout(right, 1);

    auto* buttons = new QDialogButtonBox(this);
    accept_ = buttons->addButton(tr("Export"), QDialogButtonBox::AcceptRole);
    accept_->setObjectName("device-accept");
    accept_->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    // Accepting needs no further check, because follow() enables Export only when there is no
    // error.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->addLayout(row, 1);
    column->addWidget(buttons);

    // Every input that affects validity or the preview calls follow().
    connect(profile_, &QComboBox::currentIndexChanged, this, &DeviceExportDialog::follow);
    for (QSpinBox* f : {widthPx_, heightPx_})
        connect(f, &QSpinBox::valueChanged, this, &DeviceExportDialog::follow);
    connect(ppi_, &QDoubleSpinBox::valueChanged, this, &DeviceExportDialog::follow);
    connect(pageChoice_, &PageChoice::changed, this, &DeviceExportDialog::follow);
    for (QRadioButton* b : {pngs_, pdf_})
        connect(b, &QAbstractButton::toggled, this, &DeviceExportDialog::follow);
    connect(folder_, &QLineEdit::textChanged, this, &DeviceExportDialog::follow);
    // The folder picker starts at the current folder. Cancelling returns an empty string, which
    // leaves the folder as it was.
    connect(chooseFolder_, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, tr("Folder"), folder());
        if (!chosen.isEmpty()) setFolder(chosen);
    });
    // The first call sets visibility and the refusal and draws the first preview before the dialog
    // shows.
    follow();
    resize(1000, 680);
}

std::optional<DeviceScreen> DeviceExportDialog::screen() const {
    const std::string id = profile_->currentData().toString().toStdString();
    // A named profile is looked up by its id and may come back empty.
    if (id != kCustomDevice) return deviceScreen(id);
    // The custom screen is built from the three fields. An empty result makes follow() report an
    // unsupported screen.
    return customDeviceScreen(widthPx_->value(), heightPx_->value(), ppi_->value());
}

std::optional<std::vector<std::size_t>> DeviceExportDialog::pages(QString* error) const {
    std::optional<std::vector<std::size_t>> chosen;
    // A failed read fills error. A read that succeeds but leaves chosen unset means every page.
    if (!pageChoice_->read(chosen, error)) return std::nullopt;
    if (chosen) return chosen;
    // With three pages this gives {0, 1, 2}.
    std::vector<std::size_t> all(pages_.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    return all;
}

bool DeviceExportDialog::toPdf() const {
    return pdf_->isChecked();
}

QString DeviceExportDialog::folder() const {
    // Trimming means a folder made only of spaces counts as empty.
    return folder_->text().trimmed();
}

void DeviceExportDialog::setFolder(const QString& folder) {
    folder_->setText(folder);
}

QString DeviceExportDialog::refusal() const {
    return refusal_->text();
}

void DeviceExportDialog::follow() {
    const bool custom = profile_->currentData().toString().toStdString() == kCustomDevice;
    custom_->setVisible(custom);
    folder_->setEnabled(pngs_->isChecked());
    chooseFolder_->setEnabled(pngs_->isChecked());
    QString error;
    const auto screen = this->screen();
    const auto chosen = pages(&error);
    // Only the first error found is shown: a page error wins over a screen error, and both win
    // over a missing folder.
    if (!screen && error.isEmpty()) error = tr("The screen is not one a tablet has");
    if (error.isEmpty() && pngs_->isChecked() && folder().isEmpty())
        error = tr("Choose the folder the pages go into");
    refusal_->setText(error);
    refusal_->setVisible(!error.isEmpty());
    accept_->setEnabled(error.isEmpty());
    // An invalid or empty choice leaves the last preview in place. A missing folder still lets the
    // preview draw.
    if (!screen || !chosen || chosen->empty()) return;
    // The preview follows the screen and the first page chosen; the rest does not redraw it.
    const Page& page = pages_[chosen->front()];
    // A screen 1404 by 1872 at 226 ppi with first page index 0 gives the id followed by
    // /1404x1872@226/0.
    const QString key = QStringLiteral("%1/%2x%3@%4/%5")
                            .arg(QString::fromStdString(screen->id))
                            .arg(screen->widthPx)
                            .arg(screen->heightPx)
                            .arg(screen->ppi)
                            .arg(chosen->front());
    // A matching key skips rendering, so changing the output kind, the folder or a later page
    // draws nothing new.
    if (key == previewKey_) return;
    previewKey_ = key;
    std::string why;
    // deviceImage can return a null image and put the reason in why.
    preview_ = deviceImage(page, *screen, DeviceImageOptions{}, &why);
    QPixmap pixmap = QPixmap::fromImage(preview_);
    // One image pixel to one screen pixel, whatever the desktop's scale.
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    image_->setPixmap(pixmap);
    // The label takes the logical size: a 1404 px wide image at ratio 2 becomes 702 logical
    // pixels, drawn with 1404 device pixels.
    image_->resize(pixmap.size() / pixmap.devicePixelRatio());
    // Page numbers are shown counting from 1, and a failed render shows the reason instead.
    info_->setText(preview_.isNull() ? displayText(QString::fromStdString(why))
                                     : tr("Page %1 at %2 \u00D7 %3 pixels, as %4 shows it")
                                           .arg(chosen->front() + 1)
                                           .arg(preview_.width())
                                           .arg(preview_.height())
                                           .arg(QString::fromStdString(screen->name)));
}

}  // namespace velmo::ui
