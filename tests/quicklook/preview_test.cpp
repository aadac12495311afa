// The preview of a project file: the whole document for a known project, and what each
// kind of file content turns into.

#include "preview-extension/preview_document.hpp"
#include "preview-extension/preview_provider.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace velmo::quicklook {
namespace {

using velmo::testing::TempDir;
using velmo::testing::writeFile;

// Fixture folder taken from the VELMO_FIXTURES macro, with the quicklook subfolder.
const std::string kFixtures = std::string(VELMO_FIXTURES) + "/quicklook/";

// The preview of Trip.vlmo, written out piece by piece from the document's layout.
constexpr std::string_view kTripPreview = R"html(<!doctype html><html><head><meta charset="utf-8">
<style>
:root { color-scheme: light dark; }
* { box-sizing: border-box; }
body { margin: 0; padding: 28px 32px; font: 14px/1.5 -apple-system, "SF Pro Text", system-ui, sans-serif; background: #ede5d3; color: #2a2620; }
@media (prefers-color-scheme: dark) {
  body { background: #1a1816; color: #f0ece2; }
  .ink { box-shadow: 0 0 0 1px rgba(255,255,255,.15); }
  li { border-color: rgba(255,255,255,.1); }
  .mark { border-color: #f0ece2; }
  .mark::before, .mark::after { background: #f0ece2; }
}
header { display:flex; align-items:center; gap:12px; margin-bottom: 4px; }
.mark { width: 26px; height: 26px; border: 2px solid #2a2620; border-radius: 5px; position: relative; flex: none; }
.mark::before, .mark::after { content:""; position:absolute; background:#2a2620; }
.mark::before { left:-3px; right:-3px; top:50%; height:1.5px; }
.mark::after { top:-3px; bottom:-3px; left:50%; width:1.5px; }
h1 { margin: 0; font-size: 26px; font-weight: 600; font-family: "Instrument Serif", Georgia, serif; }
.sub { margin: 2px 0 20px 38px; font-size: 12px; letter-spacing: .06em; text-transform: uppercase; opacity: .6; font-family: ui-monospace, "SF Mono", monospace; }
ul { list-style: none; margin: 0; padding: 0; columns: 2; column-gap: 28px; }
li { display:flex; align-items:center; gap:10px; padding: 7px 0; border-bottom: 1px solid rgba(42,38,32,.1); break-inside: avoid; }
.n { font: 11px ui-monospace, "SF Mono", monospace; opacity:.5; width: 22px; }
.lbl { flex: 1; }
.fmt { font: 11px ui-monospace, "SF Mono", monospace; opacity:.5; white-space: nowrap; }
.ink { width: 14px; height: 14px; border-radius: 50%; flex: none; box-shadow: 0 0 0 1px rgba(0,0,0,.12); }
li.empty { color: rgba(0,0,0,.4); font-style: italic; }
</style></head>
<body>
  <header><span class="mark"></span><h1>Trip</h1></header>
  <div class="sub">Velmo Studio · 3 páginas</div>
  <ul>  <li>
    <span class="n">01</span>
    <span class="lbl">Puntos</span>
    <span class="fmt">A5 · V</span>
    <span class="ink" style="background:#2A2620"></span>
  </li>  <li>
    <span class="n">02</span>
    <span class="lbl">Cuadrícula</span>
    <span class="fmt">A5 · H</span>
    <span class="ink" style="background:#7AA5D2"></span>
  </li>  <li>
    <span class="n">03</span>
    <span class="lbl">2 puntos fuga</span>
    <span class="fmt">A4 · H</span>
    <span class="ink" style="background:#7AA5D2"></span>
  </li></ul>
</body></html>)html";

// The whole list for a project with no pages: one italic row and no numbered rows.
constexpr std::string_view kEmptyList = "<ul><li class=\"empty\">Cuaderno vacío</li></ul>";

// Returns the text after the first open up to the next close. A missing open gives a marker naming
// it so a failed check shows what was absent; a missing close makes find return npos, and substr
// then takes the rest of the text.
std::string between(const std::string& html, std::string_view open, std::string_view close) {
    const auto start = html.find(open);
    if (start == std::string::npos) return "<missing " + std::string(open) + ">";
    const auto from = start + open.size();
    return html.substr(from, html.find(close, from) - from);
}

std::string titleOf(const std::string& html) {
    return between(html, "<h1>", "</h1>");
}
std::string subOf(const std::string& html) {
    return between(html, "<div class=\"sub\">", "</div>");
}

struct Row {
    std::string number, label, size, ink;
};

// The rows of the list, each matched piece by piece against the row's layout.
std::vector<Row> rowsOf(const std::string& html) {
    // The five fixed texts between and around the four fields of a row, exactly as in
    // kTripPreview, beginning with two spaces before <li>.
    constexpr std::string_view kPieces[] = {
        "  <li>\n    <span class=\"n\">", "</span>\n    <span class=\"lbl\">",
        "</span>\n    <span class=\"fmt\">",
        "</span>\n    <span class=\"ink\" style=\"background:", "\"></span>\n  </li>"};
    std::vector<Row> rows;
    // After a whole row, at points past its closing piece, so the next find starts after that row.
    for (std::size_t at = html.find(kPieces[0]); at != std::string::npos;
         at = html.find(kPieces[0], at)) {
        std::string fields[4];
        for (int i = 0; i < 4; ++i) {
            const std::size_t from = at + kPieces[i].size();
            const std::size_t to = html.find(kPieces[i + 1], from);
            // A row whose later piece never follows ends the scan, returning the rows found so
            // far.
            if (html.compare(at, kPieces[i].size(), kPieces[i]) != 0 || to == std::string::npos)
                return rows;  // not a whole row: the caller's count shows it
            fields[i] = html.substr(from, to - from);
            at = to;
        }
        // Skips the closing piece so it is not searched again.
        at += kPieces[4].size();
        rows.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return rows;
}

TEST(Preview, TripProjectGivesTheWholeDocument) {
    // Trip.vlmo must give kTripPreview byte for byte, as HTML sized 760 by 560.
    const PreviewReply reply = PreviewProvider{}.providePreview({kFixtures + "Trip.vlmo"});
    EXPECT_EQ(reply.data, kTripPreview);
    EXPECT_EQ(reply.contentType, ContentType::html);
    EXPECT_STREQ(mediaType(reply.contentType), "text/html");
    EXPECT_EQ(reply.preferredContentSize.width, 760);
    EXPECT_EQ(reply.preferredContentSize.height, 560);
}

TEST(Preview, CountWordAndTheEmptyRow) {
    struct Case {
        const char* name;
        const char* json;
        const char* sub;
        std::size_t rows;
    };
    // One page takes "página"; zero and two take "páginas". A pages member that is absent or null
    // counts as none, and the empty-list row appears only with no rows.
    const Case cases[] = {
        {"no pages", R"({"pages":[]})", "Velmo Studio · 0 páginas", 0},
        {"pages absent", R"({"filename":"x"})", "Velmo Studio · 0 páginas", 0},
        {"pages null", R"({"pages":null})", "Velmo Studio · 0 páginas", 0},
        {"one page", R"({"pages":[{"templateId":"grid"}]})", "Velmo Studio · 1 página", 1},
        {"two pages", R"({"pages":[{},{}]})", "Velmo Studio · 2 páginas", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string html = previewFromData(c.json, "p.vlmo");
        EXPECT_EQ(subOf(html), c.sub);
        EXPECT_EQ(rowsOf(html).size(), c.rows);
        EXPECT_EQ(html.find(kEmptyList) != std::string::npos, c.rows == 0);
    }
}

TEST(Preview, TitleFromTheNameOrTheFile) {
    struct Case {
        const char* name;
        const char* json;
        const char* file;
        const char* title;
    };
    // A filename member wins even when it is only spaces; an empty, absent or null one, or content
    // that is not JSON, falls back to the file name without folders and without its last
    // extension. Dots in folders are ignored, and "/tmp/.vlmo" keeps ".vlmo" whole. The name is
    // HTML-escaped, ampersand included, so "&lt;" becomes "&amp;lt;" rather than staying an
    // entity.
    const Case cases[] = {
        {"project name", R"({"filename":"Trip"})", "other.vlmo", "Trip"},
        {"white space is a name", R"({"filename":"  "})", "other.vlmo", "  "},
        {"empty name", R"({"filename":""})", "/home/a/Trip.vlmo", "Trip"},
        {"no name", R"({"pages":[]})", "Trip.vlmo", "Trip"},
        {"null name", R"({"filename":null})", "Trip.vlmo", "Trip"},
        {"several dots", "{}", "/tmp/v1.2/my.trip.vlmo", "my.trip"},
        {"no extension", "{}", "/tmp/v1.2/Trip", "Trip"},
        {"hidden file", "{}", "/tmp/.vlmo", ".vlmo"},
        {"unreadable content", "not json", "dir/Trip.vlmo", "Trip"},
        {"escaped", R"({"filename":"<Tom & \"Jerry\">"})", "a.vlmo",
         "&lt;Tom &amp; &quot;Jerry&quot;&gt;"},
        {"ampersand first", R"({"filename":"&lt;"})", "a.vlmo", "&amp;lt;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(titleOf(previewFromData(c.json, c.file)), c.title);
    }
}

TEST(Preview, RowLabels) {
    struct Case {
        const char* name;
        const char* page;
        const char* label;
    };
    // Known ids map to names, unknown ones show as given and matching is case sensitive; a missing
    // or null id gives an em dash while an empty one gives an empty label.
    const Case cases[] = {
        {"known id", R"({"templateId":"persp1Room"})", "Habitación 1pf"},
        {"unknown id shows itself", R"({"templateId":"spiral"})", "spiral"},
        {"ids are case sensitive", R"({"templateId":"Dots"})", "Dots"},
        {"missing id", R"({"name":"Dots"})", "—"},
        {"null id", R"({"templateId":null})", "—"},
        {"empty id", R"({"templateId":""})", ""},
        {"escaped id", R"({"templateId":"<b>\"x\" & y"})", "&lt;b&gt;&quot;x&quot; &amp; y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows =
            rowsOf(previewFromData(std::string(R"({"pages":[)") + c.page + "]}", "p"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].label, c.label);
    }
}

TEST(Preview, RowSizesAsThePageCardsShowThem) {
    struct Case {
        const char* name;
        const char* page;
        const char* size;
    };
    // Orientation defaults to portrait (V). A custom size shows millimetres with the width rounded
    // to two places (180.254 gives 180.25) and held between 50 and 1000 (10 gives 50, 2e9 gives
    // 1000); a custom format without height, an unknown format or a non-string one falls back to
    // A5 while keeping the orientation.
    const Case cases[] = {
        {"no paper members: A5", "{}", "A5 · V"},
        {"Letter", R"({"format":"letter"})", "Carta · V"},
        {"Half Letter landscape", R"({"format":"halfletter","orientation":"landscape"})",
         "Media carta · H"},
        {"B5", R"({"format":"b5","orientation":"portrait"})", "B5 · V"},
        {"custom", R"({"format":"custom","width":180.254,"height":240})", "180.25 × 240 mm · V"},
        {"custom within the editor's bounds", R"({"format":"custom","width":10,"height":2e9})",
         "50 × 1000 mm · V"},
        {"custom without its height: A5", R"({"format":"custom","width":180})", "A5 · V"},
        {"unknown size: A5", R"({"format":"a7","orientation":"landscape"})", "A5 · H"},
        {"a size of another type: A5", R"({"format":4})", "A5 · V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows =
            rowsOf(previewFromData(std::string(R"({"pages":[)") + c.page + "]}", "p"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].size, c.size);
    }
}

TEST(Preview, OnlyPlainHexColoursReachTheStyleAttribute) {
    struct Case {
        const char* name;
        const char* color;  // JSON value of the page's "color", or null for none
        const char* ink;
    };
    // Only "#" and six hexadecimal digits of either case pass; anything longer, shorter, named,
    // followed by CSS or a quote, or with a space falls back to #7AA5D2.
    const Case cases[] = {
        {"upper case", R"("#2A2620")", "#2A2620"},
        {"lower case", R"("#a1b2c3")", "#a1b2c3"},
        {"absent", nullptr, "#7AA5D2"},
        {"null", "null", "#7AA5D2"},
        {"further CSS", R"j("red;background:url(https://example.org/t.png)")j", "#7AA5D2"},
        {"valid colour then CSS", R"j("#123456;background:url(x)")j", "#7AA5D2"},
        {"quote breaking out", R"("#123456\" onload=\"x")", "#7AA5D2"},
        {"named colour", R"("red")", "#7AA5D2"},
        {"five digits", R"("#12345")", "#7AA5D2"},
        {"seven digits", R"("#1234567")", "#7AA5D2"},
        {"not hexadecimal", R"("#12345G")", "#7AA5D2"},
        {"no hash", R"("123456")", "#7AA5D2"},
        {"trailing space", R"("#7AA5D2 ")", "#7AA5D2"},
        {"empty", R"("")", "#7AA5D2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null color pointer means the page has no color member at all.
        const std::string page = c.color ? std::string(R"({"color":)") + c.color + "}" : "{}";
        const std::string html = previewFromData(R"({"pages":[)" + page + "]}", "p");
        const auto rows = rowsOf(html);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].ink, c.ink);
        // No "url(" anywhere in the document, so no rejected value leaked into any other part
        // either.
        EXPECT_EQ(html.find("url("), std::string::npos);
    }
}

TEST(Preview, RowNumbersHaveAtLeastTwoDigits) {
    // One hundred empty pages: the opening one plus 99 more.
    std::string json = R"({"pages":[{})";
    for (int i = 1; i < 100; ++i)
        json += ",{}";
    json += "]}";
    const auto rows = rowsOf(previewFromData(json, "p"));
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows[0].number, "01");
    EXPECT_EQ(rows[8].number, "09");
    EXPECT_EQ(rows[9].number, "10");
    // Padding is to two digits only, so the hundredth row reads "100".
    EXPECT_EQ(rows[99].number, "100");
}

TEST(Preview, AtMostTheListedRowsThenOneRowForTheRest) {
    struct Case {
        std::size_t pages;
        const char* sub;
        const char* closing;  // nullptr: none
    };
    const Case cases[] = {
        {kMaxListedPages, "Velmo Studio · 10000 páginas", nullptr},
        {kMaxListedPages + 1, "Velmo Studio · 10001 páginas",
         R"(<li class="empty">y 1 página más</li></ul>)"},
        {kMaxListedPages + 1234, "Velmo Studio · 11234 páginas",
         R"(<li class="empty">y 1234 páginas más</li></ul>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        std::string json = R"({"pages":[{})";
        for (std::size_t i = 1; i < c.pages; ++i)
            json += R"(,{"templateId":"grid"})";
        json += "]}";
        const std::string html = previewFromData(json, "p.vlmo");
        EXPECT_EQ(subOf(html), c.sub);
        const auto rows = rowsOf(html);
        ASSERT_EQ(rows.size(), kMaxListedPages);
        EXPECT_EQ(rows.back().number, "10000");
        // The end of the last listed row, so the check finds exactly what follows it before the
        // body closes.
        const std::string lastRow = "</span>\n  </li>";
        const std::string tail = c.closing ? lastRow + c.closing : lastRow + "</ul>";
        EXPECT_NE(html.find(tail + "\n</body></html>"), std::string::npos);
        // No empty-list row, even though the list is cut short.
        EXPECT_EQ(html.find(kEmptyList), std::string::npos);
    }
}

// Whether the text is UTF-8 without control characters other than line feeds.
bool cleanUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Lead byte sets the length: below 0x80 one byte, 0xC2 to 0xDF two, 0xE0 to 0xEF three,
        // 0xF0 and up four; 0x80 to 0xC1 is a continuation byte or an overlong lead and is
        // rejected.
        const std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        // Also rejects a sequence running past the end, C0 controls other than line feed, and DEL.
        if (n == 0 || i + n > text.size() || (b < 0x20 && b != '\n') || b == 0x7F) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        // 0xC2 followed by a byte below 0xA0 encodes U+0080 to U+009F, the C1 controls.
        if (n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return false;
        i += n;
    }
    return true;
}

TEST(Preview, TextFromTheFileHoldsNoControlsAndNoOpenDirectionOverrides) {
    const std::string rlo = "\u202E", lre = "\u202A", pdf = "\u202C", rli = "\u2067",
                      lri = "\u2066", pdi = "\u2069", bad = "\uFFFD";
    struct Case {
        const char* name;
        std::string json;  // the JSON string of the name, without quotes
        std::string title;
    };
    // Controls, DEL and C1 become U+FFFD, while tab, line feed and carriage return become spaces.
    // An override or embedding left open gets a PDF and an isolate a PDI, and closers without an
    // opener are dropped. Closing an isolate first closes what opened inside it, and a PDF inside
    // an isolate is dropped rather than closing it: RLI a PDF b gives RLI a b PDI.
    const Case cases[] = {
        {"NUL, BEL and ESC", R"(T\u0000\u0007\u001b[31m)", "T" + bad + bad + bad + "[31m"},
        {"DEL and a C1 control", R"(a\u007f\u0085b)", "a" + bad + bad + "b"},
        {"line breaks and tabs", R"(a\tb\nc\rd)", "a b c d"},
        {"an override left open", R"(x\u202ey)", "x" + rlo + "y" + pdf},
        {"an isolate left open", R"(x\u2066y)", "x" + lri + "y" + pdi},
        {"a pair is kept", R"(\u202ax\u202c)", lre + "x" + pdf},
        {"closers without openers", R"(a\u202cb\u2069c)", "abc"},
        {"an isolate closes what opened in it", R"(\u2067a\u202eb\u2069c)",
         rli + "a" + rlo + "b" + pdf + pdi + "c"},
        {"an embedding does not close an isolate", R"(\u2067a\u202cb)", rli + "ab" + pdi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same text is both the project name and the page id, so the title and the one label
        // must come out alike.
        const std::string html = previewFromData(
            R"({"filename":")" + c.json + R"(","pages":[{"templateId":")" + c.json + R"("}]})",
            "p.vlmo");
        EXPECT_EQ(titleOf(html), c.title);
        const auto rows = rowsOf(html);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].label, c.title);
        EXPECT_TRUE(cleanUtf8(html));
    }
    // A file name that is not UTF-8 gives the title when the project has no name.
    const std::string html = previewFromData("{}", "/tmp/bad\xff\xfe\x1b.vlmo");
    // The bytes FF, FE and ESC each become U+FFFD, and the extension is still removed.
    EXPECT_EQ(titleOf(html), "bad" + bad + bad + bad);
    EXPECT_TRUE(cleanUtf8(html));
}

TEST(Preview, FilesThatCannotBeReadStillGetAPreview) {
    TempDir dir;
    const std::string fifo = dir / "Pipe.vlmo";
    // Under POSIX, opening a FIFO for reading with no writer blocks, so this case finishes only if
    // the preview does not wait on the pipe.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folderName = dir.path().filename().string();

    struct Case {
        const char* name;
        std::string file;
        std::string title;
    };
    // Each case, whether a bad fixture, a missing path, a folder, a pipe or the endless /dev/zero,
    // gives the zero-page preview titled from the file name.
    const Case cases[] = {
        {"colour is a number", kFixtures + "color-number.vlmo", "color-number"},
        {"empty file", kFixtures + "empty.vlmo", "empty"},
        {"not JSON", kFixtures + "not-json.vlmo", "not-json"},
        {"missing file", dir / "Gone.vlmo", "Gone"},
        {"a folder", dir.path().string(), folderName},
        {"a pipe", fifo, "Pipe"},
        {"a device without end", "/dev/zero", "zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string html = PreviewProvider{}.providePreview({c.file}).data;
        EXPECT_EQ(titleOf(html), c.title);
        EXPECT_EQ(subOf(html), "Velmo Studio · 0 páginas");
        EXPECT_NE(html.find(kEmptyList), std::string::npos);
    }
}

TEST(Preview, FilesPastTheSizeLimitAreNotRead) {
    TempDir dir;
    const std::string pastLimit = dir / "past.vlmo";
    writeFile(pastLimit, "");
    // One byte past the limit, which is 64 MiB; resize_file extends the empty file without writing
    // data.
    std::filesystem::resize_file(pastLimit, kMaxPreviewFileSize + 1);  // sparse: costs no disk
    EXPECT_EQ(kMaxPreviewFileSize, 64u * 1024 * 1024);
    EXPECT_FALSE(decodePreviewFile(pastLimit));
    // The limit itself is read (the largest file is read end to end by the command's test).
    const std::string trip = kFixtures + "Trip.vlmo";
    const std::size_t size = std::filesystem::file_size(trip);
    // The second argument is the size limit, and it is inclusive: a file exactly at the limit is
    // read, while one byte more is refused.
    EXPECT_TRUE(decodePreviewFile(trip, size));
    EXPECT_FALSE(decodePreviewFile(trip, size - 1));
}

}  // namespace
}  // namespace velmo::quicklook
