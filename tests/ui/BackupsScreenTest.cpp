// Settings > Backups on a copy of the real dictionary, and the start-up
// checks of the data file (damaged file, dictionary update), with real files.
#include <sys/wait.h>
#include <unistd.h>
#include <QSignalSpy>
#include <QUrl>
#include <ctime>
#include <fstream>

#include "engine/Backups.h"
#include "engine/Upgrade.h"
#include "storage/FileLock.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/shell/BackupsScreenModel.h"
#include "ui/shell/Router.h"
#include "ui/shell/StartupModel.h"

using namespace sorimo;
namespace fs = std::filesystem;

namespace {

class BackupsScreen : public test::UiTest {
protected:
    BackupsScreenModel* open() {
        auto& u = start();
        auto* router = u.window()->property("router").value<Router*>();
        router->push(Route::toSettings());
        EXPECT_TRUE(u.waitForItem("backupsRow"));
        u.settle(250);
        EXPECT_TRUE(u.click("backupsRow"));
        EXPECT_TRUE(u.waitForItem("backupsScreen"));
        auto* m = u.currentPage()->property("backups").value<BackupsScreenModel*>();
        EXPECT_TRUE(u.waitFor([&] { return m && m->loaded(); }));
        u.settle(400);  // the push's transition
        return m;
    }
    // `n` answers of a hiragana quiz that just ended, as the app writes them.
    void answer(int n) {
        const std::int64_t now = std::time(nullptr);
        std::int64_t s = db->sql.insert("INSERT INTO sessions (item_type, test_types, start_time, end_time) VALUES (1, '1', ?, ?)",
                                        {now - 120 - n, now - 60});
        for (int i = 0; i < n; ++i)
            db->sql.exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) VALUES (?, 1, 12354, 2, ?)",
                         {s, now - 120 - n + i});
    }
};

// Back up, answer on, restore: the answers go back to the backup's, the state
// before the restore is a backup of its own, and the screens' caches follow.
TEST_F(BackupsScreen, BackUpNowThenRestoreBringsTheBackupsAnswersBack) {
    answer(5);
    BackupsScreenModel* m = open();
    EXPECT_TRUE(m->backups().isEmpty());
    ASSERT_TRUE(ui->click("backUpNowRow"));
    ASSERT_TRUE(ui->waitFor([&] { return m->backups().size() == 1 && !m->busy(); }))
        << m->errorText().toStdString() << " busy " << m->busy() << " rows " << m->backups().size();
    EXPECT_EQ(m->backups()[0].toMap()["answers"].toString(), "5 answers");
    answer(7);
    QSignalSpy replaced(m, &BackupsScreenModel::dataReplaced);
    m->restore(0);
    ASSERT_TRUE(ui->waitFor([&] { return !m->busy(); }));
    EXPECT_EQ(m->errorText(), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_items"), 5);
    EXPECT_EQ(replaced.count(), 1);
    ASSERT_EQ(m->backups().size(), 2);
    EXPECT_EQ(m->backups()[0].toMap()["answers"].toString(), "12 answers") << "what was there is kept, newest first";
    EXPECT_TRUE(m->statusText().startsWith("Restored the backup of"));
    // The restored file takes answers as before.
    answer(1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_items"), 6);
}

// Export then import the same file: the second import adds nothing. A file
// that is not an export fails with its reason, which a later reload keeps.
TEST_F(BackupsScreen, ExportImportAndAFailureThatStaysOnShow) {
    answer(3);
    BackupsScreenModel* m = open();
    const fs::path file = dir.path() / "progress.sorimo";
    m->exportTo(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    ASSERT_TRUE(ui->waitFor([&] { return !m->busy(); }));
    EXPECT_TRUE(m->statusText().startsWith("Exported 3 answers")) << m->statusText().toStdString();
    m->importFrom(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    ASSERT_TRUE(ui->waitFor([&] { return !m->busy(); }));
    EXPECT_TRUE(m->statusText().startsWith("Imported 0 new answers, 0 sessions")) << m->errorText().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_items"), 3);

    m->importFrom(QUrl::fromLocalFile(QString::fromStdString((dir.path() / "sorimo.sqlite").string())));
    m->reload();  // queued behind the failing import
    ASSERT_TRUE(ui->waitFor([&] { return !m->busy(); }));
    EXPECT_EQ(m->errorText(), "Nothing was imported; your progress is as it was. SQLite step failed: the progress file "
                              "cannot be imported: not a Sorimo progress file");
    ASSERT_TRUE(ui->findOnTop("errorMessage"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_items"), 3);
}

class Startup : public ::testing::Test {
protected:
    test::TempDir dir;
    fs::path data = dir.path() / "Sorimo" / "sorimo.sqlite";
    fs::path shipped;
    void SetUp() override {
        auto real = test::realDictionary();
        if (!real) {
            if (std::getenv("SORIMO_REQUIRE_DICTIONARY")) FAIL() << "the built dictionary is missing";
            GTEST_SKIP() << "no built dictionary";
        }
        shipped = *real;
        fs::create_directories(data.parent_path());
        fs::copy_file(shipped, data);
        SQLiteDatabase db(data.string());
        std::int64_t s = db.insert("INSERT INTO sessions (item_type, test_types, start_time) VALUES (1, '1', 1700000000)");
        for (int i = 0; i < 4; ++i)
            db.exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) VALUES (?, 1, 12354, 2, ?)",
                    {s, std::int64_t(1700000000 + i)});
    }
    void damage() {
        std::fstream f(data, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0);
        f << "garbage, not a database header";
    }
    // Runs the start-up to `phase`, collecting every phase shown on the way.
    QStringList run(StartupModel& m, StartupModel::Phase until) {
        QStringList phases;
        auto c = QObject::connect(&m, &StartupModel::changed, [&] {
            const QString name = StartupModel::phaseName(m.phase());
            if (phases.isEmpty() || phases.back() != name) phases << name;
        });
        if (m.phase() == StartupModel::Checking && !m.busy()) m.start();
        QElapsedTimer t;
        t.start();
        while (m.phase() != until && t.elapsed() < 20000) {
            test::settleWork();
            QTest::qWait(5);
        }
        QObject::disconnect(c);
        return phases;
    }
};

TEST_F(Startup, ADamagedFileOffersTheNewestGoodBackupAndKeepsTheDamagedFile) {
    writeBackup(data, backupsFolder(data), 1'700'000'000);
    damage();
    StartupModel m(data, shipped);
    run(m, StartupModel::Damaged);
    ASSERT_EQ(m.phase(), StartupModel::Damaged);
    EXPECT_TRUE(m.hasBackup());
    EXPECT_TRUE(m.backupText().contains("(4 answers)")) << m.backupText().toStdString();
    QSignalSpy ready(&m, &StartupModel::ready);
    m.restoreBackup();
    run(m, StartupModel::Ready);
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(checkDataFile(data), "");
    SQLiteDatabase db(data.string());
    EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM session_items"), 4);
    int aside = 0;
    for (const auto& e : fs::directory_iterator(data.parent_path()))
        aside += e.path().filename().string().rfind("sorimo.sqlite.damaged-", 0) == 0;
    EXPECT_EQ(aside, 1);
}

// Damage inside the log's pages passes the start's look at the header and
// schema (the start stays fast on a long log); the day's backup reads every
// learning row, fails, and leaves a note, and the next start checks the
// whole file and offers the backup.
TEST_F(Startup, DamageInsideTheLogIsFoundByTheDaysBackupAndHandledAtTheNextStart) {
    writeBackup(data, backupsFolder(data), 1'700'000'000);
    std::int64_t page = 0, root = 0;
    {
        SQLiteDatabase db(data.string());
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        page = db.scalarInt("PRAGMA page_size").value();
        root = db.scalarInt("SELECT rootpage FROM sqlite_master WHERE name = 'session_items'").value();
    }
    {
        std::fstream f(data, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((root - 1) * page);
        f << std::string(static_cast<size_t>(page), '\x7f');
    }
    {
        StartupModel m(data, shipped);
        run(m, StartupModel::Ready);
        EXPECT_EQ(m.phase(), StartupModel::Ready) << "the start does not read the log's pages";
    }
    EXPECT_ANY_THROW(dailyBackup(data, 1'800'000'000));
    EXPECT_TRUE(fs::exists(fullCheckNote(data)));
    EXPECT_EQ(listBackups(backupsFolder(data)).size(), 1u) << "no damaged copy is kept";
    StartupModel next(data, shipped);
    run(next, StartupModel::Damaged);
    ASSERT_EQ(next.phase(), StartupModel::Damaged);
    EXPECT_TRUE(next.hasBackup());
    next.restoreBackup();
    run(next, StartupModel::Ready);
    EXPECT_EQ(checkDataFile(data), "");
    SQLiteDatabase db(data.string());
    EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM session_items"), 4);
    EXPECT_EQ(db.scalarInt("SELECT SUM(answers) FROM answer_counts"), 4);
}

TEST_F(Startup, WithoutABackupStartingFreshKeepsTheDamagedFileAside) {
    damage();
    StartupModel m(data, shipped);
    run(m, StartupModel::Damaged);
    EXPECT_FALSE(m.hasBackup());
    EXPECT_FALSE(m.message().isEmpty());
    m.startFresh();
    run(m, StartupModel::Ready);
    EXPECT_EQ(checkDataFile(data), "") << "a fresh copy of the shipped dictionary is in place";
    EXPECT_EQ(readBuildId(data), readBuildId(shipped));
    EXPECT_EQ(SQLiteDatabase(data.string()).scalarInt("SELECT COUNT(*) FROM session_items"), 0);
    int aside = 0;
    for (const auto& e : fs::directory_iterator(data.parent_path()))
        aside += e.path().filename().string().rfind("sorimo.sqlite.damaged-", 0) == 0;
    EXPECT_EQ(aside, 1);
}

// A new build: the progress indicator, then what was carried, then the app;
// a sound file of the same build goes straight to the app.
TEST_F(Startup, ANewBuildIsMovedInOnceWithEveryAnswer) {
    {
        SQLiteDatabase db(data.string());
        db.exec("UPDATE dictionary_info SET value = 'an-older-build' WHERE key = 'build_id'");
    }
    {
        StartupModel m(data, shipped);
        QStringList steps;  // what the start window says while the update runs
        QObject::connect(&m, &StartupModel::changed, [&] {
            if (m.phase() == StartupModel::Upgrading && !m.message().isEmpty() && (steps.isEmpty() || steps.back() != m.message()))
                steps << m.message();
        });
        QStringList phases = run(m, StartupModel::Upgraded);
        EXPECT_EQ(phases, (QStringList{"Upgrading", "Upgraded"}));
        ASSERT_FALSE(steps.isEmpty());
        EXPECT_TRUE(steps.front().endsWith("(step 1 of 4)")) << steps.join(" | ").toStdString();
        EXPECT_TRUE(steps.back().endsWith("(step 4 of 4)")) << steps.join(" | ").toStdString();
        EXPECT_TRUE(m.message().startsWith("Your progress was carried over: 4 answers")) << m.message().toStdString();
        m.proceed();
        EXPECT_EQ(m.phase(), StartupModel::Ready);
        EXPECT_EQ(readBuildId(data), readBuildId(shipped));
        SQLiteDatabase db(data.string());
        EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM session_items"), 4);
    }
    // The next start (the first app gone, and its lock with it).
    StartupModel again(data, shipped);
    EXPECT_EQ(run(again, StartupModel::Ready), (QStringList{"Ready"}));
}

// An update that fails says so, keeps the file, and lets the app start on it.
TEST_F(Startup, AFailedUpdateSaysSoAndStartsOnTheFileAsItWas) {
    {
        SQLiteDatabase db(data.string());
        db.exec("UPDATE dictionary_info SET value = 'an-older-build' WHERE key = 'build_id'");
    }
    setUpgradeStepHook([](std::string_view s) {
        if (s == "carried") throw std::runtime_error("no space left on device");
    });
    StartupModel m(data, shipped);
    QStringList phases = run(m, StartupModel::Upgraded);
    setUpgradeStepHook(nullptr);
    EXPECT_EQ(phases, (QStringList{"Upgrading", "Upgraded"}));
    EXPECT_TRUE(m.updateFailed());
    EXPECT_TRUE(m.message().contains("no space left on device")) << m.message().toStdString();
    EXPECT_EQ(readBuildId(data), "an-older-build");
    m.proceed();
    EXPECT_EQ(m.phase(), StartupModel::Ready);
}

// No data file, but progress was here (backups, a file set aside): the start
// offers it back instead of starting fresh behind the user's back.
TEST_F(Startup, AMissingFileWithBackupsBesideItIsARecoveryNotAFreshStart) {
    writeBackup(data, backupsFolder(data), 1'700'000'000);
    fs::remove(data);
    {
        StartupModel m(data, shipped);
        run(m, StartupModel::Missing);
        ASSERT_EQ(m.phase(), StartupModel::Missing);
        EXPECT_EQ(m.title(), "Your progress file is missing");
        EXPECT_TRUE(m.hasBackup());
        EXPECT_TRUE(m.message().contains("backups in")) << m.message().toStdString();
        EXPECT_FALSE(fs::exists(data)) << "nothing was made before the user chose";
        m.restoreBackup();
        run(m, StartupModel::Ready);
        EXPECT_EQ(SQLiteDatabase(data.string()).scalarInt("SELECT COUNT(*) FROM session_items"), 4);
    }
    // A file set aside, no backup: still the user's choice, and "Start fresh" makes the file.
    fs::remove_all(backupsFolder(data));
    fs::rename(data, data.string() + ".damaged-2026-01-01-000000");
    StartupModel m(data, shipped);
    run(m, StartupModel::Missing);
    EXPECT_FALSE(m.hasBackup());
    EXPECT_TRUE(m.message().contains("sorimo.sqlite.damaged-2026-01-01-000000")) << m.message().toStdString();
    m.startFresh();
    run(m, StartupModel::Ready);
    EXPECT_EQ(checkDataFile(data), "");
    EXPECT_TRUE(fs::exists(data.string() + ".damaged-2026-01-01-000000"));
}

// Another process (a command-line import) holds the file: the start waits,
// names it, and goes on by itself once it is free.
TEST_F(Startup, WaitsForAProcessThatHoldsTheFileAndSaysWhich) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        auto held = DataFileLock::acquire(data, "--import");
        char c = 'r';
        if (write(ready[1], &c, 1) != 1) _exit(2);
        usleep(800 * 1000);
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    StartupModel m(data, shipped);
    run(m, StartupModel::Waiting);
    ASSERT_EQ(m.phase(), StartupModel::Waiting);
    EXPECT_EQ(m.message(), QString("Your progress file is in use by the command sorimo --import (process %1). Sorimo "
                                   "opens it as soon as it is free.")
                               .arg(holder));
    EXPECT_FALSE(m.lock());
    QSignalSpy readySpy(&m, &StartupModel::ready);
    run(m, StartupModel::Ready);
    EXPECT_EQ(readySpy.count(), 1);
    ASSERT_TRUE(m.lock());
    waitpid(holder, nullptr, 0);
}

}  // namespace
