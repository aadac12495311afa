// velmo export FILE.vlmo -o OUT.pdf | -o OUT.svg [--page N] | -o OUT.png [--page N] [--dpi D]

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

// The save flow with the output path in place of the dialog.
}  // namespace

int cmdExport(const CommandArgs& args, std::ostream&, std::ostream& err) {
    const Options o = parseOptions(args, {"-o", "--page", "--dpi"}, {});
    if (o.positional.size() != 1) throw UsageError{"export takes one project file"};
    const std::string* outPath = o.value("-o");
    if (!outPath) throw UsageError{"export needs -o OUT.pdf, OUT.svg or OUT.png"};
    const std::string ext = extensionOf(*outPath);
    if (ext != "pdf" && ext != "svg" && ext != "png")
        throw UsageError{"export writes .pdf, .svg or .png files, not " + *outPath};
    const std::string* pageOption = o.value("--page");
    if (ext == "pdf" && pageOption) throw UsageError{"--page applies to .svg and .png output"};
    if (ext != "png" && o.value("--dpi")) throw UsageError{"--dpi applies to .png output"};
    const int pageNumber = pageOption ? parsePageNumber(*pageOption) : 1;
    const double dpi = o.value("--dpi") ? parseDpi(*o.value("--dpi")) : kDefaultDpi;

    const std::string& path = o.positional[0];
    const auto project = readProject(path, err);
    if (!project) return kExitRefused;

    if (ext == "pdf") {
        PdfOutput document = pdfDocument(project->pages);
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
