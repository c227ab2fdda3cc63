// Sorimo: the app's entry point.
#include <QCommandLineParser>
#include <QDate>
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
#include "settings/Translations.h"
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

// The command line's words, in the interface language (installed before they are made).
struct Cli {
    Q_DECLARE_TR_FUNCTIONS(main)
};

struct Options {
    //: --help: a placeholder for a file name.
    const QString file = QCoreApplication::translate("main", "FILE");
    const QCommandLineOption info{
        "info", QCoreApplication::translate("main", "Open the data file (copying the dictionary on the first start) and describe it.")};
    const QCommandLineOption exportTo{
        "export", QCoreApplication::translate("main", "Write your progress (answers, scores, sessions, selections) to FILE."), file};
    const QCommandLineOption importFrom{
        "import", QCoreApplication::translate("main", "Merge the progress in FILE (made by --export) into your data file."), file};
    //: --help: a placeholder for the Japanese text to say.
    const QCommandLineOption speak{"speak", QCoreApplication::translate("main", "Say TEXT (Japanese) into the WAV file named by --to."),
                                   QCoreApplication::translate("main", "TEXT")};
    const QCommandLineOption to{"to", QCoreApplication::translate("main", "The WAV file --speak writes."), file};
};

const Options& options() {
    static const Options made;
    return made;
}

// Speech through the app's own path; no data file is opened.
int speak(const QString& text, const QString& file) {
    if (file.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(Cli::tr("--speak needs --to FILE.wav")));
        return 2;
    }
    const sorimo::SpeechEngine engine = sorimo::SpeechEngine::installed();
    if (!engine.available()) {
        std::fprintf(stderr, "%s\n", qPrintable(Cli::tr("No voice is installed: %1").arg(sorimo::SpeechEngine::missingText())));
        return 1;
    }
    try {
        const std::filesystem::path out = std::filesystem::absolute(file.toStdString());
        sorimo::synthesize(engine, text.toStdString(), 1.0, out);
        std::printf("%s\n", qPrintable(Cli::tr("wrote %1 (%2)").arg(QString::fromStdString(out.string()),
                                                            Cli::tr("%Ln byte(s)", nullptr, int(std::filesystem::file_size(out))))));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(Cli::tr("Could not say it: %1").arg(QString::fromStdString(e.what()))));
        return 1;
    }
}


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

QString words(const std::exception& e) { return QString::fromStdString(sorimo::describeFailure(e)); }
QString path(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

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
        std::fprintf(stderr, "%s\n", qPrintable(Cli::tr("Could not read your progress file %1: %2").arg(path(lock.dataFile()), words(e))));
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
            std::printf("%s\n", qPrintable(Cli::tr("dictionary updated from build %1 to %2: %3 carried over")
                                                .arg(QString::fromStdString(r->fromBuild), QString::fromStdString(r->toBuild),
                                                     Cli::tr("%Ln answer(s)", nullptr, int(r->carried.answers)))));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(Cli::tr("The dictionary update failed; your progress file is unchanged and the update is "
                                   "tried again next time: %1")
                                    .arg(words(e))));
    }
    return true;
}

// `sorimo --info`: where the data file is and what it holds.
int printInfo(sorimo::SorimoDatabase& db) {
    auto info = db.dictionaryInfo();
    auto get = [&](const char* k) { return info.count(k) ? QString::fromStdString(info[k]) : Cli::tr("unknown"); };
    const sorimo::DictionaryCounts counts = sorimo::dictionaryCounts(db);
    const QLocale locale;
    std::printf("Sorimo %s\n", SORIMO_VERSION);
    std::printf("%s\n", qPrintable(Cli::tr("data file: %1").arg(path(sorimo::SorimoDatabase::databasePath()))));
    const QDate builtOn = QDate::fromString(get("built_on"), Qt::ISODate);
    std::printf("%s\n", qPrintable(Cli::tr("dictionary build: %1, built on %2")
                                       .arg(get("build_id"), builtOn.isValid() ? locale.toString(builtOn, QLocale::ShortFormat)
                                                                               : get("built_on"))));
    std::printf("%s\n", qPrintable(Cli::tr("kanji: %1, words: %2, answers logged: %3")
                                       .arg(locale.toString(qlonglong(counts.kanji)), locale.toString(qlonglong(counts.words)),
                                            locale.toString(qlonglong(sorimo::answerCount(db))))));
    return 0;
}

int exportTo(sorimo::SorimoDatabase& db, const QString& file) {
    try {
        auto r = sorimo::exportProgress(db.sql, file.toStdString());
        //: What an export wrote: six counts, then the file.
        std::printf("%s\n", qPrintable(Cli::tr("exported %1, %2, %3, %4, %5, %6 to %7")
                                           .arg(Cli::tr("%Ln answer(s)", nullptr, int(r.answers)), Cli::tr("%Ln session(s)", nullptr, int(r.sessions)),
                                                Cli::tr("%Ln score(s)", nullptr, int(r.scores)), Cli::tr("%Ln snapshot(s)", nullptr, int(r.snapshots)),
                                                Cli::tr("%Ln enabled item(s)", nullptr, int(r.enabledItems)),
                                                Cli::tr("%Ln selection(s)", nullptr, int(r.selections)), file)));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(Cli::tr("Export failed, nothing was written: %1").arg(words(e))));
        return 1;
    }
}

int importFrom(sorimo::SorimoDatabase& db, const QString& file) {
    try {
        auto r = sorimo::importProgress(db.sql, file.toStdString());
        //: What an import added: six counts, the selections' members, and the items this dictionary lacks.
        QString line = Cli::tr("imported %1, %2, %3, %4, %5, %6 (%7); %8")
                           .arg(Cli::tr("%Ln new answer(s)", nullptr, int(r.answersAdded)), Cli::tr("%Ln session(s)", nullptr, int(r.sessionsAdded)),
                                Cli::tr("%Ln score(s)", nullptr, int(r.scoresTaken)), Cli::tr("%Ln snapshot(s)", nullptr, int(r.snapshotsAdded)),
                                Cli::tr("%Ln enabled item(s)", nullptr, int(r.itemsEnabled)), Cli::tr("%Ln selection(s)", nullptr, int(r.selectionsAdded)),
                                Cli::tr("%Ln member(s)", nullptr, int(r.selectionMembersAdded)),
                                Cli::tr("%Ln item(s) of the file are not in this dictionary", nullptr, int(r.missingItems)));
        if (r.otherBuild) line += " " + Cli::tr("(exported from another dictionary build)");
        std::printf("%s\n", qPrintable(line));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(Cli::tr("Import failed, nothing was changed: %1").arg(words(e))));
        return 1;
    }
}

// Every option, for --help; unknown options end the program with a message.
void parse(QCommandLineParser& cli, QCoreApplication& app) {
    cli.setApplicationDescription(Cli::tr("Sorimo, a trainer for reading and writing Japanese."));
    cli.addHelpOption();
    cli.addVersionOption();
    cli.addOption(options().info);
    cli.addOption(options().exportTo);
    cli.addOption(options().importFrom);
    cli.addOption(options().speak);
    cli.addOption(options().to);
    cli.process(app);
}

int runCommandLine(QCoreApplication& app) {
    QCommandLineParser cli;
    parse(cli, app);
    const Options& o = options();
    if (cli.isSet(o.speak)) return speak(cli.value(o.speak), cli.value(o.to));
    locateData();
    const bool exporting = cli.isSet(o.exportTo), importing = cli.isSet(o.importFrom);
    if (!exporting && !importing && !cli.isSet(o.info)) return 0;
    const std::string label = exporting ? "--export" : importing ? "--import" : "--info";
    const std::filesystem::path data = sorimo::SorimoDatabase::databasePath();

    // One writer per data file: wait a little for the app or another task, then refuse.
    std::unique_ptr<sorimo::DataFileLock> lock;
    sorimo::FileLock::Holder holder;
    try {
        std::filesystem::create_directories(data.parent_path());
        lock = sorimo::DataFileLock::acquire(data, label, kLockWait, &holder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(Cli::tr("Sorimo cannot use its data folder %1: %2").arg(path(data.parent_path()), words(e))));
        return 1;
    }
    if (!lock) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(Cli::tr("Your progress file is in use by %1. Close the app (or wait for the command to "
                                   "finish), then run sorimo %2 again.")
                                    .arg(QString::fromStdString(sorimo::describeHolder(holder)), QString::fromStdString(label))));
        return kInUse;
    }
    if (!upgradeFromCommandLine(*lock)) return 1;
    std::unique_ptr<sorimo::SorimoDatabase> db;
    try {
        db = std::make_unique<sorimo::SorimoDatabase>(sorimo::SorimoDatabase::openSqliteDatabase());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(Cli::tr("Could not open your progress file %1: %2").arg(path(data), words(e))));
        return 1;
    }
    if (exporting) return exportTo(*db, cli.value(o.exportTo));
    if (importing) return importFrom(*db, cli.value(o.importFrom));
    try {
        return printInfo(*db);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", qPrintable(Cli::tr("Could not read your progress file %1: %2").arg(path(data), words(e))));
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
            std::printf("%s\n", qPrintable(Cli::tr("Sorimo is already running: its window was brought to the front.")));
            return 0;
        }
        std::fprintf(stderr, "%s\n",
                     qPrintable(Cli::tr("Sorimo is already running as %1 but does not answer. Close it, then start Sorimo again.")
                                    .arg(QString::fromStdString(sorimo::describeHolder(first)))));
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
        // The stored interface language, as the app speaks it.
        sorimo::Translations::instance().apply(sorimo::AppSettings::load().interfaceLanguage);
        return runCommandLine(app);
    }
    QGuiApplication app(argc, argv);
    describeApp();
    QGuiApplication::setApplicationDisplayName("Sorimo");
    QGuiApplication::setDesktopFileName("app.sorimo.Sorimo");
    QGuiApplication::setFont(QFont(QString::fromLatin1(sorimo::kUiFontFamily), 13));
    QQuickStyle::setStyle("Basic");
    // The interface language first: the start window and every message speak it.
    sorimo::Translations::instance().apply(sorimo::AppSettings::load().interfaceLanguage);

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
