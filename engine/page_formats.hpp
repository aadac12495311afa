#pragma once
// The paper sizes a page can take and the sheets a notebook can be printed on: one table,
// by the value a project file keeps in a page's `format`.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmo {

struct PageFormat {
    std::string_view id;     // the file's value
    double width, height;    // portrait, millimetres
    std::string_view label;  // as the editor names it
};

// Every size a sheet can be: the page sizes, in the order the editor offers them, then two
// larger sheets for printing two pages on one.
inline constexpr PageFormat sheetFormats[] = {
    {"a4", 210, 297, "A4"},
    {"a5", 148, 210, "A5"},
    {"a6", 105, 148, "A6"},
    {"b5", 176, 250, "B5"},
    {"letter", 215.9, 279.4, "Letter"},
    {"halfletter", 139.7, 215.9, "Half Letter"},
    {"a3", 297, 420, "A3"},
    {"tabloid", 279.4, 431.8, "Tabloid"},
};
// The sizes a page can take.
inline constexpr std::span<const PageFormat> pageFormats{sheetFormats, 6};

// A size typed in: `format` "custom" with `width` and `height` in millimetres.
inline constexpr std::string_view kCustomFormat = "custom";
inline constexpr std::string_view kCustomLabel = "Custom";
inline constexpr double kMinCustomMm = 50;
inline constexpr double kMaxCustomMm = 1000;

// The page size of that id; nothing for "custom" and anything else.
const PageFormat* findPageFormat(std::string_view id);
// A page size or one of the larger sheets.
const PageFormat* findSheetFormat(std::string_view id);

// A custom length as it is used: within 50 to 1000 mm, to hundredths of a millimetre.
// Nothing for a value that is not a finite number.
std::optional<double> customLength(double mm);

// "180 × 240 mm": a size in millimetres as people read it, to hundredths at most.
std::string sizeText(double widthMm, double heightMm);

}  // namespace velmo
