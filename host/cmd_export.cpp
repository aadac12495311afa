// velmo export FILE.vlmo -o OUT.pdf [print choices] | -o OUT.svg [--page N]
//              | -o OUT.png [--page N] [--dpi D]

#include "engine/text.hpp"
#include "host/cli_support.hpp"
#include "host/file_io.hpp"
#include "render/pdf_export.hpp"
#include "render/qt/painter.hpp"
#include "render/svg.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace velmo::cli {

namespace {

constexpr double kDefaultDpi = 150;
constexpr double kMaxDpi = 1200;

std::string extensionOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return asciiLower(path.substr(dot + 1));
}

double parseDpi(const std::string& text) {
    double dpi = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), dpi);
    if (ec != std::errc() || ptr != text.data() + text.size() || !(dpi > 0) || dpi > kMaxDpi)
        throw UsageError{"--dpi takes a resolution above 0 and up to 1200"};
    return dpi;
}

const std::vector<std::string> kPrintOptions = {"--pages",     "--layout", "--sheet",  "--duplex",
                                                "--signature", "--creep",  "--gutter", "--scale"};
const std::vector<std::string> kPrintFlags = {"--crop-marks", "--no-paper-colour", "--faint-lines"};

SheetLayout parseLayout(const std::string& text) {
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
    PrintOptions p;
    if (const std::string* v = o.value("--pages")) {
        std::string error;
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
        if (n != std::floor(n)) throw UsageError{"--signature takes a whole number of sheets"};
        p.signatureSheets = static_cast<int>(n);
    }
    if (const std::string* v = o.value("--creep"))
        p.creepMm = parseNumber(*v, 0, 5, "--creep takes millimetres per sheet, 0 to 5");
    if (const std::string* v = o.value("--gutter"))
        p.gutterMm = parseNumber(*v, 0, 50, "--gutter takes millimetres, 0 to 50");
    if (const std::string* v = o.value("--scale")) {
        bool refused = false;
        p.scalePercent = parseScale(*v, err, refused);
        if (refused) return std::nullopt;
    }
    p.cropMarks = o.has("--crop-marks");
    p.paperColour = !o.has("--no-paper-colour");
    p.faintLines = o.has("--faint-lines");
    const bool booklet = p.layout == SheetLayout::Booklet;
    if (!booklet && (o.value("--duplex") || o.value("--signature") || o.value("--creep")))
        throw UsageError{"--duplex, --signature and --creep apply to --layout booklet"};
    return p;
}

std::string percent(double scale) {
    return formatNumber(std::round(scale * 1000) / 10) + " %";
}

}  // namespace

int cmdExport(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> withValue = {"-o", "--page", "--dpi"};
    withValue.insert(withValue.end(), kPrintOptions.begin(), kPrintOptions.end());
    const Options o = parseOptions(args, withValue, kPrintFlags);
    if (o.positional.size() != 1) throw UsageError{"export takes one project file"};
    const std::string* outPath = o.value("-o");
    if (!outPath) throw UsageError{"export needs -o OUT.pdf, OUT.svg or OUT.png"};
    const std::string ext = extensionOf(*outPath);
    if (ext != "pdf" && ext != "svg" && ext != "png")
        throw UsageError{"export writes .pdf, .svg or .png files, not " + *outPath};
    const std::string* pageOption = o.value("--page");
    if (ext == "pdf" && pageOption) throw UsageError{"--page applies to .svg and .png output"};
    if (ext != "png" && o.value("--dpi")) throw UsageError{"--dpi applies to .png output"};
    if (ext != "pdf") {
        for (const auto& option : kPrintOptions)
            if (o.value(option)) throw UsageError{option + " applies to .pdf output"};
        for (const auto& flag : kPrintFlags)
            if (o.has(flag)) throw UsageError{flag + " applies to .pdf output"};
    }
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
    std::string error = kTooDenseMessage;
    if (ext == "svg")
        bytes = pageSvg(page);
    else
        bytes = pagePng(page, dpi, &error);
    if (!bytes) return refuse(err, path, pageLabel + error);
    return writeOutput(*outPath, *bytes, err) ? kExitOk : kExitRefused;
}

}  // namespace velmo::cli
