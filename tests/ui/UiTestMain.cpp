// GoogleTest main for the tests that click through the real QML.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>

#include "ui/shell/Palette.h"
#include "settings/Translations.h"
#include "tests/support/QtTestEnv.h"

// Builds the one Qt application all the tests share, with its font and style set, before
// GoogleTest reads its options and runs them.
Q_IMPORT_QML_PLUGIN(SorimoPlugin)

int main(int argc, char** argv) {
    sorimo::test::isolateUserFolders();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // English, as the app installs it: its plural forms come from a translation file too.
    sorimo::Translations::instance().applyLanguage("en");
    QGuiApplication::setOrganizationName("Sorimo");
    QGuiApplication::setApplicationName("Sorimo");
    QGuiApplication::setFont(QFont(QString::fromLatin1(sorimo::kUiFontFamily), 13));
    QQuickStyle::setStyle("Basic");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
