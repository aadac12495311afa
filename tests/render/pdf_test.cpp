// The PDF export: page sizes, paper, the operators of each primitive, shared drawings,
// failures and the hand-over to the save flow. Documents are read back with qpdf.

#include "engine/presets.hpp"
#include "project/project.hpp"
#include "render/pdf_export.hpp"

#include "support/scoped_env.hpp"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <set>

namespace velmo {
namespace {

// One exported page as read back: its MediaBox size, the decoded text of its drawing form and of
// its own content stream, and the form's object id. The id stays default-constructed when the page
// has no drawing, so pages can be compared for a shared drawing.
struct PdfPage {
    double width = 0, height = 0;  // points
    std::string drawing;           // the content of its Form XObject; empty without one
    std::string contents;          // the page's own content stream
    QPDFObjGen form;
};

// Decodes with qpdf_dl_generalized so that compressed streams come back as plain operator text.
// The buffer is then copied into a string of exactly its size.
std::string streamText(QPDFObjectHandle stream) {
    const auto data = stream.getStreamData(qpdf_dl_generalized);
    return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

// Parses a whole PDF held in memory and returns its pages in document order. Width and height are
// MediaBox items 2 and 3, which equal the size only while the box starts at the origin. Only the
// XObject named /D is read as the drawing; a page without it keeps an empty drawing.
std::vector<PdfPage> readPdf(const std::string& bytes) {
    QPDF pdf;
    pdf.processMemoryFile("export.pdf", bytes.data(), bytes.size());
    std::vector<PdfPage> pages;
    for (auto& helper : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle page = helper.getObjectHandle();
        PdfPage p;
        QPDFObjectHandle box = page.getKey("/MediaBox");
        p.width = box.getArrayItem(2).getNumericValue();
        p.height = box.getArrayItem(3).getNumericValue();
        QPDFObjectHandle xobjects = page.getKey("/Resources").getKey("/XObject");
        if (xobjects.isDictionary() && xobjects.hasKey("/D")) {
            p.drawing = streamText(xobjects.getKey("/D"));
            p.form = xobjects.getKey("/D").getObjGen();
        }
        // A page may carry no content stream at all, as the page of the unknown template does
        // below; contents then stays empty.
        if (page.hasKey("/Contents")) p.contents = streamText(page.getKey("/Contents"));
        pages.push_back(std::move(p));
    }
    return pages;
}

// Exports without document information. On failure it records a non-fatal failure with the
// export's message and returns no pages, so the caller's size assertion then stops the test.
std::vector<PdfPage> exportPages(const std::vector<Page>& pages) {
    const PdfOutput out = pdfDocument(pages);
    if (!out.bytes) {
        ADD_FAILURE() << out.error;
        return {};
    }
    return readPdf(*out.bytes);
}

// All cases go into one document, so this also checks that each page keeps its own size rather
// than taking the first page's.
TEST(PdfExport, EachPageInItsOwnFormatAtTheNamedPointSizes) {
    struct Case {
        const char* name;
        Json page;
        double width, height;
    };
    // Sizes are in points at 72 per inch: A5 at 148 × 210 mm is 419.53 × 595.28 pt, and A4 at 210
    // × 297 mm is 595.28 × 841.89 pt. Format and orientation match only in lower case; any other
    // value falls back to A5 portrait.
    const Case cases[] = {
        {"A5 portrait", {{"templateId", "grid"}, {"format", "a5"}}, 419.53, 595.28},
        {"A4 landscape",
         {{"templateId", "grid"}, {"format", "a4"}, {"orientation", "landscape"}},
         841.89,
         595.28},
        {"A5 landscape", {{"templateId", "dots"}, {"orientation", "landscape"}}, 595.28, 419.53},
        {"A4 portrait", {{"templateId", "blank"}, {"format", "a4"}}, 595.28, 841.89},
        {"no format reads as A5", {{"templateId", "grid"}}, 419.53, 595.28},
        {"unknown format reads as A5", {{"templateId", "grid"}, {"format", "A4"}}, 419.53, 595.28},
        {"other letter case is portrait",
         {{"templateId", "grid"}, {"orientation", "Landscape"}},
         419.53,
         595.28},
    };
    std::vector<Page> pages;
    for (const auto& c : cases)
        pages.push_back(Page(c.page));
    const auto pdf = exportPages(pages);
    ASSERT_EQ(pdf.size(), std::size(cases));
    // pdf[i] is compared with cases[i], which holds only while pages keep their input order.
    for (std::size_t i = 0; i < pdf.size(); ++i) {
        EXPECT_DOUBLE_EQ(pdf[i].width, cases[i].width) << cases[i].name;
        EXPECT_DOUBLE_EQ(pdf[i].height, cases[i].height) << cases[i].name;
    }
}

TEST(PdfExport, BuildsReceiveThePdfPageSize) {
    // Without snapping and margins the last grid line lies on the right edge of the sheet:
    // at 148.00086 mm, 419.53 pt (148 mm would be 419.528 pt).
    const auto pdf =
        exportPages({Page({{"templateId", "grid"}, {"params", {{"snap", 0}, {"margin", 0}}}})});
    ASSERT_EQ(pdf.size(), 1u);
    // The searched path is bounded by newlines, so it matches one whole path and not the tail of a
    // longer number.
    EXPECT_NE(pdf[0].drawing.find("\n419.53 595.28 m 419.53 0 l S\n"), std::string::npos)
        << pdf[0].drawing;
}

// The paper fill, when there is one, must open the drawing so that everything else lies on top of
// it.
TEST(PdfExport, PaperIsFilledFirstUnlessWhiteOrTransparent) {
    struct Case {
        const char* name;
        Json bg;  // null: no bg member
        bool filled;
    };
    // White is recognised in either letter case and "transparent" in any case. A value that is
    // missing, empty or not a string draws no paper either.
    const Case cases[] = {
        {"upper-case white", "#FFFFFF", false},
        {"lower-case white", "#ffffff", false},
        {"no paper colour", nullptr, false},
        {"empty paper colour", "", false},
        {"transparent", "transparent", false},
        {"Transparent", "TransParent", false},
        {"not a string", 42, false},
        {"cream", "#FAF7EE", true},
    };
    for (const auto& c : cases) {
        Json page = {{"templateId", "grid"}};
        // A null case leaves out the bg member entirely rather than storing null in it.
        if (!c.bg.is_null()) page["bg"] = c.bg;
        const auto pdf = exportPages({Page(page)});
        ASSERT_EQ(pdf.size(), 1u) << c.name;
        // #FAF7EE gives 250/255, 247/255 and 238/255, written to three places as .98 .969 .933.
        // The rectangle covers the whole A5 page.
        const std::string fill = ".98 .969 .933 rg\n0 0 419.53 595.28 re f\n";
        if (c.filled) {
            EXPECT_EQ(pdf[0].drawing.substr(0, fill.size()), fill) << c.name;
        } else {
            // Both operators must be absent, so not even a fill colour is set on an unfilled page.
            EXPECT_EQ(pdf[0].drawing.find(" re f"), std::string::npos) << c.name;
            EXPECT_EQ(pdf[0].drawing.find("rg"), std::string::npos) << c.name;
        }
    }
}

// Millimetres become points by 72/25.4, and y is flipped against the A5 height of 595.28 pt. A
// line at y = 0 lies at 595.28 and one at y = 10 at 566.934; the 0.5 mm weight is 1.417 pt and the
// dash 2, 1.5 mm becomes 5.669 4.252.
TEST(PdfExport, EachPrimitiveSetsItsColourWidthAndDashLinesAlwaysOpaque) {
    Line dashed = makeLine(0, 0, 10, 0);
    dashed.color = "#FF0000";
    dashed.weight = 0.5;
    dashed.dash = {{2, 1.5}};
    dashed.opacity = 0.35;
    Circle dot = makeCircle(10, 20, 1);
    dot.fill = "#000000";
    dot.stroke = "#FF0000";
    dot.weight = 3;
    Rect frame = makeRect(10, 20, 30, 40);
    frame.stroke = "#00FF00";
    frame.weight = 0;  // present: used unchanged
    // The second line has no colour or weight of its own, so it takes the ink and weight passed to
    // drawPrimitivesToPdf.
    const Primitives prims = {dashed, makeLine(0, 10, 10, 10), dot, frame, makeRect(0, 0, -1, 5)};

    PdfWriter writer(kPdfA5, false);
    // Ink #7AA5D2 is .478 .647 .824, and the 0.2 mm weight is .567 pt. No opacity flag is passed,
    // so the 0.35 opacity is not written.
    drawPrimitivesToPdf(writer, prims, "#7AA5D2", 0.2);
    const PdfOutput out = writer.output();
    ASSERT_TRUE(out.bytes) << out.error;
    const auto pdf = readPdf(*out.bytes);
    ASSERT_EQ(pdf.size(), 1u);
    // The rectangle at y 20 with height 40 mm has its lower-left corner at 595.28 − 60 × 2.8346 =
    // 425.201. Each circle arc puts its control points at about 0.552 of the radius, 1.566 of
    // 2.835. The dash reset keeps the following line solid.
    EXPECT_EQ(pdf[0].drawing,
              // the dashed line, opacity ignored, then the dash reset
              "1 0 0 RG\n1.417 w\n[5.669 4.252] 0 d\n0 595.28 m 28.346 595.28 l S\n[] 0 d\n"
              // the solid line in the ink at the page weight
              ".478 .647 .824 RG\n.567 w\n0 566.934 m 28.346 566.934 l S\n"
              // the filled circle: four arcs around its centre, no outline
              "0 0 0 rg\nq\n1 0 0 1 28.346 538.587 cm 2.835 0 m 2.835 1.566 1.566 2.835 0 2.835 c "
              "-1.566 2.835 -2.835 1.566 -2.835 0 c -2.835 -1.566 -1.566 -2.835 0 -2.835 c "
              "1.566 -2.835 2.835 -1.566 2.835 0 c f\nQ\n"
              // the outlined rectangle with its zero width; the negative one is left out
              "0 1 0 RG\n0 w\n28.346 425.201 85.039 113.386 re S\n");
    // The page itself only paints the form /D; all the drawing lives in the form.
    EXPECT_EQ(pdf[0].contents, "/D Do\n");
}

TEST(PdfExport, RowsOfCirclesMoveFromCentreToCentre) {
    const Primitives prims = {makeCircle(10, 20, 0.5), makeCircle(15, 20, 0.5),
                              makeCircle(20, 20, 0.5)};
    PdfWriter writer(kPdfA5, false);
    drawPrimitivesToPdf(writer, prims, "#000000", 0.2);
    const auto pdf = readPdf(*writer.output().bytes);
    // The 0.5 mm radius is 1.417 pt and each arc's control offset is .783. This outline closes
    // with h before S.
    const std::string path =
        " 1.417 0 m 1.417 .783 .783 1.417 0 1.417 c -.783 1.417 -1.417 .783 "
        "-1.417 0 c -1.417 -.783 -.783 -1.417 0 -1.417 c .783 -1.417 1.417 "
        "-.783 1.417 0 c h S\n";
    // Colour and width are set once before q, not repeated for each circle. The steps 14.174 and
    // then 14.173 are the differences of the rounded centres 28.346, 42.52 and 56.693, not the
    // rounded 5 mm step, so rounding does not add up along the row.
    EXPECT_EQ(pdf[0].drawing, "0 0 0 RG\n.567 w\nq\n1 0 0 1 28.346 538.587 cm" + path +
                                  "1 0 0 1 14.174 0 cm" + path + "1 0 0 1 14.173 0 cm" + path +
                                  "Q\n");
}

TEST(PdfExport, PageFallBacksForWeightAndInk) {
    const auto pdf =
        exportPages({Page({{"templateId", "lineSingle"}, {"weight", 0}, {"color", ""}})});
    ASSERT_EQ(pdf.size(), 1u);
    const std::string style = ".478 .647 .824 RG\n.567 w\n";
    EXPECT_EQ(pdf[0].drawing.substr(0, style.size()), style) << pdf[0].drawing;
}

// Whether pages share a drawing follows what they draw and their size. A different name or an
// unused parameter does not split them; a different format does.
TEST(PdfExport, IdenticalDrawingsAreStoredOnceUnknownTemplatesGiveEmptyPages) {
    const Page dots = *makePage("dots");
    Page renamed = dots;
    renamed.set("name", "Other name");
    Page extraParam = dots;  // draws the same, with a different build key
    extraParam.set("params", {{"unused", 1}});
    Page a4 = dots;
    a4.set("format", "a4");
    Page unknown = dots;
    unknown.set("templateId", "spiral");
    // The last dots page is not next to the first, so sharing is not limited to neighbouring
    // pages.
    const auto pdf = exportPages({dots, renamed, unknown, extraParam, a4, dots});
    ASSERT_EQ(pdf.size(), 6u);
    EXPECT_EQ(pdf[1].form, pdf[0].form);
    EXPECT_EQ(pdf[3].form, pdf[0].form);
    EXPECT_EQ(pdf[5].form, pdf[0].form);
    EXPECT_NE(pdf[4].form, pdf[0].form);
    EXPECT_FALSE(pdf[4].drawing.empty());
    // An unknown template yields a page with neither a drawing nor a content stream, yet the
    // document still has six pages.
    EXPECT_EQ(pdf[2].drawing, "");
    EXPECT_EQ(pdf[2].contents, "");

    // The start-up notebook: twenty pages, two drawings.
    const auto startup = exportPages(expandPreset(startupPreset()));
    ASSERT_EQ(startup.size(), 20u);
    std::set<QPDFObjGen> forms;
    for (const auto& p : startup)
        forms.insert(p.form);
    EXPECT_EQ(forms.size(), 2u);
}

// The label of each page as stored: the prefix's raw bytes, or "#N" for a page shown by
// its number N.
std::vector<std::string> rawPageLabels(const std::string& bytes) {
    QPDF pdf;
    pdf.processMemoryFile("export.pdf", bytes.data(), bytes.size());
    std::vector<std::string> out;
    // A document without a /PageLabels dictionary gives no labels, which then fails the caller's
    // size assertion.
    QPDFObjectHandle labels = pdf.getRoot().getKey("/PageLabels");
    if (!labels.isDictionary()) return out;
    QPDFObjectHandle nums = labels.getKey("/Nums");
    // /Nums alternates a start page and a label dictionary. The check that each start is i / 2
    // shows there is one range per page, so out[n] is page n's label.
    for (int i = 0; i + 1 < nums.getArrayNItems(); i += 2) {
        EXPECT_EQ(nums.getArrayItem(i).getIntValue(), i / 2) << "a range of one page each";
        QPDFObjectHandle label = nums.getArrayItem(i + 1);
        // A label with a /P prefix is stored text; otherwise it is taken as a number style
        // starting at /St.
        if (label.hasKey("/P"))
            out.push_back(label.getKey("/P").getStringValue());
        else
            out.push_back("#" + std::to_string(label.getKey("/St").getIntValue()));
    }
    return out;
}

TEST(PdfExport, EachPageIsLabelledWithItsName) {
    // Builds a page from the dots preset with the given name, or with the name removed when null,
    // so only the name differs between cases.
    const auto named = [](const char* name) {
        Json data = makePage("dots")->data();
        if (name)
            data["name"] = name;
        else
            data.erase("name");
        return Page(data);
    };
    // Without a name and with an unknown template, there is no template label to fall back on.
    Page unknown = named(nullptr);
    unknown.set("templateId", "spiral");
    struct Case {
        const char* what;
        Page page;
        std::string stored;  // the raw bytes of the label
    };
    // The UTF-16 case passes an explicit length of 16: the two-byte mark and two bytes for each of
    // its seven characters, since its zero bytes would end a C string. The last case is the
    // seventh page, hence its number 7.
    const Case cases[] = {
        {"a plain name", named("Index"), "Index"},
        {"the same drawing, another name", named("Trackers"), "Trackers"},
        // Characters of PDFDocEncoding are written as themselves.
        {"parentheses and a backslash", named(R"(a (b) \ c)"), R"(a (b) \ c)"},
        // Anything else in UTF-16BE after its byte-order mark.
        {"beyond PDFDocEncoding", named("Ñandú \u65E5"),
         std::string("\xFE\xFF\0\xD1\0a\0n\0d\0\xFA\0 \x65\xE5", 16)},
        {"no name: the template's label", named(nullptr), "Dots"},
        {"white space only: the template's label", named("  "), "Dots"},
        {"neither: its number", unknown, "#7"},
    };
    std::vector<Page> pages;
    for (const Case& c : cases)
        pages.push_back(c.page);
    const PdfOutput out = pdfDocument(pages);
    ASSERT_TRUE(out.bytes) << out.error;
    const auto labels = rawPageLabels(*out.bytes);
    ASSERT_EQ(labels.size(), std::size(cases));
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i], cases[i].stored) << cases[i].what;
    // Read back as text, as a viewer shows it.
    QPDF pdf;
    pdf.processMemoryFile("export.pdf", out.bytes->data(), out.bytes->size());
    // Nums item 7 is the label dictionary of the fourth page, the UTF-16 case. getUTF8Value
    // decodes it through its byte-order mark.
    EXPECT_EQ(pdf.getRoot()
                  .getKey("/PageLabels")
                  .getKey("/Nums")
                  .getArrayItem(7)
                  .getKey("/P")
                  .getUTF8Value(),
              "Ñandú \u65E5");
    // Pages that draw the same keep their own labels.
    EXPECT_EQ(readPdf(*out.bytes)[0].form, readPdf(*out.bytes)[1].form);
}

// Two exports of the same pages must match byte for byte. Without document information, no
// creation date is written at all.
TEST(PdfExport, TheSameProjectGivesTheSameBytes) {
    const auto pages = expandPreset(startupPreset());
    const PdfOutput a = pdfDocument(pages), b = pdfDocument(pages);
    ASSERT_TRUE(a.bytes && b.bytes);
    EXPECT_EQ(*a.bytes, *b.bytes);
    EXPECT_EQ(a.bytes->find("/CreationDate"), std::string::npos);
}

TEST(PdfExport, TheDocumentInformationNamesTheProjectTheMakerAndTheTime) {
    const auto pages = expandPreset(startupPreset());
    // SOURCE_DATE_EPOCH fixes the time that pdfInfoFor records. Two calls therefore give equal
    // information, and the two exports below give equal bytes.
    testing::ScopedEnv epoch("SOURCE_DATE_EPOCH", "1700000000");
    const PdfInfo info = pdfInfoFor("Trip · día");
    EXPECT_EQ(info.title, "Trip · día");
    EXPECT_EQ(info.creator, std::string("Velmo Studio ") + VELMO_VERSION);
    EXPECT_EQ(info.created, std::time_t(1700000000));
    const PdfOutput with = pdfDocument(pages, info);
    ASSERT_TRUE(with.bytes) << with.error;
    EXPECT_EQ(*with.bytes, *pdfDocument(pages, pdfInfoFor("Trip · día")).bytes);

    QPDF pdf;
    pdf.processMemoryFile("info.pdf", with.bytes->data(), with.bytes->size());
    QPDFObjectHandle dict = pdf.getTrailer().getKey("/Info");
    ASSERT_TRUE(dict.isDictionary());
    EXPECT_EQ(dict.getKey("/Title").getUTF8Value(), "Trip · día");
    EXPECT_EQ(dict.getKey("/Creator").getUTF8Value(), info.creator);
    // The creation time is written in UTC, marked by the trailing Z.
    EXPECT_EQ(dict.getKey("/CreationDate").getUTF8Value(), "D:20231114221320Z");

    // Apart from it, the pages are what they were without it.
    const PdfOutput without = pdfDocument(pages);
    // Only the information dictionary may differ; drawings, page contents and widths are compared
    // page by page.
    const auto a = readPdf(*with.bytes), b = readPdf(*without.bytes);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].drawing, b[i].drawing);
        EXPECT_EQ(a[i].contents, b[i].contents);
        EXPECT_EQ(a[i].width, b[i].width);
    }
    // A time given in any other form is not taken; the document then carries the present.
    testing::ScopedEnv odd("SOURCE_DATE_EPOCH", "yesterday");
    // Only a difference is asserted, since the present time can't be known here.
    EXPECT_NE(pdfInfoFor("x").created, std::time_t(1700000000));
}

// Opacity is written only when the fifth argument of drawPrimitivesToPdf is true; both settings
// are run on the same primitives.
TEST(PdfExport, LineOpacityIsWrittenOnlyWhenAsked) {
    Line faint = makeLine(0, 0, 10, 0);
    faint.opacity = 0.35;
    const Primitives prims = {faint, makeLine(0, 10, 10, 10), makeCircle(5, 5, 2)};
    for (const bool asked : {false, true}) {
        PdfWriter writer(kPdfA5, false);
        drawPrimitivesToPdf(writer, prims, "#000000", 0.2, asked);
        const PdfOutput out = writer.output();
        ASSERT_TRUE(out.bytes) << out.error;
        const auto pdf = readPdf(*out.bytes);
        ASSERT_EQ(pdf.size(), 1u);
        QPDF doc;
        doc.processMemoryFile("o.pdf", out.bytes->data(), out.bytes->size());
        QPDFObjectHandle form = QPDFPageDocumentHelper(doc)
                                    .getAllPages()[0]
                                    .getObjectHandle()
                                    .getKey("/Resources")
                                    .getKey("/XObject")
                                    .getKey("/D");
        // The graphics states belong to the form's own resources, not the page's, because the gs
        // operators sit in the form's stream.
        QPDFObjectHandle states = form.getDict().getKey("/Resources").getKey("/ExtGState");
        if (!asked) {
            // Unasked, neither gs operators nor an ExtGState dictionary appear.
            EXPECT_EQ(pdf[0].drawing.find(" gs"), std::string::npos) << pdf[0].drawing;
            EXPECT_FALSE(states.isDictionary());
            continue;
        }
        // The faint line at 35 %, then back to full strength for the line and the circle.
        EXPECT_EQ(pdf[0].drawing,
                  "0 0 0 RG\n.567 w\n/Ca350 gs\n0 595.28 m 28.346 595.28 l S\n"
                  "/Ca1000 gs\n0 566.934 m 28.346 566.934 l S\n"
                  "q\n1 0 0 1 14.173 581.107 cm 5.669 0 m 5.669 3.131 3.131 5.669 0 5.669 c "
                  "-3.131 5.669 -5.669 3.131 -5.669 0 c -5.669 -3.131 -3.131 -5.669 0 -5.669 c "
                  "3.131 -5.669 5.669 -3.131 5.669 0 c h S\nQ\n");
        ASSERT_TRUE(states.isDictionary());
        EXPECT_DOUBLE_EQ(states.getKey("/Ca350").getKey("/CA").getNumericValue(), 0.35);
        EXPECT_DOUBLE_EQ(states.getKey("/Ca1000").getKey("/CA").getNumericValue(), 1);
    }
}

// The third page's 1e-6 spacing with snapping off is refused as too dense. The first two pages are
// fine, yet no bytes come out at all, and the message names the page by its position counted from
// 1.
TEST(PdfExport, ATooDensePageFailsTheWholeExportNamingIt) {
    const std::vector<Page> pages = {
        *makePage("grid"), *makePage("dots"),
        Page({{"templateId", "grid"}, {"params", {{"spacing", 1e-6}, {"snap", 0}}}})};
    const PdfOutput out = pdfDocument(pages);
    EXPECT_FALSE(out.bytes);
    EXPECT_EQ(out.error, std::string("page 3: ") + kTooDenseMessage);
}

}  // namespace
}  // namespace velmo
