#pragma once
// The language the editor speaks: the system's (from LANG and the like) unless View ▸
// Language names one, kept across starts. The editor's texts come from Qt's translation
// catalogues built into the program; numbers shown in the window follow the language's
// locale. Files and the command line stay in English, whatever is chosen.

#include <QLocale>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

namespace velmo::ui {

enum class Language { System, English, Spanish };

// The key in local storage that keeps the choice, and its stored forms ("system", "en",
// "es").
inline constexpr std::string_view kLanguageKey = "velmo.language";
std::string languageId(Language language);
std::optional<Language> languageFromId(std::string_view id);

// The language spoken for a choice, given the system's preferred languages in order
// (QLocale::uiLanguages): System is the first of them the editor has, else English.
Language spokenLanguage(Language chosen, const QStringList& systemLanguages);

// The locale numbers are shown in for a spoken language.
QLocale localeOf(Language spoken);

// Speaks `spoken` from now on: its catalogue (and Qt's own, for the standard dialogs'
// buttons) installed, its locale the default. False, with English kept, when the catalogue
// cannot be loaded.
bool speak(Language spoken);

// The language being spoken.
Language spoken();

// The choice made in View ▸ Language (kept in storage), System until one is made.
Language chosenLanguage();
void setChosenLanguage(Language chosen);

}  // namespace velmo::ui
