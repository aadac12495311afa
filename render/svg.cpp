/*
 * Turns resolved elements into SVG markup. Each element becomes one self-closing tag on its own
 * line, and its attributes are added through two attr overloads: numbers go through formatNumber,
 * texts through appendEscaped. pageSvg builds the page's primitives and resolves them against the
 * page's ink and line weight. It wraps them in an svg root whose width, height and viewBox share
 * the same numbers, so one user unit is one millimetre, and lays a rectangle in the paper colour
 * under everything else.
 */
#include "render/svg.hpp"

#include "engine/json.hpp"

namespace velmo {

namespace {

// Colour texts come from files: keep them from breaking out of their attribute, and drop
// the control characters that XML cannot hold at all.
void appendEscaped(std::string& out, const std::string& text) {
    for (const char c : text) {
        // Bytes below 0x20, tab and newline among them, are dropped; bytes from 0x80 up pass
        // unchanged, so UTF-8 sequences survive.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        // All five XML special characters are escaped, so a text can neither end the double-quoted
        // attribute nor open a tag.
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
}

// Numbers need no escaping: formatNumber's digits are written straight into the quotes.
void attr(std::string& out, const char* name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += formatNumber(value);
    out += '"';
}

void attr(std::string& out, const char* name, const std::string& text) {
    out += ' ';
    out += name;
    out += "=\"";
    appendEscaped(out, text);
    out += '"';
}

void appendElement(std::string& out, const ResolvedElement& e) {
    const auto& g = e.geometry;
    // The shared text for fill or stroke that is turned off.
    static const std::string none = "none";
    switch (e.kind) {
        case ElementKind::Line:
            out += "<line";
            // Lines carry fill="none" as well, so only their stroke is painted.
            attr(out, "fill", none);
            attr(out, "x1", g[0]);
            attr(out, "y1", g[1]);
            attr(out, "x2", g[2]);
            attr(out, "y2", g[3]);
            attr(out, "stroke", e.colorText);
            attr(out, "stroke-width", e.width);
            attr(out, "stroke-opacity", e.opacity);
            // Written as "dash gap", for example "2 1.5".
            if (e.dash)
                attr(out, "stroke-dasharray",
                     formatNumber((*e.dash)[0]) + " " + formatNumber((*e.dash)[1]));
            break;
        case ElementKind::Circle:
            out += "<circle";
            attr(out, "cx", g[0]);
            attr(out, "cy", g[1]);
            attr(out, "r", g[2]);
            // A filled shape gets its colour as fill and no stroke, an outlined one the reverse;
            // stroke-width is written in both cases.
            attr(out, "fill", e.filled ? e.colorText : none);
            attr(out, "stroke", e.filled ? none : e.colorText);
            attr(out, "stroke-width", e.width);
            break;
        case ElementKind::Rect:
            out += "<rect";
            attr(out, "x", g[0]);
            attr(out, "y", g[1]);
            attr(out, "width", g[2]);
            attr(out, "height", g[3]);
            attr(out, "fill", e.filled ? e.colorText : none);
            attr(out, "stroke", e.filled ? none : e.colorText);
            attr(out, "stroke-width", e.width);
            break;
    }
    out += "/>\n";
}

}  // namespace

std::string primitiveLayerSvg(const std::vector<ResolvedElement>& elements) {
    std::string out;
    // A rough size of 110 bytes per tag, reserved only to cut down reallocations.
    out.reserve(elements.size() * 110);
    for (const ResolvedElement& e : elements)
        appendElement(out, e);
    return out;
}

std::optional<std::string> pageSvg(const Page& page) {
    const PageSize size = pageSize(page);
    const auto prims = buildPage(page, size, page.lineWeight());
    // buildPage gives nothing when the page is too dense, and so no document is made.
    if (!prims) return std::nullopt;
    // The same text feeds the mm-sized width and height and the viewBox.
    const std::string w = formatNumber(size.width), h = formatNumber(size.height);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "mm\" height=\"" + h +
           "mm\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    out += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\"";
    // A transparent paper comes back as nothing, and the rectangle is then written with fill
    // "none".
    attr(out, "fill", paperFill(page).value_or("none"));
    out += " stroke=\"none\"/>\n";
    // Elements come after the paper rectangle, in drawing order, so they paint over it.
    out += primitiveLayerSvg(resolvePrimitives(*prims, page.ink(), page.lineWeight()));
    out += "</svg>\n";
    return out;
}

}  // namespace velmo
