#pragma once
// The editor's one look: named colours, sizes and type faces, defined here once and read
// by name everywhere else; and the class names by which widgets are styled and found.

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;
class QRectF;
class QWidget;

namespace velmo::ui {

enum class Token {
    Bg,       // window background, top bar, stage, tab strip
    Bg2,      // side columns, thumbnails, icon boxes, knobs, text on dark
    Panel,    // cards, buttons, fields, dialogs, menus
    Panel2,   // hover fills, switch and segment tracks, badges
    Ink,      // text, selected borders, primary button, toast
    Ink2,     // secondary text, labels, headings
    Ink3,     // muted text, counts, hover borders
    Line,     // borders and separators
    Line2,    // faint separators inside panels
    Accent,   // status dot, active tab, drop target, primary hover, handles
    Accent2,  // selection rings
    Danger,   // failures: the warning toast
};

QColor color(Token token);

// Spacing and corner radii, in pixels.
inline constexpr int kPad = 18;
inline constexpr int kPadSm = 12;
inline constexpr int kRadius = 10;    // drop-down menus
inline constexpr int kRadiusSm = 7;   // buttons, cards, fields
inline constexpr int kRadiusLg = 14;  // dialogs

enum class Face {
    Display,  // brand, dialog titles, the empty state's title, the new project's name field
    Ui,       // everything else by default
    Mono,     // headings of lists and sections, counts, read-outs, the toast
};

struct FontSpec {
    Face face = Face::Ui;
    double px = 13;
    int weight = 400;
    double letterSpacingEm = 0;
    bool capitals = false;
    bool italic = false;
};

// The face at a pixel size, with the fall-back families for a face that is missing.
QFont makeFont(const FontSpec& spec);

// Registers the fonts built into the program. False when one could not be loaded; the
// fall-backs then stand in for it.
bool loadFonts();

// The application's style sheet, written from the tokens.
QString styleSheet();

// A soft shadow of a rounded box, `offsetY` pixels lower and blurred by `blur` pixels, as a
// box shadow of that blur radius. Only the part outside the box is painted: the box itself
// is drawn over it.
void paintBoxShadow(QPainter& painter, const QRectF& box, double radius, double offsetY,
                    double blur, const QColor& color);

// The "deep" shadow of dialogs, menus and the paper: a white inner highlight on the top
// edge and a soft brown shadow 20 px below, 60 px wide.
void paintDeepShadow(QPainter& painter, const QRectF& box, double radius);

// Style classes: a widget carries its classes as the `class` property, a list of names
// (the first is also its object name when it has none), so that the style sheet selects
// them with [class~="name"] and tests find widgets by them. `classes` separates names by
// spaces.
void setClasses(QWidget* widget, const QString& classes);
void setClass(QWidget* widget, const QString& name, bool on);
bool hasClass(const QWidget* widget, const QString& name);

}  // namespace velmo::ui
