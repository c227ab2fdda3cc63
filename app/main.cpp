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
#include <ctime>
#include <filesystem>

#include "storage/Memory.h"
#include "settings/AppModel.h"
#include "ui/shell/Palette.h"
#include "storage/SorimoDatabase.h"
#include "ui/shell/WindowPlacement.h"
#include "ui/shell/StartupModel.h"
#include "storage/UserData.h"
#include "tasks/Background.h"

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
        if (a == "--export" || a == "--import" || a.rfind("--export=", 0) == 0 || a.rfind("--import=", 0) == 0)
            return true;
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

const QCommandLineOption exportOption("export", "Write your progress (answers, scores, sessions, selections) to FILE.",
                                     "FILE");
const QCommandLineOption importOption("import", "Merge the progress in FILE (made by --export) into your data file.",
                                     "FILE");

// Before a command-line task touches the data file: the same update of the
// dictionary the app makes on start.
void upgradeFromCommandLine() {
    try {
        if (auto shipped = sorimo::SorimoDatabase::shippedPath())
            if (auto r = sorimo::upgradeIfNeeded(sorimo::SorimoDatabase::databasePath(), *shipped))
                std::printf("dictionary updated from build %s to %s: %lld answers carried over\n", r->fromBuild.c_str(),
                            r->toBuild.c_str(), static_cast<long long>(r->carried.answers));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Dictionary update failed, the data file is unchanged: %s\n", e.what());
    }
}

int exportTo(const QString& file) {
    upgradeFromCommandLine();
    try {
        auto r = sorimo::exportProgress(sorimo::SorimoDatabase::shared().sql, file.toStdString());
        std::printf("exported %lld answers, %lld sessions, %lld scores, %lld snapshots, %lld enabled items, %lld selections to %s\n",
                    static_cast<long long>(r.answers), static_cast<long long>(r.sessions),
                    static_cast<long long>(r.scores), static_cast<long long>(r.snapshots),
                    static_cast<long long>(r.enabledItems), static_cast<long long>(r.selections), qPrintable(file));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Export failed: %s\n", sorimo::describeError(e).toUtf8().constData());
        return 1;
    }
}

int importFrom(const QString& file) {
    upgradeFromCommandLine();
    try {
        auto r = sorimo::importProgress(sorimo::SorimoDatabase::shared().sql, file.toStdString());
        std::printf("imported %lld new answers, %lld sessions, %lld scores, %lld snapshots, %lld enabled items, "
                    "%lld selections (%lld members); %lld items of the file are not in this dictionary%s\n",
                    static_cast<long long>(r.answersAdded), static_cast<long long>(r.sessionsAdded),
                    static_cast<long long>(r.scoresTaken), static_cast<long long>(r.snapshotsAdded),
                    static_cast<long long>(r.itemsEnabled), static_cast<long long>(r.selectionsAdded),
                    static_cast<long long>(r.selectionMembersAdded), static_cast<long long>(r.missingItems),
                    r.otherBuild ? " (exported from another dictionary build)" : "");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Import failed, nothing was changed: %s\n", sorimo::describeError(e).toUtf8().constData());
        return 1;
    }
}

// Every option, for --help; unknown options end the program with a message.
void parse(QCommandLineParser& cli, QCoreApplication& app) {
    cli.setApplicationDescription("Sorimo, a trainer for reading and writing Japanese.");
    cli.addHelpOption();
    cli.addVersionOption();
    cli.addOption(infoOption);
    cli.addOption(exportOption);
    cli.addOption(importOption);
    cli.process(app);
}

int runCommandLine(QCoreApplication& app) {
    QCommandLineParser cli;
    parse(cli, app);
    locateData();
    if (cli.isSet(exportOption)) return exportTo(cli.value(exportOption));
    if (cli.isSet(importOption)) return importFrom(cli.value(importOption));
    if (cli.isSet(infoOption)) {
        upgradeFromCommandLine();
        return printInfo();
    }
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
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
                     Qt::QueuedConnection);
    QSettings settings;
    QQuickWindow* window = nullptr;
    auto showMain = [&] {
        engine.setInitialProperties({{"app", QVariant::fromValue(&model)}});
        engine.load(QUrl("qrc:/qt/qml/Sorimo/shell/Main.qml"));
        if (engine.rootObjects().isEmpty()) return QCoreApplication::exit(1);
        window = qobject_cast<QQuickWindow*>(engine.rootObjects().last());
        if (!window) return QCoreApplication::exit(1);
        if (sorimo::WindowPlacement::restore(*window, settings)) window->showMaximized();
        else window->show();
        // The day's backup, behind any write the first screens make.
        sorimo::writeQueue().start([] {
            try {
                // On a first start the file is made by the first screen that reads it.
                if (std::filesystem::exists(sorimo::SorimoDatabase::databasePath()))
                    sorimo::backupIfDue(sorimo::SorimoDatabase::databasePath(), std::time(nullptr));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "Backup not written: %s\n", e.what());
            }
        });
    };
    QObject::connect(&app, &QGuiApplication::aboutToQuit, [&window, &settings] {
        if (window) sorimo::WindowPlacement::save(*window, settings);
    });

    // The data file first, off the GUI thread; a window only when it needs the user or takes a while.
    sorimo::StartupModel startup(sorimo::SorimoDatabase::databasePath(),
                                 sorimo::SorimoDatabase::shippedPath().value_or(std::filesystem::path()));
    QObject* startWindow = nullptr;
    QObject::connect(&startup, &sorimo::StartupModel::changed, [&] {
        if (startWindow || startup.phase() == "checking" || startup.phase() == "ready") return;
        engine.setInitialProperties({{"startup", QVariant::fromValue(&startup)}});
        engine.load(QUrl("qrc:/qt/qml/Sorimo/shell/StartWindow.qml"));
        if (!engine.rootObjects().isEmpty()) startWindow = engine.rootObjects().last();
    });
    QObject::connect(&startup, &sorimo::StartupModel::ready, [&] {
        if (startWindow) {
            if (auto* w = qobject_cast<QWindow*>(startWindow)) w->close();
            startWindow->deleteLater();
            startWindow = nullptr;
        }
        showMain();
    });
    startup.start();
    return app.exec();
}
