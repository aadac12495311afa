/*
 * Resolves the editor's language and switches to it. The ids convert the choice to and from stored
 * text, spokenLanguage turns System into a concrete language from the system's list, and speak
 * swaps the installed translators and the default QLocale. Two file-level values hold what is
 * spoken now and what was chosen; speak updates the first, setChosenLanguage the second.
 */
#include "ui/language.hpp"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <array>
#include <memory>
#include <utility>

namespace velmo::ui {

namespace {

// Read in both directions; an id not listed here, such as "fr", gives nullopt from languageFromId.
constexpr std::array<std::pair<Language, std::string_view>, 3> kLanguageIds{{
    {Language::System, "system"},
    {Language::English, "en"},
    {Language::Spanish, "es"},
}};

// English until speak says otherwise, as the untranslated texts are English.
Language current = Language::English;
Language chosen = Language::System;

// The catalogues in use; replaced when another language is spoken.
std::unique_ptr<QTranslator>& ours() {
    // Function-local statics keep each translator alive while it is installed; QCoreApplication
    // holds only a pointer to it.
    static std::unique_ptr<QTranslator> t;
    return t;
}
std::unique_ptr<QTranslator>& qts() {
    static std::unique_ptr<QTranslator> t;
    return t;
}

// Removed from the application before being destroyed, so the application never points to a
// deleted translator.
void drop(std::unique_ptr<QTranslator>& t) {
    if (!t) return;
    QCoreApplication::removeTranslator(t.get());
    t.reset();
}

}  // namespace

std::string languageId(Language language) {
    for (const auto& [l, id] : kLanguageIds)
        if (l == language) return std::string(id);
    return "system";
}

std::optional<Language> languageFromId(std::string_view id) {
    for (const auto& [l, known] : kLanguageIds)
        if (known == id) return l;
    return std::nullopt;
}

Language spokenLanguage(Language chosen, const QStringList& systemLanguages) {
    if (chosen != Language::System) return chosen;
    // The first Spanish or English entry wins: {"fr-FR", "es-MX", "en-US"} skips fr-FR and gives
    // Spanish.
    for (const QString& name : systemLanguages) {
        const QLocale::Language l = QLocale(name).language();
        if (l == QLocale::Spanish) return Language::Spanish;
        if (l == QLocale::English) return Language::English;
    }
    return Language::English;
}

QLocale localeOf(Language spoken) {
    return spoken == Language::Spanish ? QLocale(QLocale::Spanish, QLocale::Spain)
                                       : QLocale(QLocale::English, QLocale::UnitedStates);
}

bool speak(Language spoken) {
    // Back to plain English first, so a failed load below leaves English rather than a mix; System
    // itself returns false here, with English kept.
    drop(ours());
    drop(qts());
    current = Language::English;
    QLocale::setDefault(localeOf(Language::English));
    if (spoken != Language::Spanish) return spoken == Language::English;
    auto t = std::make_unique<QTranslator>();
    if (!t->load(QStringLiteral(":/i18n/velmo_es.qm"))) return false;
    QCoreApplication::installTranslator(t.get());
    ours() = std::move(t);
    // Qt's own texts (the buttons of the file dialogs), when Debian's catalogue is there.
    auto base = std::make_unique<QTranslator>();
    // Optional: speak succeeds without it.
    if (base->load(QStringLiteral("qtbase_es"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(base.get());
        qts() = std::move(base);
    }
    current = Language::Spanish;
    QLocale::setDefault(localeOf(Language::Spanish));
    return true;
}

Language spoken() {
    return current;
}

Language chosenLanguage() {
    return chosen;
}

void setChosenLanguage(Language language) {
    chosen = language;
}

}  // namespace velmo::ui
