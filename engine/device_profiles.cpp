/*
 * Looks up a screen profile by exact id, or null if no profile matches, and converts screen pixels
 * to millimetres.
 */
#include "engine/device_profiles.hpp"

namespace velmo {

const DeviceProfile* findDeviceProfile(std::string_view id) {
    for (const DeviceProfile& d : deviceProfiles)
        if (d.id == id) return &d;
    return nullptr;
}

double deviceLengthMm(int pixels, double ppi) {
    return pixels / ppi * 25.4;
}

}  // namespace velmo
