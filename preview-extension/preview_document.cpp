#include "preview-extension/preview_document.hpp"

#include "preview-extension/template_labels.hpp"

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

// Counts what an Appender would write, so that the document is allocated once: a huge
// page list would otherwise hold several copies while the text grows.
struct Counter {
    std::size_t size = 0;
    void put(std::string_view s) { size += s.size(); }
    void escaped(std::string_view s) {
        for (char c : s) {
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
    void escaped(std::string_view s) {
        // One pass gives the same text as the four replacements in turn, since none of them
        // brings in a character that a later one replaces.
        for (char c : s) {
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
void writeDocument(Sink& s, std::string_view title, std::span<const VlmoPage> pages) {
    s.put("<!doctype html><html><head><meta charset=\"utf-8\">\n<style>\n");
    s.put(kStyleSheet);
    s.put("</style></head>\n<body>\n  <header><span class=\"mark\"></span><h1>");
    s.escaped(title);
    s.put("</h1></header>\n  <div class=\"sub\">Velmo Studio · ");
    s.put(std::to_string(pages.size()));
    s.put(pages.size() == 1 ? " página" : " páginas");
    s.put("</div>\n  <ul>");
    if (pages.empty()) s.put("<li class=\"empty\">Cuaderno vacío</li>");
    char number[24];
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const int n = std::snprintf(number, sizeof number, "%02zu", i + 1);
        s.put("  <li>\n    <span class=\"n\">");
        s.put(std::string_view(number, static_cast<std::size_t>(n)));
        s.put("</span>\n    <span class=\"lbl\">");
        s.escaped(pageLabel(pages[i]));
        s.put("</span>\n    <span class=\"ink\" style=\"background:");
        s.escaped(pageInk(pages[i]));
        s.put("\"></span>\n  </li>");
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

std::string_view pageInk(const VlmoPage& page) {
    if (page.color && isSafeColor(*page.color)) return *page.color;
    return kDefaultInk;
}

std::string buildPreviewDocument(std::string_view title, std::span<const VlmoPage> pages) {
    Counter counter;
    writeDocument(counter, title, pages);
    std::string out;
    out.reserve(counter.size);
    Appender appender{out};
    writeDocument(appender, title, pages);
    return out;
}

}  // namespace velmo::quicklook
