// GoogleTest main for tests that need a Qt event loop (headless).
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "tests/support/QtTestEnv.h"

int main(int argc, char** argv) {
    sorimo::test::isolateUserFolders();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
