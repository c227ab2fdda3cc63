/*
 * Checks how the app finds its data file at start: it copies the shipped file when there is none,
 * uses an existing one as it is, and ends the process with a message when both are missing. The
 * locations are static, so each test sets them before it opens anything. Tests that call shared()
 * do so in a child process, which keeps its single instance and its exit away from the other
 * tests.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <thread>

#include "tests/support/Fixture.h"
#include "storage/SorimoDatabase.h"

using namespace sorimo;
using sorimo::test::FixtureDb;
using sorimo::test::TempDir;
namespace fs = std::filesystem;

namespace {

// A shipped file: a fixture database with one kana row.
fs::path makeShipped(const TempDir& dir) {
    FixtureDb f;
    f.kana(0x3042, "a");
    fs::path shipped = dir.path() / "shipped.sqlite";
    // VACUUM INTO writes one complete file, including changes still in a write-ahead log, which a
    // plain file copy could miss. The result outlives the fixture because it lies in the caller's
    // folder.
    f.sql().exec("VACUUM INTO ?", {shipped.string()});
    return shipped;
}

TEST(SorimoDatabaseOpen, FirstStartCopiesTheShippedFileAndLaterStartsKeepLearningData) {
    TempDir dir;
    fs::path support = dir.path() / "support" / "deeper";
    // Neither level of the support path exists yet, so the open has to create the whole chain of
    // folders.
    SorimoDatabase::setLocations(support, makeShipped(dir));
    {
        auto db = SorimoDatabase::openSqliteDatabase();
        EXPECT_TRUE(fs::exists(support / "Sorimo" / "sorimo.sqlite"));
        EXPECT_EQ(db->scalarInt("SELECT COUNT(*) FROM kanas"), 1);
        db->exec("INSERT INTO item_scores (id, type, short_score, long_score, last_correct) VALUES (1, 1, 0.5, 0, 1)");
    }
    // A second start reuses the copy, even when the shipped file changed.
    {
        SQLiteDatabase shipped((dir.path() / "shipped.sqlite").string());
        // Makes a second copy visible: it would show 0 kanas and no score row, where the kept file
        // shows 1 and 0.5.
        shipped.exec("DELETE FROM kanas");
    }
    auto db = SorimoDatabase::openSqliteDatabase();
    EXPECT_EQ(db->scalarInt("SELECT COUNT(*) FROM kanas"), 1);
    EXPECT_EQ(db->scalarDouble("SELECT short_score FROM item_scores WHERE id = 1"), 0.5);
}

TEST(SorimoDatabaseOpen, ExistingFolderAndFileAreUsedAsTheyAre) {
    TempDir dir;
    fs::create_directories(dir.path() / "Sorimo");
    std::ofstream(dir.path() / "Sorimo" / "keep.txt") << "x";
    {
        SQLiteDatabase own((dir.path() / "Sorimo" / "sorimo.sqlite").string());
        own.exec("CREATE TABLE mine (v)");
    }
    // The shipped path leads nowhere on purpose: with a data file in place, the open must succeed
    // without it.
    SorimoDatabase::setLocations(dir.path(), dir.path() / "no-such-shipped-file.sqlite");
    auto db = SorimoDatabase::openSqliteDatabase();
    EXPECT_TRUE(db->rows("SELECT * FROM mine").empty());
    EXPECT_TRUE(fs::exists(dir.path() / "Sorimo" / "keep.txt"));
}

TEST(SorimoDatabaseDeathTest, MissingShippedFileStopsWithTheFatalMessage) {
    // In this style the child runs the test binary again from the start of this test instead of
    // continuing after a bare fork, which is unreliable once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    EXPECT_EXIT(
        {
            SorimoDatabase::setLocations(dir.path(), dir.path() / "absent.sqlite");
            SorimoDatabase::shared();
        },
        ::testing::ExitedWithCode(1),
        "Could not open sorimo.sqlite: SQLite open failed: no copy in .*Sorimo and no shipped dictionary at "
        ".*absent.sqlite. Build it with: scripts/build-dictionary.sh");
}

TEST(SorimoDatabaseDeathTest, ConcurrentFirstAccessesOpenOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    fs::path shipped = makeShipped(dir);
    // The child reports through its exit code: 0 when all eight threads got the same address and
    // the kana is there, 3 otherwise, distinct from the 1 of a failed open. Each thread writes its
    // own element of seen, so the vector needs no lock.
    EXPECT_EXIT(
        {
            SorimoDatabase::setLocations(dir.path() / "support", shipped);
            std::vector<std::thread> threads;
            std::vector<SorimoDatabase*> seen(8);
            for (size_t i = 0; i < seen.size(); ++i)
                threads.emplace_back([&seen, i] { seen[i] = &SorimoDatabase::shared(); });
            for (auto& t : threads) t.join();
            std::set<SorimoDatabase*> distinct(seen.begin(), seen.end());
            bool ok = distinct.size() == 1 && SorimoDatabase::shared().sql.scalarInt("SELECT COUNT(*) FROM kanas") == 1;
            std::exit(ok ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
