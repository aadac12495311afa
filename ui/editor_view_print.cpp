// The editor's ways to paper and to tablets: the printing choices before a PDF export or a
// print, the system's print dialog, the scale check and the export for a tablet.

#include "ui/device_export_dialog.hpp"
#include "ui/editor_actions.hpp"
#include "ui/editor_view.hpp"
#include "ui/print_dialog.hpp"
#include "ui/print_options_widget.hpp"
#include "ui/scale_check_dialog.hpp"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <filesystem>

namespace velmo::ui {

namespace {

bool askSystemForPrinter(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    // The pages are chosen in our own choices, where the preview shows them.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

void EditorView::exportPdf() {
    openPrintDialog(false);
}

void EditorView::print() {
    openPrintDialog(true);
}

void EditorView::openPrintDialog(bool print) {
    if (printDialog_ || document_.store().pages().empty()) return;
    if (print && document_.printing()) return;
    const int sel = document_.store().selIdx();
    auto* dialog = new PrintDialog(
        print ? PrintDialog::Purpose::Print : PrintDialog::Purpose::Export,
        document_.store().pages(), sel >= 0 ? std::optional<std::size_t>(sel) : std::nullopt, this);
    holdWindowFor(dialog, printDialog_);
    // The correction kept for where the sheets go: the system's default printer, or for a
    // PDF the one kept for printing from files.
    const std::string printer =
        print ? QPrinterInfo::defaultPrinterName().toStdString() : std::string();
    document_.readScaleCorrection(printer, [dialog = QPointer<PrintDialog>(dialog)](auto percent) {
        if (dialog) dialog->optionsWidget().offerCorrection(percent);
    });
    connect(dialog, &QDialog::accepted, this, [this, dialog, print] {
        const auto options = dialog->chosen();
        if (!options) return;
        if (!print) return document_.exportPdf(*options);
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        // Every sheet is drawn to its edges; the printer's margins are its own affair.
        printer->setFullPage(true);
        printer->setDocName(QString::fromStdString(document_.store().filename()));
        const bool go =
            choosePrinter_ ? choosePrinter_(*printer) : askSystemForPrinter(*printer, this);
        if (go) document_.print(printer, *options);
    });
    dialog->open();
}

// A dialog of the editor over the window: the window's commands wait for it.
template <typename D>
void EditorView::holdWindowFor(D* dialog, QPointer<D>& slot) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    slot = dialog;
    actions_->setBlocked(true);
    connect(dialog, &QDialog::finished, this, [this, &slot] {
        slot = nullptr;
        actions_->setBlocked(false);
    });
}

void EditorView::exportForDevice() {
    if (deviceDialog_ || document_.store().pages().empty() || document_.exportingForDevice())
        return;
    const int sel = document_.store().selIdx();
    auto* dialog = new DeviceExportDialog(
        document_.store().pages(), sel >= 0 ? std::optional<std::size_t>(sel) : std::nullopt, this);
    // The folder beside the project's file, named after it, until one is chosen.
    if (const auto& path = document_.path()) {
        const std::filesystem::path file(*path);
        dialog->setFolder(QString::fromStdString((file.parent_path() / file.stem()).string()));
    }
    holdWindowFor(dialog, deviceDialog_);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const auto screen = dialog->screen();
        const auto pages = dialog->pages();
        if (!screen || !pages) return;
        if (dialog->toPdf()) return document_.exportDevicePdf(*pages, *screen);
        const std::string folder = dialog->folder().toStdString();
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (!std::filesystem::is_directory(folder, ec)) {
            warn(tr("Could not export: the folder %1 cannot be made").arg(dialog->folder()));
            return;
        }
        document_.exportForDevice(*pages, *screen, folder);
    });
    dialog->open();
}

void EditorView::scaleCheck() {
    if (scaleCheckDialog_) return;
    auto* dialog = new ScaleCheckDialog(this);
    holdWindowFor(dialog, scaleCheckDialog_);
    connect(dialog, &ScaleCheckDialog::printRequested, this, [this, dialog] {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setFullPage(true);
        printer->setDocName(tr("Scale check"));
        const bool go =
            choosePrinter_ ? choosePrinter_(*printer) : askSystemForPrinter(*printer, dialog);
        if (!go) return;
        // A file is no printer: its correction is the one kept for printing from files.
        dialog->setPrinter(printer->outputFormat() == QPrinter::PdfFormat
                               ? std::string()
                               : printer->printerName().toStdString());
        document_.printScaleCheck(printer, dialog->sheet());
    });
    connect(dialog, &ScaleCheckDialog::saveRequested, this, [this, dialog] {
        dialog->setPrinter({});
        document_.saveScaleCheck(dialog->sheet());
    });
    connect(dialog, &ScaleCheckDialog::keepRequested, this,
            [this](const std::string& printer, double percent) {
                document_.keepScaleCorrection(printer, percent);
            });
    dialog->open();
}

}  // namespace velmo::ui
