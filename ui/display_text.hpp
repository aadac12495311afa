#pragma once
// Text from files and storage (project, page and style names, error texts) made fit to
// show in the window: no control characters, direction controls closed within the text
// and the text isolated from what surrounds it, and a bounded length.

#include <QString>

namespace velmo::ui {

// Lengths in characters: a name in a menu, a toast or a step of the history, and a
// longer text such as a reason.
inline constexpr int kShortText = 60;
inline constexpr int kLongText = 300;

// Line breaks and tabs become spaces, other control characters U+FFFD; a text that holds
// right-to-left letters or direction controls is wrapped in a first-strong isolate with
// every embedding, override and isolate it opens closed inside; past `maxChars` it ends
// in "…". Plain left-to-right text comes back as it was.
QString displayText(const QString& text, int maxChars = kLongText);

}  // namespace velmo::ui
