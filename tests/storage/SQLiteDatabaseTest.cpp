/*
 * Runs the SQLite connection class against real files in a temporary folder and checks what comes
 * back through its query calls. The first group of tests shares a fixture that opens a fresh
 * database with one table, t; the tests after it open their own. The cases go from converting
 * single values, through reading, binding and error texts, to the reuse of cached statements,
 * failed opens and several threads on one connection. Errors are expected as SqlError, with both
 * the failing stage and SQLite's own message in the text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <thread>

#include "tests/support/Fixture.h"
#include "storage/SQLiteDatabase.h"

#include <sqlite3.h>

using namespace sorimo;
using sorimo::test::TempDir;

namespace {

class SQLiteDatabaseTest : public ::testing::Test {
protected:
    // Declared before db because db's initialiser uses its path. Members are destroyed in reverse,
    // so the connection closes before the folder object goes.
    TempDir dir;
    SQLiteDatabase db{(dir.path() / "t.sqlite").string()};
    // The column has no declared type, so SQLite applies no affinity and keeps each value in the
    // class it was bound with. With an INTEGER column the text "42" would be stored as a number
    // and the text cases below would test nothing.
    void SetUp() override { db.exec("CREATE TABLE t (v)"); }
    // Leaves exactly one row, so a scalar query cannot pick up a value from the previous case.
    void put(const SqlValue& v) {
        db.exec("DELETE FROM t");
        db.exec("INSERT INTO t (v) VALUES (?)", {v});
    }
};

TEST_F(SQLiteDatabaseTest, ScalarIntConvertsEachStorageClass) {
    struct Case {
        SqlValue stored;
        std::optional<std::int64_t> expected;
    };
    // Text must be a whole integer with at most one sign: blanks, "4.0" and "+-1" give no value.
    // Text one above INT64_MAX gives no value instead of being clamped. Reals are cut toward zero,
    // so -3.9 becomes -3, and 1e300 has no value because it does not fit 64 bits.
    const Case cases[] = {
        {SqlValue(42), 42},          {SqlValue("42"), 42},       {SqlValue("+7"), 7},
        {SqlValue("-3"), -3},        {SqlValue(""), std::nullopt}, {SqlValue(" 1"), std::nullopt},
        {SqlValue("4.0"), std::nullopt}, {SqlValue("1 "), std::nullopt}, {SqlValue("+-1"), std::nullopt},
        {SqlValue("9223372036854775807"), INT64_MAX}, {SqlValue("9223372036854775808"), std::nullopt},
        {SqlValue(3.9), 3},          {SqlValue(-3.9), -3},       {SqlValue::null(), std::nullopt},
        {SqlValue(1e300), std::nullopt},
    };
    for (const Case& c : cases) {
        put(c.stored);
        EXPECT_EQ(db.scalarInt("SELECT v FROM t"), c.expected) << "case index " << (&c - cases);
    }
}

TEST_F(SQLiteDatabaseTest, ScalarDoubleConvertsEachStorageClass) {
    struct Case {
        SqlValue stored;
        std::optional<double> expected;
    };
    // The whole text has to be the number, so a blank or tab on either side gives no value, even
    // in front, where strtod alone would skip it. Hexadecimal floats are accepted: 0x1p3 is 1
    // times 2 to the power 3, which is 8.
    const Case cases[] = {
        {SqlValue("2.5"), 2.5},          {SqlValue("2.5 "), std::nullopt}, {SqlValue(" 2.5"), std::nullopt},
        {SqlValue("\t1"), std::nullopt}, {SqlValue(4), 4.0},              {SqlValue(0.25), 0.25},
        {SqlValue("0x1p3"), 8.0},        {SqlValue("-1e2"), -100.0},       {SqlValue("abc"), std::nullopt},
        {SqlValue(""), std::nullopt},    {SqlValue::null(), std::nullopt},
    };
    for (const Case& c : cases) {
        put(c.stored);
        EXPECT_EQ(db.scalarDouble("SELECT v FROM t"), c.expected) << "case index " << (&c - cases);
    }
    put(SqlValue("inf"));
    EXPECT_TRUE(std::isinf(*db.scalarDouble("SELECT v FROM t")));
}

TEST_F(SQLiteDatabaseTest, EmptyResultsAndAggregatesGiveNoValue) {
    EXPECT_TRUE(db.rows("SELECT v FROM t").empty());
    EXPECT_EQ(db.scalarInt("SELECT v FROM t"), std::nullopt);
    EXPECT_EQ(db.scalarDouble("SELECT v FROM t"), std::nullopt);
    // An aggregate without GROUP BY returns one row even over an empty table, and that row holds
    // NULL. The scalar calls give no value both for this row and for no row at all, so a caller
    // who must tell them apart needs rows().
    auto r = db.rows("SELECT MAX(v) FROM t");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0][0].isNull());
    EXPECT_EQ(db.scalarInt("SELECT MAX(v) FROM t"), std::nullopt);
}

TEST_F(SQLiteDatabaseTest, ReadsValuesByStorageClassBlobAsNullAndRepairsUtf8) {
    // The second value is A, then E6 97, the start of a three-byte character cut short, then B.
    // The CAST stores these bytes as text without checking them.
    db.exec("INSERT INTO t (v) VALUES (X'0102'), (CAST(X'41E69742' AS TEXT)), (7), (1.5), ('日本')");
    auto r = db.rows("SELECT v FROM t ORDER BY rowid");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_TRUE(r[0][0].isNull());
    // The two broken bytes become a single U+FFFD, and the B after them survives. The literal is
    // split because B is also a hex digit and would otherwise be read as part of the \xBD escape.
    EXPECT_EQ(r[1][0].textValue(), "A\xEF\xBF\xBD" "B");
    EXPECT_EQ(r[2][0], SqlValue(7));
    EXPECT_EQ(r[3][0], SqlValue(1.5));
    EXPECT_EQ(r[4][0], SqlValue("日本"));
}

TEST_F(SQLiteDatabaseTest, BindsEveryKindAndStopsTextAtNul) {
    // The length 5 is passed explicitly so that the string really contains the NUL and the bytes
    // after it; built from the bare literal it would already end at "ab".
    db.exec("INSERT INTO t (v) VALUES (?), (?), (?), (?)",
            {SqlValue(std::string("ab\0cd", 5)), SqlValue(-5), SqlValue(2.25), SqlValue::null()});
    auto r = db.rows("SELECT v, typeof(v) FROM t ORDER BY rowid");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0][0], SqlValue("ab"));
    EXPECT_EQ(r[1][1], SqlValue("integer"));
    EXPECT_EQ(r[2][1], SqlValue("real"));
    EXPECT_EQ(r[3][1], SqlValue("null"));
}

TEST_F(SQLiteDatabaseTest, ExecAcceptsStatementsThatReturnRows) {
    EXPECT_NO_THROW(db.exec("PRAGMA journal_mode=WAL"));
    EXPECT_EQ(db.rows("PRAGMA journal_mode")[0][0], SqlValue("wal"));
    // SQLite keeps this setting per connection, and the test does not set it: the connection has
    // it on from its opening.
    EXPECT_EQ(db.scalarInt("PRAGMA foreign_keys"), 1);
}

TEST_F(SQLiteDatabaseTest, ErrorsCarryTheLayerTextsAndLeaveNoStatementOpen) {
    try {
        db.rows("SELECT * FROM nope");
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::PrepareFailed);
        EXPECT_EQ(e.errorDescription(), "SQLite prepare failed: no such table: nope");
    }
    // A failure on the third row: the rows read so far are dropped.
    db.exec("INSERT INTO t (v) VALUES (1), (2), (3)");
    try {
        // The subtraction builds the smallest 64-bit integer, whose absolute value does not fit,
        // so abs() fails while the query runs. The statement itself compiles, which is why the
        // kind is StepFailed and not PrepareFailed.
        db.rows("SELECT CASE WHEN v < 3 THEN v ELSE abs(-9223372036854775807 - 1) END FROM t ORDER BY v");
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::StepFailed);
        EXPECT_EQ(e.errorDescription(), "SQLite step failed: integer overflow");
    }
    db.exec("CREATE TABLE u (k INTEGER PRIMARY KEY)");
    db.exec("INSERT INTO u (k) VALUES (1)");
    EXPECT_THROW(db.exec("INSERT INTO u (k) VALUES (1)"), SqlError);
    // Every failed statement was finalised: the connection still works and can close.
    EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM t"), 3);
    EXPECT_EQ(SqlError::openFailed("x").errorDescription(), "SQLite open failed: x");
}

// Statements are compiled once per connection and reused. A reused statement
// must behave as a fresh one: no bindings, rows or locks carried over from its
// last call, a failure leaving it usable, and the schema changed under it.
bool anyStatementBusy(sqlite3* h) {
    // Passing null starts at the connection's first prepared statement, and passing a statement
    // gives the next. Busy means stepped but neither run to its end nor reset; such a statement
    // can hold a read lock.
    for (sqlite3_stmt* s = sqlite3_next_stmt(h, nullptr); s; s = sqlite3_next_stmt(h, s))
        if (sqlite3_stmt_busy(s)) return true;
    return false;
}

TEST_F(SQLiteDatabaseTest, CachedStatementsAreReusedAndLeftClean) {
    db.exec("INSERT INTO t (v) VALUES (1), (2), (3)");
    // Taken as a baseline because the set-up and the insert above may already have cached
    // statements; the checks below compare only the growth.
    const size_t before = db.cachedStatementCount();
    const std::string sql = "SELECT v FROM t WHERE v >= ? ORDER BY v";
    EXPECT_EQ(db.rows(sql, {2}).size(), 2u);
    EXPECT_EQ(db.cachedStatementCount(), before + 1);
    EXPECT_EQ(db.rows(sql, {3}).size(), 1u);
    EXPECT_EQ(db.cachedStatementCount(), before + 1);
    // Fewer arguments than last time: the old binding is gone (NULL >= x is never true).
    EXPECT_TRUE(db.rows(sql).empty());

    // The same text inside its own row loop gets a second statement.
    int pairs = 0;
    db.eachRow(sql, {1}, [&](const RowCursor&) { pairs += static_cast<int>(db.rows(sql, {1}).size()); });
    // Three outer rows times three inner rows. If both loops shared one statement, the inner call
    // would reset the outer one and lose its place.
    EXPECT_EQ(pairs, 9);

    // A visitor that stops half way leaves no statement stepping: another
    // connection can still write (a reader mid-statement in rollback mode would block it).
    EXPECT_THROW(db.eachRow(sql, {1}, [](const RowCursor&) { throw std::runtime_error("stop"); }), std::runtime_error);
    EXPECT_FALSE(anyStatementBusy(db.rawHandle()));
    SQLiteDatabase other((dir.path() / "t.sqlite").string());
    other.exec("INSERT INTO t (v) VALUES (4)");
    EXPECT_EQ(db.rows(sql, {1}).size(), 4u);
}

TEST_F(SQLiteDatabaseTest, CachedStatementsSurviveFailuresAndSchemaChanges) {
    db.exec("CREATE TABLE u (k INTEGER PRIMARY KEY, w TEXT)");
    // RAISE(ABORT) makes the step fail with the trigger's own text, and that text must reach the
    // caller instead of a general constraint message.
    db.exec("CREATE TRIGGER no_sevens BEFORE INSERT ON u WHEN NEW.k = 7 BEGIN SELECT RAISE(ABORT, 'seven refused'); END");
    const std::string insert = "INSERT INTO u (k, w) VALUES (?, ?)";
    db.exec(insert, {1, "one"});
    try {
        db.exec(insert, {7, "seven"});
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.errorDescription(), "SQLite step failed: seven refused");
    }
    EXPECT_FALSE(anyStatementBusy(db.rawHandle()));
    db.exec(insert, {2, "two"});  // the failed statement, reused
    EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM u"), 2);

    // A column added under a cached SELECT *: the next call sees it.
    const std::string all = "SELECT * FROM u ORDER BY k";
    EXPECT_EQ(db.rows(all)[0].size(), 2u);
    db.exec("ALTER TABLE u ADD COLUMN x INTEGER DEFAULT 5");
    // SQLite recompiles a cached statement when it is stepped after a schema change. A column
    // count taken before that step could still be 2.
    ASSERT_EQ(db.rows(all)[0].size(), 3u);
    EXPECT_EQ(db.rows(all)[0][2], SqlValue(5));
    // The table dropped: a clear error, and the same text works once it is back.
    db.exec("DROP TABLE u");
    EXPECT_THROW(db.rows(all), SqlError);
    db.exec("CREATE TABLE u (k INTEGER PRIMARY KEY)");
    db.exec("INSERT INTO u (k) VALUES (9)");
    EXPECT_EQ(db.rows(all), (std::vector<SqlRow>{{SqlValue(9)}}));
    // Many distinct texts: the cache stays bounded and the connection still closes.
    for (int i = 0; i < 400; ++i) db.rows("SELECT " + std::to_string(i));
    // The 400 texts above exceed this limit, so the cache cannot have kept them all.
    EXPECT_LE(db.cachedStatementCount(), 256u);
}

TEST(SQLiteDatabaseOpen, FailsWithTheConnectionMessage) {
    TempDir dir;
    try {
        // SQLite can create a missing file but not a missing folder, so the open itself fails.
        SQLiteDatabase db((dir.path() / "missing-folder" / "x.sqlite").string());
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.errorDescription(), "SQLite open failed: unable to open database file");
    }
}

TEST(SQLiteDatabaseOpen, GarbageFileFailsOnFirstStatementWithoutCrashing) {
    TempDir dir;
    auto path = dir.path() / "garbage.sqlite";
    {
        std::ofstream out(path, std::ios::binary);
        // The pattern is the same on each run and starts 0, 239, 222, which does not match the
        // header SQLite expects. Opening does not check the header, so the error appears at the
        // first prepare.
        for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 7919) & 0xFF));
    }
    SQLiteDatabase db(path.string());  // PRAGMA failures at open are not reported
    try {
        db.rows("SELECT romaji FROM kanas");
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.errorDescription(), "SQLite prepare failed: file is not a database");
    }
}

TEST(SQLiteDatabaseConcurrency, OneConnectionServesManyThreads) {
    TempDir dir;
    SQLiteDatabase db((dir.path() / "c.sqlite").string());
    db.exec("CREATE TABLE c (n INTEGER)");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Inserts and counts alternate so that the threads compete for two different
            // statements on the same connection. Four threads with 200 inserts each must leave 800
            // rows; a lost insert would lower the total.
            for (int i = 0; i < 200; ++i) {
                db.exec("INSERT INTO c (n) VALUES (?)", {i});
                db.rows("SELECT COUNT(*) FROM c");
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(db.scalarInt("SELECT COUNT(*) FROM c"), 800);
}

}  // namespace
