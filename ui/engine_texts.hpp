#pragma once
// The engine's own words as the window shows them: template, parameter and option names,
// and the presets' names and descriptions, in the language spoken. Files keep them in
// English.

#include <QString>

#include <string>
#include <vector>

namespace velmo::ui {

// `english` (a text of the engine) in the language spoken; unknown texts as they are.
QString engineText(const std::string& english);

// Every text of the engine the catalogues hold.
const std::vector<const char*>& engineTexts();

}  // namespace velmo::ui
