// velmo export FILE.vlmo -o OUT.pdf [print choices] | -o OUT.svg [--page N]
//              | -o OUT.png [--page N] [--dpi D] | --device D -o FOLDER/ | PAGE.png | OUT.pdf

#include "engine/text.hpp"
#include "host/cli_support.hpp"
#include "host/file_io.hpp"
#include "render/pdf_export.hpp"
#include "render/qt/device_export.hpp"
#include "render/qt/painter.hpp"
#include "render/svg.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace velmo::cli {

namespace {

// The PNG resolution when --dpi is not given.
constexpr double kDefaultDpi = 150;
constexpr double kMaxDpi = 1200;

// A dot counts only after the last slash, so `out.d/page` has no extension, and a trailing dot
// gives an empty one. The result is lowercased, so OUT.PDF is read as pdf.
std::string extensionOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return asciiLower(path.substr(dot + 1));
}

double parseDpi(const std::string& text) {
    double dpi = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), dpi);
    // The negated test rejects zero, negatives and NaN. For example, `1200` passes and `1200.5`
    // fails.
    if (ec != std::errc() || ptr != text.data() + text.size() || !(dpi > 0) || dpi > kMaxDpi)
        throw UsageError{"--dpi takes a resolution above 0 and up to 1200"};
    return dpi;
}

// Value options only the PDF export uses. cmdExport refuses them for SVG and PNG, and the device
// path refuses all of them except --pages.
const std::vector<std::string> kPrintOptions = {"--pages",     "--layout", "--sheet",  "--duplex",
                                                "--signature", "--creep",  "--gutter", "--scale"};
const std::vector<std::string> kPrintFlags = {"--crop-marks", "--no-paper-colour", "--faint-lines"};

SheetLayout parseLayout(const std::string& text) {
    // Names match exactly. `2up` selects the two-up layout with cut marks.
    if (text == "single") return SheetLayout::Single;
    if (text == "fit") return SheetLayout::Fit;
    if (text == "booklet") return SheetLayout::Booklet;
    if (text == "2up") return SheetLayout::TwoUpCut;
    throw UsageError{"--layout takes single, fit, booklet or 2up"};
}

// The print choices of the command line; throws UsageError for a malformed one. Nothing when
// a saved correction is asked for and none is kept (reported).
std::optional<PrintOptions> printOptions(const Options& o, std::size_t pageCount,
                                         std::ostream& err) {
    // Any choice not given keeps PrintOptions' default.
    PrintOptions p;
    if (const std::string* v = o.value("--pages")) {
        std::string error;
        // The range is checked against the project's page count, so the project must be read
        // before this runs.
        p.pages = parsePageRange(*v, pageCount, &error);
        if (!p.pages) throw UsageError{"--pages: " + error};
    }
    if (const std::string* v = o.value("--layout")) p.layout = parseLayout(*v);
    if (const std::string* v = o.value("--sheet")) {
        const PaperChoice sheet = parseSheetSize(*v);
        p.sheet = SheetSize{sheet.format, sheet.width, sheet.height};
    }
    if (const std::string* v = o.value("--duplex")) {
        if (*v != "short" && *v != "long") throw UsageError{"--duplex takes short or long"};
        p.duplex = *v == "long" ? DuplexFlip::LongEdge : DuplexFlip::ShortEdge;
    }
    if (const std::string* v = o.value("--signature")) {
        const double n =
            parseNumber(*v, 0, 1000, "--signature takes a number of sheets, 0 to 1000");
        // parseNumber accepts fractions, so 2.5 passes the range check and is refused here.
        if (n != std::floor(n)) throw UsageError{"--signature takes a whole number of sheets"};
        p.signatureSheets = static_cast<int>(n);
    }
    if (const std::string* v = o.value("--creep"))
        p.creepMm = parseNumber(*v, 0, 5, "--creep takes millimetres per sheet, 0 to 5");
    if (const std::string* v = o.value("--gutter"))
        p.gutterMm = parseNumber(*v, 0, 50, "--gutter takes millimetres, 0 to 50");
    if (const std::string* v = o.value("--scale")) {
        bool refused = false;
        // parseScale reports a missing saved correction itself. Returning nothing lets the caller
        // stop with status 1 without printing a second message.
        p.scalePercent = parseScale(*v, err, refused);
        if (refused) return std::nullopt;
    }
    p.cropMarks = o.has("--crop-marks");
    p.paperColour = !o.has("--no-paper-colour");
    p.faintLines = o.has("--faint-lines");
    const bool booklet = p.layout == SheetLayout::Booklet;
    // Checked after every value has parsed, so a malformed --duplex without booklet is reported as
    // malformed first.
    if (!booklet && (o.value("--duplex") || o.value("--signature") || o.value("--creep")))
        throw UsageError{"--duplex, --signature and --creep apply to --layout booklet"};
    return p;
}

std::string percent(double scale) {
    // A factor shown as a percent with one decimal: 0.8762 becomes 876.2, rounds to 876, and is
    // shown as `87.6 %`.
    return formatNumber(std::round(scale * 1000) / 10) + " %";
}

// velmo export FILE --device D -o FOLDER/ | -o PAGE.png [--page N] | -o OUT.pdf
int exportForDevice(const Options& o, const std::string& outPath, std::ostream& out,
                    std::ostream& err) {
    // Called only when --device was given, so the dereference has a value.
    const DeviceScreen screen = parseDevice(*o.value("--device"));
    // The sheet, scale and resolution choices are refused because the pages are laid out for the
    // screen. --pages stays allowed.
    for (const char* option : {"--dpi", "--layout", "--sheet", "--duplex", "--signature", "--creep",
                               "--gutter", "--scale"})
        if (o.value(option)) throw UsageError{std::string(option) + " does not apply to --device"};
    for (const auto& flag : kPrintFlags)
        if (o.has(flag)) throw UsageError{flag + " does not apply to --device"};
    std::error_code ec;
    // A trailing slash or an existing folder means folder output whatever the extension. A failing
    // check counts as not a folder.
    const bool toFolder = outPath.ends_with('/') || std::filesystem::is_directory(outPath, ec);
    const std::string ext = extensionOf(outPath);
    if (!toFolder && ext != "png" && ext != "pdf")
        throw UsageError{"--device writes a folder of PNG files, one .png or a .pdf, not " +
                         outPath};
    if (o.value("--page") && (toFolder || ext == "pdf"))
        throw UsageError{"--page applies to one .png"};
    if (o.value("--pages") && !toFolder && ext != "pdf")
        throw UsageError{"--pages applies to a folder or a .pdf"};
    DeviceImageOptions options;
    options.snap = !o.has("--no-snap");
    if (const std::string* levels = o.value("--levels")) {
        if (*levels != "16" && *levels != "256") throw UsageError{"--levels takes 16 or 256"};
        options.sixteenLevels = *levels == "16";
    }

    // Every option is checked before the project is read, so usage errors come before any file is
    // opened.
    const std::string& path = o.positional[0];
    const auto project = readProject(path, err);
    if (!project) return kExitRefused;
    std::vector<Page> pages = project->pages;
    if (const std::string* range = o.value("--pages")) {
        std::string error;
        const auto chosen = parsePageRange(*range, pages.size(), &error);
        if (!chosen) throw UsageError{"--pages: " + error};
        // printedPages gets only the range, leaving every other print choice at its default.
        PrintOptions only;
        only.pages = *chosen;
        pages = printedPages(project->pages, only);
    }

    if (ext == "pdf" && !toFolder) {
        // Each page is laid out again for the screen before the PDF is made.
        for (Page& page : pages)
            page = pageOnDevice(page, screen);
        const PdfOutput pdf = pdfDocument(pages, pdfInfoFor(project->filename));
        if (!pdf.bytes) return refuse(err, path, pdf.error);
        return writeOutput(outPath, *pdf.bytes, err) ? kExitOk : kExitRefused;
    }
    if (!toFolder) {
        // --pages has already been refused for a single PNG, so --page counts in the whole
        // project.
        const int number = o.value("--page") ? parsePageNumber(*o.value("--page")) : 1;
        // Parsing guarantees at least 1, so only the upper bound is checked.
        if (static_cast<std::size_t>(number) > pages.size())
            throw UsageError{"page " + std::to_string(number) + " is not in the project (it has " +
                             std::to_string(pages.size()) + " pages)"};
        std::string error;
        const auto png =
            devicePng(pages[static_cast<std::size_t>(number) - 1], screen, options, &error);
        if (!png) return refuse(err, path, "page " + std::to_string(number) + ": " + error);
        return writeOutput(outPath, *png, err) ? kExitOk : kExitRefused;
    }
    // create_directory makes only one level, so the parent must exist. Its error code is ignored:
    // only whether a folder exists afterwards decides.
    std::filesystem::create_directory(outPath, ec);
    if (!std::filesystem::is_directory(outPath, ec))
        return refuse(err, outPath, "the folder cannot be made");
    const DeviceExport done = velmo::exportForDevice(
        pages, screen, options, outPath, [](const std::string& file, const std::string& bytes) {
            return velmo::write_file_bytes(file, bytes);
        });
    // A failure is reported against the project file, while the success line names the folder.
    if (done.error) return refuse(err, path, *done.error);
    out << done.written.size() << (done.written.size() == 1 ? " page" : " pages") << " for "
        << screen.name << " in " << terminalText(outPath) << '\n';
    return kExitOk;
}

}  // namespace

int cmdExport(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    // The options of every export kind are parsed at once. Which ones apply depends on --device
    // and the output extension, checked below.
    std::vector<std::string> withValue = {"-o", "--page", "--dpi", "--device", "--levels"};
    withValue.insert(withValue.end(), kPrintOptions.begin(), kPrintOptions.end());
    std::vector<std::string> flags = kPrintFlags;
    flags.push_back("--no-snap");
    const Options o = parseOptions(args, withValue, flags);
    if (o.positional.size() != 1) throw UsageError{"export takes one project file"};
    const std::string* outPath = o.value("-o");
    if (!outPath) throw UsageError{"export needs -o OUT.pdf, OUT.svg or OUT.png"};
    // With --device, every remaining check is left to exportForDevice.
    if (o.value("--device")) return exportForDevice(o, *outPath, out, err);
    if (o.value("--levels") || o.has("--no-snap"))
        throw UsageError{"--levels and --no-snap apply to --device"};
    const std::string ext = extensionOf(*outPath);
    if (ext != "pdf" && ext != "svg" && ext != "png")
        throw UsageError{"export writes .pdf, .svg or .png files, not " + *outPath};
    const std::string* pageOption = o.value("--page");
    if (ext == "pdf" && pageOption) throw UsageError{"--page applies to .svg and .png output"};
    if (ext != "png" && o.value("--dpi")) throw UsageError{"--dpi applies to .png output"};
    // Print choices apply only to PDF, so an SVG with --layout is refused rather than silently
    // ignored.
    if (ext != "pdf") {
        for (const auto& option : kPrintOptions)
            if (o.value(option)) throw UsageError{option + " applies to .pdf output"};
        for (const auto& flag : kPrintFlags)
            if (o.has(flag)) throw UsageError{flag + " applies to .pdf output"};
    }
    // Both numbers are parsed before the project is read. Only the page's upper bound has to wait
    // for the page count.
    const int pageNumber = pageOption ? parsePageNumber(*pageOption) : 1;
    const double dpi = o.value("--dpi") ? parseDpi(*o.value("--dpi")) : kDefaultDpi;

    const std::string& path = o.positional[0];
    const auto project = readProject(path, err);
    if (!project) return kExitRefused;

    if (ext == "pdf") {
        const auto chosen = printOptions(o, project->pages.size(), err);
        if (!chosen) return kExitRefused;
        const PrintOptions& options = *chosen;
        if (!options.plain()) {
            // Said before the document is built, as the print dialog says it.
            const Imposition imposition = imposeProject(project->pages, options);
            if (!imposition.error.empty()) return refuse(err, path, imposition.error);
            // A shrink below 1 is announced on standard output, for example `Pages print at 87.6 %
            // to fit the sheet.`
            if (imposition.scale < 1)
                out << "Pages print at " << percent(imposition.scale) << " to fit the sheet.\n";
        }
        PdfOutput document = pdfDocument(project->pages, options, pdfInfoFor(project->filename));
        if (!document.bytes) return refuse(err, path, document.error);
        return writeOutput(*outPath, *document.bytes, err) ? kExitOk : kExitRefused;
    }

    if (static_cast<std::size_t>(pageNumber) > project->pages.size())
        throw UsageError{"page " + *pageOption + " is not in the project (it has " +
                         std::to_string(project->pages.size()) + " pages)"};
    const Page& page = project->pages[static_cast<std::size_t>(pageNumber) - 1];
    const std::string pageLabel = "page " + std::to_string(pageNumber) + ": ";
    std::optional<std::string> bytes;
    // pageSvg has no way to report a reason, so its refusal falls back to this message. pagePng is
    // given the string to fill with its own reason.
    std::string error = kTooDenseMessage;
    if (ext == "svg")
        bytes = pageSvg(page);
    else
        bytes = pagePng(page, dpi, &error);
    // The reason is prefixed with the page, as in `page 2: ` followed by the reason.
    if (!bytes) return refuse(err, path, pageLabel + error);
    return writeOutput(*outPath, *bytes, err) ? kExitOk : kExitRefused;
}

}  // namespace velmo::cli
