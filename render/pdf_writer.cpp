#include "render/pdf_writer.hpp"

#include <zlib.h>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmo {

namespace {

// Control points of a quarter circle as four cubic Bézier arcs.
constexpr double kKappa = 0.5522847498307936;

// Dense pages repeat the same few operators thousands of times, which the fastest
// level already finds; the higher levels cost several times the time for a few percent.
constexpr int kFlateLevel = 1;

// Consecutive circles are drawn in a coordinate system moved from one centre to the
// next, so that the circles of a row repeat the same text and compress to almost nothing.
// Runs stay short so that a viewer's accumulated translation stays exact.
constexpr int kMaxCircleRun = 256;

// Coordinates are written in thousandths of a point: far below what a printer resolves.
constexpr double kUnitsPerPoint = 1000;
// Beyond this a coordinate is far off any page and is written whole instead.
constexpr double kMaxFixedPoint = 1e12;

// PDF reads ".5" as 0.5: dense pages write many such numbers.
void appendThousandths(std::string& out, long long n) {
    char buf[32];
    char* p = buf;
    if (n < 0) *p++ = '-', n = -n;
    int frac = static_cast<int>(n % 1000);
    if (n / 1000 || !frac) p = std::to_chars(p, buf + 24, n / 1000).ptr;
    if (frac) {
        int digits = 3;
        while (frac % 10 == 0)
            frac /= 10, --digits;
        *p++ = '.';
        for (int i = digits - 1; i >= 0; --i)
            p[i] = static_cast<char>('0' + frac % 10), frac /= 10;
        p += digits;
    }
    out.append(buf, p);
}

}  // namespace

void appendPdfNumber(std::string& out, double v) {
    if (!std::isfinite(v)) v = 0;
    if (std::abs(v) >= kMaxFixedPoint) {
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0);
        out.append(buf, r.ptr);
        return;
    }
    appendThousandths(out, std::llround(v * kUnitsPerPoint));
}

namespace {

void appendNumber(std::string& out, double v) {
    appendPdfNumber(out, v);
}

std::string deflate(const std::string& data) {
    z_stream z{};
    if (deflateInit(&z, kFlateLevel) != Z_OK) throw std::runtime_error("zlib could not start");
    struct End {
        z_stream* z;
        ~End() { deflateEnd(z); }
    } end{&z};
    const uLong bound = deflateBound(&z, static_cast<uLong>(data.size()));
    const auto buffer = std::make_unique_for_overwrite<Bytef[]>(bound);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = buffer.get();
    z.avail_out = static_cast<uInt>(bound);
    if (::deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("zlib could not compress");
    return std::string(reinterpret_cast<const char*>(buffer.get()), z.total_out);
}

struct PageRecord {
    double widthPt = 0, heightPt = 0;
    std::optional<std::size_t> likeIndex;  // repeats an earlier page
    std::string content;                   // while the page is current
    std::string compressed;                // once it is finished; empty for an empty page
    std::set<int> opacities;               // stroke opacities it sets, in thousandths
    bool text = false;                     // whether it writes text
    std::string label;                     // the page label; none when empty
};

// What the current page has set outside any saved state, so that repeated settings are
// written once.
struct GraphicsState {
    std::optional<Rgb> stroke, fill;
    std::optional<double> width;
    int opacity = 1000;  // thousandths
};

// An opacity's graphics state is named by its value, so that pages with the same drawing
// have the same resources.
std::string opacityName(int thousandths) {
    return "/Ca" + std::to_string(thousandths);
}

constexpr const char* kFontName = "/F1";

std::string pdfDate(std::time_t t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "D:%Y%m%d%H%M%SZ", &utc);
    return buf;
}

// An open run of circles: the translation the run has reached, in thousandths of a point.
struct CircleRun {
    bool open = false;
    int count = 0;
    long long x = 0, y = 0;
};

}  // namespace

struct PdfWriter::Impl {
    QPDF pdf;
    std::vector<PageRecord> pages;
    GraphicsState state;
    CircleRun run;
    // The last circle outline written, which dense pages repeat.
    double pathRadius = -1;
    PdfStyle pathStyle = PdfStyle::Fill;
    std::string path;
    bool finished = false;
    std::size_t drawingBytes = 0;  // of the finished pages, compressed

    PageRecord& current() { return pages.back(); }
    std::string& out() { return pages.back().content; }

    // A finished page keeps only its compressed content, so that a long document of dense
    // pages holds a few percent of its text in memory.
    void endPage() {
        closeRun();
        state = {};
        PageRecord& p = current();
        if (!p.content.empty()) p.compressed = deflate(p.content);
        std::string().swap(p.content);
        drawingBytes += p.compressed.size();
        if (drawingBytes > kMaxPdfDrawingBytes) throw PdfTooLarge{};
    }
    void closeRun() {
        if (!run.open) return;
        out() += "Q\n";
        run = {};
    }

    void num(double v) {
        appendNumber(out(), v);
        out() += ' ';
    }
    void xy(double xMm, double yMm) {
        num(xMm * kPointsPerMm);
        num(current().heightPt - yMm * kPointsPerMm);
    }
    void color(Rgb c) {
        for (const int v : {c.r, c.g, c.b})
            num(v / 255.0);
    }

    // The circle's outline around the origin: from (r, 0), four quarter arcs.
    const std::string& circlePath(double r, PdfStyle style) {
        if (r == pathRadius && style == pathStyle) return path;
        const double k = r * kKappa;
        const double arcs[4][6] = {
            {r, k, k, r, 0, r},
            {-k, r, -r, k, -r, 0},
            {-r, -k, -k, -r, 0, -r},
            {k, -r, r, -k, r, 0},
        };
        path.clear();
        appendNumber(path, r);
        path += " 0 m ";
        for (const auto& arc : arcs) {
            for (const double v : arc) {
                appendNumber(path, v);
                path += ' ';
            }
            path += "c ";
        }
        path += style == PdfStyle::Fill ? "f\n" : "h S\n";
        pathRadius = r;
        pathStyle = style;
        return path;
    }
};

namespace {

QPDFObjectHandle formResources(const PageRecord& p) {
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    if (!p.opacities.empty()) {
        QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
        for (const int o : p.opacities) {
            QPDFObjectHandle state = QPDFObjectHandle::newDictionary();
            state.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
            state.replaceKey("/CA", QPDFObjectHandle::newReal(o / 1000.0, 3));
            states.replaceKey(opacityName(o), state);
        }
        resources.replaceKey("/ExtGState", states);
    }
    if (p.text) {
        QPDFObjectHandle font = QPDFObjectHandle::newDictionary();
        font.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
        font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
        font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/Helvetica"));
        QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey(kFontName, font);
        resources.replaceKey("/Font", fonts);
    }
    return resources;
}

// A page that draws nothing, for a sheet that places it all the same.
QPDFObjectHandle emptyForm(QPDF& pdf, const PageRecord& p) {
    QPDFObjectHandle form = QPDFObjectHandle::newStream(&pdf, "");
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/BBox", QPDFObjectHandle::newArray(
                                 {QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(0),
                                  QPDFObjectHandle::newReal(p.widthPt, 2),
                                  QPDFObjectHandle::newReal(p.heightPt, 2)}));
    dict.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
    return form;
}

void writeInfo(QPDF& pdf, const PdfInfo& info) {
    if (info.title.empty() && info.creator.empty() && !info.created) return;
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    if (!info.title.empty())
        dict.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(info.title));
    if (!info.creator.empty())
        dict.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(info.creator));
    if (info.created)
        dict.replaceKey("/CreationDate", QPDFObjectHandle::newString(pdfDate(*info.created)));
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(dict));
}

}  // namespace

PdfWriter::PdfWriter(const PdfFormat& format, bool landscape) : impl_(std::make_unique<Impl>()) {
    impl_->pdf.emptyPDF();
    addPage(format, landscape);
}

PdfWriter::PdfWriter(double widthPt, double heightPt) : impl_(std::make_unique<Impl>()) {
    impl_->pdf.emptyPDF();
    addPage(widthPt, heightPt);
}

PdfWriter::~PdfWriter() = default;

void PdfWriter::addPage(const PdfFormat& format, bool landscape) {
    addPage(landscape ? format.heightPt : format.widthPt,
            landscape ? format.widthPt : format.heightPt);
}

void PdfWriter::addPage(double widthPt, double heightPt) {
    if (!impl_->pages.empty()) impl_->endPage();
    PageRecord p;
    p.widthPt = widthPt;
    p.heightPt = heightPt;
    impl_->pages.push_back(std::move(p));
}

void PdfWriter::addPageLike(std::size_t index) {
    impl_->endPage();
    std::size_t source = index;
    while (impl_->pages.at(source).likeIndex)
        source = *impl_->pages[source].likeIndex;
    PageRecord p;
    p.widthPt = impl_->pages[source].widthPt;
    p.heightPt = impl_->pages[source].heightPt;
    p.likeIndex = source;
    impl_->pages.push_back(std::move(p));
}

void PdfWriter::setPageLabel(std::string label) {
    impl_->pages.back().label = std::move(label);
}

std::size_t PdfWriter::pageCount() const {
    return impl_->pages.size();
}

double PdfWriter::pageWidth() const {
    return impl_->pages.back().widthPt / kPointsPerMm;
}

double PdfWriter::pageHeight() const {
    return impl_->pages.back().heightPt / kPointsPerMm;
}

void PdfWriter::setStrokeColor(Rgb color) {
    if (impl_->state.stroke == color) return;
    impl_->closeRun();
    impl_->state.stroke = color;
    impl_->color(color);
    impl_->out() += "RG\n";
}

void PdfWriter::setFillColor(Rgb color) {
    if (impl_->state.fill == color) return;
    impl_->closeRun();
    impl_->state.fill = color;
    impl_->color(color);
    impl_->out() += "rg\n";
}

void PdfWriter::setLineWidth(double mm) {
    if (impl_->state.width == mm) return;
    impl_->closeRun();
    impl_->state.width = mm;
    impl_->num(mm * kPointsPerMm);
    impl_->out() += "w\n";
}

void PdfWriter::setStrokeOpacity(double opacity) {
    const int thousandths = static_cast<int>(
        std::lround(std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) * 1000 : 1000.0));
    if (impl_->state.opacity == thousandths) return;
    impl_->closeRun();
    impl_->state.opacity = thousandths;
    impl_->current().opacities.insert(thousandths);
    impl_->out() += opacityName(thousandths) + " gs\n";
}

void PdfWriter::setDashPattern(std::span<const double> lengthsMm, double phaseMm) {
    impl_->closeRun();
    std::string& out = impl_->out();
    out += '[';
    for (std::size_t i = 0; i < lengthsMm.size(); ++i) {
        if (i) out += ' ';
        appendNumber(out, lengthsMm[i] * kPointsPerMm);
    }
    out += "] ";
    impl_->num(phaseMm * kPointsPerMm);
    out += "d\n";
}

void PdfWriter::line(double x1, double y1, double x2, double y2) {
    impl_->closeRun();
    impl_->xy(x1, y1);
    impl_->out() += "m ";
    impl_->xy(x2, y2);
    impl_->out() += "l S\n";
}

void PdfWriter::circle(double cx, double cy, double r, PdfStyle style) {
    Impl& d = *impl_;
    const double x = cx * kPointsPerMm, y = d.current().heightPt - cy * kPointsPerMm;
    if (!(std::abs(x) < kMaxFixedPoint && std::abs(y) < kMaxFixedPoint)) {
        // Far off the page: not worth a run.
        d.closeRun();
        d.out() += "q 1 0 0 1 ";
        d.num(x), d.num(y);
        d.out() += "cm ";
        d.out() += d.circlePath(r * kPointsPerMm, style);
        d.out() += "Q\n";
        return;
    }
    if (d.run.open && d.run.count >= kMaxCircleRun) d.closeRun();
    if (!d.run.open) {
        d.out() += "q\n";
        d.run.open = true;
    }
    const long long tx = std::llround(x * kUnitsPerPoint), ty = std::llround(y * kUnitsPerPoint);
    d.out() += "1 0 0 1 ";
    appendThousandths(d.out(), tx - d.run.x);
    d.out() += ' ';
    appendThousandths(d.out(), ty - d.run.y);
    d.out() += " cm ";
    d.run.x = tx, d.run.y = ty;
    ++d.run.count;
    d.out() += d.circlePath(r * kPointsPerMm, style);
}

void PdfWriter::rectangle(double x, double y, double w, double h, PdfStyle style) {
    Impl& d = *impl_;
    d.closeRun();
    d.xy(x, y + h);
    d.num(w * kPointsPerMm);
    d.num(h * kPointsPerMm);
    d.out() += style == PdfStyle::Fill ? "re f\n" : "re S\n";
}

void PdfWriter::text(double x, double y, double sizeMm, std::string_view text) {
    Impl& d = *impl_;
    d.closeRun();
    d.current().text = true;
    d.out() += "BT ";
    d.out() += kFontName;
    d.out() += ' ';
    d.num(sizeMm * kPointsPerMm);
    d.out() += "Tf ";
    d.xy(x, y);
    d.out() += "Td (";
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\') d.out() += '\\';
        d.out() += c >= 0x20 && c < 0x7F ? c : '?';
    }
    d.out() += ") Tj ET\n";
}

PdfOutput PdfWriter::output(const PdfInfo& info) {
    return finish(nullptr, info);
}

PdfOutput PdfWriter::outputSheets(const std::vector<PdfSheet>& sheets, const PdfInfo& info) {
    return finish(&sheets, info);
}

namespace {

// The labels viewers show instead of page numbers, each as the prefix of a range of one
// page; a page without one shows its number. Nothing when no page has one.
void writePageLabels(QPDF& pdf, const std::vector<std::string>& labels) {
    if (std::all_of(labels.begin(), labels.end(), [](const std::string& l) { return l.empty(); }))
        return;
    QPDFObjectHandle nums = QPDFObjectHandle::newArray();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QPDFObjectHandle label = QPDFObjectHandle::newDictionary();
        if (labels[i].empty()) {
            label.replaceKey("/S", QPDFObjectHandle::newName("/D"));
            label.replaceKey("/St", QPDFObjectHandle::newInteger(static_cast<long long>(i + 1)));
        } else {
            // PDFDocEncoding where it can say the text, UTF-16BE with its mark otherwise.
            label.replaceKey("/P", QPDFObjectHandle::newUnicodeString(labels[i]));
        }
        nums.appendItem(QPDFObjectHandle::newInteger(static_cast<long long>(i)));
        nums.appendItem(label);
    }
    QPDFObjectHandle pageLabels = QPDFObjectHandle::newDictionary();
    pageLabels.replaceKey("/Nums", nums);
    pdf.getRoot().replaceKey("/PageLabels", pageLabels);
}

}  // namespace

PdfOutput PdfWriter::finish(const std::vector<PdfSheet>* sheets, const PdfInfo& info) {
    PdfOutput result;
    if (impl_->finished) {
        result.error = "the document was already written";
        return result;
    }
    impl_->finished = true;
    try {
        impl_->endPage();
        QPDF& pdf = impl_->pdf;
        QPDFPageDocumentHelper doc(pdf);
        const auto name = [](const std::string& n) { return QPDFObjectHandle::newName(n); };
        // One Form XObject per distinct drawing and size; pages draw it by name.
        struct Form {
            double widthPt, heightPt;
            QPDFObjectHandle stream;
        };
        // Keyed by the drawing of the page that first had it.
        std::unordered_map<std::string_view, std::vector<Form>> forms;
        std::vector<QPDFObjectHandle> pageForms;  // per page; null for an empty page
        std::size_t formBytes = 0;
        std::vector<std::string> labels;  // per PDF page
        labels.reserve(sheets ? sheets->size() : impl_->pages.size());
        for (PageRecord& p : impl_->pages) {
            labels.push_back(std::move(p.label));
            const auto box = [&] {
                return QPDFObjectHandle::newArray({QPDFObjectHandle::newInteger(0),
                                                   QPDFObjectHandle::newInteger(0),
                                                   QPDFObjectHandle::newReal(p.widthPt, 2),
                                                   QPDFObjectHandle::newReal(p.heightPt, 2)});
            };
            QPDFObjectHandle form = QPDFObjectHandle::newNull();
            if (p.likeIndex) {
                form = pageForms[*p.likeIndex];
            } else if (!p.compressed.empty()) {
                std::vector<Form>& alike = forms[p.compressed];
                for (const Form& f : alike)
                    if (f.widthPt == p.widthPt && f.heightPt == p.heightPt) form = f.stream;
                if (!form.isNull()) {
                    std::string().swap(p.compressed);  // drawn by an earlier page's form
                } else {
                    form = QPDFObjectHandle::newStream(&pdf);
                    // Handed over from the page when the document is written instead of
                    // copied now: a long document's drawings are held once.
                    const std::string* data = &p.compressed;
                    form.replaceStreamData([data](Pipeline* out) { out->writeString(*data); },
                                           name("/FlateDecode"), QPDFObjectHandle::newNull());
                    formBytes += p.compressed.size();
                    QPDFObjectHandle dict = form.getDict();
                    dict.replaceKey("/Type", name("/XObject"));
                    dict.replaceKey("/Subtype", name("/Form"));
                    dict.replaceKey("/BBox", box());
                    dict.replaceKey("/Resources", formResources(p));
                    alike.push_back({p.widthPt, p.heightPt, form});
                }
            }
            pageForms.push_back(form);
            if (sheets) continue;

            QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            page.replaceKey("/Type", name("/Page"));
            page.replaceKey("/MediaBox", box());
            QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
            if (!form.isNull()) {
                QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
                xobjects.replaceKey("/D", form);
                resources.replaceKey("/XObject", xobjects);
                page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "/D Do\n"));
            }
            page.replaceKey("/Resources", resources);
            doc.addPage(QPDFPageObjectHelper(page), false);
        }
        if (sheets) {
            labels.clear();
            for (std::size_t i = 0; i < sheets->size(); ++i) {
                const PdfSheet& sheet = (*sheets)[i];
                QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
                page.replaceKey("/Type", name("/Page"));
                page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(
                                                 {QPDFObjectHandle::newInteger(0),
                                                  QPDFObjectHandle::newInteger(0),
                                                  QPDFObjectHandle::newReal(sheet.widthPt, 2),
                                                  QPDFObjectHandle::newReal(sheet.heightPt, 2)}));
                QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
                for (const std::size_t d : sheet.drawings) {
                    QPDFObjectHandle& form = pageForms.at(d);
                    if (form.isNull()) form = emptyForm(pdf, impl_->pages[d]);
                    xobjects.replaceKey("/P" + std::to_string(d), form);
                }
                QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
                resources.replaceKey("/XObject", xobjects);
                page.replaceKey("/Resources", resources);
                page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, sheet.content));
                doc.addPage(QPDFPageObjectHelper(page), false);
                labels.push_back(sheet.label);
            }
        }
        writePageLabels(pdf, labels);
        writeInfo(pdf, info);
        // Written straight into the result, reserved for the drawings and a few hundred
        // bytes a page, so that the document is held once rather than in growing copies.
        std::string bytes;
        std::size_t sheetBytes = 0;
        if (sheets)
            for (const PdfSheet& sheet : *sheets)
                sheetBytes += sheet.content.size() + 256;
        bytes.reserve(formBytes + sheetBytes + 512 * impl_->pages.size() + 4096);
        Pl_String sink("pdf", nullptr, bytes);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&sink);
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.setCompressStreams(true);
        writer.setDeterministicID(true);
        writer.write();
        result.bytes = std::move(bytes);
    } catch (const std::bad_alloc&) {
        result.error = kPdfOutOfMemoryMessage;
    } catch (const PdfTooLarge&) {
        result.error = kPdfTooLargeMessage;
    } catch (const std::exception&) {
        // The library's own text means nothing to a person.
        result.error = "the PDF could not be written";
    }
    return result;
}

}  // namespace velmo
