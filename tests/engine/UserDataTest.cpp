// The learner's state survives dictionary upgrades, kills, damaged files and
// moves between computers: real files, real SQLite, real child processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/Backups.h"
#include "engine/LearningTables.h"
#include "engine/MemoryStates.h"
#include "storage/Transaction.h"
#include "engine/ProgressExchange.h"
#include "engine/Upgrade.h"
#include "storage/FileLock.h"
#include "storage/Files.h"
#include "tests/engine/DataFileFixture.h"
#include "tests/support/Fixture.h"

using namespace sorimo;
using sorimo::test::TempDir;
namespace fs = std::filesystem;

namespace {

using namespace sorimo::test;

TEST_F(UserData, UpgradeCarriesEveryLearningRowAndFlagAndASecondStartDoesNothing) {
    const std::string before = learningDump(data);
    auto report = upgradeIfNeeded(*lock, shippedB);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->fromBuild, "build-a");
    EXPECT_EQ(report->toBuild, "build-b");
    EXPECT_EQ(report->carried, (CarryReport{3, 3, 15, 3, 2, 3, 3, 1, 0, 0}));
    EXPECT_EQ(learningDump(data), before) << "every answer, score, session, snapshot and selection";
    EXPECT_EQ(buildIdOf(data), "build-b");
    // Flags of items in both builds; the new word keeps the build's default; the
    // dropped word's history stays.
    EXPECT_EQ(countIn(data, "SELECT COUNT(*) FROM words WHERE enabled = 1 AND id IN (1114112, 1114114)"), 2);
    EXPECT_EQ(countIn(data, "SELECT COUNT(*) FROM words WHERE enabled = 1"), 2);
    EXPECT_EQ(countIn(data, "SELECT enabled FROM kanjis WHERE id = 26085"), 1);
    EXPECT_EQ(countIn(data, "SELECT enabled FROM kanas WHERE id = 12354"), 0);
    EXPECT_EQ(countIn(data, "SELECT COUNT(*) FROM session_items WHERE id_item_question = 1114113"), 6);
    EXPECT_EQ(countIn(data, "PRAGMA foreign_keys"), 1) << "the connection's settings are back";
    // The file as it was is among the backups.
    ASSERT_TRUE(fs::exists(report->backup));
    EXPECT_EQ(buildIdOf(report->backup), "build-a");
    EXPECT_EQ(learningDump(report->backup), before);
    EXPECT_FALSE(upgradeIfNeeded(*lock, shippedB));
    EXPECT_FALSE(hasWorkFile(data));
}

// Any failure leaves the data file byte for byte as it was, and the next start retries.
TEST_F(UserData, AFailedUpgradeLeavesTheFileAsItWasAndTheNextStartRetries) {
    const std::string dump = learningDump(data);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> undo;
    };
    const std::vector<Case> cases = {
        {"the new file refuses answers (trigger)",
         [&] {
             SQLiteDatabase b(shippedB.string());
             b.exec("CREATE TRIGGER refuse BEFORE INSERT ON session_items BEGIN SELECT RAISE(ABORT, 'disk full'); END");
         },
         [&] {
             SQLiteDatabase b(shippedB.string());
             b.exec("DROP TRIGGER refuse");
         }},
        {"a step fails after the carry", [&] {
             setUpgradeStepHook([](std::string_view s) {
                 if (s == "carried") throw std::runtime_error("no space left on device");
             });
         },
         [&] { setUpgradeStepHook(nullptr); }},
        {"a step fails after the check", [&] {
             setUpgradeStepHook([](std::string_view s) {
                 if (s == "checked") throw std::runtime_error("no space left on device");
             });
         },
         [&] { setUpgradeStepHook(nullptr); }},
    };
    for (const Case& c : cases) {
        c.arrange();
        // Fold any log in first, so the bytes compared are the whole state.
        (void)buildIdOf(data);
        const std::string bytes = bytesOf(data);
        EXPECT_ANY_THROW(upgradeIfNeeded(*lock, shippedB)) << c.name;
        EXPECT_EQ(bytesOf(data), bytes) << c.name;
        EXPECT_FALSE(hasWorkFile(data)) << c.name;
        c.undo();
    }
    ASSERT_TRUE(upgradeIfNeeded(*lock, shippedB));
    EXPECT_EQ(learningDump(data), dump);
}

TEST_F(UserData, AMalformedDataFileIsNotUpgradedAndStaysAsItWas) {
    {
        std::fstream f(data, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0);
        f << "this is not a database at all....";
    }
    const std::string bytes = bytesOf(data);
    EXPECT_ANY_THROW(upgradeIfNeeded(*lock, shippedB));
    EXPECT_EQ(bytesOf(data), bytes);
    EXPECT_FALSE(checkDataFile(data).empty());
}

// A real kill -9 of a child process at each step of an upgrade and at moments
// inside backups: the data file opens, sound, with every answer.
TEST_F(UserData, AKillAtAnyPointOfAnUpgradeOrABackupLosesNothing) {
    const std::string dump = learningDump(data);
    for (const char* at : {"start", "backup", "copied", "carried", "checked", "renamed"}) {
        (void)buildIdOf(data);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setUpgradeStepHook([at](std::string_view s) {
                if (s == at) raise(SIGKILL);
            });
            try {
                upgradeIfNeeded(*lock, shippedB);
            } catch (...) {
            }
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << at;
        EXPECT_EQ(checkDataFile(data), "") << at;
        EXPECT_EQ(learningDump(data), dump) << at;
        const std::string build = buildIdOf(data);
        EXPECT_EQ(build, std::string(at) == "renamed" ? "build-b" : "build-a") << at;
        if (build == "build-b") {
            // Back to build A for the next round, through the same path.
            ASSERT_TRUE(upgradeIfNeeded(*lock, shippedA));
        }
    }
    // Kills at moments inside backups of a file that is being written meanwhile.
    for (int delayUs : {0, 300, 1000, 3000, 8000}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0; i < 50; ++i) writeBackup(data, backupsFolder(data), 1'700'000'000 + i);
            _exit(0);
        }
        usleep(static_cast<useconds_t>(delayUs));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        EXPECT_EQ(checkDataFile(data), "") << delayUs;
        EXPECT_EQ(learningDump(data), dump) << delayUs;
        for (const BackupInfo& b : listBackups(backupsFolder(data)))
            EXPECT_EQ(checkDataFile(b.file), "") << "a listed backup is always whole: " << b.file;
    }
}

TEST_F(UserData, BackupsAreWholeCountedOncePerDayAndPrunedToSevenDaysAndFourWeeks) {
    fs::path folder = backupsFolder(data);
    std::time_t noon = 1'765'886'400;  // a day, local noon or close to it
    auto first = backupIfDue(data, noon);
    ASSERT_TRUE(first);
    EXPECT_FALSE(backupIfDue(data, noon + 60)) << "one a day";
    auto list = listBackups(folder);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].answers, 15);
    EXPECT_EQ(list[0].day, localDay(noon));
    EXPECT_EQ(learningDump(list[0].file), learningDump(data));

    // Sixty days of copies, two a day: 7 newest days, plus the newest of 4 weeks.
    fs::remove_all(folder);
    for (int d = 0; d < 60; ++d)
        for (int h : {9, 21}) writeBackup(data, folder, noon - d * 86'400 - (12 - h) * 3600);
    for (int u = 0; u < 5; ++u) writeBackup(data, folder, noon - u * 3600, true);
    pruneBackups(folder);
    list = listBackups(folder);
    std::set<std::string> days;
    int upgrades = 0;
    for (const BackupInfo& b : list) {
        if (b.beforeUpgrade) {
            ++upgrades;
            continue;
        }
        if (b.day == localDay(noon)) continue;  // the newest day keeps every copy
        EXPECT_TRUE(days.insert(b.day).second) << "one copy per day kept: " << b.day;
        EXPECT_NE(b.date.substr(11, 2), "09") << "the day's newest copy is the one kept";
    }
    EXPECT_EQ(upgrades, 3);
    EXPECT_EQ(std::count_if(list.begin(), list.end(),
                            [&](const BackupInfo& b) { return !b.beforeUpgrade && b.day == localDay(noon); }),
              2);
    EXPECT_GE(days.size(), 6u);
    EXPECT_LE(days.size(), 9u);
    EXPECT_EQ(*days.rbegin(), localDay(noon - 86'400));
    EXPECT_GE(*days.begin(), localDay(noon - 28 * 86'400)) << "nothing older than four weeks";
}

TEST_F(UserData, RestoreReplacesTheLiveContentAfterSavingItAndRefusesADamagedBackup) {
    SQLiteDatabase live(data.string());
    fs::path backup = writeBackup(data, backupsFolder(data), 1'700'000'000);
    live.exec("DELETE FROM session_items WHERE id > 10");
    live.exec("INSERT INTO word_selection (name) VALUES ('later')");
    const std::int64_t changes = live.totalChanges();

    fs::path safety = restoreBackup(live, data, backup, shippedA, 1'700'100'000);
    EXPECT_EQ(live.scalarInt("SELECT COUNT(*) FROM session_items"), 15) << "the live connection sees the backup";
    EXPECT_EQ(live.scalarInt("SELECT COUNT(*) FROM word_selection"), 1);
    EXPECT_NE(live.totalChanges(), changes) << "caches keyed on the change count let go";
    EXPECT_EQ(countIn(safety, "SELECT COUNT(*) FROM session_items"), 10) << "what was there is saved first";
    EXPECT_EQ(countIn(safety, "SELECT COUNT(*) FROM word_selection"), 2);
    live.exec("INSERT INTO word_selection (name) VALUES ('after the restore')");  // still writable

    // A damaged backup is refused before anything changes.
    fs::path bad = backupsFolder(data) / "sorimo-2020-01-01-000000.sqlite";
    {
        std::ofstream f(bad, std::ios::binary);
        f << std::string(8192, 'x');
    }
    EXPECT_ANY_THROW(restoreBackup(live, data, bad, shippedA, 1'700'200'000));
    EXPECT_EQ(live.scalarInt("SELECT COUNT(*) FROM word_selection"), 2);
}

// A backup holds the learner's state, not the dictionary again: restored,
// it is carried into the shipped dictionary with every learning row, every
// choice and what is derived from the log. A whole-file backup of an older
// version restores as before.
TEST_F(UserData, ABackupHoldsTheProgressWithoutTheDictionaryAndRestoresWhole) {
    const std::string dump = learningDump(data);
    std::int64_t states = 0;
    {
        SorimoDatabase db(std::make_unique<SQLiteDatabase>(data.string()));  // as the app opens it
        Transaction t(db.sql);
        rebuildMemoryStates(db.sql);
        t.commit();
        states = db.sql.scalarInt("SELECT COUNT(*) FROM memory_states").value_or(0);
    }
    ASSERT_GT(states, 0);
    const fs::path backup = writeBackup(data, backupsFolder(data), 1'700'000'000);
    EXPECT_TRUE(isProgressOnlyBackup(backup));
    EXPECT_EQ(countIn(backup, "SELECT COUNT(*) FROM pragma_table_info('words') WHERE name = 'meanings_en'"), 0)
        << "no dictionary text in a backup";
    EXPECT_EQ(countIn(backup, "SELECT COUNT(*) FROM memory_states"), states);

    const fs::path whole = dir.path() / "whole.sqlite";
    {
        SQLiteDatabase source(data.string());
        source.exec("VACUUM INTO ?", {whole.string()});
    }
    EXPECT_FALSE(isProgressOnlyBackup(whole));
    for (const fs::path& from : {backup, whole}) {
        const fs::path work = dir.path() / "restored.sqlite";
        materialise(from, shippedA, work);
        EXPECT_EQ(checkDataFile(work), "") << from;
        EXPECT_EQ(learningDump(work), dump) << from;
        EXPECT_EQ(countIn(work, "SELECT COUNT(*) FROM memory_states"), states) << from;
        EXPECT_EQ(countIn(work, "SELECT enabled FROM kanas WHERE id = 12354"), 0) << "a choice comes back: " << from;
        EXPECT_EQ(countIn(work, "SELECT COUNT(*) FROM words WHERE meanings_en = 'm'"), 4) << from;
        removeWithLogs(work);
    }
    // Without the shipped dictionary a progress-only backup says what is missing.
    try {
        materialise(backup, dir.path() / "no-such.sqlite", dir.path() / "restored.sqlite");
        ADD_FAILURE() << "restored without a dictionary";
    } catch (const SqlError& e) {
        EXPECT_NE(e.message().find("reinstall"), std::string::npos) << e.message();
    }
    EXPECT_FALSE(fs::exists(dir.path() / "restored.sqlite"));
}

TEST_F(UserData, ADamagedFileIsSetAsideAndTheNewestGoodBackupPutInItsPlace) {
    fs::path folder = backupsFolder(data);
    writeBackup(data, folder, 1'700'000'000);
    const std::string dump = learningDump(data);
    // A newer backup that is damaged is passed over.
    {
        std::ofstream f(folder / "sorimo-2030-01-01-000000.sqlite", std::ios::binary);
        f << std::string(8192, 'x');
    }
    // Damage inside the file: SQLite opens it, its check fails.
    {
        std::fstream f(data, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(3 * 4096);
        f << std::string(4096, '\x7f');
    }
    ASSERT_NE(checkDataFile(data), "");
    auto good = newestGoodBackup(folder);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->day, localDay(1'700'000'000));
    const std::string damaged = bytesOf(data);
    fs::path aside = setAside(*lock, 1'700'000'500);
    EXPECT_EQ(bytesOf(aside), damaged) << "the damaged file is kept, never deleted";
    installCopy(*lock, good->file, shippedA, 1'700'000'600);
    EXPECT_EQ(checkDataFile(data), "");
    EXPECT_EQ(learningDump(data), dump);

    // Without a backup: nothing to offer.
    fs::remove_all(folder);
    EXPECT_FALSE(newestGoodBackup(folder));
}

TEST_F(UserData, ExportThenImportTwiceAddsOnceAndTakesTheNewerScores) {
    fs::path exported = dir.path() / "progress.sorimo";
    {
        SQLiteDatabase source(data.string());
        ExportReport e = exportProgress(source, exported);
        EXPECT_EQ(e.answers, 15);
        EXPECT_EQ(e.sessions, 3);
        EXPECT_EQ(e.scores, 3);
        EXPECT_EQ(e.enabledItems, 4);  // three words and a kanji
        EXPECT_EQ(e.selections, 2);
    }
    // Another computer on build B with a little progress of its own.
    fs::path other = dir.path() / "other.sqlite";
    fs::copy_file(shippedB, other);
    {
        SQLiteDatabase db(other.string());
        db.exec("INSERT INTO sessions (item_type, test_types, start_time) VALUES (3, '9', 1800000000)");
        db.exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) VALUES (1, 9, 1114114, 2, 1800000001)");
        // Answered later here: this side's score stays.
        db.exec("INSERT INTO item_scores VALUES (1114114, 2, 0.1, 0.05, 1800000001.0)");
        // Answered earlier here: the import's newer score wins.
        db.exec("INSERT INTO item_scores VALUES (1114112, 2, 0.9, 0.9, 1600000000.0)");
        db.exec("INSERT INTO word_selection (name) VALUES ('food')");
        db.exec("INSERT INTO word_item_selection VALUES (1, 1114115)");

        ImportReport first = importProgress(db, exported);
        EXPECT_TRUE(first.otherBuild);
        EXPECT_EQ(first.sessionsAdded, 3);
        EXPECT_EQ(first.answersAdded, 15);
        EXPECT_EQ(first.scoresTaken, 2) << "26085 new here, 1114112 newer there";
        EXPECT_EQ(first.snapshotsAdded, 3);
        EXPECT_EQ(first.itemsEnabled, 3) << "1114113 does not exist in build B";
        EXPECT_EQ(first.selectionsAdded, 1) << "'days' is new, 'food' merges";
        EXPECT_EQ(first.selectionMembersAdded, 3);
        EXPECT_EQ(first.missingItems, 1);
        EXPECT_EQ(db.scalarDouble("SELECT short_score FROM item_scores WHERE id = 1114112 AND type = 2"), 0.5);
        EXPECT_EQ(db.scalarDouble("SELECT short_score FROM item_scores WHERE id = 1114114 AND type = 2"), 0.1);
        EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM word_item_selection"), 3);

        const std::string afterFirst = learningDump(other);
        ImportReport second = importProgress(db, exported);
        EXPECT_EQ(second, (ImportReport{0, 0, 0, 0, 0, 0, 0, 1, true}));
        EXPECT_EQ(learningDump(other), afterFirst);
        EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM session_items"), 16);

        // An export that lost its build id (written by hand, or by an older tool) still imports.
        fs::path bare = dir.path() / "bare.sorimo";
        fs::copy_file(exported, bare);
        {
            SQLiteDatabase e(bare.string());
            e.exec("DELETE FROM export_info WHERE key = 'build_id'");
        }
        ImportReport third = importProgress(db, bare);
        EXPECT_TRUE(third.otherBuild);
        EXPECT_EQ(third.answersAdded, 0);

        // Not an export: refused, nothing changed.
        EXPECT_ANY_THROW(importProgress(db, shippedA));
        EXPECT_EQ(learningDump(other), afterFirst);
    }
}

// Two processes that start at once with a new build shipped (a second app
// start, two command-line tasks): one updates, the other waits for the lock
// and finds nothing to do. Every answer survives, once.
TEST_F(UserData, TwoProcessesStartingAnUpdateAtOnceLoseNothing) {
    const std::string dump = learningDump(data);
    lock.reset();  // this test's own hold on the file
    std::vector<pid_t> children;
    for (int i = 0; i < 2; ++i) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int status = 1;
            try {
                if (auto mine = DataFileLock::acquire(data, "--info", std::chrono::seconds(20))) {
                    upgradeIfNeeded(*mine, shippedB);
                    status = 0;
                }
            } catch (...) {
            }
            _exit(status);
        }
        children.push_back(child);
    }
    for (pid_t c : children) {
        int status = 0;
        waitpid(c, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(checkDataFile(data), "");
    EXPECT_EQ(buildIdOf(data), "build-b");
    EXPECT_EQ(learningDump(data), dump);
    EXPECT_FALSE(hasWorkFile(data));
    int preUpdate = 0;
    for (const BackupInfo& b : listBackups(backupsFolder(data))) preUpdate += b.beforeUpgrade;
    EXPECT_EQ(preUpdate, 1) << "one update, not two";
}

// A start that fails to update every time keeps three pre-update copies, not
// one per start; work files a kill left behind are removed.
TEST_F(UserData, FailingUpdatesKeepThreePreUpdateCopiesAndLeaveNoWorkFiles) {
    std::ofstream(data.string() + ".upgrade") << "left by an older version";
    std::ofstream(data.string() + ".upgrade-99999") << "left by a kill";
    setUpgradeStepHook([](std::string_view s) {
        if (s == "carried") throw std::runtime_error("no space left on device");
    });
    for (int start = 0; start < 6; ++start) EXPECT_ANY_THROW(upgradeIfNeeded(*lock, shippedB));
    setUpgradeStepHook(nullptr);
    int preUpdate = 0;
    for (const BackupInfo& b : listBackups(backupsFolder(data))) preUpdate += b.beforeUpgrade;
    EXPECT_EQ(preUpdate, 3);
    EXPECT_FALSE(hasWorkFile(data));
    EXPECT_TRUE(upgradeIfNeeded(*lock, shippedB));
}

// A program of another kind writing to the file: the update waits for a later
// start rather than rename the file under it.
TEST_F(UserData, AnUpdateWaitsWhileAnotherProgramWrites) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        SQLiteDatabase other(data.string());
        other.exec("BEGIN IMMEDIATE");
        other.exec("INSERT INTO word_selection (name) VALUES ('being written')");
        char c = 'r';
        if (write(ready[1], &c, 1) != 1) _exit(2);
        for (;;) pause();
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    SQLiteDatabase::setBusyTimeout(200);
    try {
        upgradeIfNeeded(*lock, shippedB);
        ADD_FAILURE() << "renamed the file under a writer";
    } catch (const std::exception& e) {
        EXPECT_EQ(failureCause(e), FailureCause::inUse) << e.what();
    }
    SQLiteDatabase::setBusyTimeout(SQLiteDatabase::kDefaultBusyTimeoutMs);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(buildIdOf(data), "build-a");
    EXPECT_FALSE(hasWorkFile(data));
    EXPECT_TRUE(upgradeIfNeeded(*lock, shippedB)) << "the next start updates";
}

// A choice is carried only where the item was a study item and still is one;
// items new in the build keep its choice, and the update says how many.
TEST_F(UserData, ChoicesCarryOnlyForStudyItemsAndNewChosenItemsAreCounted) {
    {
        SQLiteDatabase db(data.string());
        // A component (never a check box) that the new build makes a study kanji.
        db.exec("UPDATE kanjis SET radical = 1, enabled = 1 WHERE id = 26376");
    }
    {
        SQLiteDatabase b(shippedB.string());
        b.exec("UPDATE words SET enabled = 1 WHERE id = 1114116");  // new, chosen by the build
        b.exec("UPDATE kanjis SET radical = 1 WHERE id = 26085");   // a chosen study kanji becomes a part
    }
    auto report = upgradeIfNeeded(*lock, shippedB);
    ASSERT_TRUE(report);
    EXPECT_EQ(countIn(data, "SELECT enabled FROM kanjis WHERE id = 26376"), 0) << "no choice it never had";
    EXPECT_EQ(countIn(data, "SELECT enabled FROM kanjis WHERE id = 26085"), 0) << "a part has no check box";
    EXPECT_EQ(countIn(data, "SELECT enabled FROM words WHERE id = 1114116"), 1);
    EXPECT_EQ(report->carried.newEnabled, 1);
    EXPECT_EQ(report->carried.flagsKept, 2) << "the two chosen words in both builds";
    EXPECT_EQ(report->carried.flagsDropped, 2) << "the word B dropped and the kanji that became a part";
}

// Score rows an older version stamped at time 0 are repaired by the update.
TEST_F(UserData, AnUpdateGivesScoresStampedAtTimeZeroTheirAnswerTime) {
    {
        SQLiteDatabase db(data.string());
        db.exec("INSERT INTO item_scores VALUES (1114113, 1, 0.0, 0.0, 0), (1114115, 1, 0.0, 0.0, 0)");
    }
    auto report = upgradeIfNeeded(*lock, shippedB);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->carried.scoresRepaired, 2);
    EXPECT_EQ(countIn(data, "SELECT last_correct FROM item_scores WHERE id = 1114113 AND type = 1"),
              countIn(data, "SELECT MAX(time) FROM session_items WHERE id_item_question = 1114113"));
    EXPECT_EQ(countIn(data, "SELECT COUNT(*) FROM item_scores WHERE id = 1114115"), 0);
}

// A copy made while the clock was ahead is not "newest" for ever: the list,
// recovery and pruning go by the answers inside.
TEST_F(UserData, ACopyMadeWhileTheClockWasAheadIsNotTheNewestForEver) {
    const fs::path folder = backupsFolder(data);
    const fs::path ahead = writeBackup(data, folder, 1'900'000'000);  // 2030: the clock was ahead
    {
        SQLiteDatabase db(data.string());
        db.exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) "
                "VALUES (1, 9, 1114112, 2, 1700300000)");
    }
    const std::time_t now = 1'700'400'000;
    const fs::path today = writeBackup(data, folder, now);
    auto list = listBackups(folder);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].file, today) << "the newer answers first";
    EXPECT_EQ(list[0].newestAnswer, 1700300000.0);
    EXPECT_EQ(newestGoodBackup(folder)->file, today);
    // Forty days of copies later, the copy from the future has aged out like any other.
    for (int d = 1; d <= 40; ++d) writeBackup(data, folder, now + d * 86'400);
    {
        SQLiteDatabase db(data.string());
        db.exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) "
                "VALUES (1, 9, 1114112, 2, ?)", {std::int64_t(now + 40 * 86'400)});
    }
    writeBackup(data, folder, now + 40 * 86'400 + 60);
    pruneBackups(folder, now + 40 * 86'400 + 120);
    EXPECT_FALSE(fs::exists(ahead));
}

// Restoring at start with a full disk: the copy fails before anything moves,
// so the data file is where it was and both choices still work after.
TEST_F(UserData, AnInstallThatCannotWriteItsCopyLeavesTheDataFileInPlace) {
    const fs::path backup = writeBackup(data, backupsFolder(data), 1'700'000'000);
    const std::string bytes = bytesOf(data);
    pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            installCopy(*lock, backup, shippedA, 1'700'000'100);
        } catch (const std::exception& e) {
            _exit(failureCause(e) == FailureCause::diskFull ? 0 : 3);
        }
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "refused, as a full disk: " << status;
    EXPECT_EQ(bytesOf(data), bytes);
    EXPECT_TRUE(filesSetAside(data).empty()) << "nothing set aside before the copy was whole";
    EXPECT_FALSE(fs::exists(data.string() + ".partial"));
    // Once the disk has room the same choice works, and the file it replaced is kept.
    const auto aside = installCopy(*lock, backup, shippedA, 1'700'000'200);
    ASSERT_TRUE(aside);
    EXPECT_EQ(bytesOf(*aside), bytes);
    EXPECT_EQ(filesSetAside(data), std::vector<fs::path>{*aside});
    EXPECT_EQ(checkDataFile(data), "");
}

}  // namespace
