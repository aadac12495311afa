/*
 * Looks up paper sizes by id in the constexpr tables and normalises and prints custom lengths.
 * findPageFormat searches only the first six entries, so a3 and tabloid are found only as sheets.
 * Both lookups return pointers into static tables, or null for "custom" and unknown ids.
 */
#include "engine/page_formats.hpp"

#include "engine/json.hpp"

#include <algorithm>
#include <cmath>

namespace velmo {

const PageFormat* findPageFormat(std::string_view id) {
    for (const PageFormat& f : pageFormats)
        if (f.id == id) return &f;
    return nullptr;
}

const PageFormat* findSheetFormat(std::string_view id) {
    for (const PageFormat& f : sheetFormats)
        if (f.id == id) return &f;
    return nullptr;
}

std::optional<double> customLength(double mm) {
    if (!std::isfinite(mm)) return std::nullopt;
    // The value is clamped before rounding. For example, 33.456 gives 50 and 123.456 gives 123.46.
    return std::round(std::clamp(mm, kMinCustomMm, kMaxCustomMm) * 100) / 100;
}

std::string sizeText(double widthMm, double heightMm) {
    // formatNumber drops trailing zeros, so 210.004 by 297 reads "210 × 297 mm".
    const auto hundredths = [](double v) { return formatNumber(std::round(v * 100) / 100); };
    return hundredths(widthMm) + " \u00D7 " + hundredths(heightMm) + " mm";
}

}  // namespace velmo
