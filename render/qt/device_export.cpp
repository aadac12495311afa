/*
 * Turns pages into PNG images sized exactly to a tablet screen and writes them into a folder.
 * deviceImage builds the page at the screen's size in millimetres, resolves it into elements,
 * converts them to pixels (snapped or not), refuses pages too costly to paint, paints them one
 * unit per pixel, then may narrow the result to grey and to sixteen levels. devicePng encodes that
 * image. exportForDevice runs through the pages in order, names each file with deviceFileName and
 * passes the bytes to the caller's writer, stopping at the first failure or when cancelled.
 */
#include "render/qt/device_export.hpp"

#include "render/pixel_snap.hpp"
#include "render/qt/painter.hpp"
#include "render/resolve.hpp"

#include <QBuffer>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmo {

namespace {

constexpr double kMmPerInch = 25.4;

bool grey(Rgb c) {
    return c.r == c.g && c.g == c.b;
}

// The nearest of the 16 levels an e-ink screen shows: 0, 17, ... 255.
void toSixteenLevels(QImage& image) {
    // Every byte of each row is rounded, whatever the format: in RGB32 each channel on its own,
    // and the fixed 255 byte stays 255; for example 100 becomes 108 / 17 * 17 = 102.
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        const int bytes = image.bytesPerLine();
        for (int x = 0; x < bytes; ++x)
            row[x] = static_cast<uchar>((row[x] + 8) / 17 * 17);
    }
}

}  // namespace

QImage deviceImage(const Page& page, const DeviceScreen& screen, const DeviceImageOptions& options,
                   std::string* error) {
    const auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return QImage();
    };
    const bool landscape = page.landscape();
    // A landscape page swaps the screen's sides: a 1404 by 1872 screen gives a 1872 by 1404 image.
    const int w = landscape ? screen.heightPx : screen.widthPx;
    const int h = landscape ? screen.widthPx : screen.heightPx;
    // For example 300 ppi gives about 11.81 pixels per millimetre.
    const double pxPerMm = screen.ppi / kMmPerInch;
    // Built at the screen's own size, so that the template lays itself out for it.
    const PageSize size{w / pxPerMm, h / pxPerMm};
    const auto prims = buildPage(page, size, page.lineWeight());
    if (!prims) return fail(kTooDenseMessage);
    // In the screen's pixels from here on, painted one pixel per unit: what lands on whole
    // pixels stays there exactly.
    std::vector<ResolvedElement> elements =
        resolvePrimitives(*prims, page.ink(), page.lineWeight());
    elements = options.snap ? snapToPixels(std::move(elements), pxPerMm)
                            : inPixels(std::move(elements), pxPerMm);
    const QRectF screenRect(0, 0, w, h);
    // Scale 1, since the elements are already in pixels.
    if (auto refusal = rasterRefusal(elements, 1, screenRect)) return fail(std::move(*refusal));

    // A screen has no transparency: paper without a colour is white.
    const auto paper = paperFill(page);
    const Rgb paperRgb = paper ? parseHexColor(*paper) : Rgb{255, 255, 255};
    // Decided before painting: blending a grey over a grey keeps the three channels equal, so the
    // later conversion to 8-bit grey loses nothing.
    const bool greys =
        grey(paperRgb) && std::all_of(elements.begin(), elements.end(),
                                      [](const ResolvedElement& e) { return grey(e.color); });
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) return fail("not enough memory for the image");
    image.fill(QColor(paperRgb.r, paperRgb.g, paperRgb.b));
    {
        QPainter painter(&image);
        paintElements(painter, elements, 1, screenRect);
    }
    if (greys) image = image.convertToFormat(QImage::Format_Grayscale8);
    // After the conversion, so a grey image rounds one byte per pixel.
    if (options.sixteenLevels) toSixteenLevels(image);
    // Inches to metres: 300 ppi gives 11811 dots per metre.
    const int dotsPerMetre = static_cast<int>(std::lround(screen.ppi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    return image;
}

std::optional<std::string> devicePng(const Page& page, const DeviceScreen& screen,
                                     const DeviceImageOptions& options, std::string* error) {
    QImage image = deviceImage(page, screen, options, error);
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        if (error) *error = "the PNG could not be encoded";
        return std::nullopt;
    }
    image = QImage();  // the pixels go before the bytes are copied
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

Page pageOnDevice(const Page& page, const DeviceScreen& screen) {
    return withDeviceSize(page, screen);
}

std::string deviceFileName(std::size_t number, std::size_t count, const std::string& pageName) {
    // A count of 5 pads to two digits ("03"); a count of 250 pads to three ("003").
    const std::size_t digits = std::max<std::size_t>(2, std::to_string(count).size());
    std::string out = std::to_string(number);
    out.insert(0, digits > out.size() ? digits - out.size() : 0, '0');

    static constexpr std::string_view kNotAllowed = "/\\:*?\"<>|";
    std::string name;
    for (const char c : pageName) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are kept, so UTF-8 names pass through unchanged.
        name += u < 0x20 || u == 0x7F || kNotAllowed.find(c) != std::string_view::npos ? '_' : c;
    }
    const auto first = name.find_first_not_of(' ');
    // Spaces are trimmed at both ends; a name of only spaces becomes empty, leaving the number
    // alone.
    name = first == std::string::npos ? ""
                                      : name.substr(first, name.find_last_not_of(' ') - first + 1);
    // A leading dot would hide the file.
    for (char& c : name) {
        // Only the leading run of dots is replaced: "..a" becomes "__a".
        if (c != '.') break;
        c = '_';
    }
    constexpr std::size_t kMaxNameBytes = 80;
    if (name.size() > kMaxNameBytes) {
        std::size_t end = kMaxNameBytes;
        // Steps back over UTF-8 continuation bytes (10xxxxxx), so the cut falls just before a lead
        // byte and drops the whole character.
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
            --end;  // not inside a UTF-8 sequence
        name.resize(end);
        // Spaces exposed by the cut are trimmed as well.
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
    }
    if (!name.empty()) out += " " + name;
    return out + ".png";
}

DeviceExport exportForDevice(const std::vector<Page>& pages, const DeviceScreen& screen,
                             const DeviceImageOptions& options, const std::string& folder,
                             const WriteWholeFile& write,
                             const std::function<void(std::size_t, std::size_t)>& progress,
                             const std::atomic<bool>* cancel) {
    DeviceExport result;
    // An empty folder leaves the paths relative, with no separator added.
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Checked only between pages, so a page already begun is still finished and written.
        if (cancel && cancel->load()) {
            result.cancelled = true;
            return result;
        }
        std::string error;
        const auto png = devicePng(pages[i], screen, options, &error);
        if (!png) {
            result.error = "page " + std::to_string(i + 1) + ": " + error;
            return result;
        }
        const std::string path = base + deviceFileName(i + 1, pages.size(), pages[i].name());
        // On a failed write, the files already written stay listed in `written`.
        if (auto failed = write(path, *png)) {
            result.error = path + ": " + *failed;
            return result;
        }
        result.written.push_back(path);
        if (progress) progress(i + 1, pages.size());
    }
    return result;
}

}  // namespace velmo
