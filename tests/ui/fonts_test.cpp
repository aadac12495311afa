// The built-in faces draw their own text: plain and extended Latin alike come from the
// family asked for, never from a system face standing in for glyphs a face lacks.

#include "ui/theme.hpp"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace velmo::testing {
namespace {

// The families of the glyph runs `text` is laid out in.
QStringList familiesDrawing(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns())
        families << run.rawFont().familyName();
    return families;
}

TEST(Fonts, EachFaceDrawsPlainAndExtendedLatinItself) {
    struct Case {
        const char* name;
        ui::FontSpec spec;
        QString family;
    };
    const Case cases[] = {
        {"display", {ui::Face::Display, 24}, "Instrument Serif"},
        {"display italic", {ui::Face::Display, 16, 400, 0, false, true}, "Instrument Serif"},
        {"interface", {ui::Face::Ui, 13}, "Geist"},
        {"interface semibold", {ui::Face::Ui, 13, 600}, "Geist"},
        {"mono", {ui::Face::Mono, 11}, "JetBrains Mono"},
        {"mono semibold capitals", {ui::Face::Mono, 10, 600, 0.1, true}, "JetBrains Mono"},
    };
    for (const Case& c : cases)
        for (const QString& text : {QString("Velmo Studio 0123"), QString::fromUtf8("Łódź Ærø")})
            EXPECT_EQ(familiesDrawing(text, ui::makeFont(c.spec)), QStringList{c.family})
                << c.name << ": " << text.toStdString();
}

}  // namespace
}  // namespace velmo::testing
