#include <gtest/gtest.h>

#include <random>

#include "storage/AnswerCounts.h"
#include "storage/Transaction.h"
#include "tests/support/Fixture.h"

using namespace sorimo;
using sorimo::test::FixtureDb;

namespace {

std::vector<SqlRow> counts(SQLiteDatabase& db) {
    return db.rows("SELECT slot, answers, correct, met FROM answer_counts ORDER BY slot");
}

// The counts the triggers kept, against the same counts computed from the log.
void expectCountsMatchTheLog(SQLiteDatabase& db, const std::string& when) {
    const auto kept = counts(db);
    {
        Transaction t(db);
        rebuildAnswerCounts(db);
        const auto rebuilt = counts(db);
        ASSERT_EQ(kept.size(), rebuilt.size()) << when;
        for (size_t i = 0; i < kept.size(); ++i)
            for (size_t c = 0; c < 4; ++c)
                EXPECT_EQ(kept[i][c].toInt(), rebuilt[i][c].toInt()) << when << ", slot row " << i << " column " << c;
        // Rolled back: the next step checks the triggers' own counts again.
    }
}

void answer(SQLiteDatabase& db, std::int64_t item, std::int64_t certainty, std::int64_t time) {
    db.exec("INSERT INTO session_items (id_session, test_type, id_item_question, id_item_wrong, certainty, time) "
            "VALUES (1, 1, ?, NULL, ?, ?)",
            {item, certainty, time});
}

}  // namespace

TEST(AnswerCounts, TheCountsKeptAnswerByAnswerEqualTheLogsAfterEveryKindOfChange) {
    FixtureDb f;
    SQLiteDatabase& db = f.sql();
    db.exec("INSERT INTO sessions (id, item_type, test_types, start_time) VALUES (1, 1, '1', 0)");
    const std::int64_t t0 = 1'700'000'000;
    // A small fixture where every rule shows: an item met twice in one slot,
    // an answer earlier than the item's first (a clock set back), a first
    // answer removed, a swap that turns right into wrong.
    answer(db, 10, 2, t0);
    answer(db, 10, 0, t0 + 100);   // same slot, not a new meeting
    answer(db, 11, 1, t0 + 950);   // next slot
    answer(db, 10, 2, t0 - 5000);  // earlier: the meeting moves back
    expectCountsMatchTheLog(db, "after inserts");
    EXPECT_EQ(db.scalarInt("SELECT SUM(met) FROM answer_counts"), 2);
    EXPECT_EQ(db.scalarInt("SELECT met FROM answer_counts WHERE slot = ?", {(t0 - 5000) / 900}), 1);

    db.exec("UPDATE session_items SET certainty = 0, id_item_wrong = 11 WHERE time = ?", {t0 + 950});
    expectCountsMatchTheLog(db, "after a swap");
    db.exec("DELETE FROM session_items WHERE time = ?", {t0 - 5000});
    expectCountsMatchTheLog(db, "after the first answer went");
    db.exec("UPDATE session_items SET time = time + 7200, id_item_question = 11 WHERE time = ?", {t0});
    expectCountsMatchTheLog(db, "after an answer moved in time and item");
    db.exec("DELETE FROM session_items");
    EXPECT_TRUE(counts(db).empty());

    // Many answers in random order, times and certainties, then random swaps and removals.
    std::mt19937 random(7);
    for (int i = 0; i < 600; ++i)
        answer(db, 100 + random() % 40, random() % 3, t0 + static_cast<std::int64_t>(random() % 200'000));
    expectCountsMatchTheLog(db, "after random inserts");
    for (int i = 0; i < 100; ++i) {
        const auto id = db.scalarInt("SELECT id FROM session_items ORDER BY RANDOM() LIMIT 1").value();
        if (i % 2) db.exec("DELETE FROM session_items WHERE id = ?", {id});
        else db.exec("UPDATE session_items SET certainty = 2 - certainty WHERE id = ?", {id});
    }
    expectCountsMatchTheLog(db, "after random swaps and removals");
}

TEST(AnswerCounts, ABulkCopyWithTheTriggersSuspendedEndsWithTheSameCountsAndTheTriggersBack) {
    FixtureDb f;
    SQLiteDatabase& db = f.sql();
    db.exec("INSERT INTO sessions (id, item_type, test_types, start_time) VALUES (1, 1, '1', 0)");
    {
        Transaction t(db);
        suspendAnswerCounts(db);
        for (int i = 0; i < 50; ++i) answer(db, 200 + i % 7, i % 3, 1'700'000'000 + i * 400);
        EXPECT_TRUE(counts(db).empty());  // nothing kept while suspended
        resumeAnswerCounts(db);
        t.commit();
    }
    expectCountsMatchTheLog(db, "after the bulk copy");
    answer(db, 300, 2, 1'700'100'000);
    expectCountsMatchTheLog(db, "after an answer with the triggers back");
    EXPECT_EQ(db.scalarInt("SELECT SUM(answers) FROM answer_counts"), 51);
}

TEST(AnswerCounts, AFileFromBeforeTheCountsGetsThemFromItsLogOnOpen) {
    FixtureDb f;
    SQLiteDatabase& db = f.sql();
    db.exec("INSERT INTO sessions (id, item_type, test_types, start_time) VALUES (1, 1, '1', 0)");
    answer(db, 1, 2, 1'700'000'000);
    answer(db, 2, 0, 1'700'000'000);
    // As an older version left it: no table, no triggers, an index without the time.
    db.exec("DROP TABLE answer_counts");
    for (const char* t : {"answer_counts_insert", "answer_counts_delete", "answer_counts_update"})
        db.exec(std::string("DROP TRIGGER IF EXISTS ") + t);
    db.exec("DROP INDEX session_items_by_question");
    db.exec("CREATE INDEX session_items_by_question ON session_items (id_item_question)");
    db.exec("DROP INDEX session_items_by_wrong");
    db.exec("CREATE INDEX session_items_by_wrong ON session_items (id_item_wrong)");
    SorimoDatabase reopened(std::make_unique<SQLiteDatabase>(f.file().string()));
    auto rows = counts(reopened.sql);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1].toInt(), 2);
    EXPECT_EQ(rows[0][2].toInt(), 1);
    EXPECT_EQ(rows[0][3].toInt(), 2);
    auto indexSql = [&](const char* name) {
        return reopened.sql.rows("SELECT sql FROM sqlite_master WHERE name = ?", {std::string(name)})[0][0].textValue();
    };
    EXPECT_NE(indexSql("session_items_by_question").find("time"), std::string::npos);
    EXPECT_NE(indexSql("session_items_by_wrong").find("WHERE id_item_wrong IS NOT NULL"), std::string::npos);
    // The item history still finds an answer by its wrong pick through the smaller index.
    reopened.sql.exec("INSERT INTO session_items (id_session, test_type, id_item_question, id_item_wrong, certainty, "
                      "time) VALUES (1, 1, 3, 4, 0, 1700000100)");
    EXPECT_EQ(reopened.sql.scalarInt("SELECT COUNT(*) FROM session_items WHERE id_item_question = 4 OR "
                                     "id_item_wrong = 4"),
              1);
}
