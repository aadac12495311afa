// What `cmake --install` and the Debian package put on a desktop: read back with the
// desktop's own tools.

#include "support/child_process.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

#include <QImage>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

namespace velmo {
namespace {

using testing::readFile;
using testing::runBounded;
using testing::TempDir;

// Seconds each external tool run is given by runBounded. cmake, cpack, dpkg-deb, xdg-mime and
// lintian all share this one deadline.
constexpr double kToolSeconds = 300;
// The media type that the desktop entry, the thumbnailer entry and the xdg-mime query must all
// agree on. With '/' written as '-', it also names the mime-type icon checked below.
const std::string kMimeType = "application/vnd.velmo.project+json";

// Puts every tool under the same deadline, so each test reads status, out and err from one kind of
// result.
testing::BoundedResult tool(const std::string& program, const std::vector<std::string>& args) {
    return runBounded(program, args, kToolSeconds);
}

// The programs and desktop files installed once under a prefix for all the tests below.
class Installed : public ::testing::Test {
  protected:
    // Runs once before the fixture's first test. It installs the build tree into a fresh temporary
    // prefix, and every test then reads only from under prefix_.
    static void SetUpTestSuite() {
        // Held by pointer so the TempDir is built when the suite starts and destroyed in
        // TearDownTestSuite, not kept for the whole program.
        prefix_ = new TempDir;
        const auto install =
            tool("cmake", {"--install", VELMO_BUILD_DIR, "--prefix", prefix_->path().string()});
        ASSERT_EQ(install.status, 0) << install.err;
    }
    static void TearDownTestSuite() {
        delete prefix_;
        // Cleared so no test can reach the destroyed directory through a dangling pointer.
        prefix_ = nullptr;
    }
    // Joins the prefix with "share/" + rest. share("") gives the prefix's share directory itself,
    // which is used as XDG_DATA_DIRS.
    static std::string share(const std::string& rest) { return *prefix_ / ("share/" + rest); }

    static TempDir* prefix_;
};
TempDir* Installed::prefix_ = nullptr;

// The validator must exit 0 and also print nothing, so a warning fails the test as surely as an
// error. Each expected key=value is searched with its newline, so it must end its line exactly
// there.
TEST_F(Installed, DesktopEntryValidates) {
    const std::string entry = share("applications/velmo.desktop");
    const auto run = tool("desktop-file-validate", {entry});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out + run.err, "");
    const std::string text = readFile(entry);
    for (const char* line : {"Name=Velmo Studio\n", "Exec=velmo %f\n", "Icon=velmo\n",
                             "MimeType=application/vnd.velmo.project+json;\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// update-mime-database builds the lookup data under share/mime, which xdg-mime then reads.
// XDG_DATA_DIRS points only at the installed share and XDG_DATA_HOME at an empty temp dir, so no
// system or user definitions take part. XDG_CURRENT_DESKTOP and DE are unset so xdg-mime does not
// pick a desktop-specific backend.
TEST_F(Installed, ProjectFilesResolveToTheirMediaType) {
    const auto update = tool("update-mime-database", {share("mime")});
    ASSERT_EQ(update.status, 0) << update.err;
    TempDir files;
    const std::string file = files / "Trip.vlmo";
    testing::writeFile(file, R"({"app": "velmo", "pages": [{"templateId": "dots"}]})");
    testing::ScopedEnv env("XDG_DATA_DIRS", share(""));
    env.set("XDG_DATA_HOME", files.path().string());
    env.set("XDG_CURRENT_DESKTOP", std::nullopt);
    env.set("DE", std::nullopt);
    const auto query = tool("xdg-mime", {"query", "filetype", file});
    EXPECT_EQ(query.status, 0) << query.err;
    EXPECT_EQ(query.out, kMimeType + "\n");
}

// The thumbnailer entry must name the media type and use the exact Exec line. The installed binary
// is then run with %i, %o and %s filled in as input, output and 128. The fixture's first page fits
// a 128 box as 90 × 128, the same as thumbnail_test's 180 × 256 at size 256.
TEST_F(Installed, ThumbnailerEntryRunsTheInstalledProgram) {
    const std::string text = readFile(share("thumbnailers/velmo.thumbnailer"));
    EXPECT_NE(text.find("MimeType=" + kMimeType + ";\n"), std::string::npos) << text;
    // The command as a file manager runs it, with its fields filled in.
    const std::string exec = "Exec=velmo thumbnail %i %o %s\n";
    ASSERT_NE(text.find(exec), std::string::npos) << text;
    TempDir out;
    const std::string png = out / "thumb.png";
    // Runs the copy under the install prefix, so a broken install path shows here rather than
    // passing on the build tree's binary.
    const auto run = tool(*prefix_ / "bin/velmo",
                          {"thumbnail", VELMO_FIXTURES "/three-formats.vlmo", png, "128"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(90, 128));
}

// Every PNG size must be exact. The hand-written SVG, rendered by rsvg-convert at that size, must
// match the PNG except at edges. A pixel counts as far when any ARGB channel differs by more than
// 64. Fewer than size²/100 may be far: at 32 that is 1024/100 = 10 in integer division, so at most
// 9; at 256 it is at most 654.
TEST_F(Installed, IconsInTheHicolorTheme) {
    const std::string svg = share("icons/hicolor/scalable/apps/velmo.svg");
    ASSERT_TRUE(std::filesystem::exists(svg));
    EXPECT_TRUE(std::filesystem::exists(
        share("icons/hicolor/scalable/mimetypes/application-vnd.velmo.project+json.svg")));
    for (int size : {32, 128, 256}) {
        SCOPED_TRACE(size);
        const std::string dim = std::to_string(size);
        const QImage png(
            QString::fromStdString(share("icons/hicolor/" + dim + "x" + dim + "/apps/velmo.png")));
        ASSERT_EQ(png.size(), QSize(size, size));

        // The hand-written SVG draws what the window's icon draws.
        TempDir dir;
        const std::string rendered = dir / "svg.png";
        const auto run = tool("rsvg-convert", {"-w", dim, "-h", dim, "-o", rendered, svg});
        ASSERT_EQ(run.status, 0) << run.err;
        // Both images are converted to ARGB32 so pixelColor reads the same channels from each.
        const QImage a = png.convertToFormat(QImage::Format_ARGB32);
        const QImage b =
            QImage(QString::fromStdString(rendered)).convertToFormat(QImage::Format_ARGB32);
        // Checked before the pixel loop, because a smaller rendered image would make pixelColor
        // read outside it.
        ASSERT_EQ(b.size(), a.size());
        // Antialiasing differs between the two renderers along edges only.
        int far = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                const int d =
                    std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                              std::abs(p.blue() - q.blue()), std::abs(p.alpha() - q.alpha())});
                far += d > 64;
            }
        EXPECT_LT(far, size * size / 100) << "pixels that differ clearly: " << far;
    }
}

// cpack writes the package into a temp dir. The file name velmo_1.0.0_amd64.deb carries
// Package_Version_Architecture, which the fields below confirm.
TEST(DebianPackage, HoldsTheProgramsAndDesktopFilesAndDeclaresTheLibrariesItLinks) {
    TempDir out;
    const auto pack = tool(
        "cpack", {"--config", VELMO_BUILD_DIR "/CPackConfig.cmake", "-B", out.path().string()});
    ASSERT_EQ(pack.status, 0) << pack.out << pack.err;
    const std::string deb = out / "velmo_1.0.0_amd64.deb";
    ASSERT_TRUE(std::filesystem::exists(deb)) << pack.out;

    // Returns dpkg-deb's raw stdout, trailing newline included, hence the "\n" in the
    // expectations. It uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in
    // functions returning void.
    const auto field = [&](const std::string& name) {
        const auto run = tool("dpkg-deb", {"--field", deb, name});
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    };
    EXPECT_EQ(field("Package"), "velmo\n");
    EXPECT_EQ(field("Version"), "1.0.0\n");
    EXPECT_EQ(field("Architecture"), "amd64\n");
    const std::string depends = field("Depends");
    // Matched as substrings, so versioned names such as libqpdf's and version constraints in
    // Depends still count.
    for (const char* library :
         {"libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6network6",
          "libsqlite3-0", "libqpdf", "zlib1g", "qt6-qpa-plugins"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;

    const auto contents = tool("dpkg-deb", {"--contents", deb});
    ASSERT_EQ(contents.status, 0) << contents.err;
    // Each path is searched with its newline, so "./usr/bin/velmo\n" cannot be satisfied by the
    // "./usr/bin/velmo-quicklook" line.
    for (const char* path :
         {"./usr/bin/velmo", "./usr/bin/velmo-quicklook", "./usr/share/applications/velmo.desktop",
          "./usr/share/mime/packages/velmo.xml", "./usr/share/thumbnailers/velmo.thumbnailer",
          "./usr/share/icons/hicolor/scalable/apps/velmo.svg",
          "./usr/share/icons/hicolor/32x32/apps/velmo.png",
          "./usr/share/icons/hicolor/128x128/apps/velmo.png",
          "./usr/share/icons/hicolor/256x256/apps/velmo.png",
          "./usr/share/icons/hicolor/scalable/mimetypes/"
          "application-vnd.velmo.project+json.svg",
          "./usr/share/doc/velmo/copyright", "./usr/share/doc/velmo/changelog.gz"})
        EXPECT_NE(contents.out.find(std::string(path) + "\n"), std::string::npos) << path;
    // No path anywhere in the listing may contain "VelmoStudio".
    EXPECT_EQ(contents.out.find("VelmoStudio"), std::string::npos) << contents.out;

    // A maintainer Debian's tools can write to, and a short synopsis the long description
    // does not repeat.
    const std::string maintainer = field("Maintainer");
    // Maintainer must have the "Name <address>" form: a space before '<' and a closing '>' at the
    // end of the field.
    EXPECT_NE(maintainer.find(" <"), std::string::npos) << maintainer;
    EXPECT_TRUE(maintainer.ends_with(">\n")) << maintainer;
    const std::string description = field("Description");
    // The synopsis is the first line of Description. Continuation lines in the field output start
    // with a space, so "notebooks\n design" would mean the long description opens by repeating it.
    EXPECT_EQ(description.substr(0, description.find('\n')),
              "design printable drawing and writing notebooks");
    EXPECT_EQ(description.find("notebooks\n design"), std::string::npos) << description;

    // The copyright file names every font built in, with the licence's text.
    TempDir unpacked;
    // Extracts the package so files inside it can be read directly.
    ASSERT_EQ(tool("dpkg-deb", {"-x", deb, unpacked.path().string()}).status, 0);
    const std::string copyright = readFile(unpacked / "usr/share/doc/velmo/copyright");
    for (const char* part :
         {"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n",
          "Files: third_party/fonts/instrument-serif-*\n",
          "Files: third_party/fonts/geist-sans-*\n", "Files: third_party/fonts/jetbrains-mono-*\n",
          "License: OFL-1.1\n", " SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007\n"})
        EXPECT_NE(copyright.find(part), std::string::npos) << part;
    // The changelog is compressed without a name or a time stamp, so builds stay identical.
    const std::string gz = readFile(unpacked / "usr/share/doc/velmo/changelog.gz");
    // Gzip's fixed header is 10 bytes, so this guarantees the byte reads below stay in range.
    ASSERT_GE(gz.size(), 10u);
    // The gzip signature.
    EXPECT_EQ(gz.substr(0, 2), "\x1F\x8B");
    // Header bytes 4 to 7 hold the modification time; all zero means none was stored.
    EXPECT_EQ(gz.substr(4, 4), std::string(4, '\0'));        // no time stamp
    // Byte 3 holds the flags; bit 0x08 set would mean an original file name follows the header.
    EXPECT_EQ(static_cast<unsigned char>(gz[3]) & 0x08, 0);  // no file name

    // Debian's own checker finds no error, where it is installed.
    if (::access("/usr/bin/lintian", X_OK) != 0) return;
    // Asks lintian to print every tag, so no error line is held back after repeats.
    const auto lint = tool("lintian", {"--no-tag-display-limit", deb});
    std::istringstream lines(lint.out);
    // Only lines tagged "E: " fail the test; warnings and other tags are tolerated.
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(line.starts_with("E: ")) << line;
    // A status of 2 fails outright, while other non-zero statuses are left to the "E: " line check
    // above.
    EXPECT_NE(lint.status, 2) << lint.err;
}

}  // namespace
}  // namespace velmo
