/*
 * Checks how a Page reads its stored JSON with fallbacks, and how paper sizes, tablet screens and
 * PDF sheets are derived from it. A Page wraps a JSON value of any shape: its accessors resolve
 * missing, empty or mistyped members to defaults, while the with* functions return edited copies
 * that keep member order. Later tests cover new pages and presets, buildPage turning a page into
 * primitives within a budget, and documentRefusal checking a whole list of pages against
 * page-count and element limits.
 */
#include "project/page.hpp"
#include "project/document.hpp"
#include "project/project.hpp"

#include <gtest/gtest.h>

#include <set>

namespace velmo {
namespace {

// Wraps the parsed value as it stands, so non-objects and wrong types reach the accessors
// unchanged.
Page pageOf(const char* json) {
    return Page{Json::parse(json)};
}

TEST(Page, MissingOrUnusableMembersReadWithTheirFallBacks) {
    struct Case {
        const char* name;
        const char* json;
        std::string format;
        bool landscape;
        std::string ink, paper;
        double weight;
    };
    // The fallbacks are format a5, portrait, the default ink, white paper and weight 0.2. Empty
    // texts and a zero weight fall back too, but a negative weight is kept as stored, and format
    // and orientation match only in lower case.
    const Case cases[] = {
        {"empty", "{}", "a5", false, "#7AA5D2", "#FFFFFF", 0.2},
        {"all set",
         R"({"format":"a4","orientation":"landscape","color":"#D27A7A","bg":"#1A1A1A","weight":0.35})",
         "a4", true, "#D27A7A", "#1A1A1A", 0.35},
        {"empty texts, zero weight",
         R"({"format":"","orientation":"","color":"","bg":"","weight":0})", "a5", false, "#7AA5D2",
         "#FFFFFF", 0.2},
        {"other letter case", R"({"format":"A4","orientation":"Landscape"})", "a5", false,
         "#7AA5D2", "#FFFFFF", 0.2},
        {"wrong types", R"({"format":4,"orientation":true,"color":7,"bg":null,"weight":"0.5"})",
         "a5", false, "#7AA5D2", "#FFFFFF", 0.2},
        {"negative weight kept", R"({"weight":-1})", "a5", false, "#7AA5D2", "#FFFFFF", -1},
        {"not an object", "5", "a5", false, "#7AA5D2", "#FFFFFF", 0.2},
    };
    for (const auto& c : cases) {
        const Page p = pageOf(c.json);
        EXPECT_EQ(p.format(), c.format) << c.name;
        EXPECT_EQ(p.landscape(), c.landscape) << c.name;
        EXPECT_EQ(p.ink(), c.ink) << c.name;
        EXPECT_EQ(p.paper(), c.paper) << c.name;
        EXPECT_EQ(p.lineWeight(), c.weight) << c.name;
    }
    // Parameters that are not an object read as an empty one, and an id that is not text reads as
    // absent. A colour text of 100 characters falls back to the default ink.
    EXPECT_EQ(pageOf(R"({"params":[1]})").params(), Json::object());
    EXPECT_EQ(pageOf(R"({"id":5})").id(), std::nullopt);
    const std::string longInk = R"({"color":")" + std::string(100, 'a') + "\"}";
    EXPECT_EQ(pageOf(longInk.c_str()).ink(), "#7AA5D2");
}

TEST(Page, SizeFollowsFormatAndOrientation) {
    struct Case {
        const char* json;
        PageSize size;
    };
    // Sizes are width by height in millimetres, and landscape swaps them. a3 is not a known format
    // here, so it reads as A5.
    const Case cases[] = {
        {"{}", {148, 210}},
        {R"({"format":"a5","orientation":"landscape"})", {210, 148}},
        {R"({"format":"a4"})", {210, 297}},
        {R"({"format":"a4","orientation":"landscape"})", {297, 210}},
        {R"({"format":"a3"})", {148, 210}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pageSize(pageOf(c.json)), c.size) << c.json;
}

TEST(Page, PdfSheetsAreTheNamedSizesInPoints) {
    // k converts millimetres to points: 72 points per inch over 25.4 mm per inch. The sheet is the
    // size in points rounded to hundredths, turned back into millimetres, which is why A5 is
    // 148.00086 mm wide: 419.53 / k.
    const double k = 72 / 25.4;
    const PageSize a5 = pdfPageSize(pageOf("{}"));
    EXPECT_NEAR(a5.width, 148.00086, 1e-5);
    EXPECT_NEAR(a5.height, 210.00156, 1e-5);
    EXPECT_NEAR(a5.width * k, 419.53, 1e-9);
    const PageSize a4l = pdfPageSize(pageOf(R"({"format":"a4","orientation":"landscape"})"));
    EXPECT_NEAR(a4l.width * k, 841.89, 1e-9);
    EXPECT_NEAR(a4l.height * k, 595.28, 1e-9);
}

TEST(Page, EveryPaperSizeWithItsNameAndPdfSheet) {
    struct Case {
        const char* name;
        const char* json;
        std::string format;
        PageSize size;  // as built and shown
        std::string sizeName;
        double widthPt, heightPt;  // the PDF sheet
    };
    // A custom size's name keeps the typed order even when landscape swaps the drawn size. Typed
    // values are clamped to 50 to 1000 mm and rounded to hundredths: 12 becomes 50 and 1000.004
    // becomes 1000, giving a 141.73 by 2834.65 point sheet. Custom without two numeric sizes falls
    // back to A5, as does a format known only for sheets.
    const Case cases[] = {
        {"A4", R"({"format":"a4"})", "a4", {210, 297}, "A4", 595.28, 841.89},
        {"A6 landscape",
         R"({"format":"a6","orientation":"landscape"})",
         "a6",
         {148, 105},
         "A6",
         419.53,
         297.64},
        {"B5", R"({"format":"b5"})", "b5", {176, 250}, "B5", 498.9, 708.66},
        {"Letter", R"({"format":"letter"})", "letter", {215.9, 279.4}, "Letter", 612, 792},
        {"Half Letter landscape",
         R"({"format":"halfletter","orientation":"landscape"})",
         "halfletter",
         {215.9, 139.7},
         "Half Letter",
         612,
         396},
        {"custom",
         R"({"format":"custom","width":180,"height":240.5})",
         "custom",
         {180, 240.5},
         "180 × 240.5 mm",
         510.24,
         681.73},
        {"custom landscape swaps the typed size",
         R"({"format":"custom","width":180,"height":240,"orientation":"landscape"})",
         "custom",
         {240, 180},
         "180 × 240 mm",
         680.31,
         510.24},
        {"custom within 50 to 1000 mm, to hundredths",
         R"({"format":"custom","width":12,"height":1000.004})",
         "custom",
         {50, 1000},
         "50 × 1000 mm",
         141.73,
         2834.65},
        {"custom without its size reads as A5",
         R"({"format":"custom","width":180})",
         "a5",
         {148, 210},
         "A5",
         419.53,
         595.28},
        {"custom size as text reads as A5",
         R"({"format":"custom","width":"180","height":240})",
         "a5",
         {148, 210},
         "A5",
         419.53,
         595.28},
        {"a size only for sheets reads as A5",
         R"({"format":"tabloid"})",
         "a5",
         {148, 210},
         "A5",
         419.53,
         595.28},
        {"width and height without custom are ignored",
         R"({"format":"a4","width":100,"height":100})",
         "a4",
         {210, 297},
         "A4",
         595.28,
         841.89},
    };
    for (const auto& c : cases) {
        const Page p = pageOf(c.json);
        EXPECT_EQ(p.format(), c.format) << c.name;
        EXPECT_EQ(pageSize(p), c.size) << c.name;
        EXPECT_EQ(sizeName(p), c.sizeName) << c.name;
        const PageSize pdf = pdfPageSize(p);
        EXPECT_NEAR(pdf.width * kPointsPerMm, c.widthPt, 1e-9) << c.name;
        EXPECT_NEAR(pdf.height * kPointsPerMm, c.heightPt, 1e-9) << c.name;
        // The sheet differs from the exact size by under a hundredth of a point.
        EXPECT_NEAR(pdf.width, c.size.width, 0.005 / kPointsPerMm) << c.name;
        EXPECT_NEAR(pdf.height, c.size.height, 0.005 / kPointsPerMm) << c.name;
    }
}

TEST(Page, ANewPaperSizeKeepsTheMembersInPlaceAndDropsAStaleCustomSize) {
    // makePage returns an optional; grid is a known template, so it is dereferenced directly.
    const Page a5 = *makePage("grid");
    const Page custom = withPaperSize(a5, "custom", 180.456, 20);
    std::vector<std::string> keys;
    for (const auto& [k, v] : custom.data().items())
        keys.push_back(k);
    // Width and height are placed right after format rather than appended. 180.456 rounds to
    // 180.46, and the height of 20 is raised to the 50 mm minimum.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "templateId", "name", "format", "width", "height",
                                        "orientation", "color", "bg", "weight", "params"}));
    EXPECT_EQ(custom.data().at("width"), 180.46);
    EXPECT_EQ(custom.data().at("height"), 50);  // the smallest custom size
    const Page letter = withPaperSize(custom, "letter");
    // A named size removes the custom width and height. On an empty page only format is added,
    // with no other members made up.
    EXPECT_FALSE(letter.has("width"));
    EXPECT_FALSE(letter.has("height"));
    EXPECT_EQ(letter.format(), "letter");
    EXPECT_EQ(withPaperSize(pageOf("{}"), "b5").data(), Json({{"format", "b5"}}));
}

TEST(Page, ATabletPageIsACustomSizeThatNamesItsScreen) {
    // The screen is looked up by id and holds its id, display name, pixel width and height, and
    // density in pixels per inch.
    const DeviceScreen screen = *deviceScreen("remarkable2");
    EXPECT_EQ(screen, (DeviceScreen{"remarkable2", "reMarkable 2", 1404, 1872, 226}));
    const Page page = withDeviceSize(*makePage("grid"), screen);
    std::vector<std::string> keys;
    for (const auto& [k, v] : page.data().items())
        keys.push_back(k);
    // The device id is stored right after height. The stored width comes from about 157.7947 mm,
    // kept as 157.79.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "templateId", "name", "format", "width",
                                              "height", "device", "orientation", "color", "bg",
                                              "weight", "params"}));
    // 1404 / 226 in and 1872 / 226 in, to hundredths of a millimetre.
    EXPECT_EQ(page.data().at("width"), 157.79);
    EXPECT_EQ(page.data().at("height"), 210.39);
    EXPECT_EQ(pageDevice(page), screen);
    EXPECT_EQ(sizeName(page), "reMarkable 2");
    // Drawn at the screen's size exactly.
    EXPECT_EQ(pageSize(page), (PageSize{1404 / 226.0 * 25.4, 1872 / 226.0 * 25.4}));

    // Through the file and back.
    const auto read = projectFromJson(projectToJson("Tablet", {page}));
    // The read result's project is checked before use, and the device must survive writing and
    // reading.
    ASSERT_TRUE(read.project);
    EXPECT_EQ(pageDevice(read.project->pages[0]), screen);

    // A screen typed in keeps its density; its pixels come back whole from the millimetres.
    const DeviceScreen typed = *customDeviceScreen(1000, 1500, 200);
    const Page custom = withDeviceSize(*makePage("dots"), typed);
    EXPECT_EQ(custom.data().at("device"), "custom");
    EXPECT_EQ(custom.data().at("ppi"), 200);
    EXPECT_EQ(pageDevice(custom), typed);
    EXPECT_EQ(sizeName(custom), "Custom device");

    // Another size forgets the screen; a screen this version does not know is a custom size.
    EXPECT_EQ(pageDevice(withPaperSize(page, "a4")), std::nullopt);
    EXPECT_FALSE(withPaperSize(custom, "custom", 100, 100).has("ppi"));
    Page unknown = page;
    // An unrecognised device id gives no screen, so the name and the drawn size come from the
    // stored, rounded millimetres instead of the pixels.
    unknown.set("device", "spiral-tablet");
    EXPECT_EQ(pageDevice(unknown), std::nullopt);
    EXPECT_EQ(sizeName(unknown), "157.79 \u00D7 210.39 mm");
    EXPECT_EQ(pageSize(unknown), (PageSize{157.79, 210.39}));
}

TEST(Page, SetReplacesInPlaceOrAppends) {
    // set keeps a replaced member where it was and appends new ones; on data that is not an object
    // it starts a fresh object.
    Page p = pageOf(R"({"id":"a","name":"x","params":{}})");
    p.set("name", "y");
    p.set("extra", 1);
    EXPECT_EQ(toJsonText(p.data()), R"({"id":"a","name":"y","params":{},"extra":1})");
    Page odd = pageOf("[1]");
    odd.set("params", {{"spacing", 7}});
    EXPECT_EQ(toJsonText(odd.data()), R"({"params":{"spacing":7}})");
}

TEST(NewId, EightRandomBase36Characters) {
    std::set<std::string> seen;
    // All 1000 ids are expected to be distinct. With 36^8, about 2.8 × 10^12, possible ids, the
    // chance of any repeat among 1000 is about 1.8 × 10^-7.
    for (int i = 0; i < 1000; ++i) {
        const std::string id = newId();
        ASSERT_EQ(id.size(), 8u);
        for (char c : id)
            ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(MakePage, NineMembersInOrderWithOverridesInPlace) {
    // Overrides take the place of the default members rather than being appended. A weight of 0 is
    // stored as given, even though reading it would fall back to 0.2. With no template named the
    // dots template is used, and an unknown id gives an empty result.
    const auto p = makePage("grid", {{"format", "a4"}, {"weight", 0}});
    ASSERT_TRUE(p);
    std::vector<std::string> keys;
    for (const auto& [k, v] : p->data().items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "templateId", "name", "format", "orientation",
                                              "color", "bg", "weight", "params"}));
    EXPECT_EQ(p->data().at("name"), "Grid");
    EXPECT_EQ(p->data().at("format"), "a4");
    EXPECT_EQ(p->data().at("weight"), 0);
    EXPECT_EQ(p->data().at("params"), findTemplate("grid")->defaultParams);
    EXPECT_EQ(makePage()->data().at("templateId"), "dots");
    EXPECT_EQ(makePage()->data().at("name"), "Dots");
    EXPECT_FALSE(makePage("spiral"));
}

TEST(ExpandPreset, BulletIsTwentyPagesWithDefaultsAndOverrides) {
    // The startup preset is an Index page, eighteen dots pages with square dots of size 0.5, and a
    // Trackers page, all A5 with the default ink and distinct ids.
    const auto pages = expandPreset(startupPreset());
    ASSERT_EQ(pages.size(), 20u);
    EXPECT_EQ(pages.front().name(), "Index");
    EXPECT_EQ(pages.back().name(), "Trackers");
    EXPECT_EQ(pages.front().data().at("params"),
              Json({{"spacing", 5}, {"margin", 14}, {"snap", 1}}));
    for (std::size_t i = 1; i < 19; ++i) {
        EXPECT_EQ(pages[i].name(), "Dots");
        EXPECT_EQ(pages[i].templateId(), "dots");
        EXPECT_EQ(pages[i].data().at("params").at("dotSize"), 0.5);
        EXPECT_EQ(pages[i].data().at("params").at("mode"), "square");
    }
    std::set<std::string> ids;
    for (const Page& p : pages) {
        EXPECT_EQ(p.format(), "a5");
        EXPECT_EQ(p.data().at("color"), "#7AA5D2");
        ids.insert(*p.id());
    }
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_EQ(startupPreset().description, "20 pages \u00B7 dots + index");
}

TEST(ExpandPreset, EveryPresetPageIsAFullDefaultPageWithItsOverrides) {
    // Each preset page's parameters are its template's defaults with the preset's overrides laid
    // over them key by key. Page names equal the template labels in every preset but bullet.
    for (const Preset& preset : presetCatalogue()) {
        const auto pages = expandPreset(preset);
        ASSERT_EQ(pages.size(), preset.pages.size()) << preset.id;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const Template& t = *findTemplate(preset.pages[i].templateId);
            Json params = t.defaultParams;
            for (const auto& [k, v] : preset.pages[i].params.items())
                params[k] = v;
            EXPECT_EQ(pages[i].data().at("params"), params) << preset.id << " " << i;
            if (preset.id != "bullet") {
                EXPECT_EQ(pages[i].name(), t.label) << preset.id << " " << i;
            }
            EXPECT_EQ(pages[i].format(), "a5");
            EXPECT_FALSE(pages[i].landscape());
        }
    }
    // The second room of "arch": VP at 60 % and 45 % of the area, a half-size back wall,
    // the floor grid on and the other surfaces off.
    const Page room = expandPreset(*findPreset("arch"))[6];
    EXPECT_EQ(room.name(), "Room 1-point");
    const Json& p = room.data().at("params");
    EXPECT_EQ(p["vpX"], 0.6);
    EXPECT_EQ(p["vpY"], 0.45);
    EXPECT_EQ(p["size"], 0.5);
    EXPECT_EQ(p["floor"], 1);
    for (const char* off : {"ceiling", "leftWall", "rightWall", "backWall"})
        EXPECT_EQ(p[off], 0);
    // The last gamedev page uses a template without parameters, so its params are an empty object.
    const Page last = expandPreset(*findPreset("gamedev")).back();
    EXPECT_EQ(last.name(), "Blank");
    EXPECT_EQ(last.data().at("params"), Json::object());
}

TEST(BuildPage, UsesTheResolvedParametersAndFallBacks) {
    const Page grid = pageOf(R"({"templateId":"grid","params":{"spacing":10}})");
    // buildPage gives no value when a page would need too many primitives, and an empty list, not
    // a failure, for an unknown template.
    const auto prims = buildPage(grid, pageSize(grid), grid.lineWeight());
    ASSERT_TRUE(prims);
    EXPECT_EQ(prims->size(), 14u + 20u);  // 13 cells across, 19 down at spacing 10
    const Page unknown = pageOf(R"({"templateId":"spiral"})");
    EXPECT_TRUE(buildPage(unknown, pageSize(unknown), 0.2)->empty());
    // A spacing of 1e-9 with snap off would need far too many lines, so the build is refused.
    const Page dense = pageOf(R"({"templateId":"grid","params":{"spacing":1e-9,"snap":0}})");
    EXPECT_FALSE(buildPage(dense, pageSize(dense), 0.2));
    // An empty colour falls back to the default ink, which becomes the fill of the first dot.
    const Page dots = pageOf(R"({"templateId":"dots","color":""})");
    EXPECT_EQ(std::get<Circle>(buildPage(dots, pageSize(dots), 0.2)->front()).fill, "#7AA5D2");
}

TEST(DocumentBudget, RefusesUpFrontNamingTheReason) {
    const Page dense =
        pageOf(R"({"templateId":"iso","format":"a4","params":{"spacing":0.77,"margin":0}})");
    const Page blank = pageOf(R"({})");
    // Nearly the densest page the page budget lets through, about 244,000 lines: some
    // eighty of them fit in one document.
    ASSERT_LE(pageElementEstimate(dense, pageSize(dense)), kPrimitiveBudget);
    const double perPage = pageElementEstimate(dense, pageSize(dense));
    // fitting is the whole number of dense pages whose estimates fit the document budget, so one
    // more must be refused. The expected message gives that total truncated to a whole number.
    const auto fitting = static_cast<std::size_t>(kDocumentElementBudget / perPage);
    struct Case {
        const char* name;
        std::vector<Page> pages;
        std::optional<std::string> refusal;
    };
    // documentRefusal gives no value when the pages fit. Page numbers in its messages count from
    // 1, so the second page is named page 2.
    const Case cases[] = {
        {"a notebook", expandPreset(startupPreset()), std::nullopt},
        {"as many dense pages as fit", std::vector<Page>(fitting, dense), std::nullopt},
        {"one dense page too many", std::vector<Page>(fitting + 1, dense),
         "the pages need " + std::to_string(static_cast<long long>((fitting + 1) * perPage)) +
             " drawing elements in all; at most 20000000 fit in one document"},
        {"as many pages as fit", std::vector<Page>(kMaxDocumentPages, blank), std::nullopt},
        {"one page too many", std::vector<Page>(kMaxDocumentPages + 1, blank),
         "the project has 10001 pages; at most 10000 fit in one document"},
        {"a page too dense",
         {blank, pageOf(R"({"templateId":"polar","params":{"spokes":1e12}})")},
         std::string("page 2: ") + kTooDenseMessage},
    };
    for (const Case& c : cases)
        EXPECT_EQ(documentRefusal(c.pages, pageSize), c.refusal) << c.name;
}

}  // namespace
}  // namespace velmo
