// velmo scale-check -o CHECK.pdf [--sheet SIZE] [--scale P]: the sheet that shows whether a
// printer keeps the scale. velmo scale-check --measured MM [--printer NAME]: what the 100 mm
// line measured, kept as that printer's correction.

#include "engine/json.hpp"
#include "host/cli_support.hpp"
#include "project/print_scale.hpp"
#include "render/pdf_export.hpp"
#include "render/scale_check.hpp"

#include <cmath>
#include <ostream>

namespace velmo::cli {

namespace {

// An empty name stands for the correction kept without a printer. For example, "Laser" gives "the
// printer Laser".
std::string whichPrinter(const std::string& printer) {
    return printer.empty() ? "printing without a named printer" : "the printer " + printer;
}

}  // namespace

// Returns a percentage. refused becomes true only when "saved" finds no kept correction, after the
// refusal has been printed; the caller checks it before using the returned 100.
double parseScale(const std::string& text, std::ostream& err, bool& refused) {
    refused = false;
    // Any value other than saved forms must be a number within the correction range, which the
    // message gives as 50 to 200.
    if (text != "saved" && !text.starts_with("saved:"))
        return parseNumber(text, kMinScaleCorrection, kMaxScaleCorrection,
                           "--scale takes a percentage, 50 to 200, or saved[:PRINTER]");
    // "saved:" is six characters, so "saved:Laser" gives "Laser", and a bare "saved:" gives the
    // same empty name as "saved".
    const std::string printer = text == "saved" ? "" : text.substr(6);
    // Opened read-only, since making the sheet keeps nothing.
    KvStore storage = KvStore::openDefault(KvStore::Access::Read);
    if (const auto percent = savedScaleCorrection(storage, printer)) return *percent;
    refused = true;
    refuse(err, storage.path().empty() ? "local storage" : storage.path(),
           "no scale correction is kept for " + whichPrinter(printer) +
               " (velmo scale-check --measured MM keeps one)");
    return 100;
}

int cmdScaleCheck(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    const Options o =
        parseOptions(args, {"-o", "--sheet", "--scale", "--measured", "--printer"}, {});
    if (!o.positional.empty()) throw UsageError{"unexpected argument " + o.positional[0]};
    const std::string* outPath = o.value("-o");
    const std::string* measured = o.value("--measured");
    // Exactly one of -o and --measured must be given; supplying both or neither is a usage error.
    if (!outPath == !measured) throw UsageError{"scale-check takes -o CHECK.pdf, or --measured MM"};

    if (measured) {
        if (o.value("--sheet") || o.value("--scale"))
            throw UsageError{"--sheet and --scale apply to -o CHECK.pdf"};
        // A measurement is accepted from 1 to 1000 mm. scaleCorrectionFor returns nothing when it
        // does not take the measured length as a printer off scale.
        const auto percent = scaleCorrectionFor(
            parseNumber(*measured, 1, 1000, "--measured takes the length in millimetres"));
        if (!percent)
            throw UsageError{"a 100 mm line that measured " + *measured +
                             " mm is not a printer off scale; check the measurement"};
        const std::string printer = o.value("--printer") ? *o.value("--printer") : "";
        // Opened with default access, because this path writes the correction.
        KvStore storage = KvStore::openDefault();
        if (!saveScaleCorrection(storage, printer, *percent))
            return refuse(
                err, storage.path().empty() ? "local storage" : storage.path(),
                storage.error().empty() ? "the correction could not be kept" : storage.error());
        out << "Scale correction " << formatNumber(*percent) << " % kept for "
            << terminalText(whichPrinter(printer)) << ".\n";
        return kExitOk;
    }

    // A printer's correction reaches the sheet through --scale saved:NAME, not through --printer.
    if (o.value("--printer")) throw UsageError{"--printer applies to --measured"};
    const PaperChoice paper =
        o.value("--sheet") ? parseSheetSize(*o.value("--sheet")) : parseSheetSize("a4");
    bool refused = false;
    // Without --scale the sheet is drawn at 100, with no correction.
    const double scale = o.value("--scale") ? parseScale(*o.value("--scale"), err, refused) : 100;
    // parseScale has already printed the refusal.
    if (refused) return kExitRefused;
    std::string error;
    const auto check = scaleCheck({paper.format, paper.width, paper.height}, scale, &error);
    if (!check) return refuse(err, *outPath, error);
    PdfInfo info = pdfInfoFor("Scale check");
    const PdfOutput pdf = scaleCheckPdf(*check, info);
    // If the PDF cannot be built, the failure is reported against the output path and nothing is
    // written.
    if (!pdf.bytes) return refuse(err, *outPath, pdf.error);
    return writeOutput(*outPath, *pdf.bytes, err) ? kExitOk : kExitRefused;
}

}  // namespace velmo::cli
