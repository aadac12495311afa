/*
 * Reads a page's members with fall-backs and makes changed copies of pages. Every reader goes
 * through member(), so a page whose data is not an object reads as having no members. paperSize
 * resolves a named format first, then a custom size (snapped to a tablet's pixels when the page
 * names a screen), then A5; pageSize, pdfFormat and sizeName start from it. Writers never change a
 * shared value: set swaps in a new Json, and the size writers rebuild the object so the size
 * members sit where format stood. documentRefusal sums the pages' build estimates before anything
 * is built.
 */
#include "project/page.hpp"

#include <cmath>
#include <random>
#include <string_view>

namespace velmo {

namespace {

// Null for a page that is not an object or lacks the key; a member present with a JSON null still
// yields a pointer, so has() counts it.
const Json* member(const Json& data, const char* key) {
    if (!data.is_object()) return nullptr;
    const auto it = data.find(key);
    return it == data.end() ? nullptr : &*it;
}

// A usable text member: a non-empty string of sensible length.
std::optional<std::string> textMember(const Json& data, const char* key) {
    const Json* v = member(data, key);
    if (!v || !v->is_string()) return std::nullopt;
    const auto& s = v->get_ref<const std::string&>();
    // Text that is empty or too long falls back to the default ink or paper rather than being
    // used.
    if (s.empty() || s.size() > kMaxColorText) return std::nullopt;
    return s;
}

}  // namespace

// Starts from a shared empty object, so every reader finds no members and falls back.
Page::Page() : data_(std::make_shared<const Json>(Json::object())) {}

Page::Page(Json data) : data_(std::make_shared<const Json>(std::move(data))) {}

std::optional<std::string> Page::id() const {
    const Json* v = member(*data_, "id");
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::string Page::templateId() const {
    const Json* v = member(*data_, "templateId");
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

std::string Page::name() const {
    const Json* v = member(*data_, "name");
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

namespace {

// A custom size as the file holds it; nothing unless `format` is "custom" with two numbers.
std::optional<PaperSize> storedCustomSize(const Json& data) {
    const Json* v = member(data, "format");
    // Only the exact string custom selects a stored size, and width and height must both be
    // numbers that customLength accepts; otherwise the page reads as a named or default size.
    if (!v || !v->is_string() || *v != kCustomFormat) return std::nullopt;
    const auto length = [&](const char* key) -> std::optional<double> {
        const Json* n = member(data, key);
        if (!n || !n->is_number()) return std::nullopt;
        return customLength(n->get<double>());
    };
    const auto w = length("width"), h = length("height");
    if (!w || !h) return std::nullopt;
    return PaperSize{std::string(kCustomFormat), *w, *h};
}

// The screen a custom size was made for, as the page's members name it.
std::optional<DeviceScreen> storedDevice(const Json& data, const PaperSize& size) {
    const Json* device = member(data, "device");
    if (!device || !device->is_string()) return std::nullopt;
    const auto& id = device->get_ref<const std::string&>();
    // A named profile ignores ppi and the stored millimetres: the table's screen is returned as it
    // is, or nothing for an id the table lacks.
    if (id != kCustomDevice) return deviceScreen(id);
    const Json* ppi = member(data, "ppi");
    if (!ppi || !ppi->is_number()) return std::nullopt;
    const double density = ppi->get<double>();
    // Hundredths of a millimetre are well under a pixel at any density allowed: the pixels
    // come back whole.
    const auto pixels = [&](double lengthMm) {
        // For example 25.4 mm at 300 ppi gives 300 px. A count outside the allowed range becomes
        // 0, which customDeviceScreen refuses, and testing the range before the cast keeps a huge
        // double from being converted to int.
        const double px = std::round(lengthMm / 25.4 * density);
        return px < kMinDevicePx || px > kMaxDevicePx ? 0 : static_cast<int>(px);
    };
    // customDeviceScreen also checks the density, so a ppi outside its range gives no screen and
    // the size stays as stored.
    return customDeviceScreen(pixels(size.width), pixels(size.height), density);
}

}  // namespace

PaperSize Page::paperSize() const {
    const Json* v = member(*data_, "format");
    // A named format wins even when width and height are also stored; those are then ignored.
    if (v && v->is_string())
        if (const PageFormat* f = findPageFormat(v->get_ref<const std::string&>()))
            return {std::string(f->id), f->width, f->height};
    if (auto custom = storedCustomSize(*data_)) {
        // A tablet's page is its screen exactly; the file keeps the size to hundredths.
        if (const auto screen = storedDevice(*data_, *custom)) {
            // Recomputed from whole pixels, so the page is exactly the screen's size rather than
            // the rounded millimetres the file holds.
            custom->width = deviceLengthMm(screen->widthPx, screen->ppi);
            custom->height = deviceLengthMm(screen->heightPx, screen->ppi);
        }
        return *custom;
    }
    // Any unknown format string, or a custom one without two usable numbers, lands here; the
    // format table must hold a5.
    const PageFormat& a5 = *findPageFormat("a5");
    return {std::string(a5.id), a5.width, a5.height};
}

std::string Page::format() const {
    return paperSize().format;
}

bool Page::landscape() const {
    const Json* v = member(*data_, "orientation");
    // Any other value, including another capitalisation, reads as portrait.
    return v && v->is_string() && *v == "landscape";
}

std::string Page::ink() const {
    return textMember(*data_, "color").value_or(std::string(kDefaultInk));
}

std::string Page::paper() const {
    return textMember(*data_, "bg").value_or(std::string(kDefaultPaper));
}

double Page::lineWeight() const {
    const Json* v = member(*data_, "weight");
    if (!v || !v->is_number()) return kDefaultWeight;
    const double w = v->get<double>();
    // A negative weight passes through; only zero and non-finite values take the default.
    return w == 0 || !std::isfinite(w) ? kDefaultWeight : w;
}

Json Page::params() const {
    const Json* v = member(*data_, "params");
    return v && v->is_object() ? *v : Json::object();
}

bool Page::has(const std::string& key) const {
    return member(*data_, key.c_str()) != nullptr;
}

void Page::set(const std::string& key, Json value) {
    // The whole member map is copied and the pointer swapped, so other copies keep the old value
    // and sameValue between them turns false.
    Json next = data_->is_object() ? *data_ : Json::object();
    next[key] = std::move(value);
    data_ = std::make_shared<const Json>(std::move(next));
}

PageSize pageSize(const Page& page) {
    const PaperSize p = page.paperSize();
    // Paper sizes are portrait, so landscape swaps the sides: A5 at 148 x 210 mm builds at 210 x
    // 148.
    return page.landscape() ? PageSize{p.height, p.width} : PageSize{p.width, p.height};
}

double pdfPoints(double mm) {
    // 148 mm times 72/25.4 is 419.527..., kept as 419.53.
    return std::round(mm * kPointsPerMm * 100) / 100;
}

PdfFormat pdfFormat(const Page& page) {
    const PaperSize p = page.paperSize();
    const PageFormat* named = findPageFormat(p.format);
    // The id comes from the format found or the custom constant, never from p.format, a local that
    // ends with this call.
    return {named ? named->id : kCustomFormat, pdfPoints(p.width), pdfPoints(p.height)};
}

PageSize pdfPageSize(const Page& page) {
    // PDF sheets are named sizes in points; builds receive them in millimetres.
    const PdfFormat& f = pdfFormat(page);
    // Converted back from rounded points, so sizes differ slightly from the paper's: A5's 419.53
    // pt gives about 148.0009 mm, not 148.
    const double w = f.widthPt / kPointsPerMm, h = f.heightPt / kPointsPerMm;
    return page.landscape() ? PageSize{h, w} : PageSize{w, h};
}

std::optional<DeviceScreen> deviceScreen(std::string_view id) {
    const DeviceProfile* d = findDeviceProfile(id);
    if (!d) return std::nullopt;
    return DeviceScreen{std::string(d->id), std::string(d->name), d->widthPx, d->heightPx, d->ppi};
}

std::optional<DeviceScreen> customDeviceScreen(int widthPx, int heightPx, double ppi) {
    const auto within = [](int px) { return px >= kMinDevicePx && px <= kMaxDevicePx; };
    // The negated range test refuses a NaN density too.
    if (!within(widthPx) || !within(heightPx) || !(ppi >= kMinDevicePpi && ppi <= kMaxDevicePpi))
        return std::nullopt;
    return DeviceScreen{std::string(kCustomDevice), std::string(kCustomDeviceName), widthPx,
                        heightPx, ppi};
}

std::optional<DeviceScreen> pageDevice(const Page& page) {
    const auto custom = storedCustomSize(page.data());
    // Only a page that paperSize reads as custom can name a device; a device member beside a named
    // format is ignored.
    return custom ? storedDevice(page.data(), *custom) : std::nullopt;
}

std::string sizeName(const Page& page) {
    // A tablet's name comes first, then the format table's label, then the millimetres of any
    // other custom size.
    if (const auto device = pageDevice(page)) return device->name;
    const PaperSize p = page.paperSize();
    if (const PageFormat* f = findPageFormat(p.format)) return std::string(f->label);
    return sizeText(p.width, p.height);
}

Page withPaperSize(const Page& page, const std::string& format, double width, double height) {
    // The size's members stand where `format` stood, so that the file reads in its order.
    Json size = Json::object();
    size["format"] = format;
    if (format == kCustomFormat) {
        // A length customLength refuses, such as the default 0, falls back to the smallest custom
        // length.
        size["width"] = customLength(width).value_or(kMinCustomMm);
        size["height"] = customLength(height).value_or(kMinCustomMm);
    }
    Json data = Json::object();
    bool placed = false;
    if (page.data().is_object()) {
        for (const auto& [key, value] : page.data().items()) {
            // Old width, height, device and ppi are dropped wherever they stood. For {id, format:
            // a4, color} made custom at 180 x 240 the result is {id, format: custom, width: 180,
            // height: 240, color}.
            if (key == "format") {
                for (const auto& [k, v] : size.items())
                    data[k] = v;
                placed = true;
            } else if (key != "width" && key != "height" && key != "device" && key != "ppi") {
                data[key] = value;
            }
        }
    }
    // A page with no format member, or one that is not an object, gets the size appended at the
    // end.
    if (!placed)
        for (const auto& [k, v] : size.items())
            data[k] = v;
    return Page(std::move(data));
}

Page withDeviceSize(const Page& page, const DeviceScreen& screen) {
    // The millimetres pass through customLength and are stored to hundredths; paperSize restores
    // the exact size from the pixels when reading.
    Page sized =
        withPaperSize(page, std::string(kCustomFormat), deviceLengthMm(screen.widthPx, screen.ppi),
                      deviceLengthMm(screen.heightPx, screen.ppi));
    Json data = sized.data();
    Json out = Json::object();
    // The screen's members follow the size's.
    for (const auto& [key, value] : data.items()) {
        out[key] = value;
        if (key == "height") {
            out["device"] = screen.id;
            // A profile's screen stores no ppi, since the table supplies it.
            if (screen.id == kCustomDevice) out["ppi"] = screen.ppi;
        }
    }
    return Page(std::move(out));
}

std::string newId() {
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // One engine per thread, seeded once, so threads never share generator state.
    thread_local std::mt19937_64 rng{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 35);
    // Eight picks from 36 characters give about 2.8 trillion ids; nothing here checks an id
    // against those already in use.
    std::string id(8, '0');
    for (char& c : id)
        c = digits[pick(rng)];
    return id;
}

const Json& newPageDefaults() {
    // Built once on first use and returned by reference.
    static const Json defaults = {{"format", "a5"},
                                  {"orientation", "portrait"},
                                  {"color", kDefaultInk},
                                  {"bg", kDefaultPaper},
                                  {"weight", kDefaultWeight}};
    return defaults;
}

std::optional<Page> makePage(const std::string& templateId, const Json& overrides) {
    const Template* t = findTemplate(templateId);
    if (!t) return std::nullopt;
    Json data = {{"id", newId()}, {"templateId", templateId}, {"name", t->label}};
    for (const auto& [key, value] : newPageDefaults().items())
        data[key] = value;
    data["params"] = t->defaultParams;
    // An override replaces the member of that name, id included, and adds members the defaults
    // lack.
    if (overrides.is_object())
        for (const auto& [key, value] : overrides.items())
            data[key] = value;
    return Page(std::move(data));
}

PageBuild pageBuildArgs(const Page& page) {
    PageBuild b;
    b.tmpl = findTemplate(page.templateId());
    // Parameters are resolved only for a known template; ink and weight are read either way.
    if (b.tmpl) b.params = resolveParams(*b.tmpl, page.params());
    b.ink = page.ink();
    b.weight = page.lineWeight();
    return b;
}

std::vector<Handle> pageHandles(const Page& page) {
    const PageBuild b = pageBuildArgs(page);
    if (!b.tmpl || !b.tmpl->handles) return {};
    const PageSize size = pageSize(page);
    return b.tmpl->handles(b.params, size.width, size.height);
}

std::optional<Primitives> buildPage(const Page& page, PageSize size, double weight) {
    const PageBuild b = pageBuildArgs(page);
    // An unknown template draws nothing rather than failing; the weight used is the argument, not
    // the page's own.
    if (!b.tmpl) return Primitives{};
    return runBuild(*b.tmpl, size.width, size.height, b.params, b.ink, weight);
}

double pageElementEstimate(const Page& page, PageSize size) {
    const PageBuild b = pageBuildArgs(page);
    return b.tmpl ? estimateElements(*b.tmpl, size.width, size.height, b.params) : 0;
}

std::optional<std::string> documentRefusal(const std::vector<Page>& pages,
                                           PageSize (*sizeOf)(const Page&)) {
    // The page count is checked first, so an oversized project is refused without estimating any
    // page.
    if (pages.size() > kMaxDocumentPages)
        return "the project has " + std::to_string(pages.size()) + " pages; at most " +
               std::to_string(kMaxDocumentPages) + " fit in one document";
    double total = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const double estimate = pageElementEstimate(pages[i], sizeOf(pages[i]));
        // The negated test also refuses a NaN estimate; pages are counted from 1 in the message.
        if (!(estimate <= static_cast<double>(kPrimitiveBudget)))
            return "page " + std::to_string(i + 1) + ": " + kTooDenseMessage;
        total += estimate;
    }
    // For example 1,500 pages of 15,000 elements each total 22.5 million and are refused, though
    // each page alone passes.
    if (total > kDocumentElementBudget)
        return "the pages need " + std::to_string(static_cast<long long>(total)) +
               " drawing elements in all; at most " +
               std::to_string(static_cast<long long>(kDocumentElementBudget)) +
               " fit in one document";
    return std::nullopt;
}

}  // namespace velmo
