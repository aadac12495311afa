// velmo thumbnail IN.vlmo OUT.png SIZE: the first page for file managers.
//
// File managers run this on every project file a person merely browses past, so a file
// made to hurt gets a refusal quickly and cheaply: no output, status 1.

#include "host/cli_support.hpp"
#include "render/qt/painter.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <new>

namespace velmo::cli {

namespace {

constexpr int kMaxSize = 2048;
// Thousands of pages; reading and parsing it costs a fraction of a second and under a
// hundred megabytes. A thumbnail is not worth reading more.
constexpr off_t kMaxInputBytes = 2 << 20;
// Processor time, and time on the clock for a read that blocks (a file swapped for a pipe
// after it was looked at); either ends the process without output.
constexpr rlim_t kCpuSeconds = 2;
constexpr unsigned kWallSeconds = 5;
// Room above what the program has mapped when the command starts: the largest input's
// document, a page at the drawing budget and the image fit well within it.
constexpr rlim_t kMemoryHeadroom = rlim_t{512} << 20;

int parseSize(const std::string& text) {
    int size = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (ec != std::errc() || ptr != text.data() + text.size() || size < 1 || size > kMaxSize)
        throw UsageError{"thumbnail SIZE takes a number of pixels from 1 to 2048"};
    return size;
}

// The address space mapped now, in bytes; 0 when unknown.
rlim_t mappedBytes() {
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    if (!(statm >> pages)) return 0;
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

void lower(int resource, rlim_t soft, rlim_t hard) {
    rlimit now{};
    if (::getrlimit(resource, &now) != 0) return;
    const auto cap = [](rlim_t wanted, rlim_t limit) {
        return limit == RLIM_INFINITY ? wanted : std::min(wanted, limit);
    };
    const rlimit lowered{cap(soft, now.rlim_max), cap(hard, now.rlim_max)};
    ::setrlimit(resource, &lowered);
}

// Bounds on this process for the rest of its life; limits already lower are kept.
void boundProcess() {
    // A run ended by a limit leaves no core file behind in the file manager's folder.
    lower(RLIMIT_CORE, 0, 0);
    lower(RLIMIT_CPU, kCpuSeconds, kCpuSeconds + 1);
    if (const rlim_t mapped = mappedBytes())
        lower(RLIMIT_AS, mapped + kMemoryHeadroom, mapped + kMemoryHeadroom);
    ::alarm(kWallSeconds);
}

// Why the file is not read at all: only regular files of a bounded size are.
std::optional<std::string> notReadable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;  // the reader says why
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (st.st_size > kMaxInputBytes) return "the file is too large for a thumbnail";
    return std::nullopt;
}

// The page as its PageThumbnail fitted into size × size pixels, with the sheet's own
// proportions: what file managers place on their tiles.
std::optional<std::string> thumbnailPng(const Page& page, int size, std::string& error) {
    const PageSize sheet = pageSize(page);
    const double scale = size / std::max(sheet.width, sheet.height);
    const int w = std::clamp(static_cast<int>(std::lround(sheet.width * scale)), 1, size);
    const int h = std::clamp(static_cast<int>(std::lround(sheet.height * scale)), 1, size);
    // Drawn below exactly as the page list draws it; built here first only to refuse a page
    // that cannot be drawn instead of showing it as a bare sheet.
    if (!buildPage(page, sheet, page.lineWeight() * kThumbnailWeightFactor)) {
        error = std::string("page 1: ") + kTooDenseMessage;
        return std::nullopt;
    }
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        error = "not enough memory for the image";
        return std::nullopt;
    }
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintPageThumbnail(painter, page, QRectF(0, 0, w, h));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        error = "the PNG could not be encoded";
        return std::nullopt;
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

int cmdThumbnail(const CommandArgs& args, std::ostream&, std::ostream& err) {
    const Options o = parseOptions(args, {}, {});
    if (o.positional.size() != 3) throw UsageError{"thumbnail takes IN.vlmo OUT.png SIZE"};
    const std::string& in = o.positional[0];
    const std::string& out = o.positional[1];
    const int size = parseSize(o.positional[2]);

    boundProcess();
    if (const auto reason = notReadable(in)) return refuse(err, in, *reason);
    try {
        const auto project = readProject(in, err);
        if (!project) return kExitRefused;
        std::string error;
        const auto png = thumbnailPng(project->pages.front(), size, error);
        if (!png) return refuse(err, in, error);
        return writeOutput(out, *png, err) ? kExitOk : kExitRefused;
    } catch (const std::bad_alloc&) {
        return refuse(err, in, "not enough memory to read it");
    } catch (const std::exception& e) {
        return refuse(err, in, e.what());
    }
}

}  // namespace velmo::cli
