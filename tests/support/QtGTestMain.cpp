// GoogleTest main for tests that need a Qt event loop (headless).
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "settings/Translations.h"
#include "tests/support/QtTestEnv.h"

int main(int argc, char** argv) {
    sorimo::test::isolateUserFolders();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // English, as the app installs it: its plural forms come from a translation file too.
    sorimo::Translations::instance().applyLanguage("en");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
