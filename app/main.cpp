// Sorimo: the app's entry point.
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>

#include "storage/Memory.h"
#include "settings/AppModel.h"
#include "ui/shell/Palette.h"
#include "storage/SorimoDatabase.h"
#include "ui/shell/WindowPlacement.h"

Q_IMPORT_QML_PLUGIN(SorimoPlugin)

namespace {

// The shipped dictionary lies beside the program, as <prefix>/share/sorimo/
// sorimo.sqlite, both in a build tree and in an installed one. A build tree
// (CMakeCache.txt above the program) is told how to build the file; an
// installed app that lacks it is a broken installation.
void locateData() {
    const QString programDir = QCoreApplication::applicationDirPath();
    const bool buildTree = QFileInfo::exists(programDir + "/../CMakeCache.txt");
    sorimo::SorimoDatabase::setLocations(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString(),
        QDir(programDir + "/../share/sorimo/sorimo.sqlite").absolutePath().toStdString(),
        buildTree ? sorimo::SorimoDatabase::kBuildHint : sorimo::SorimoDatabase::kInstalledHint);
}

// `sorimo --info`: opens the user's data file (copying the shipped one on the
// first start), says where it is and what it holds.
int printInfo() {
    sorimo::SorimoDatabase& db = sorimo::SorimoDatabase::shared();
    auto info = db.dictionaryInfo();
    auto get = [&](const char* k) { return info.count(k) ? info[k] : std::string("unknown"); };
    std::printf("Sorimo %s\n", SORIMO_VERSION);
    std::printf("data file: %s\n", sorimo::SorimoDatabase::databasePath().c_str());
    std::printf("dictionary build: %s, built on %s\n", get("build_id").c_str(), get("built_on").c_str());
    std::printf("kanji: %lld, words: %lld, answers logged: %lld\n",
                static_cast<long long>(db.sql.scalarInt("SELECT COUNT(*) FROM kanjis WHERE radical = 0").value_or(0)),
                static_cast<long long>(db.sql.scalarInt("SELECT COUNT(*) FROM words").value_or(0)),
                static_cast<long long>(db.sql.scalarInt("SELECT COUNT(*) FROM session_items").value_or(0)));
    return 0;
}

// The command-line tasks run without a display.
bool commandLineTask(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--info" || a == "--help" || a == "-h" || a == "--version" || a == "-v") return true;
    }
    return false;
}

void describeApp() {
    QCoreApplication::setOrganizationName("Sorimo");
    QCoreApplication::setApplicationName("Sorimo");
    QCoreApplication::setApplicationVersion(SORIMO_VERSION);
}

const QCommandLineOption infoOption("info",
                                   "Open the data file (copying the dictionary on the first start) and describe it.");

// Every option, for --help; unknown options end the program with a message.
void parse(QCommandLineParser& cli, QCoreApplication& app) {
    cli.setApplicationDescription("Sorimo, a trainer for reading and writing Japanese.");
    cli.addHelpOption();
    cli.addVersionOption();
    cli.addOption(infoOption);
    cli.process(app);
}

int runCommandLine(QCoreApplication& app) {
    QCommandLineParser cli;
    parse(cli, app);
    locateData();
    if (cli.isSet(infoOption)) return printInfo();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    sorimo::keepLargeBlocksInHeap();
    if (commandLineTask(argc, argv)) {
        QCoreApplication app(argc, argv);
        describeApp();
        return runCommandLine(app);
    }
    QGuiApplication app(argc, argv);
    describeApp();
    QGuiApplication::setApplicationDisplayName("Sorimo");
    QGuiApplication::setDesktopFileName("app.sorimo.Sorimo");
    QGuiApplication::setFont(QFont(QString::fromLatin1(sorimo::kUiFontFamily), 13));
    QQuickStyle::setStyle("Basic");

    QCommandLineParser cli;
    parse(cli, app);
    locateData();

    sorimo::AppModel model;
    QQmlApplicationEngine engine;
    engine.addImportPath("qrc:/qt/qml");
    engine.setInitialProperties({{"app", QVariant::fromValue(&model)}});
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
                     Qt::QueuedConnection);
    engine.load(QUrl("qrc:/qt/qml/Sorimo/shell/Main.qml"));
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return 1;
    QSettings settings;
    if (sorimo::WindowPlacement::restore(*window, settings)) window->showMaximized();
    else window->show();
    QObject::connect(&app, &QGuiApplication::aboutToQuit, [window, &settings] {
        sorimo::WindowPlacement::save(*window, settings);
    });
    return app.exec();
}
