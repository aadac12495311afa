#pragma once
// The editor's looks: named colours, sizes and type faces, defined here once and read by
// name everywhere else; and the class names by which widgets are styled and found. The
// colours come in three sets of the same tokens (Light, the design's own; Dark; High
// contrast), one worn at a time; widgets read them when they paint, so a change of look
// shows at once.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <thread>

class QPainter;
class QRectF;
class QWidget;

namespace velmo::ui {

enum class Token {
    Bg,         // window background, top bar, stage, tab strip
    Bg2,        // side columns, thumbnails, icon boxes, knobs, text on dark
    Panel,      // cards, buttons, fields, dialogs, menus
    Panel2,     // hover fills, switch and segment tracks, badges
    Ink,        // text, selected borders, primary button, toast
    Ink2,       // secondary text, labels, headings
    Ink3,       // muted text, counts, hover borders
    Line,       // borders and separators
    Line2,      // faint separators inside panels
    Accent,     // status dot, active tab, drop target, primary hover, handles
    Accent2,    // selection rings
    Danger,     // failures: the warning toast
    Focus,      // the keyboard focus mark
    OnAccent,   // text on the accent: the primary button's hover
    Highlight,  // the inner highlight along the top edge of the paper and dialogs
    Edge,       // the paper's outline, where the sheet would not stand out from the stage
};
inline constexpr int kTokenCount = static_cast<int>(Token::Edge) + 1;

// The sets of tokens the editor can wear.
enum class Look { Light, Dark, HighContrast };
inline constexpr Look kLooks[] = {Look::Light, Look::Dark, Look::HighContrast};

// A token in the look worn now, and in a given look.
QColor color(Token token);
QColor color(Look look, Token token);
// The token's name as the style sheet and the tests call it ("ink-2").
QString tokenName(Token token);

Look currentLook();
// Wears `look`: the style sheet and the palette are written from its tokens and every
// widget repaints; fonts set on widgets are kept. Before the application exists, it only
// chooses the tokens.
void applyLook(Look look);
// The application palette of a look, for what the style sheet does not paint (the
// platform's file dialogs, scroll bars, the About box).
QPalette lookPalette(Look look);

// The contrast ratio of two colours (1 to 21), `fore` laid over `back` when translucent.
double contrastRatio(const QColor& fore, const QColor& back);

// A label's text colour by token, which follows the look.
void setTextToken(QWidget* label, Token ink);

// The keyboard focus mark: a 2 px ring in the focus colour along `box`.
void paintFocusRing(QPainter& painter, const QRectF& box, double radius);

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

// Matches the faces once on a thread of their own, after loadFonts: the font database is
// read, and each family's fall-backs found, once a process for all its threads, and the
// interface thread has the window to make meanwhile. It waits where it needs them first.
std::jthread matchFaces();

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
// Makes that shadow for a box of that corner radius, in the look worn, on a thread of its
// own, so that the first paint finds it made while the rest of the window was. A paint that
// comes first waits for it.
void prepareDeepShadow(double radius);

// Style classes: a widget carries its classes as the `class` property, a list of names
// (the first is also its object name when it has none), so that the style sheet selects
// them with [class~="name"] and tests find widgets by them. `classes` separates names by
// spaces.
void setClasses(QWidget* widget, const QString& classes);
void setClass(QWidget* widget, const QString& name, bool on);
bool hasClass(const QWidget* widget, const QString& name);

}  // namespace velmo::ui
