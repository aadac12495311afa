#pragma once
// A page of a project: a value that names a template and carries its settings.

#include "engine/device_profiles.hpp"
#include "engine/json.hpp"
#include "engine/page_formats.hpp"
#include "engine/primitive.hpp"
#include "engine/template.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// A page without its own ink draws in the guide colour.
inline constexpr std::string_view kDefaultInk = defaultGuideColor;
inline constexpr std::string_view kDefaultPaper = "#FFFFFF";
inline constexpr double kDefaultWeight = 0.2;

// The paper a page is drawn on, read from its members: `format` names a size of
// pageFormats, or is "custom" with the size in `width` and `height` (millimetres, portrait,
// within 50 to 1000 and to hundredths: see customLength), which for a tablet's page (see
// pageDevice) is the screen's size exactly. Anything else, and a custom size without two
// numbers, reads as A5, as readers that know only A5 and A4 read the sizes they do not know.
struct PaperSize {
    std::string format;
    double width = 0, height = 0;  // portrait
    bool operator==(const PaperSize&) const = default;
};

// A page holds its members exactly as given, in their order and with whatever JSON
// type they have: pages read from a file are written back unchanged. Pages made here
// hold id, templateId, name, format, orientation, color, bg, weight, params in that
// order. The readers below apply the fall-backs for missing or unusable members.
//
// Pages are values whose members are shared between copies and never changed in place:
// copying a page list costs a reference count per page, and an unchanged page is
// recognised without comparing its members.
class Page {
  public:
    Page();  // an empty object
    explicit Page(Json data);

    const Json& data() const { return *data_; }

    std::optional<std::string> id() const;  // none unless a string
    std::string templateId() const;         // empty unless a string
    std::string name() const;
    PaperSize paperSize() const;
    std::string format() const;  // see paperSize
    bool landscape() const;      // only exactly "landscape"
    std::string ink() const;     // color, else "#7AA5D2"
    std::string paper() const;   // bg, else "#FFFFFF"
    double lineWeight() const;   // weight, else 0.2 (zero counts as missing)
    Json params() const;         // the stored map, or an empty one

    bool has(const std::string& member) const;
    // Replaces a member in place, or appends it; a page that is not an object becomes one.
    void set(const std::string& member, Json value);

    // Whether the two are copies of one value, without looking at the members.
    bool sameValue(const Page& other) const { return data_ == other.data_; }
    bool operator==(const Page& other) const { return sameValue(other) || *data_ == *other.data_; }

  private:
    std::shared_ptr<const Json> data_;
};

struct PageSize {
    double width = 0, height = 0;
    bool operator==(const PageSize&) const = default;
};

// A PDF sheet size in points, portrait.
struct PdfFormat {
    std::string_view id;
    double widthPt, heightPt;
};
inline constexpr PdfFormat kPdfA5{"a5", 419.53, 595.28};
inline constexpr PdfFormat kPdfA4{"a4", 595.28, 841.89};

inline constexpr double kPointsPerMm = 72.0 / 25.4;

// A length in millimetres as a PDF sheet measures it: in points, to hundredths (A5 is
// 419.53 x 595.28 pt, Letter 612 x 792).
double pdfPoints(double mm);

// The PDF sheet of a page's paper.
PdfFormat pdfFormat(const Page& page);

// The size a page is built and shown at: its paper, swapped for landscape.
PageSize pageSize(const Page& page);
// The size of the page's sheet in an exported PDF (419.53 x 595.28 pt for A5), in mm.
PageSize pdfPageSize(const Page& page);

// A tablet's screen, portrait.
struct DeviceScreen {
    std::string id;    // a profile's short name, or "custom"
    std::string name;  // "reMarkable 2", or "Custom device"
    int widthPx = 0, heightPx = 0;
    double ppi = 0;
    bool operator==(const DeviceScreen&) const = default;
};

// The screen of a profile of the table; nothing for any other id.
std::optional<DeviceScreen> deviceScreen(std::string_view id);
// A screen typed in; nothing outside 100 to 8000 pixels a side or 50 to 1200 ppi.
std::optional<DeviceScreen> customDeviceScreen(int widthPx, int heightPx, double ppi);

// The screen a page was made for: a custom size with `device` naming a profile, or "custom"
// with `ppi` (its pixels then follow from its millimetres at that density). Nothing for any
// other page. Such a page is the screen's size exactly (see Page::paperSize).
std::optional<DeviceScreen> pageDevice(const Page& page);

// The page's size as the editor names it: "A5", "Half Letter", a tablet's name, or for a
// custom size "180 × 240 mm" (portrait; the orientation is named apart).
std::string sizeName(const Page& page);

// The members that hold a page's size, which go together wherever a page's size is copied.
inline constexpr const char* kSizeMembers[] = {"format", "width", "height", "device", "ppi"};

// A copy of the page on paper of `format` (an id of pageFormats, or "custom" with the
// portrait size in millimetres). A custom size is kept as customLength makes it; a named
// size drops the members of a custom one, and any size a tablet's.
Page withPaperSize(const Page& page, const std::string& format, double width = 0,
                   double height = 0);

// A copy of the page the size of the screen, kept as a custom size and the screen's name
// (for a typed-in screen, "custom" and its density).
Page withDeviceSize(const Page& page, const DeviceScreen& screen);

// Eight random characters of "0"-"9" and "a"-"z".
std::string newId();

// The members a new page takes besides its id, template, name and parameters, in page
// order: format, orientation, color, bg, weight.
const Json& newPageDefaults();

// A new page of the given template with the default members, each replaced by the
// member of the same name in `overrides`. Nothing when the template is unknown.
std::optional<Page> makePage(const std::string& templateId = "dots",
                             const Json& overrides = Json::object());

// The build arguments of a page: its template, resolved parameters, ink and weight.
struct PageBuild {
    const Template* tmpl = nullptr;  // none for an unknown template id
    Json params;
    std::string ink;
    double weight = kDefaultWeight;
};
PageBuild pageBuildArgs(const Page& page);

// The page's handles (its vanishing points) at its own size, in page millimetres; none for
// a template without handles or an unknown one.
std::vector<Handle> pageHandles(const Page& page);

// Builds a page at the given size with the given line weight. An unknown template
// yields an empty list; a page too dense to draw yields nothing.
std::optional<Primitives> buildPage(const Page& page, PageSize size, double weight);

// The drawing elements a page needs at the given size, counted without building it.
double pageElementEstimate(const Page& page, PageSize size);

// What one document (the PDF, or every page's elements printed) may hold in all: this
// many pages, and this many drawing elements over all its pages, alike or not. That is a
// thousand pages at the densest setting the sliders reach (about 16,500 elements), and it
// keeps the memory and the time of any document bounded.
inline constexpr std::size_t kMaxDocumentPages = 10'000;
inline constexpr double kDocumentElementBudget = 20'000'000;

// Why these pages cannot be drawn as one document: a page too dense to draw ("page 3: the
// page is too dense ..."), too many pages, or too many elements in all. Nothing when they
// can. Decided from the pages' estimates before anything is built; `sizeOf` is the size
// each page is built at.
std::optional<std::string> documentRefusal(const std::vector<Page>& pages,
                                           PageSize (*sizeOf)(const Page&));

}  // namespace velmo
