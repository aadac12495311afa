// File ▸ Print… and File ▸ Export PDF… driven as a person would: the printing choices reach
// the print, refusals are said in words, the preview shows the sheets that come out, and a
// print to a PDF file holds them.

#include "editor_fixture.hpp"

#include "render/imposition.hpp"
#include "support/run_process.hpp"
#include "ui/button.hpp"
#include "ui/print_dialog.hpp"
#include "ui/print_options_widget.hpp"
#include "ui/scale_check_dialog.hpp"
#include "ui/write_status.hpp"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImageReader>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>

#include <cstdio>
#include <filesystem>
#include <map>

namespace velmo::testing {
namespace {

// A field of what pdfinfo says of a file ("Pages", "Page size").
std::string pdfField(const std::string& info, const std::string& name) {
    const auto at = info.find(name + ":");
    if (at == std::string::npos) return {};
    const auto start = info.find_first_not_of(' ', at + name.size() + 1);
    return info.substr(start, info.find('\n', start) - start);
}

class Printing : public EditorTest {
  protected:
    ui::PrintDialog* open(const char* command = "print") {
        openFor(command);
        return editor->printDialog();
    }
    // The command's dialog, open and holding the keyboard as a window manager gives it.
    QDialog* openFor(const char* command) {
        trigger(command);
        QApplication::processEvents();
        QDialog* d = openDialog();
        if (d) {
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        }
        return d;
    }
    // The PNG files in a folder, by name, with their pixel sizes.
    std::map<std::string, QSize> pngs(const std::string& folder) const {
        std::map<std::string, QSize> out;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            QImageReader reader(QString::fromStdString(entry.path().string()));
            out[entry.path().filename().string()] = reader.read().size();
        }
        return out;
    }
    // The dialog of the editor that is open.
    QDialog* openDialog() const {
        if (editor->printDialog()) return editor->printDialog();
        if (editor->deviceDialog()) return editor->deviceDialog();
        return editor->scaleCheckDialog();
    }
    template <typename W>
    W* field(const QString& name) const {
        QDialog* d = openDialog();
        if (!d) return nullptr;
        for (W* w : d->findChildren<W*>())
            if (w->accessibleName() == name) return w;
        return nullptr;
    }
    // An entry of a list, chosen with the keys as a person does.
    void choose(const QString& list, const QString& entry) {
        auto* box = field<QComboBox>(list);
        ASSERT_TRUE(box) << list.toStdString();
        const int row = box->findText(entry);
        ASSERT_GE(row, 0) << entry.toStdString();
        box->setFocus(Qt::TabFocusReason);
        box->showPopup();
        box->view()->setCurrentIndex(box->model()->index(row, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Text typed over a field's own, then Tab to the next (Enter would give the dialog's
    // default button).
    void type(const QString& name, const QString& text) {
        QWidget* w = field<QWidget>(name);
        ASSERT_TRUE(w) << name.toStdString();
        // The keyboard is the dialog's again after a list's popup or the printer's dialog.
        if (!w->window()->isActiveWindow()) {
            w->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
        }
        w->setFocus(Qt::TabFocusReason);
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) spin->selectAll();
        if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
        if (text.isEmpty())
            QTest::keyClick(w, Qt::Key_Backspace);
        else
            QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Tab);
    }
    // A check box or a radio button clicked on its mark (a row is wider than what answers).
    void tick(const QString& name) {
        auto* b = field<QAbstractButton>(name);
        ASSERT_TRUE(b) << name.toStdString();
        click(b, QPoint(6, b->height() / 2));
    }
    // A project of `count` A5 dot pages; the one at `a4` (0-based) on A4 when given.
    void pages(std::size_t count, std::optional<std::size_t> a4 = std::nullopt) {
        std::vector<Page> list;
        for (std::size_t i = 0; i < count; ++i) {
            Page p = *makePage("dots");
            p.set("name", "P" + std::to_string(i + 1));
            if (a4 == i) p.set("format", "a4");
            list.push_back(p);
        }
        store->loadProject({"Trip", list});
        settle();
    }
};

TEST_F(Printing, EveryChoiceReachesThePrintOptions) {
    pages(8);
    ui::PrintDialog* d = open();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    // It starts with the plain export's choices.
    ASSERT_TRUE(d->chosen());
    EXPECT_TRUE(d->chosen()->plain());

    choose("Layout", "2-up booklet, to fold");
    choose("Sheet size", "A4");
    choose("Duplex flip", "Long edge");
    type("Sheets per signature", "2");
    type("Creep", "0.25");
    type("Binding gutter", "8");
    tick("Crop marks");
    tick("Print the paper colour");
    tick("Faint lines as on screen");
    tick("Correct the printer's scale");
    type("Scale correction", "100.81");
    tick("Pages by number");
    type("Page numbers", "1-4, 7");

    const auto o = d->chosen();
    ASSERT_TRUE(o) << d->refusal().toStdString();
    EXPECT_EQ(o->pages, (std::vector<std::size_t>{0, 1, 2, 3, 6}));
    EXPECT_EQ(o->layout, SheetLayout::Booklet);
    EXPECT_EQ(o->sheet, namedSheet("a4"));
    EXPECT_EQ(o->duplex, DuplexFlip::LongEdge);
    EXPECT_EQ(o->signatureSheets, 2);
    EXPECT_DOUBLE_EQ(o->creepMm, 0.25);
    EXPECT_DOUBLE_EQ(o->gutterMm, 8);
    EXPECT_TRUE(o->cropMarks);
    EXPECT_FALSE(o->paperColour);
    EXPECT_TRUE(o->faintLines);
    EXPECT_DOUBLE_EQ(o->scalePercent, 100.81);

    // The selected page alone; folding choices do nothing for one page a sheet.
    store->select(store->pages()[5].id());
    QTest::keyClick(d, Qt::Key_Escape);
    d = open();
    tick("Selected page");
    EXPECT_EQ(d->chosen()->pages, (std::vector<std::size_t>{5}));
    EXPECT_FALSE(field<QWidget>("Creep")->isEnabled());
    EXPECT_FALSE(field<QWidget>("Duplex flip")->isEnabled());
}

TEST_F(Printing, RefusalsAreSaidInWordsAndNothingCanBePrinted) {
    pages(6, 2);
    ui::PrintDialog* d = open();
    ASSERT_TRUE(d);
    struct Case {
        const char* name;
        const char* range;  // nullptr: all pages
        const char* layout;
        QString refusal;  // empty: printable
    };
    const Case cases[] = {
        {"a range backwards", "4-2", "One page per sheet, 100 %",
         "Pages: pages are numbers and ranges from 1, separated by commas, as 1-8,12"},
        {"a page the project lacks", "2,9", "One page per sheet, 100 %",
         "Pages: page 9 is not in the project (it has 6 pages)"},
        {"letters", "one", "One page per sheet, 100 %",
         "Pages: pages are numbers and ranges from 1, separated by commas, as 1-8,12"},
        {"a booklet of two sizes", nullptr, "2-up booklet, to fold",
         QString::fromUtf8("a booklet needs pages of one size: page 3 is 210 \u00D7 297 mm, page "
                           "1 is 148 \u00D7 210 mm")},
        {"the same booklet without the A4 page", "1-2,4-6", "2-up booklet, to fold", {}},
        {"mixed sizes one to a sheet", nullptr, "One page per sheet, 100 %", {}},
    };
    for (const Case& c : cases) {
        if (c.range) {
            type("Page numbers", c.range);
        } else {
            tick("All pages");
        }
        choose("Layout", c.layout);
        EXPECT_EQ(d->refusal(), c.refusal) << c.name;
        EXPECT_EQ(d->chosen().has_value(), c.refusal.isEmpty()) << c.name;
        EXPECT_EQ(d->acceptButton()->isEnabled(), c.refusal.isEmpty()) << c.name;
        EXPECT_EQ(d->findChild<QLabel*>("print-refusal")->isVisible(), !c.refusal.isEmpty())
            << c.name;
    }
}

TEST_F(Printing, ThePreviewShowsTheSheetsAsTheyComeOutAndTheScale) {
    pages(5);
    ui::PrintDialog* d = open();
    ASSERT_TRUE(d);
    struct Case {
        const char* name;
        const char* layout;
        const char* sheet;
        std::size_t sheets;
        QString first, last;  // what the first and the last sheet say
        QString scale;
    };
    const Case cases[] = {
        {"one a sheet", "One page per sheet, 100 %", "As the pages need", 5,
         QString::fromUtf8("Sheet 1 of 5 \u00B7 1"), QString::fromUtf8("Sheet 5 of 5 \u00B7 5"),
         "Pages print at 100 %"},
        // Five pages fill two sheets, four sides; the blanks fill the last three places.
        {"a booklet", "2-up booklet, to fold", "As the pages need", 4,
         QString::fromUtf8("Sheet 1 of 4 \u00B7 1"),
         QString::fromUtf8("Sheet 4 of 4 \u00B7 4 \u00B7 5"), "Pages print at 100 %"},
        {"two to cut", "2-up, to cut apart", "As the pages need", 3,
         QString::fromUtf8("Sheet 1 of 3 \u00B7 1 \u00B7 2"),
         QString::fromUtf8("Sheet 3 of 3 \u00B7 5"), "Pages print at 100 %"},
        // A5 pages two to an A5 sheet shrink to fit its halves: 148 of 210 mm.
        {"a booklet on A5", "2-up booklet, to fold", "A5", 4,
         QString::fromUtf8("Sheet 1 of 4 \u00B7 1"),
         QString::fromUtf8("Sheet 4 of 4 \u00B7 4 \u00B7 5"),
         "Pages shrink to 70.5 % to fit the sheet"},
    };
    for (const Case& c : cases) {
        choose("Layout", c.layout);
        choose("Sheet size", c.sheet);
        ASSERT_EQ(d->sheetCount(), c.sheets) << c.name;
        // Back to the first sheet, then through them all with the buttons.
        while (d->previousButton()->isEnabled())
            click(d->previousButton());
        EXPECT_EQ(d->sheetText(), c.first) << c.name;
        std::size_t steps = 0;
        while (d->nextButton()->isEnabled() && steps < 20) {
            click(d->nextButton());
            ++steps;
        }
        EXPECT_EQ(steps + 1, c.sheets) << c.name;
        EXPECT_EQ(d->sheetText(), c.last) << c.name;
        EXPECT_EQ(d->scaleText(), c.scale) << c.name;
        EXPECT_EQ(d->sheetView().accessibleName(), c.last) << c.name;
    }

    // The preview draws the sheet: a booklet's first side has a blank left half and the dots
    // of page 1 on its right.
    choose("Sheet size", "As the pages need");
    while (d->previousButton()->isEnabled())
        click(d->previousButton());
    const QImage sheet = d->sheetView().image();
    ASSERT_FALSE(sheet.isNull());
    const auto inked = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = x0; x < x1; ++x)
                if (QColor(sheet.pixel(x, y)).lightness() < 235) ++n;
        return n;
    };
    EXPECT_GT(sheet.width(), sheet.height()) << "two A5 pages side by side: A4 across";
    EXPECT_EQ(inked(2, sheet.width() / 2 - 2), 0);
    EXPECT_GT(inked(sheet.width() / 2 + 2, sheet.width() - 2), 50);
}

TEST_F(Printing, APrintToAPdfFileHoldsTheSheetsAndSaysSo) {
    pages(4);
    const std::string out = dir / "printed.pdf";
    editor->setPrinterChooser([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(out));
        return true;
    });
    ui::PrintDialog* d = open();
    ASSERT_TRUE(d);
    choose("Layout", "2-up booklet, to fold");
    tick("Crop marks");
    click(d->acceptButton());
    EXPECT_FALSE(editor->printDialog()) << "the choices close";
    settle();
    EXPECT_EQ(view->toastMessage(), QString::fromUtf8("Printed \u00B7 2 sheets"));
    EXPECT_EQ(view->toast().kind(), ui::Toast::Kind::Success);
    EXPECT_FALSE(document->printing());
    ASSERT_TRUE(std::filesystem::exists(out));
    const ProcessResult info = runProcess("/usr/bin/pdfinfo", {out});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(pdfField(info.out, "Pages"), "2");
    // Two A5 pages side by side: an A4 sheet lying across.
    double w = 0, h = 0;
    ASSERT_EQ(std::sscanf(pdfField(info.out, "Page size").c_str(), "%lf x %lf", &w, &h), 2)
        << info.out;
    EXPECT_NEAR(w, 841.89, 1);
    EXPECT_NEAR(h, 595.28, 1);

    // The system's dialog cancelled: nothing is printed and nothing said.
    view->notify(QString());
    std::filesystem::remove(out);
    editor->setPrinterChooser([](QPrinter&) { return false; });
    open();
    click(editor->printDialog()->acceptButton());
    settle();
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(view->toastMessage(), "");
}

TEST_F(Printing, ExportPdfTakesTheSameChoices) {
    pages(4);
    host.chosen = dir / "booklet.pdf";
    ui::PrintDialog* d = open("export");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->acceptButton()->text(), QString::fromUtf8("Export\u2026"));
    choose("Layout", "2-up booklet, to fold");
    click(d->acceptButton());
    settle();
    EXPECT_EQ(view->toastMessage(), QString::fromUtf8("PDF saved \u00B7 2 sheets"));
    const ProcessResult info = runProcess("/usr/bin/pdfinfo", {dir / "booklet.pdf"});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(pdfField(info.out, "Pages"), "2");

    // Escape leaves without exporting; the window's commands work again.
    host.dialogs.clear();
    open("export");
    ASSERT_TRUE(editor->printDialog());
    EXPECT_FALSE(action("save")->isEnabled()) << "the window waits for the dialog";
    QTest::keyClick(editor->printDialog(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(editor->printDialog());
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_TRUE(action("save")->isEnabled());
}

TEST_F(Printing, TheStoredCorrectionIsOfferedForAPdf) {
    pages(2);
    // What the scale check kept for printing from files.
    document->keepScaleCorrection("", 101.5);
    settle();
    ui::PrintDialog* d = open("export");
    ASSERT_TRUE(d);
    settle();
    EXPECT_TRUE(field<QCheckBox>("Correct the printer's scale")->isChecked());
    EXPECT_DOUBLE_EQ(d->chosen()->scalePercent, 101.5);
    tick("Correct the printer's scale");
    EXPECT_DOUBLE_EQ(d->chosen()->scalePercent, 100);
}

TEST_F(Printing, ExportForDeviceWritesEachPageAtTheScreensPixels) {
    pages(3);
    Page landscape = store->pages()[2];
    landscape.set("orientation", "landscape");
    store->updatePage(landscape);
    struct Case {
        const char* name;
        const char* device;
        int width, height, ppi;  // typed in for "Custom device"
        const char* range;
        std::map<std::string, QSize> files;
        QString toast;
    };
    const Case cases[] = {
        {"a profile, two pages, the second landscape",
         "Kobo Sage",
         0,
         0,
         0,
         "1,3",
         {{"01 P1.png", {1440, 1920}}, {"02 P3.png", {1920, 1440}}},
         QString::fromUtf8("2 pages for Kobo Sage \u00B7 ")},
        {"a screen typed in",
         "Custom device",
         600,
         800,
         150,
         "2",
         {{"01 P2.png", {600, 800}}},
         QString::fromUtf8("1 page for Custom device \u00B7 ")},
    };
    int run = 0;
    for (const Case& c : cases) {
        const std::string folder = dir / ("out" + std::to_string(++run));
        openFor("export-device");
        ui::DeviceExportDialog* d = editor->deviceDialog();
        ASSERT_TRUE(d) << c.name;
        choose("Device", c.device);
        if (c.width) {
            type("Screen width", QString::number(c.width));
            type("Screen height", QString::number(c.height));
            type("Pixel density", QString::number(c.ppi));
        }
        type("Page numbers", c.range);
        type("Folder", QString::fromStdString(folder));
        // The preview is the first page chosen, pixel for pixel.
        EXPECT_EQ(d->preview().size(), c.files.begin()->second) << c.name;
        ASSERT_TRUE(d->acceptButton()->isEnabled()) << d->refusal().toStdString();
        click(d->acceptButton());
        settle();
        EXPECT_EQ(pngs(folder), c.files) << c.name;
        EXPECT_TRUE(view->toastMessage().startsWith(c.toast)) << view->toastMessage().toStdString();
        EXPECT_TRUE(
            view->toastMessage().contains(QString::fromStdString("out" + std::to_string(run))));
    }

    // What cannot be exported is said, and the button waits.
    openFor("export-device");
    type("Page numbers", "7");
    EXPECT_EQ(editor->deviceDialog()->refusal(),
              "Pages: page 7 is not in the project (it has 3 pages)");
    EXPECT_FALSE(editor->deviceDialog()->acceptButton()->isEnabled());
    type("Page numbers", "1");
    type("Folder", "");
    EXPECT_EQ(editor->deviceDialog()->refusal(), "Choose the folder the pages go into");
    QTest::keyClick(editor->deviceDialog(), Qt::Key_Escape);
}

TEST_F(Printing, AStoppedDeviceExportLeavesOnlyWholeFiles) {
    pages(30);
    const std::string folder = dir / "stopped";
    openFor("export-device");
    choose("Device", "reMarkable 2");
    type("Folder", QString::fromStdString(folder));
    click(editor->deviceDialog()->acceptButton());
    // Stopped with the top bar's Cancel once the first page is written.
    auto* status = find<ui::WriteStatus>("write-status");
    ASSERT_TRUE(status);
    while (document->exportingForDevice() && document->devicePagesDone() == 0)
        QTest::qWait(5);
    ASSERT_TRUE(document->exportingForDevice()) << "the export ended before it could be stopped";
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(status->text().startsWith("Exporting page ")) << status->text().toStdString();
    click(status->cancelButton());
    settle();
    EXPECT_FALSE(document->exportingForDevice());
    const auto files = pngs(folder);
    EXPECT_GE(files.size(), 1u);
    EXPECT_LT(files.size(), 30u);
    for (const auto& [name, size] : files)
        EXPECT_EQ(size, QSize(1404, 1872)) << name << ": every file written is whole";
    EXPECT_EQ(view->toastMessage(),
              QString::fromUtf8("Export for reMarkable 2 stopped \u00B7 %1 of 30 pages in %2")
                  .arg(files.size())
                  .arg(QString::fromStdString(folder)));
    EXPECT_EQ(view->toast().kind(), ui::Toast::Kind::Failure);
}

TEST_F(Printing, TheScaleCheckKeepsWhatTheLineMeasuredForItsPrinter) {
    pages(2);
    openFor("scale-check");
    ui::ScaleCheckDialog* d = editor->scaleCheckDialog();
    ASSERT_TRUE(d);
    auto* measured = field<QDoubleSpinBox>("What the 100 mm line measured");
    ASSERT_TRUE(measured);
    struct Case {
        const char* typed;
        double taken;
        QString correction;
    };
    // Corrections from 50 to 200 %: lines of 200 to 50 mm; beyond, the nearest bound.
    const Case cases[] = {
        {"99.2", 99.2, "100.81 %"}, {"100", 100, "100.00 %"},    {"20", 50, "200.00 %"},
        {"250", 200, "50.00 %"},    {"102.5", 102.5, "97.56 %"},
    };
    for (const Case& c : cases) {
        type("What the 100 mm line measured", c.typed);
        EXPECT_DOUBLE_EQ(measured->value(), c.taken) << c.typed;
        EXPECT_EQ(d->correctionText(), c.correction) << c.typed;
    }

    // Printed to a file: one sheet, and the correction is the one for printing from files.
    const std::string check = dir / "check.pdf";
    editor->setPrinterChooser([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(check));
        return true;
    });
    choose("Sheet size", "Letter");
    click(d->printButton());
    settle();
    EXPECT_EQ(view->toastMessage(), "Scale check printed: measure its 100 mm line");
    const ProcessResult info = runProcess("/usr/bin/pdfinfo", {check});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(pdfField(info.out, "Pages"), "1");
    double w = 0, h = 0;
    ASSERT_EQ(std::sscanf(pdfField(info.out, "Page size").c_str(), "%lf x %lf", &w, &h), 2);
    EXPECT_NEAR(w, 612, 1);
    EXPECT_NEAR(h, 792, 1);
    EXPECT_EQ(d->printer(), "");

    type("What the 100 mm line measured", "99.2");
    click(d->keepButton());
    settle();
    EXPECT_FALSE(editor->scaleCheckDialog());
    EXPECT_EQ(view->toastMessage(), QString::fromUtf8("Scale correction kept \u00B7 100.81 %"));

    // The next PDF offers it, and prints with it.
    ui::PrintDialog* print = open("export");
    ASSERT_TRUE(print);
    settle();
    EXPECT_TRUE(field<QCheckBox>("Correct the printer's scale")->isChecked());
    EXPECT_DOUBLE_EQ(print->chosen()->scalePercent, 100.81);
}

}  // namespace
}  // namespace velmo::testing
