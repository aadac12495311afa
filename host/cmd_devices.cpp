// velmo devices: the tablets a page can be made for and exported to.

#include "engine/json.hpp"
#include "host/cli_support.hpp"

#include <charconv>
#include <cmath>
#include <iomanip>
#include <ostream>

namespace velmo::cli {

int cmdDevices(const CommandArgs& args, std::ostream& out, std::ostream&) {
    // Takes no arguments: any option is unknown and any plain word is unexpected.
    const Options o = parseOptions(args, {}, {});
    if (!o.positional.empty()) throw UsageError{"unexpected argument " + o.positional[0]};
    // One line each: short name, screen in pixels, density, size, name; tab-separated so that
    // scripts can read it.
    for (const DeviceProfile& d : deviceProfiles) {
        const auto mm = [&](int px) {
            // Each side in millimetres, from the pixel count and the profile's density, rounded to
            // two decimals.
            return formatNumber(std::round(deviceLengthMm(px, d.ppi) * 100) / 100);
        };
        out << d.id << '\t' << d.widthPx << 'x' << d.heightPx << '\t' << formatNumber(d.ppi)
            << " ppi\t" << mm(d.widthPx) << " x " << mm(d.heightPx) << " mm\t" << d.name << '\n';
    }
    // A closing row for the typed-in form, with empty pixel, density and size fields so the name
    // stays in the fifth column.
    out << "WIDTHxHEIGHT@PPI\t(typed in)\t\t\t" << kCustomDeviceName << '\n';
    return kExitOk;
}

DeviceScreen parseDevice(const std::string& text) {
    // A profile's short name is tried before the typed-in form.
    if (auto screen = deviceScreen(text)) return *screen;
    // WIDTHxHEIGHT@PPI
    const auto x = text.find('x'), at = text.find('@');
    // Only a lowercase x separates, and it must come before the @, as in 1404x1872@227, which
    // gives 1404, 1872 and 227. Text missing either character falls through to the error.
    if (x != std::string::npos && at != std::string::npos && x < at) {
        const auto whole = [](const std::string& s, int& v) {
            const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            return ec == std::errc() && ptr == s.data() + s.size();
        };
        int w = 0, h = 0;
        double ppi = 0;
        const std::string ppiText = text.substr(at + 1);
        const auto [ptr, ec] =
            std::from_chars(ppiText.data(), ppiText.data() + ppiText.size(), ppi);
        // Width and height must be whole integers, and the density must be the whole text after
        // the @. customDeviceScreen still decides whether the values are in range.
        if (whole(text.substr(0, x), w) && whole(text.substr(x + 1, at - x - 1), h) &&
            ec == std::errc() && ptr == ppiText.data() + ppiText.size())
            if (auto screen = customDeviceScreen(w, h, ppi)) return *screen;
    }
    throw UsageError{
        "--device takes a short name that velmo devices lists, or "
        "WIDTHxHEIGHT@PPI (100 to 8000 pixels a side, 50 to 1200 ppi)"};
}

}  // namespace velmo::cli
