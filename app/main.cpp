// Sorimo: the app's entry point.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QStandardPaths>

#include "AppModel.h"
#include "Palette.h"
#include "SorimoDatabase.h"

Q_IMPORT_QML_PLUGIN(SorimoPlugin)

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName("Sorimo");
    QGuiApplication::setApplicationName("Sorimo");
    QGuiApplication::setApplicationDisplayName("Sorimo");
    QGuiApplication::setFont(QFont(QString::fromLatin1(sorimo::kUiFontFamily), 13));
    QQuickStyle::setStyle("Basic");

    // The data folder is the per-user data folder; the shipped dictionary lies
    // beside the program, as <prefix>/share/sorimo/sorimo.sqlite.
    sorimo::SorimoDatabase::setLocations(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString(),
        QDir(QCoreApplication::applicationDirPath() + "/../share/sorimo/sorimo.sqlite").absolutePath().toStdString());

    sorimo::AppModel model;
    QQmlApplicationEngine engine;
    engine.addImportPath("qrc:/qt/qml");
    engine.setInitialProperties({{"app", QVariant::fromValue(&model)}});
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
                     Qt::QueuedConnection);
    engine.load(QUrl("qrc:/qt/qml/Sorimo/shell/Main.qml"));
    if (engine.rootObjects().isEmpty()) return 1;
    return app.exec();
}
