#include "render/pdf_export.hpp"

#include "render/resolve.hpp"

#include "engine/text.hpp"

#include <array>
#include <exception>
#include <new>
#include <unordered_map>

namespace velmo {

namespace {

// Everything a page's drawing depends on: pages with the same key draw the same, so
// a notebook of repeated pages is built and written once per distinct page.
std::string drawingKey(const Page& page, const PageBuild& b) {
    std::string key = page.format() + (page.landscape() ? "L" : "P");
    if (!b.tmpl) return key + "\nunknown";
    key += '\n' + b.tmpl->id + '\n' + toJsonText(b.params) + '\n' + b.ink + '\n' +
           formatNumber(b.weight) + '\n';
    if (pdfPaintsPaper(page)) key += *paperFill(page);
    return key;
}

constexpr std::array<double, 0> kSolid{};

}  // namespace

void drawPrimitivesToPdf(PdfWriter& writer, const Primitives& primitives, const std::string& ink,
                         double weight) {
    for (const Primitive& p : primitives) {
        const auto e = resolvePrimitive(p, ink, weight);
        if (!e) continue;
        const auto& g = e->geometry;
        if (e->filled) {
            writer.setFillColor(e->color);
        } else {
            writer.setStrokeColor(e->color);
            writer.setLineWidth(e->width);
        }
        const PdfStyle style = e->filled ? PdfStyle::Fill : PdfStyle::Stroke;
        switch (e->kind) {
            case ElementKind::Line:
                if (e->dash) writer.setDashPattern(*e->dash, 0);
                writer.line(g[0], g[1], g[2], g[3]);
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
    return paper && asciiLower(*paper) != "#ffffff";
}

PdfOutput pdfDocument(const std::vector<Page>& pages) {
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
        std::optional<PdfWriter> writer;
        std::unordered_map<std::string, std::size_t> drawn;  // drawing key -> first page index
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const Page& page = pages[i];
            const PageBuild b = pageBuildArgs(page);
            std::string key = drawingKey(page, b);
            if (const auto it = drawn.find(key); it != drawn.end()) {
                writer->addPageLike(it->second);
                continue;
            }
            if (!writer)
                writer.emplace(pdfFormat(page), page.landscape());
            else
                writer->addPage(pdfFormat(page), page.landscape());
            drawn.emplace(std::move(key), i);

            if (!b.tmpl) continue;  // an unknown template leaves the page empty
            const double w = writer->pageWidth(), h = writer->pageHeight();
            const auto prims = runBuild(*b.tmpl, w, h, b.params, b.ink, b.weight);
            if (!prims) {
                result.error = "page " + std::to_string(i + 1) + ": " + kTooDenseMessage;
                return result;
            }
            if (pdfPaintsPaper(page)) {
                writer->setFillColor(parseHexColor(*paperFill(page)));
                writer->rectangle(0, 0, w, h, PdfStyle::Fill);
            }
            drawPrimitivesToPdf(*writer, *prims, b.ink, b.weight);
        }
        return writer->output();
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

}  // namespace velmo
