#pragma once
// The scale check: one sheet with rulers in millimetres and inches, a 50 mm square and line
// weights, printed to find out whether a printer keeps the scale. The PDF export and the
// printer draw the same sheet.

#include "render/imposition.hpp"
#include "render/pdf_writer.hpp"
#include "render/resolve.hpp"

#include <optional>
#include <string>
#include <vector>

namespace velmo {

struct SheetText {
    double x = 0, y = 0;  // the start of its baseline, millimetres
    double size = 0;      // height of the type, millimetres
    std::string text;     // printable ASCII
};

struct ScaleCheck {
    double width = 0, height = 0;  // the sheet, portrait, millimetres
    std::vector<ResolvedElement> elements;
    std::vector<SheetText> texts;
};

// What the check's drawing needs, and so the smallest sheet it goes on.
inline constexpr double kScaleCheckWidthMm = 130;
inline constexpr double kScaleCheckHeightMm = 190;

// The rulers' lengths: what the person measures.
inline constexpr double kCheckRulerMm = 100;
inline constexpr double kCheckRulerInches = 4;

// The check on a sheet of that size, centred; its drawing scaled about the sheet's centre by
// `scalePercent` (a correction to be checked). Nothing, with the reason, when the sheet is
// smaller than the check.
std::optional<ScaleCheck> scaleCheck(const SheetSize& sheet, double scalePercent,
                                     std::string* error);

// The check as a one-page PDF.
PdfOutput scaleCheckPdf(const ScaleCheck& check, const PdfInfo& info);

}  // namespace velmo
