#pragma once
// Pages for a tablet: each page at exactly the screen's pixels, drawn crisply, as PNG files
// in a folder; the export runs page by page, off the interface thread, and can be stopped.

#include "project/page.hpp"

#include <QImage>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

struct DeviceImageOptions {
    bool snap = true;            // lines and dots on whole pixels (see snapToPixels)
    bool sixteenLevels = false;  // greys in the 16 levels of an e-ink screen
};

// A page for a screen: its template built at the screen's size in the page's orientation
// (the screen turned for a landscape page), at exactly the screen's pixels. The image is 8-bit
// grey when the page uses only greys, else RGB; paper that is transparent is white. A null
// image, with the reason in `error`, when the page cannot be drawn.
QImage deviceImage(const Page& page, const DeviceScreen& screen, const DeviceImageOptions& options,
                   std::string* error = nullptr);

// deviceImage as PNG bytes.
std::optional<std::string> devicePng(const Page& page, const DeviceScreen& screen,
                                     const DeviceImageOptions& options,
                                     std::string* error = nullptr);

// The page at the screen's size, for a PDF of the screen's size.
Page pageOnDevice(const Page& page, const DeviceScreen& screen);

// The file of the page numbered `number` (from 1) of `count`: the number padded with zeros to
// the digits of the count (two at least), a space and the page's name made safe for any file
// system ("03 Dots.png"). Characters that are not allowed in file names, or that would hide
// the file or lead it astray (/ \ : * ? " < > | and control characters, leading dots), become
// "_"; the name is kept to 80 bytes; a page without a name gets the number alone.
std::string deviceFileName(std::size_t number, std::size_t count, const std::string& pageName);

// Writes one whole file, or says why not (nothing is left of a file not written).
using WriteWholeFile =
    std::function<std::optional<std::string>(const std::string& path, const std::string& bytes)>;

struct DeviceExport {
    std::vector<std::string> written;  // the files, in page order
    bool cancelled = false;
    std::optional<std::string> error;  // why it stopped early
};

// Every page as a PNG for the screen, into `folder`, one after another: `progress` hears
// how many are done of how many after each, and a set `cancel` stops it before the next page.
// Each file is written whole or not at all. Meant to run off the interface thread.
DeviceExport exportForDevice(
    const std::vector<Page>& pages, const DeviceScreen& screen, const DeviceImageOptions& options,
    const std::string& folder, const WriteWholeFile& write,
    const std::function<void(std::size_t done, std::size_t total)>& progress = {},
    const std::atomic<bool>* cancel = nullptr);

}  // namespace velmo
