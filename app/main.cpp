// Sorimo: the app's entry point.
#include <QCommandLineParser>
#include <QElapsedTimer>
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
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <memory>
#include <variant>

#include "storage/Memory.h"
#include "settings/AppModel.h"
#include "ui/shell/Palette.h"
#include "storage/SorimoDatabase.h"
#include "ui/shell/WindowPlacement.h"
#include "ui/shell/StartupModel.h"
#include "dictionary/Dictionary.h"
#include "engine/Backups.h"
#include "engine/Sessions.h"
#include "runner/AppLifecycle.h"
#include "ui/shell/Services.h"
#include "engine/ProgressExchange.h"
#include "engine/Upgrade.h"
#include "storage/FileLock.h"
#include "app/InstanceChannel.h"
#include "tasks/Background.h"
#include "speech/Speech.h"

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

// The command-line tasks run without a display.
bool commandLineTask(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--export" || a == "--import" || a.rfind("--export=", 0) == 0 || a.rfind("--import=", 0) == 0)
            return true;
        if (a == "--info" || a == "--help" || a == "-h" || a == "--version" || a == "-v") return true;
        if (a == "--speak" || a.rfind("--speak=", 0) == 0) return true;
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
const QCommandLineOption speakOption("speak", "Say TEXT (Japanese) into the WAV file named by --to.", "TEXT");
const QCommandLineOption toOption("to", "The WAV file --speak writes.", "FILE");

// Speech through the app's own path; no data file is opened.
int speak(const QString& text, const QString& file) {
    if (file.isEmpty()) {
        std::fprintf(stderr, "--speak needs --to FILE.wav\n");
        return 2;
    }
    const sorimo::SpeechEngine engine = sorimo::SpeechEngine::installed();
    if (!engine.available()) {
        std::fprintf(stderr, "No voice is installed: %s\n", qPrintable(sorimo::SpeechEngine::missingText()));
        return 1;
    }
    try {
        const std::filesystem::path out = std::filesystem::absolute(file.toStdString());
        sorimo::synthesize(engine, text.toStdString(), 1.0, out);
        std::printf("wrote %s (%lld bytes)\n", out.c_str(), static_cast<long long>(std::filesystem::file_size(out)));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Could not say it: %s\n", e.what());
        return 1;
    }
}

const QCommandLineOption importOption("import", "Merge the progress in FILE (made by --export) into your data file.",
                                     "FILE");

// How long this process has run, from the kernel's record of its start (so
// the loading of the libraries counts too); -1 where that cannot be read.
qint64 processAgeMs() {
    std::ifstream stat("/proc/self/stat"), uptime("/proc/uptime");
    std::string line;
    double up = 0;
    if (!std::getline(stat, line) || !(uptime >> up)) return -1;
    // Fields after the command name (which may hold blanks) end with ')'.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 22 && rest >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(rest >> startTicks)) return -1;
    return static_cast<qint64>((up - static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK))) * 1000);
}

std::string words(const std::exception& e) { return sorimo::describeFailure(e); }

// How long a command-line task waits for the app or another task to let go
// of the data file before it refuses.
constexpr std::chrono::seconds kLockWait{5};
// Exit status when the data file is in use by another Sorimo process.
constexpr int kInUse = 3;

// Before a command-line task touches the data file: the same update of the
// dictionary the app makes on start. False when the data file cannot be read.
bool upgradeFromCommandLine(const sorimo::DataFileLock& lock) {
    const auto shipped = sorimo::SorimoDatabase::shippedPath();
    if (!shipped) return true;
    bool due = false;
    try {
        due = sorimo::upgradeNeeded(lock, *shipped);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Could not read your progress file %s: %s\n", lock.dataFile().c_str(), words(e).c_str());
        return false;
    }
    if (!due) return true;
    if (qEnvironmentVariableIsSet("SORIMO_TIMING")) {
        // Where an update spends its time, step by step.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        sorimo::setUpgradeStepHook([timer](std::string_view step) {
            std::fprintf(stderr, "Update step %.*s: %lld ms\n", static_cast<int>(step.size()), step.data(),
                         static_cast<long long>(timer->elapsed()));
        });
    }
    try {
        if (auto r = sorimo::upgradeIfNeeded(lock, *shipped))
            std::printf("dictionary updated from build %s to %s: %lld answers carried over\n", r->fromBuild.c_str(),
                        r->toBuild.c_str(), static_cast<long long>(r->carried.answers));
    } catch (const std::exception& e) {
        std::fprintf(stderr,
                     "The dictionary update failed; your progress file is unchanged and the update is tried again "
                     "next time: %s\n",
                     words(e).c_str());
    }
    return true;
}

// `sorimo --info`: where the data file is and what it holds.
int printInfo(sorimo::SorimoDatabase& db) {
    auto info = db.dictionaryInfo();
    auto get = [&](const char* k) { return info.count(k) ? info[k] : std::string("unknown"); };
    const sorimo::DictionaryCounts counts = sorimo::dictionaryCounts(db);
    const long long kanji = counts.kanji, wordCount = counts.words;
    const long long answers = sorimo::answerCount(db);
    std::printf("Sorimo %s\n", SORIMO_VERSION);
    std::printf("data file: %s\n", sorimo::SorimoDatabase::databasePath().c_str());
    std::printf("dictionary build: %s, built on %s\n", get("build_id").c_str(), get("built_on").c_str());
    std::printf("kanji: %lld, words: %lld, answers logged: %lld\n", kanji, wordCount, answers);
    return 0;
}

int exportTo(sorimo::SorimoDatabase& db, const QString& file) {
    try {
        auto r = sorimo::exportProgress(db.sql, file.toStdString());
        std::printf("exported %lld answers, %lld sessions, %lld scores, %lld snapshots, %lld enabled items, %lld selections to %s\n",
                    static_cast<long long>(r.answers), static_cast<long long>(r.sessions),
                    static_cast<long long>(r.scores), static_cast<long long>(r.snapshots),
                    static_cast<long long>(r.enabledItems), static_cast<long long>(r.selections), qPrintable(file));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Export failed, nothing was written: %s\n", words(e).c_str());
        return 1;
    }
}

int importFrom(sorimo::SorimoDatabase& db, const QString& file) {
    try {
        auto r = sorimo::importProgress(db.sql, file.toStdString());
        std::printf("imported %lld new answers, %lld sessions, %lld scores, %lld snapshots, %lld enabled items, "
                    "%lld selections (%lld members); %lld items of the file are not in this dictionary%s\n",
                    static_cast<long long>(r.answersAdded), static_cast<long long>(r.sessionsAdded),
                    static_cast<long long>(r.scoresTaken), static_cast<long long>(r.snapshotsAdded),
                    static_cast<long long>(r.itemsEnabled), static_cast<long long>(r.selectionsAdded),
                    static_cast<long long>(r.selectionMembersAdded), static_cast<long long>(r.missingItems),
                    r.otherBuild ? " (exported from another dictionary build)" : "");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Import failed, nothing was changed: %s\n", words(e).c_str());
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
    cli.addOption(speakOption);
    cli.addOption(toOption);
    cli.process(app);
}

int runCommandLine(QCoreApplication& app) {
    QCommandLineParser cli;
    parse(cli, app);
    if (cli.isSet(speakOption)) return speak(cli.value(speakOption), cli.value(toOption));
    locateData();
    const bool exporting = cli.isSet(exportOption), importing = cli.isSet(importOption);
    if (!exporting && !importing && !cli.isSet(infoOption)) return 0;
    const std::string label = exporting ? "--export" : importing ? "--import" : "--info";
    const std::filesystem::path data = sorimo::SorimoDatabase::databasePath();

    // One writer per data file: wait a little for the app or another task, then refuse.
    std::unique_ptr<sorimo::DataFileLock> lock;
    sorimo::FileLock::Holder holder;
    try {
        std::filesystem::create_directories(data.parent_path());
        lock = sorimo::DataFileLock::acquire(data, label, kLockWait, &holder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Sorimo cannot use its data folder %s: %s\n", data.parent_path().c_str(), words(e).c_str());
        return 1;
    }
    if (!lock) {
        std::fprintf(stderr,
                     "Your progress file is in use by %s. Close the app (or wait for the command to finish), then "
                     "run sorimo %s again.\n",
                     sorimo::describeHolder(holder).c_str(), label.c_str());
        return kInUse;
    }
    if (!upgradeFromCommandLine(*lock)) return 1;
    std::unique_ptr<sorimo::SorimoDatabase> db;
    try {
        db = std::make_unique<sorimo::SorimoDatabase>(sorimo::SorimoDatabase::openSqliteDatabase());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Could not open your progress file %s: %s\n", data.c_str(), words(e).c_str());
        return 1;
    }
    if (exporting) return exportTo(*db, cli.value(exportOption));
    if (importing) return importFrom(*db, cli.value(importOption));
    try {
        return printInfo(*db);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Could not read your progress file %s: %s\n", data.c_str(), words(e).c_str());
        return 1;
    }
}

// One app per data file: a second start hands over to the first. The lock
// when this is the first; else the exit status to end with
// (0: handed over, 1: the first does not answer).
std::variant<std::unique_ptr<sorimo::FileLock>, int> firstInstance(const std::filesystem::path& data) {
    std::unique_ptr<sorimo::FileLock> instance;
    sorimo::FileLock::Holder first;
    try {
        std::filesystem::create_directories(data.parent_path());
        instance = sorimo::FileLock::acquire(sorimo::instanceLockFileFor(data), "app", std::chrono::milliseconds(0), &first);
    } catch (const std::exception&) {
        // A data folder that cannot be used: the start window says so.
    }
    if (!instance && std::filesystem::exists(sorimo::instanceLockFileFor(data))) {
        if (sorimo::InstanceChannel::handOver(data, QCoreApplication::arguments().mid(1), 5000)) {
            std::printf("Sorimo is already running: its window was brought to the front.\n");
            return 0;
        }
        std::fprintf(stderr, "Sorimo is already running as %s but does not answer. Close it, then start Sorimo again.\n",
                     sorimo::describeHolder(first).c_str());
        return 1;
    }
    return instance;
}

// Logs, once, how long the start took to the main menu's first frame.
void logFirstFrame(QQuickWindow* window) {
    // Frames are swapped on the render thread: several can be queued before the first arrives.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(window, &QQuickWindow::frameSwapped, window, [once] {
        if (!*once) return;
        QObject::disconnect(*once);
        *once = {};
        qInfo("Start: %lld ms from the program's start to the main menu drawn", static_cast<long long>(processAgeMs()));
    });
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
    const std::filesystem::path data = sorimo::SorimoDatabase::databasePath();

    auto first = firstInstance(data);
    if (const int* status = std::get_if<int>(&first)) return *status;
    std::unique_ptr<sorimo::FileLock> instance = std::move(std::get<0>(first));
    std::unique_ptr<sorimo::InstanceChannel> channel;
    if (instance) channel = std::make_unique<sorimo::InstanceChannel>(data);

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
        if (qEnvironmentVariableIsSet("SORIMO_TIMING")) logFirstFrame(window);
        sorimo::AppLifecycle::started(sorimo::uiDatabase(), sorimo::SorimoDatabase::databasePath());
    };
    QObject::connect(&app, &QGuiApplication::aboutToQuit, [&window, &settings] {
        if (window) sorimo::WindowPlacement::save(*window, settings);
    });

    // The data file first, off the GUI thread; a window only when it needs the user or takes a while.
    sorimo::StartupModel startup(data, sorimo::SorimoDatabase::shippedPath().value_or(std::filesystem::path()));
    QObject* startWindow = nullptr;
    if (channel) {
        // Another start asked for Sorimo: the window on show comes to the front.
        QObject::connect(channel.get(), &sorimo::InstanceChannel::activated, [&](const QStringList& arguments) {
            QWindow* shown = window ? window : qobject_cast<QWindow*>(startWindow);
            if (!shown) return;
            if (shown->windowState() & Qt::WindowMinimized) shown->showNormal();
            shown->show();
            shown->raise();
            shown->requestActivate();
            std::fprintf(stderr, "Sorimo: another start was handed over%s%s\n", arguments.isEmpty() ? "" : ": ",
                         qPrintable(arguments.join(' ')));
        });
    }
    QObject::connect(&startup, &sorimo::StartupModel::changed, [&] {
        if (startWindow || startup.phase() == sorimo::StartupModel::Checking || startup.phase() == sorimo::StartupModel::Ready) return;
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
