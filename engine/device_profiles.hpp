#pragma once
// The e-ink tablets our users draw on: each screen's pixels (portrait) and density, so that a
// page can be made the size of the screen and exported at exactly its pixels.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmo {

struct DeviceProfile {
    std::string_view id;            // the short name: the file's `device` and the command line's
    std::string_view name;          // as people know it
    int widthPx = 0, heightPx = 0;  // the screen, portrait
    double ppi = 0;                 // pixels per inch
};

inline constexpr DeviceProfile deviceProfiles[] = {
    {"remarkable2", "reMarkable 2", 1404, 1872, 226},
    {"remarkable-pro", "reMarkable Paper Pro", 1620, 2160, 229},
    {"remarkable-pro-move", "reMarkable Paper Pro Move", 954, 1696, 264},
    {"kindle-scribe", "Kindle Scribe", 1860, 2480, 300},
    {"supernote-a5x", "Supernote A5 X", 1404, 1872, 226},
    {"supernote-nomad", "Supernote Nomad", 1404, 1872, 300},
    {"supernote-manta", "Supernote Manta", 1920, 2560, 300},
    {"boox-note-air3c", "Boox Note Air 3 C", 1404, 1872, 227},
    {"kobo-elipsa2e", "Kobo Elipsa 2E", 1404, 1872, 227},
    {"kobo-sage", "Kobo Sage", 1440, 1920, 300},
};

// A screen typed in: "device" "custom" with its density in `ppi`; its pixels follow from the
// page's size.
inline constexpr std::string_view kCustomDevice = "custom";
inline constexpr std::string_view kCustomDeviceName = "Custom device";
// What a typed-in screen may be: the pixels an image may have, and densities screens have.
inline constexpr int kMinDevicePx = 100, kMaxDevicePx = 8000;
inline constexpr double kMinDevicePpi = 50, kMaxDevicePpi = 1200;

const DeviceProfile* findDeviceProfile(std::string_view id);

// A screen's length in millimetres: pixels / ppi * 25.4.
double deviceLengthMm(int pixels, double ppi);

}  // namespace velmo
