// One print through a real queue: a cupsd of the test's own, listening on loopback and on a
// socket in the test's folder, with a queue on the cups-pdf back end. The sheets the printer
// made are held against the sheets the PDF export writes for the same choices.
//
// cupsd needs root; elsewhere the test is skipped with its reason. cups-pdf reads its
// settings only from the system's CUPS folder, so the queue's own settings file (named
// after the queue, which no one else uses) is put there for the print and removed after.

#include "render/pdf_export.hpp"
#include "render/qt/sheets.hpp"

#include "support/child_process.hpp"
#include "support/image_difference.hpp"
#include "support/run_process.hpp"

#include <QApplication>
#include <QPainter>
#include <QPrinter>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::eventually;
using testing::readFile;
using testing::runProcess;
using testing::TempDir;
using testing::windowDifference;
using testing::writeFile;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kCupsPdf = "/usr/lib/cups/backend/cups-pdf";
constexpr const char* kCupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
constexpr const char* kCupsFolder = "/etc/cups";

// A port on loopback that nothing listens on now.
int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// A cupsd with its configuration, spool and logs in a folder of its own, and one queue.
class PrivateCups {
  public:
    PrivateCups() : queue_("velmo-test-" + std::to_string(::getpid())) {
        // Filters run as the lp user: the folders must be open to it.
        fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
        for (const char* sub : {"root", "root/ppd", "spool", "cache", "state", "log"})
            fs::create_directory(dir_ / sub);
        for (const char* open : {"tmp", "out"}) {
            fs::create_directory(dir_ / open);
            fs::permissions(dir_ / open, fs::perms::all | fs::perms::sticky_bit);
        }
        const int port = freeLoopbackPort();
        socket_ = dir_ / "cups.sock";
        writeFile(dir_ / "root/cupsd.conf",
                  "Listen 127.0.0.1:" + std::to_string(port) + "\nListen " + socket_ +
                      "\nBrowsing Off\nLogLevel info\nDefaultAuthType None\n"
                      "<Location />\n  Order allow,deny\n  Allow from 127.0.0.1\n"
                      "  Allow from @LOCAL\n</Location>\n");
        writeFile(dir_ / "root/cups-files.conf",
                  "ServerRoot " + (dir_ / "root") + "\nRequestRoot " + (dir_ / "spool") +
                      "\nCacheDir " + (dir_ / "cache") + "\nStateDir " + (dir_ / "state") +
                      "\nTempDir " + (dir_ / "tmp") + "\nErrorLog " + (dir_ / "log/error_log") +
                      "\nAccessLog " + (dir_ / "log/access_log") + "\nPageLog " +
                      (dir_ / "log/page_log") +
                      "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nSystemGroup root\n");
        fs::copy_file(kCupsPdfPpd, dir_ / ("root/ppd/" + queue_ + ".ppd"));
        writeFile(dir_ / "root/printers.conf",
                  "<Printer " + queue_ + ">\nInfo Velmo test queue\nDeviceURI cups-pdf:/" + queue_ +
                      "\nState Idle\nAccepting Yes\nShared No\n</Printer>\n");
        settings_ = std::string(kCupsFolder) + "/cups-pdf-" + queue_ + ".conf";
        writeFile(settings_, "Out " + (dir_ / "out") + "\nAnonDirName " + (dir_ / "out") +
                                 "\nSpool " + (dir_ / "spool-pdf") + "\nLog " + (dir_ / "log") +
                                 "\nLogType 3\n");
        cupsd_.emplace(kCupsd, std::vector<std::string>{"-f", "-c", dir_ / "root/cupsd.conf", "-s",
                                                        dir_ / "root/cups-files.conf"});
    }
    ~PrivateCups() {
        if (cupsd_) {
            cupsd_->signal(SIGTERM);
            cupsd_->wait(10);
        }
        std::error_code ec;
        fs::remove(settings_, ec);
    }

    bool ready() {
        return eventually(
            [&] {
                return runProcess("/usr/bin/lpstat", {"-h", socket_, "-p", queue_}).status == 0;
            },
            15);
    }
    const std::string& socket() const { return socket_; }
    const std::string& queue() const { return queue_; }
    std::string log() const { return readFile(dir_ / "log/error_log"); }

    // The PDF the queue made, once it is written whole.
    std::optional<std::string> output(double seconds) {
        std::optional<std::string> found;
        eventually(
            [&] {
                for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
                    if (entry.path().extension() != ".pdf") continue;
                    if (runProcess("/usr/bin/qpdf", {"--check", entry.path()}).status != 0)
                        continue;
                    found = entry.path();
                    return true;
                }
                return false;
            },
            seconds);
        return found;
    }

  private:
    TempDir dir_;
    std::string queue_, socket_, settings_;
    std::optional<ChildProcess> cupsd_;
};

struct PdfPageSize {
    double width = 0, height = 0;
};

std::vector<PdfPageSize> pageSizes(const std::string& pdf) {
    const auto info = runProcess("/usr/bin/pdfinfo", {"-f", "1", "-l", "100", pdf});
    std::vector<PdfPageSize> sizes;
    static const std::regex size(R"(Page +\d+ size: +([\d.]+) x ([\d.]+) pts)");
    for (std::sregex_iterator it(info.out.begin(), info.out.end(), size), end; it != end; ++it)
        sizes.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
    return sizes;
}

constexpr int kDpi = 150;

QImage raster(const std::string& pdf, int page, const std::string& to) {
    const std::string n = std::to_string(page);
    runProcess("/usr/bin/pdftoppm",
               {"-f", n, "-l", n, "-singlefile", "-r", std::to_string(kDpi), pdf, to});
    return QImage(QString::fromStdString(to + ".ppm")).convertToFormat(QImage::Format_ARGB32);
}

// The queue hands a landscape sheet over turned a quarter: the turn that matches the
// exported sheet best, on a canvas of its size (the queue rounds the paper to whole points).
QImage upright(const QImage& printed, const QImage& exported) {
    std::vector<QImage> turns = {printed};
    if ((printed.width() > printed.height()) != (exported.width() > exported.height()))
        turns = {printed.transformed(QTransform().rotate(90)),
                 printed.transformed(QTransform().rotate(-90))};
    QImage best;
    int bestDifference = 256;
    for (const QImage& turn : turns) {
        QImage placed(exported.size(), QImage::Format_ARGB32);
        placed.fill(Qt::white);
        QPainter(&placed).drawImage(0, 0, turn);
        const int d = windowDifference(placed, exported);
        if (d < bestDifference) best = placed, bestDifference = d;
    }
    return best;
}

// Where a half of the sheet holds ink: the box of its pixels well away from white (paper
// colour is not ink).
QRect inkBox(const QImage& sheet, bool rightHalf) {
    const int half = sheet.width() / 2, x0 = rightHalf ? half : 0;
    QRect box;
    for (int y = 0; y < sheet.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(sheet.constScanLine(y));
        for (int x = x0; x < x0 + half; ++x)
            if (std::min({qRed(row[x]), qGreen(row[x]), qBlue(row[x])}) < 200)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

TEST(Print, ABookletThroughARealQueueComesOutAsTheExportedSheets) {
    if (::geteuid() != 0) GTEST_SKIP() << "starting a cupsd of its own needs root";
    for (const char* needed : {kCupsd, kCupsPdf, kCupsPdfPpd})
        ASSERT_TRUE(fs::exists(needed)) << needed << " is missing (scripts/setup.sh installs it)";

    PrivateCups cups;
    ASSERT_TRUE(cups.ready()) << cups.log();
    // Qt's printing reaches the private server through the variable CUPS reads.
    ::setenv("CUPS_SERVER", cups.socket().c_str(), 1);

    std::vector<Page> pages;
    for (const char* t : {"grid", "dots", "lineSingle", "persp1"})
        pages.push_back(*makePage(t));
    pages[1].set("bg", "#FAF7EE");
    PrintOptions options;
    options.layout = SheetLayout::Booklet;
    options.sheet = namedSheet("a4");
    options.cropMarks = true;
    options.gutterMm = 6;

    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(QString::fromStdString(cups.queue()));
    ASSERT_TRUE(printer.isValid()) << "Qt does not see the queue";
    printer.setFullPage(true);
    printer.setDocName("velmo print test");
    const auto refused = printSheets(printer, pages, options);
    ASSERT_FALSE(refused) << *refused;

    const auto printed = cups.output(90);
    ASSERT_TRUE(printed) << cups.log();

    TempDir dir;
    const PdfOutput exported = pdfDocument(pages, options);
    ASSERT_TRUE(exported.bytes) << exported.error;
    writeFile(dir / "exported.pdf", *exported.bytes);

    // Two sides of one A4 sheet, landscape, as the export lays them out.
    const auto got = pageSizes(*printed);
    ASSERT_EQ(got.size(), 2u);
    for (const PdfPageSize& s : got) {
        EXPECT_NEAR(std::max(s.width, s.height), 841.89, 1);
        EXPECT_NEAR(std::min(s.width, s.height), 595.28, 1);
    }
    for (int side = 1; side <= 2; ++side) {
        SCOPED_TRACE("side " + std::to_string(side));
        const std::string n = std::to_string(side);
        const QImage exportedSheet = raster(dir / "exported.pdf", side, dir / ("exported" + n));
        const QImage printedSheet =
            upright(raster(*printed, side, dir / ("printed" + n)), exportedSheet);
        EXPECT_LE(windowDifference(printedSheet, exportedSheet), 45);
        // Each page where the export puts it, at its size: within half a millimetre.
        for (const bool right : {false, true}) {
            const QRect a = inkBox(printedSheet, right), b = inkBox(exportedSheet, right);
            ASSERT_FALSE(b.isEmpty());
            const int tolerance = kDpi / 50;
            EXPECT_NEAR(a.left(), b.left(), tolerance) << right;
            EXPECT_NEAR(a.right(), b.right(), tolerance) << right;
            EXPECT_NEAR(a.top(), b.top(), tolerance) << right;
            EXPECT_NEAR(a.bottom(), b.bottom(), tolerance) << right;
        }
    }
}

}  // namespace
}  // namespace velmo

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
