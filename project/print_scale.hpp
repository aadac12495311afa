#pragma once
// The printer scale corrections: what the scale check found for each printer, kept in local
// storage for the printing choices to offer.

#include "project/kv_store.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// One JSON object: printer name to percentage. The empty name stands for the printer the
// system does not name (printing to a file, or a command line without --printer).
inline constexpr std::string_view kPrintScaleKey = "velmo.printScale";

// The corrections a printer may need: a printer that drifts further is broken, not off scale.
inline constexpr double kMinScaleCorrection = 50;
inline constexpr double kMaxScaleCorrection = 200;

// The correction, in percent, that makes a line drawn 100 mm long print 100 mm long on a
// printer that printed it `measuredMm` long (99.2 mm gives 100.81 %). Rounded to hundredths
// of a percent; nothing for a measurement that gives no correction within the bounds.
std::optional<double> scaleCorrectionFor(double measuredMm);

// The correction kept for the printer; nothing when none is, or the storage fails.
std::optional<double> savedScaleCorrection(KvStore& storage, std::string_view printer);

// Keeps the correction for the printer, beside those of the others. An entry that is not a
// JSON object of numbers is first kept as a backup (KvStore::keepBackup) and replaced. False
// when the correction is out of bounds or the storage refused.
bool saveScaleCorrection(KvStore& storage, std::string_view printer, double percent);

}  // namespace velmo
