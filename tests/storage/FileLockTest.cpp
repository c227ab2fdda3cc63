// One writer per data file, across real processes: the lock beside the file,
// the wait for another process's transaction, names that look like URIs, and
// what a user reads when a file operation fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "storage/FileLock.h"
#include "storage/Files.h"
#include "storage/SQLiteDatabase.h"
#include "storage/SorimoDatabase.h"
#include "storage/Translate.h"
#include "tests/support/Fixture.h"

using namespace sorimo;
using sorimo::test::TempDir;
namespace fs = std::filesystem;

namespace {

// A child process that runs `body`, then waits for SIGKILL (or exits if told to).
pid_t childDoing(const std::function<void()>& body, int readyFd) {
    pid_t pid = fork();
    if (pid == 0) {
        body();
        char c = 'r';
        if (write(readyFd, &c, 1) != 1) _exit(2);
        for (;;) pause();
    }
    return pid;
}

void waitReady(int fd) {
    char c = 0;
    ASSERT_EQ(read(fd, &c, 1), 1);
}

void killChild(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

TEST(DataFileLock, ASecondProcessIsRefusedNamesTheHolderAndGetsItOnceTheHolderDies) {
    TempDir dir;
    const fs::path data = dir.path() / "sorimo.sqlite";
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::unique_ptr<DataFileLock> held;
    const pid_t holder = childDoing([&] { held = DataFileLock::acquire(data, "--import"); }, pipeFds[1]);
    waitReady(pipeFds[0]);

    FileLock::Holder who;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(DataFileLock::acquire(data, "app", std::chrono::milliseconds(300), &who));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)) << "it waited before refusing";
    EXPECT_EQ(who.pid, holder);
    EXPECT_EQ(who.label, "--import");
    EXPECT_EQ(describeHolder(who), "the command sorimo --import (process " + std::to_string(holder) + ")");
    ASSERT_TRUE(FileLock::currentHolder(DataFileLock::lockFileFor(data)));

    // A killed holder leaves no stale lock: the system let go with the process.
    killChild(holder);
    auto mine = DataFileLock::acquire(data, "app", std::chrono::milliseconds(0), &who);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->dataFile(), data);
    const auto now = FileLock::currentHolder(DataFileLock::lockFileFor(data));
    ASSERT_TRUE(now);
    EXPECT_EQ(now->pid, getpid());
    EXPECT_EQ(describeHolder(*now), "the Sorimo app (process " + std::to_string(getpid()) + ")");
    mine.reset();
    EXPECT_FALSE(FileLock::currentHolder(DataFileLock::lockFileFor(data))) << "released with the object";

    // A lock file where no folder is: the system's reason, not a silent pass.
    EXPECT_THROW(DataFileLock::acquire(dir.path() / "no" / "folder" / "sorimo.sqlite", "app"), fs::filesystem_error);
    close(pipeFds[0]);
    close(pipeFds[1]);
}

// Another process's write transaction is waited for (the busy timeout), and
// past the timeout the failure says in words that the file is in use.
TEST(SQLiteDatabaseBusy, AWriteWaitsForAnotherProcessAndPastTheTimeoutSaysTheFileIsInUse) {
    test::FixtureDb f;
    const fs::path file = f.file();
    f.kana(0x3042, "a");
    for (auto [holdMs, expectDone] : {std::pair{300, true}, std::pair{4000, false}}) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        std::unique_ptr<SQLiteDatabase> other;
        const pid_t holder = childDoing(
            [&, hold = holdMs] {
                other = std::make_unique<SQLiteDatabase>(file.string());
                other->exec("BEGIN IMMEDIATE");
                other->exec("UPDATE kanas SET enabled = 0");
                if (hold < 1000) {
                    char c = 'r';
                    if (write(pipeFds[1], &c, 1) != 1) _exit(2);
                    usleep(static_cast<useconds_t>(hold) * 1000);
                    other->exec("COMMIT");
                    _exit(0);
                }
            },
            pipeFds[1]);
        waitReady(pipeFds[0]);
        SQLiteDatabase::setBusyTimeout(1000);
        SQLiteDatabase mine(file.string());
        SQLiteDatabase::setBusyTimeout(SQLiteDatabase::kDefaultBusyTimeoutMs);
        if (expectDone) {
            EXPECT_NO_THROW(mine.exec("UPDATE kanas SET romaji = 'a2'")) << "waited " << holdMs << " ms";
            waitpid(holder, nullptr, 0);
        } else {
            try {
                mine.exec("UPDATE kanas SET romaji = 'a3'");
                ADD_FAILURE() << "wrote past another process's transaction";
            } catch (const SqlError& e) {
                EXPECT_EQ(failureCause(e), FailureCause::inUse);
                EXPECT_EQ(describeFailure(e),
                          "Another program is using the data file. Close it, then try again. (SQLite step failed: "
                          "database is locked)");
            }
            killChild(holder);
        }
        close(pipeFds[0]);
        close(pipeFds[1]);
    }
}

// The system library reads "file:" names as URIs; our files are always plain paths.
TEST(SQLiteDatabaseNames, ANameThatLooksLikeAUriIsAPlainFile) {
    TempDir dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    {
        SQLiteDatabase db("file:notes.db?mode=ro#.sorimo");
        db.exec("CREATE TABLE t (v)");
        db.exec("INSERT INTO t VALUES (1)");
    }
    EXPECT_TRUE(fs::exists(dir.path() / "file:notes.db?mode=ro#.sorimo"));
    EXPECT_FALSE(fs::exists(dir.path() / "notes.db"));
    EXPECT_EQ(sqlitePath("file:x.db"), (dir.path() / "file:x.db").string());
    fs::current_path(before);
}

// A data file deleted after a crash leaves its log behind; the fresh copy of
// the first start must not take that log's old rows (or be damaged by it).
TEST(FirstStart, AStaleLogBesideAMissingDataFileIsNotReplayedOntoTheFreshCopy) {
    TempDir dir;
    test::FixtureDb shippedFixture;
    shippedFixture.kana(0x3042, "a");
    const fs::path shipped = dir.path() / "shipped.sqlite";
    shippedFixture.sql().exec("VACUUM INTO ?", {shipped.string()});
    const fs::path folder = dir.path() / "Sorimo";
    fs::create_directories(folder);
    const fs::path data = folder / "sorimo.sqlite";
    // A log with committed answers in it, as a crash leaves it: taken while
    // the connection still holds it open, checkpointing off.
    fs::copy_file(shipped, data);
    {
        SQLiteDatabase db(data.string());
        db.exec("PRAGMA wal_autocheckpoint = 0");
        db.exec("INSERT INTO sessions (id, item_type, test_types, start_time) VALUES (1, 1, '1', 1700000000)");
        for (int i = 0; i < 20; ++i)
            db.exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) "
                    "VALUES (1, 1, 12354, 2, ?)",
                    {std::int64_t(1700000000 + i)});
        fs::copy_file(data.string() + "-wal", dir.path() / "stale-wal");
        fs::copy_file(data.string() + "-shm", dir.path() / "stale-shm");
    }
    fs::remove(data);
    fs::copy_file(dir.path() / "stale-wal", data.string() + "-wal", fs::copy_options::overwrite_existing);
    fs::copy_file(dir.path() / "stale-shm", data.string() + "-shm", fs::copy_options::overwrite_existing);

    SorimoDatabase::setLocations(dir.path(), shipped);
    auto db = SorimoDatabase::openSqliteDatabase();
    EXPECT_EQ(db->scalarInt("SELECT COUNT(*) FROM session_items"), 0) << "the old log's rows came back";
    EXPECT_EQ(db->rows("PRAGMA integrity_check")[0][0].textValue(), "ok");
    EXPECT_EQ(db->scalarInt("SELECT COUNT(*) FROM kanas"), 1);
}

// The first start copies a dictionary installed read-only into a file the
// user can write.
TEST(FirstStart, AShippedFileInstalledReadOnlyGivesAWritableCopy) {
    TempDir dir;
    test::FixtureDb shippedFixture;
    const fs::path shipped = dir.path() / "shipped.sqlite";
    shippedFixture.sql().exec("VACUUM INTO ?", {shipped.string()});
    fs::permissions(shipped, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    SorimoDatabase::setLocations(dir.path(), shipped);
    auto db = SorimoDatabase::openSqliteDatabase();
    const auto mode = fs::status(dir.path() / "Sorimo" / "sorimo.sqlite").permissions();
    EXPECT_NE(mode & fs::perms::owner_write, fs::perms::none);
    EXPECT_NO_THROW(db->exec("INSERT INTO word_selection (name) VALUES ('mine')"));
}

// What a user reads about a failure: the cause in words, what to do, then
// the raw text; a refusal of our own stays as it is.
// A translation may put the values in another order; a value that itself
// holds "%2" (a file name, SQLite's own text) stays as it is.
TEST(FailureWords, FillPutsEachValueWhereTheTextSaysOnce) {
    const struct {
        const char* pattern;
        std::vector<std::string> values;
        const char* expected;
    } cases[] = {
        {"%1 row %2, %3: %4", {"sessions", "7", "id", "not a whole number"}, "sessions row 7, id: not a whole number"},
        {"%2 : %1", {"a", "b"}, "b : a"},
        {"no such file: %1", {"/tmp/%2 100%.sorimo"}, "no such file: /tmp/%2 100%.sorimo"},
        {"%1 and %3", {"one"}, "one and %3"},  // a value missing: the mark stays, nothing is read past the end
        {"100 %", {}, "100 %"},
    };
    for (const auto& c : cases) {
        std::vector<std::string_view> views(c.values.begin(), c.values.end());
        std::string out;
        switch (views.size()) {
        case 0: out = fill(c.pattern, {}); break;
        case 1: out = fill(c.pattern, {views[0]}); break;
        case 2: out = fill(c.pattern, {views[0], views[1]}); break;
        default: out = fill(c.pattern, {views[0], views[1], views[2], views[3]}); break;
        }
        EXPECT_EQ(out, c.expected) << c.pattern;
    }
    // Without a translator (the builder, these tests) a text is its source.
    EXPECT_EQ(translate("SqlError", "SQLite step failed: %1"), "SQLite step failed: %1");
}

TEST(FailureWords, EachCauseIsSaidInWordsWithWhatToDo) {
    struct Case {
        std::exception_ptr error;
        FailureCause cause;
        const char* starts;
    };
    auto ptr = [](auto e) { return std::make_exception_ptr(e); };
    const Case cases[] = {
        {ptr(SqlError::stepFailed("database or disk is full", SQLITE_FULL)), FailureCause::diskFull, "The disk is full"},
        {ptr(SqlError::stepFailed("disk I/O error", SQLITE_IOERR_WRITE, EFBIG)), FailureCause::diskFull,
         "The disk is full"},
        {ptr(SqlError::stepFailed("attempt to write a readonly database", SQLITE_READONLY)), FailureCause::readOnly,
         "The data file or its folder cannot be written"},
        {ptr(SqlError::openFailed("unable to open database file", SQLITE_CANTOPEN, EACCES)), FailureCause::readOnly,
         "The data file or its folder cannot be written"},
        {ptr(SqlError::stepFailed("database is locked", SQLITE_BUSY)), FailureCause::inUse, "Another program"},
        {ptr(SqlError::stepFailed("database disk image is malformed", SQLITE_CORRUPT)), FailureCause::damaged,
         "The data file is damaged"},
        {ptr(SqlError::stepFailed("disk I/O error", SQLITE_IOERR_READ, EIO)), FailureCause::diskError,
         "The disk could not be read or written"},
        {ptr(fs::filesystem_error("copy", fs::path("x"), std::error_code(ENOSPC, std::generic_category()))),
         FailureCause::diskFull, "The disk is full"},
        {ptr(fs::filesystem_error("copy", fs::path("x"), std::error_code(EROFS, std::generic_category()))),
         FailureCause::readOnly, "The data file or its folder"},
        {ptr(SqlError::stepFailed("disk is full", SQLITE_CONSTRAINT_TRIGGER)), FailureCause::other,
         "SQLite step failed: disk is full"},
        {ptr(SqlError::stepFailed("Too few items selected")), FailureCause::other, "SQLite step failed: Too few"},
    };
    for (const Case& c : cases) {
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& e) {
            SCOPED_TRACE(e.what());
            EXPECT_EQ(failureCause(e), c.cause);
            const std::string text = describeFailure(e);
            EXPECT_EQ(text.rfind(c.starts, 0), 0u) << text;
            if (c.cause != FailureCause::other) EXPECT_NE(text.find(std::string("(") + e.what() + ")"), std::string::npos);
        }
    }
}

}  // namespace
