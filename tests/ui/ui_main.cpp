// The widget tests' main(): an offscreen application with the editor's fonts and style.

#include "ui/accessibility.hpp"
#include "ui/language.hpp"
#include "ui/theme.hpp"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velmo::ui::loadFonts();
    QApplication::setFont(velmo::ui::makeFont({velmo::ui::Face::Ui, 13}));
    velmo::ui::applyLook(velmo::ui::Look::Light);
    velmo::ui::installAccessibility();
    // Tests that check texts and numbers read them in English, whatever the system speaks.
    velmo::ui::speak(velmo::ui::Language::English);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
