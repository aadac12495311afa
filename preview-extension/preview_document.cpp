#include "preview-extension/preview_document.hpp"

#include "preview-extension/template_labels.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmo::quicklook {

namespace {

constexpr std::string_view kStyleSheet =
    ":root { color-scheme: light dark; }\n"
    "* { box-sizing: border-box; }\n"
    "body { margin: 0; padding: 28px 32px; font: 14px/1.5 -apple-system, \"SF Pro Text\", "
    "system-ui, sans-serif; background: #ede5d3; color: #2a2620; }\n"
    "@media (prefers-color-scheme: dark) {\n"
    "  body { background: #1a1816; color: #f0ece2; }\n"
    "  .ink { box-shadow: 0 0 0 1px rgba(255,255,255,.15); }\n"
    "  li { border-color: rgba(255,255,255,.1); }\n"
    "  .mark { border-color: #f0ece2; }\n"
    "  .mark::before, .mark::after { background: #f0ece2; }\n"
    "}\n"
    "header { display:flex; align-items:center; gap:12px; margin-bottom: 4px; }\n"
    ".mark { width: 26px; height: 26px; border: 2px solid #2a2620; border-radius: 5px; "
    "position: relative; flex: none; }\n"
    ".mark::before, .mark::after { content:\"\"; position:absolute; background:#2a2620; }\n"
    ".mark::before { left:-3px; right:-3px; top:50%; height:1.5px; }\n"
    ".mark::after { top:-3px; bottom:-3px; left:50%; width:1.5px; }\n"
    "h1 { margin: 0; font-size: 26px; font-weight: 600; font-family: \"Instrument Serif\", "
    "Georgia, serif; }\n"
    ".sub { margin: 2px 0 20px 38px; font-size: 12px; letter-spacing: .06em; "
    "text-transform: uppercase; opacity: .6; font-family: ui-monospace, \"SF Mono\", "
    "monospace; }\n"
    "ul { list-style: none; margin: 0; padding: 0; columns: 2; column-gap: 28px; }\n"
    "li { display:flex; align-items:center; gap:10px; padding: 7px 0; border-bottom: 1px "
    "solid rgba(42,38,32,.1); break-inside: avoid; }\n"
    ".n { font: 11px ui-monospace, \"SF Mono\", monospace; opacity:.5; width: 22px; }\n"
    ".lbl { flex: 1; }\n"
    ".fmt { font: 11px ui-monospace, \"SF Mono\", monospace; opacity:.5; white-space: nowrap; }\n"
    ".ink { width: 14px; height: 14px; border-radius: 50%; flex: none; box-shadow: 0 0 0 1px "
    "rgba(0,0,0,.12); }\n"
    "li.empty { color: rgba(0,0,0,.4); font-style: italic; }\n";

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isSafeColor(std::string_view c) {
    if (c.size() != 7 || c[0] != '#') return false;
    for (char d : c.substr(1))
        if (!isHexDigit(d)) return false;
    return true;
}

// The length of the UTF-8 sequence at the start of `s` and its code point; 0 when the
// bytes there are not one (a stray byte, an overlong form, a surrogate, past U+10FFFF).
std::size_t decodeUtf8(std::string_view s, char32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(0);
    std::size_t n = 0;
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    if (b >= 0xC2 && b <= 0xDF)
        n = 2, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3, cp = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4, cp = b & 0x07;
    else
        return 0;
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kPopFormatting = 0x202C, kPopIsolate = 0x2069;

// Text from the file as the page may hold it: valid UTF-8 (stray bytes become U+FFFD), no
// control characters (line breaks and tabs become spaces, the others U+FFFD), and every
// direction embedding, override or isolate closed within the text, so that none reorders
// what follows it; a closing mark without its opening one is dropped.
std::string cleanText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::string open;  // 'e' for an embedding or override, 'i' for an isolate, innermost last
    const auto close = [&](char kind) {
        appendUtf8(out, kind == 'i' ? kPopIsolate : kPopFormatting);
        open.pop_back();
    };
    while (!text.empty()) {
        char32_t cp = 0;
        std::size_t n = decodeUtf8(text, cp);
        if (n == 0) n = 1, cp = kReplacement;
        text.remove_prefix(n);
        if (cp == '\t' || cp == '\n' || cp == '\r' || cp == '\v' || cp == '\f') {
            out += ' ';
        } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
            appendUtf8(out, kReplacement);
        } else if ((cp >= 0x202A && cp <= 0x202B) || (cp >= 0x202D && cp <= 0x202E)) {
            open += 'e';
            appendUtf8(out, cp);
        } else if (cp >= 0x2066 && cp <= 0x2068) {
            open += 'i';
            appendUtf8(out, cp);
        } else if (cp == kPopFormatting) {
            if (!open.empty() && open.back() == 'e') close('e');
        } else if (cp == kPopIsolate) {
            // Closes the innermost isolate and what was opened inside it.
            if (open.find('i') == std::string::npos) continue;
            while (open.back() != 'i')
                close('e');
            close('i');
        } else {
            appendUtf8(out, cp);
        }
    }
    while (!open.empty())
        close(open.back());
    return out;
}

// Counts what an Appender would write, so that the document is allocated once: a huge
// page list would otherwise hold several copies while the text grows.
struct Counter {
    std::size_t size = 0;
    void put(std::string_view s) { size += s.size(); }
    void escaped(std::string_view text) {
        for (char c : cleanText(text)) {
            switch (c) {
                case '&':
                    size += 5;
                    break;
                case '<':
                case '>':
                    size += 4;
                    break;
                case '"':
                    size += 6;
                    break;
                default:
                    size += 1;
            }
        }
    }
};

struct Appender {
    std::string& out;
    void put(std::string_view s) { out += s; }
    void escaped(std::string_view text) {
        // One pass gives the same text as the four replacements in turn, since none of them
        // brings in a character that a later one replaces.
        for (char c : cleanText(text)) {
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
                default:
                    out += c;
            }
        }
    }
};

template <class Sink>
void writeDocument(Sink& s, std::string_view title, std::span<const VlmoPage> pages,
                   std::size_t morePages) {
    const std::size_t count = pages.size() + morePages;
    s.put("<!doctype html><html><head><meta charset=\"utf-8\">\n<style>\n");
    s.put(kStyleSheet);
    s.put("</style></head>\n<body>\n  <header><span class=\"mark\"></span><h1>");
    s.escaped(title);
    s.put("</h1></header>\n  <div class=\"sub\">Velmo Studio · ");
    s.put(std::to_string(count));
    s.put(count == 1 ? " página" : " páginas");
    s.put("</div>\n  <ul>");
    if (count == 0) s.put("<li class=\"empty\">Cuaderno vacío</li>");
    char number[24];
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int n = std::snprintf(number, sizeof number, "%02zu", i + 1);
        s.put("  <li>\n    <span class=\"n\">");
        s.put(std::string_view(number, static_cast<std::size_t>(n)));
        s.put("</span>\n    <span class=\"lbl\">");
        s.escaped(pageLabel(pages[i]));
        s.put("</span>\n    <span class=\"fmt\">");
        s.escaped(pageSizeText(pages[i]));
        s.put("</span>\n    <span class=\"ink\" style=\"background:");
        s.escaped(pageInk(pages[i]));
        s.put("\"></span>\n  </li>");
    }
    // The closing row takes the look of the empty notebook's row: the style sheet stays.
    if (morePages > 0) {
        s.put("<li class=\"empty\">y ");
        s.put(std::to_string(morePages));
        s.put(morePages == 1 ? " página más</li>" : " páginas más</li>");
    }
    s.put("</ul>\n</body></html>");
}

}  // namespace

std::string escapeHtml(std::string_view text) {
    std::string out;
    Appender a{out};
    a.escaped(text);
    return out;
}

std::string previewTitle(const std::optional<VlmoDoc>& doc, std::string_view fileLocation) {
    if (doc && doc->filename && !doc->filename->empty()) return *doc->filename;
    const auto slash = fileLocation.find_last_of('/');
    std::string_view name =
        slash == std::string_view::npos ? fileLocation : fileLocation.substr(slash + 1);
    // A leading dot marks a hidden file, not an extension: ".vlmo" keeps its name.
    const auto dot = name.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

std::string_view pageLabel(const VlmoPage& page) {
    if (!page.templateId) return "—";
    if (const auto label = templateLabel(*page.templateId)) return *label;
    return *page.templateId;
}

namespace {

struct SizeName {
    std::string_view format, name;
};
// The page sizes of the project file, in the previewer's words.
constexpr SizeName kSizeNames[] = {{"a4", "A4"},        {"a5", "A5"},
                                   {"a6", "A6"},        {"b5", "B5"},
                                   {"letter", "Carta"}, {"halfletter", "Media carta"}};

// A custom length as the editor uses it: within 50 to 1000 mm, to hundredths.
std::string lengthText(double mm) {
    const double v = std::round(std::clamp(mm, 50.0, 1000.0) * 100) / 100;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    std::string out = text;
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out;
}

}  // namespace

std::string pageSizeText(const VlmoPage& page) {
    std::string size = "A5";
    if (page.format) {
        for (const SizeName& s : kSizeNames)
            if (*page.format == s.format) size = s.name;
        if (*page.format == "custom" && page.width && page.height && std::isfinite(*page.width) &&
            std::isfinite(*page.height))
            size = lengthText(*page.width) + " \u00D7 " + lengthText(*page.height) + " mm";
    }
    return size + (page.orientation == "landscape" ? " \u00B7 H" : " \u00B7 V");
}

std::string_view pageInk(const VlmoPage& page) {
    if (page.color && isSafeColor(*page.color)) return *page.color;
    return kDefaultInk;
}

std::string buildPreviewDocument(std::string_view title, std::span<const VlmoPage> pages,
                                 std::size_t morePages) {
    Counter counter;
    writeDocument(counter, title, pages, morePages);
    std::string out;
    out.reserve(counter.size);
    Appender appender{out};
    writeDocument(appender, title, pages, morePages);
    return out;
}

}  // namespace velmo::quicklook
