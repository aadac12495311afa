/*
 * Writes PDF documents from project pages in two ways. The plain path gives each page a PDF page
 * of its own format, painting its paper and drawing its template's primitives, and repeats an
 * earlier page's content whenever drawingKey matches. When the print options are not plain, each
 * distinct page drawing is written once at the page's own size, then the imposition's sheets are
 * written as content that clips, paints and places those drawings by index and adds crop marks.
 * Both paths check documentRefusal before building and turn allocation, size and library
 * exceptions into an error text instead of a partial document.
 */
#include "render/pdf_export.hpp"

#include "render/resolve.hpp"

#include "engine/text.hpp"

#include <array>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <new>
#include <unordered_map>

namespace velmo {

namespace {

// Everything a page's drawing depends on: pages with the same key draw the same, so
// a notebook of repeated pages is built and written once per distinct page.
std::string drawingKey(const Page& page, const PageBuild& b) {
    // The key begins with the PDF page size and orientation, so alike drawings on differently
    // sized pages stay distinct.
    const PdfFormat f = pdfFormat(page);
    std::string key =
        formatNumber(f.widthPt) + 'x' + formatNumber(f.heightPt) + (page.landscape() ? "L" : "P");
    // All pages of an unknown template at one size share this key and so one empty page.
    if (!b.tmpl) return key + "\nunknown";
    key += '\n' + b.tmpl->id + '\n' + toJsonText(b.params) + '\n' + b.ink + '\n' +
           formatNumber(b.weight) + '\n';
    // Paper enters the key only when painted, so pages with white or no paper share a drawing.
    if (pdfPaintsPaper(page)) key += *paperFill(page);
    return key;
}

// An empty dash array, set after a dashed line so later strokes are solid again.
constexpr std::array<double, 0> kSolid{};

// What a page's drawing on a sheet depends on; its paper is painted by the sheet.
std::string sheetDrawingKey(const Page& page, const PageBuild& b) {
    // No orientation or paper here: the drawing is keyed by its millimetre size, and each sheet
    // paints paper per placement.
    const PageSize size = pageSize(page);
    std::string key = formatNumber(size.width) + 'x' + formatNumber(size.height);
    if (!b.tmpl) return key + "\nunknown";
    return key + '\n' + b.tmpl->id + '\n' + toJsonText(b.params) + '\n' + b.ink + '\n' +
           formatNumber(b.weight);
}

void num(std::string& out, double v) {
    appendPdfNumber(out, v);
    out += ' ';
}

// A rectangle in sheet millimetres (top-left origin) as PDF points from the bottom-left.
void rect(std::string& out, double heightPt, double x, double y, double w, double h) {
    num(out, x * kPointsPerMm);
    // PDF's y axis runs up from the bottom, so the rectangle's lower edge, y + h down from the
    // top, is subtracted from the height in points.
    num(out, heightPt - (y + h) * kPointsPerMm);
    num(out, w * kPointsPerMm);
    num(out, h * kPointsPerMm);
    out += "re ";
}

std::string sheetContent(const Sheet& sheet, const std::vector<Page>& pages,
                         const std::vector<std::size_t>& drawingOf, const PrintOptions& options,
                         std::vector<std::size_t>& drawings) {
    const double w = pdfPoints(sheet.width), h = pdfPoints(sheet.height);
    std::string out = "q\n";
    // The matrix -1 0 0 -1 w h turns the sheet half a turn about its centre: a point (x, y) lands
    // at (w - x, h - y).
    if (sheet.turned) {
        out += "-1 0 0 -1 ";
        num(out, w);
        num(out, h);
        out += "cm\n";
    }
    // Scales about the centre: with c = 0.97 and w = 600 points the offset (1 - c) * w / 2 is 9,
    // and 0.97 * 300 + 9 keeps the centre at 300.
    if (sheet.correction != 1) {
        const double c = sheet.correction;
        num(out, c);
        out += "0 0 ";
        num(out, c);
        num(out, (1 - c) * w / 2);
        num(out, (1 - c) * h / 2);
        out += "cm\n";
    }
    for (const Placement& p : sheet.placements) {
        // Blank slots draw nothing here, though the imposition may have given them crop marks.
        if (!p.page) continue;
        const Page& page = pages[*p.page];
        const double pw = p.width * p.scale, ph = p.height * p.scale;
        // Each placement gets its own q ... Q so its clip to the page's rectangle ends with it.
        out += "q ";
        rect(out, h, p.x, p.y, pw, ph);
        out += "W n\n";
        // Paper is painted inside the clip and before the drawing, only when the option is on and
        // the page paints paper.
        if (options.paperColour && pdfPaintsPaper(page)) {
            const Rgb c = parseHexColor(*paperFill(page));
            for (const int v : {c.r, c.g, c.b})
                num(out, v / 255.0);
            out += "rg ";
            rect(out, h, p.x, p.y, pw, ph);
            out += "f\n";
        }
        const std::size_t d = drawingOf[*p.page];
        num(out, p.scale);
        out += "0 0 ";
        num(out, p.scale);
        // The drawing moves by the shift while the clip stays on the page's rectangle, so gutter
        // and creep hide whatever they push past the page's edge.
        num(out, (p.x + p.shift) * kPointsPerMm);
        num(out, h - (p.y + ph) * kPointsPerMm);
        out += "cm /P" + std::to_string(d) + " Do Q\n";
        // Lists each drawing this sheet uses once, in order of first use.
        if (std::find(drawings.begin(), drawings.end(), d) == drawings.end()) drawings.push_back(d);
    }
    // Marks are stroked black at kMarkWidthMm converted to points.
    if (!sheet.marks.empty()) {
        out += "0 0 0 RG ";
        num(out, kMarkWidthMm * kPointsPerMm);
        out += "w\n";
        for (const MarkLine& m : sheet.marks) {
            num(out, m.x1 * kPointsPerMm);
            num(out, h - m.y1 * kPointsPerMm);
            out += "m ";
            num(out, m.x2 * kPointsPerMm);
            num(out, h - m.y2 * kPointsPerMm);
            out += "l S\n";
        }
    }
    // Closes the outer q, ending the turn and correction before the next sheet.
    out += "Q\n";
    return out;
}

}  // namespace

const char* const kPdfCreator = "Velmo Studio " VELMO_VERSION;

PdfInfo pdfInfoFor(const std::string& projectName) {
    PdfInfo info;
    info.title = projectName;
    info.creator = kPdfCreator;
    info.created = std::time(nullptr);
    // A SOURCE_DATE_EPOCH of whole seconds replaces the clock; an empty value or one with trailing
    // text keeps the current time.
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        long long seconds = 0;
        const char* end = epoch + std::char_traits<char>::length(epoch);
        const auto [ptr, ec] = std::from_chars(epoch, end, seconds);
        if (ec == std::errc() && ptr == end && *epoch) info.created = std::time_t(seconds);
    }
    return info;
}

void drawPrimitivesToPdf(PdfWriter& writer, const Primitives& primitives, const std::string& ink,
                         double weight, bool lineOpacity) {
    for (const Primitive& p : primitives) {
        // Primitives that do not resolve are skipped.
        const auto e = resolvePrimitive(p, ink, weight);
        if (!e) continue;
        const auto& g = e->geometry;
        if (e->filled) {
            writer.setFillColor(e->color);
        } else {
            writer.setStrokeColor(e->color);
            writer.setLineWidth(e->width);
            // With lineOpacity only lines keep their own opacity and other strokes are opaque;
            // without it no opacity is set here.
            if (lineOpacity) writer.setStrokeOpacity(e->kind == ElementKind::Line ? e->opacity : 1);
        }
        const PdfStyle style = e->filled ? PdfStyle::Fill : PdfStyle::Stroke;
        switch (e->kind) {
            case ElementKind::Line:
                if (e->dash) writer.setDashPattern(*e->dash, 0);
                writer.line(g[0], g[1], g[2], g[3]);
                // Resets to solid so the dash does not carry over to the next stroke.
                if (e->dash) writer.setDashPattern(kSolid, 0);
                break;
            case ElementKind::Circle:
                writer.circle(g[0], g[1], g[2], style);
                break;
            case ElementKind::Rect:
                writer.rectangle(g[0], g[1], g[2], g[3], style);
                break;
        }
    }
}

bool pdfPaintsPaper(const Page& page) {
    const auto paper = paperFill(page);
    // The lower-case comparison makes "#FFFFFF" count as unpainted too, so no paper rectangle is
    // drawn.
    return paper && asciiLower(*paper) != "#ffffff";
}

std::string pdfPageLabel(const Page& page) {
    std::string name = page.name();
    // A name of only white space falls back to the template's label, and an unknown template to an
    // empty label.
    if (!trimWhiteSpace(name).empty()) return name;
    const Template* t = findTemplate(page.templateId());
    return t ? t->label : std::string();
}

PdfOutput pdfDocument(const std::vector<Page>& pages, const PdfInfo& info) {
    PdfOutput result;
    if (pages.empty()) {
        result.error = "the project has no pages";
        return result;
    }
    // Decided before anything is built, so that a refusal is quick and the document's
    // memory and time stay bounded.
    if (auto refusal = documentRefusal(pages, pdfPageSize)) {
        result.error = std::move(*refusal);
        return result;
    }
    try {
        // The writer needs a first page to start, so it is made from the first page; that page
        // always reaches the emplace because drawn is still empty, so writer is set by the time
        // any later page repeats a key.
        std::optional<PdfWriter> writer;
        std::unordered_map<std::string, std::size_t> drawn;  // drawing key -> first page index
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const Page& page = pages[i];
            const PageBuild b = pageBuildArgs(page);
            std::string key = drawingKey(page, b);
            if (const auto it = drawn.find(key); it != drawn.end()) {
                // Exactly one writer page is added per project page, so the stored index i is also
                // the writer's page index.
                writer->addPageLike(it->second);
                writer->setPageLabel(pdfPageLabel(page));
                continue;
            }
            if (!writer)
                writer.emplace(pdfFormat(page), page.landscape());
            else
                writer->addPage(pdfFormat(page), page.landscape());
            writer->setPageLabel(pdfPageLabel(page));
            drawn.emplace(std::move(key), i);

            // The page still exists and keeps its label; it is only left blank.
            if (!b.tmpl) continue;  // an unknown template leaves the page empty
            const double w = writer->pageWidth(), h = writer->pageHeight();
            const auto prims = runBuild(*b.tmpl, w, h, b.params, b.ink, b.weight);
            if (!prims) {
                result.error = "page " + std::to_string(i + 1) + ": " + kTooDenseMessage;
                return result;
            }
            // Paper is filled before the primitives so lines draw over it.
            if (pdfPaintsPaper(page)) {
                writer->setFillColor(parseHexColor(*paperFill(page)));
                writer->rectangle(0, 0, w, h, PdfStyle::Fill);
            }
            drawPrimitivesToPdf(*writer, *prims, b.ink, b.weight);
        }
        return writer->output(info);
    } catch (const std::bad_alloc&) {
        result.error = kPdfOutOfMemoryMessage;
        return result;
    } catch (const PdfTooLarge&) {
        result.error = kPdfTooLargeMessage;
        return result;
    } catch (const std::exception&) {
        // No document rather than part of one; the library's text means nothing to a person.
        result.error = "the PDF could not be built";
        return result;
    }
}

PdfOutput pdfDocument(const std::vector<Page>& project, const PrintOptions& options,
                      const PdfInfo& info) {
    // Plain options give exactly the plain export.
    if (options.plain()) return pdfDocument(project, info);
    PdfOutput result;
    const std::vector<Page> pages = printedPages(project, options);
    if (pages.empty()) {
        result.error = "there are no pages to print";
        return result;
    }
    // Checked on the selected pages at their millimetre sizes, before imposing or drawing
    // anything.
    if (auto refusal = documentRefusal(pages, pageSize)) {
        result.error = std::move(*refusal);
        return result;
    }
    // Imposes from the project rather than from pages; imposeProject filters the selection as
    // printedPages did, so placement indices index pages and drawingOf.
    const Imposition imposition = imposeProject(project, options);
    if (!imposition.error.empty()) {
        result.error = imposition.error;
        return result;
    }
    try {
        // Each distinct drawing once, at the page's own size; the sheets place it.
        std::optional<PdfWriter> writer;
        std::unordered_map<std::string, std::size_t> drawn;
        std::vector<std::size_t> drawingOf(pages.size());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const Page& page = pages[i];
            const PageBuild b = pageBuildArgs(page);
            std::string key = sheetDrawingKey(page, b);
            if (const auto it = drawn.find(key); it != drawn.end()) {
                drawingOf[i] = it->second;
                continue;
            }
            const PageSize size = pageSize(page);
            const double wPt = size.width * kPointsPerMm, hPt = size.height * kPointsPerMm;
            if (!writer)
                writer.emplace(wPt, hPt);
            else
                writer->addPage(wPt, hPt);
            // drawingOf maps each selected page to a writer page, which sheetContent names as /P
            // followed by that index.
            drawingOf[i] = writer->pageCount() - 1;
            drawn.emplace(std::move(key), drawingOf[i]);
            if (!b.tmpl) continue;
            const auto prims =
                runBuild(*b.tmpl, size.width, size.height, b.params, b.ink, b.weight);
            if (!prims) {
                // Maps i back through the selection to a 1-based page number in the project.
                const std::size_t number = options.pages ? (*options.pages)[i] + 1 : i + 1;
                result.error = "page " + std::to_string(number) + ": " + kTooDenseMessage;
                return result;
            }
            // faintLines decides whether lines keep their own opacity.
            drawPrimitivesToPdf(*writer, *prims, b.ink, b.weight, options.faintLines);
        }
        std::vector<PdfSheet> sheets;
        sheets.reserve(imposition.sheets.size());
        for (const Sheet& sheet : imposition.sheets) {
            PdfSheet s;
            s.widthPt = pdfPoints(sheet.width);
            s.heightPt = pdfPoints(sheet.height);
            s.content = sheetContent(sheet, pages, drawingOf, options, s.drawings);
            s.label = sheet.label;
            sheets.push_back(std::move(s));
        }
        return writer->outputSheets(sheets, info);
    } catch (const std::bad_alloc&) {
        result.error = kPdfOutOfMemoryMessage;
    } catch (const PdfTooLarge&) {
        result.error = kPdfTooLargeMessage;
    } catch (const std::exception&) {
        result.error = "the PDF could not be built";
    }
    // Reached only after a caught exception, with its error set.
    return result;
}

}  // namespace velmo
