/*
 * Turns a measured test line into a percentage correction and keeps one such percentage per
 * printer in a single JSON object under kPrintScaleKey. readCorrections is the shared reader: an
 * absent entry reads as an empty object, and one that is not an object of numbers reads as
 * nothing. savedScaleCorrection looks one printer up, while saveScaleCorrection rewrites the whole
 * object with one member set, inside a storage transaction. Both refuse percentages outside
 * kMinScaleCorrection to kMaxScaleCorrection, so a stored value out of bounds reads as none.
 */
#include "project/print_scale.hpp"

#include "engine/json.hpp"

#include <cmath>

namespace velmo {

namespace {

// The stored corrections; nothing when the entry is there but cannot be read as them.
std::optional<Json> readCorrections(KvStore& storage, bool& stored) {
    stored = false;
    const auto text = storage.get(kPrintScaleKey);
    if (!text) return Json::object();
    stored = true;
    // With exceptions turned off, text that does not parse gives a value that is not an object, so
    // it is refused like any other non-object.
    const Json parsed = Json::parse(*text, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    for (const auto& [name, value] : parsed.items())
        if (!value.is_number()) return std::nullopt;
    return parsed;
}

}  // namespace

std::optional<double> scaleCorrectionFor(double measuredMm) {
    if (!(measuredMm > 0) || !std::isfinite(measuredMm)) return std::nullopt;
    // For 99.2 mm, 10000 / 99.2 is 100.806..., times 100 is 10080.6, rounded to 10081, and divided
    // back to 100.81.
    const double percent = std::round(100 * 100 / measuredMm * 100) / 100;
    if (!(percent >= kMinScaleCorrection && percent <= kMaxScaleCorrection)) return std::nullopt;
    return percent;
}

std::optional<double> savedScaleCorrection(KvStore& storage, std::string_view printer) {
    bool stored = false;
    const auto corrections = readCorrections(storage, stored);
    if (!corrections) return std::nullopt;
    const auto it = corrections->find(std::string(printer));
    if (it == corrections->end()) return std::nullopt;
    const double percent = it->get<double>();
    if (!(percent >= kMinScaleCorrection && percent <= kMaxScaleCorrection)) return std::nullopt;
    return percent;
}

bool saveScaleCorrection(KvStore& storage, std::string_view printer, double percent) {
    if (!(percent >= kMinScaleCorrection && percent <= kMaxScaleCorrection)) return false;
    KvStore::Transaction transaction(storage);
    bool stored = false;
    auto corrections = readCorrections(storage, stored);
    if (!corrections) {
        // Another program's text, or a damaged one: kept, not lost.
        if (const auto text = storage.get(kPrintScaleKey))
            if (!storage.keepBackup(kPrintScaleKey, *text)) return false;
        corrections = Json::object();
    }
    (*corrections)[std::string(printer)] = percent;
    if (!storage.set(kPrintScaleKey, toJsonText(*corrections))) return false;
    return !transaction.active() || transaction.commit();
}

}  // namespace velmo
