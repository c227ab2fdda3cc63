/*
 * Checks how quiz sessions are opened, closed, summarised and read back, along with the statistics
 * snapshots taken when one opens. Tests write rows through raw SQL, call the engine function, then
 * compare its result or the stored rows with hand-worked numbers. Session rows start open, with a
 * null end time; commitAllSessions fills in their totals from session_items, while the reading
 * functions work out the same figures for sessions still open. Time-dependent tests hold the clock
 * with FixedTime, and tests without a fixture cover the conversions between test types, their
 * codes and their item and knowledge pairs.
 */
#include <gtest/gtest.h>

#include "tests/engine/EngineTestSupport.h"
#include "engine/Sessions.h"

using namespace sorimo;
using sorimo::test::FixedTime;
using sorimo::test::FixtureDb;

namespace {

// Starting on a day boundary lets tests write times as plain offsets and compare stored snapshot
// dates with exact values.
constexpr double kDayStart = 1'700'006'400.0;  // a multiple of 86400

// GoogleTest builds a new fixture object for each test, so a test sets up its own rows and may
// reuse ids such as session 1.
class SessionsTest : public ::testing::Test {
protected:
    FixtureDb f;
    // Bound from f, so it must stay declared after f: members are initialised in declaration
    // order.
    SorimoDatabase& db = f.db();
    std::int64_t count(const std::string& table) { return *f.sql().scalarInt("SELECT COUNT(*) FROM " + table); }
    // Inserts the answer row directly, so a test picks the exact time and certainty and no engine
    // code runs. A missing wrong item is stored as NULL, which the tests use for right answers.
    void answer(std::int64_t session, TestType t, std::int64_t item, std::optional<std::int64_t> wrong,
                int certainty, std::int64_t time) {
        f.sql().exec("INSERT INTO session_items (id_session, test_type, id_item_question, id_item_wrong, certainty, "
                     "time) VALUES (?, ?, ?, ?, ?, ?)",
                     {session, code(t), item, wrong ? SqlValue(*wrong) : SqlValue::null(), certainty, time});
    }
};

TEST_F(SessionsTest, EnsureSessionKeepsAPositiveIdAndOtherwiseOpensOne) {
    FixedTime clock(kDayStart + 10.75);
    // Id 7 comes back although no such row exists: a positive id is taken as given, and neither a
    // session nor a snapshot is written.
    EXPECT_EQ(ensureSession(db, ItemType::hiragana, {TestType::hiraganaToRomaji}, 7), 7);
    EXPECT_EQ(count("sessions"), 0);
    EXPECT_EQ(count("stats_snapshots"), 0);
    std::int64_t a = ensureSession(db, ItemType::hiragana, {TestType::hiraganaToRomaji, TestType::hiraganaToRomajiText,
                                                            TestType::romajiToHiragana}, std::nullopt);
    // Zero is treated like no id at all and opens a second session.
    std::int64_t b = ensureSession(db, ItemType::kanji, {TestType::kanjiToReading}, 0);
    EXPECT_NE(a, b);
    auto rows = f.sql().rows("SELECT item_type, test_types, start_time, end_time, item_count FROM sessions WHERE id = ?", {a});
    EXPECT_EQ(rows[0][0], SqlValue(1));
    EXPECT_EQ(rows[0][1], SqlValue("1,2,3"));
    // The clock reads 10.75 seconds into the day; the fraction is dropped, leaving 10.
    EXPECT_EQ(rows[0][2], SqlValue(static_cast<std::int64_t>(kDayStart) + 10));
    EXPECT_TRUE(rows[0][3].isNull());
    EXPECT_TRUE(rows[0][4].isNull());
    // Opening a session took the snapshots of its pairs: hiragana reading, kanji reading.
    EXPECT_EQ(f.sql().rows("SELECT item_type, knowledge_type FROM stats_snapshots ORDER BY item_type"),
              (std::vector<SqlRow>{{SqlValue(1), SqlValue(1)}, {SqlValue(3), SqlValue(1)}}));
}

TEST_F(SessionsTest, SnapshotsOnePerPairDatedByLatestAnswerDay) {
    FixedTime clock(kDayStart + 5 * 86400.0 + 3600);
    // Both drawing and composition belong to the same kanji and knowledge type pair, so two test
    // types yield one row.
    takeSnapshotsForTestTypes(db, {TestType::kanjiDrawing, TestType::kanjiComposition});
    EXPECT_EQ(count("stats_snapshots"), 1);
    auto r = f.sql().rows("SELECT item_type, knowledge_type, time, long_score_partition FROM stats_snapshots");
    EXPECT_EQ(r[0][0], SqlValue(3));
    EXPECT_EQ(r[0][1], SqlValue(3));
    EXPECT_EQ(r[0][2], SqlValue(static_cast<std::int64_t>(kDayStart) + 5 * 86400));  // no answer yet: today
    EXPECT_EQ(r[0][3], SqlValue("0,0,0,0,0"));

    f.sql().exec("DELETE FROM stats_snapshots");
    takeSnapshotsForTestTypes(db, {TestType::kanjiToReading, TestType::kanjiToMeaning});
    EXPECT_EQ(count("stats_snapshots"), 2);

    // A latest answer at 23:59 dates the same day; at 00:01 the next day.
    f.sql().exec("DELETE FROM stats_snapshots");
    f.sql().exec("INSERT INTO sessions (id, item_type, test_types, start_time) VALUES (1, 3, '9', 0)");
    std::int64_t day = static_cast<std::int64_t>(kDayStart);
    // The answer is to readingToKanji, yet it dates the kanjiToReading snapshot because both share
    // a pair. The date comes from this answer, not from the clock, which stands five days later.
    answer(1, TestType::readingToKanji, 10, std::nullopt, 2, day + 86340);
    takeSnapshotsForTestTypes(db, {TestType::kanjiToReading});
    EXPECT_EQ(f.sql().scalarInt("SELECT time FROM stats_snapshots"), day);
    // 86460 is one minute into the next day, so the date becomes day + 86400 and a second row
    // joins the first.
    answer(1, TestType::kanjiToReading, 10, std::nullopt, 2, day + 86460);
    takeSnapshotsForTestTypes(db, {TestType::kanjiToReading});
    EXPECT_EQ(f.sql().scalarInt("SELECT MAX(time) FROM stats_snapshots"), day + 86400);
    EXPECT_EQ(count("stats_snapshots"), 2);

    // The counts are those of the long-term statistics; a second snapshot the same day overwrites.
    f.kanji(10, "a", "", "x");
    f.score(10, KnowledgeType::reading, 1.0, 0.5, 1.0);
    takeSnapshotsForTestTypes(db, {TestType::kanjiToReading});
    EXPECT_EQ(count("stats_snapshots"), 2);
    auto s = f.sql().rows("SELECT good_count, long_score_partition, long_score_sum FROM stats_snapshots WHERE time = ?",
                          {day + 86400});
    EXPECT_EQ(s[0][0], SqlValue(1));
    // The single long-term score of 0.5 lands in the third of the five partitions.
    EXPECT_EQ(s[0][1], SqlValue("0,0,1,0,0"));
    EXPECT_EQ(s[0][2], SqlValue(0.5));
}

TEST_F(SessionsTest, CommitClosesSessionsWithTotalsAndDropsEmptyOnes) {
    commitAllSessions(db);  // no sessions: nothing happens
    // Session 1 will have answers, session 2 stays empty, and session 3 is closed by hand below.
    f.sql().exec("INSERT INTO sessions (id, item_type, test_types, start_time) VALUES (1, 3, '9', 100), "
                 "(2, 3, '9', 200), (3, 3, '9', 50)");
    answer(1, TestType::kanjiToReading, 10, 11, 0, 110);  // A wrong, picked B
    answer(1, TestType::kanjiToReading, 10, std::nullopt, 2, 120);  // A sure
    answer(1, TestType::kanjiToReading, 12, std::nullopt, 1, 130);  // C maybe
    answer(3, TestType::kanjiToReading, 12, std::nullopt, 2, 60);
    // The count of 9 deliberately disagrees with the session's one answer, so recomputing a closed
    // session would show up as a changed value.
    f.sql().exec("UPDATE sessions SET end_time = 60, item_count = 9 WHERE id = 3");
    commitAllSessions(db);
    EXPECT_EQ(count("sessions"), 2);
    auto r = f.sql().rows("SELECT item_count, correct_count, unique_item_count, unique_correct_count, end_time FROM "
                          "sessions WHERE id = 1");
    // Three answers, two of them right, over two distinct items. Item 10 counts among the unique
    // correct ones despite its first wrong answer, and the end time is that of the last answer,
    // 130.
    EXPECT_EQ(r[0], (SqlRow{SqlValue(3), SqlValue(2), SqlValue(2), SqlValue(2), SqlValue(130)}));
    EXPECT_EQ(f.sql().scalarInt("SELECT item_count FROM sessions WHERE id = 3"), 9);  // closed ones stay as they are

    auto days = getAskedItem(db);
    ASSERT_EQ(days.size(), 2u);
    // Entries are per session, ordered by start: session 3 began at 50 and precedes session 1 at
    // 100, though both fall on the same day.
    EXPECT_EQ(days[0].timestamp, 50.0);
    EXPECT_EQ(days[1].askedCount, 3);
    EXPECT_EQ(days[1].uniqueCorrectCount, 2);
}

TEST_F(SessionsTest, ReadingTheFiguresCountsOpenSessionsWithoutClosingThem) {
    f.sql().exec("INSERT INTO sessions (id, item_type, test_types, start_time) VALUES (1, 3, '9', 100), "
                 "(2, 3, '9', 200)");
    answer(1, TestType::kanjiToReading, 10, 11, 0, 110);
    answer(1, TestType::kanjiToReading, 10, std::nullopt, 2, 120);
    auto days = getAskedItem(db);
    ASSERT_EQ(days.size(), 1u);  // the empty one shows nothing
    EXPECT_EQ(days[0].askedCount, 2);
    EXPECT_EQ(days[0].correctCount, 1);
    EXPECT_EQ(days[0].uniqueCorrectCount, 1);  // right in its second answer
    // Nothing was written: both still open, the empty one still there.
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM sessions WHERE end_time IS NULL"), 2);
    // The recent list names each session's quiz, open or closed.
    auto recent = recentSessions(db, 10);
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].testTypes, std::vector<TestType>{TestType::kanjiToReading});
    commitAllSessions(db);
    auto closed = getAskedItem(db);
    ASSERT_EQ(closed.size(), 1u);
    // The totals stored by the commit must equal those worked out while the session was open, so
    // the figures don't jump on closing.
    EXPECT_EQ(closed[0].askedCount, days[0].askedCount);
    EXPECT_EQ(closed[0].uniqueAskedCount, days[0].uniqueAskedCount);
}

TEST(StoredTestTypes, ReadBackOrNotAtAll) {
    // One bad code voids the whole list: "9,x" gives nothing rather than just kanjiToReading.
    struct Case {
        const char* stored;
        std::vector<TestType> want;
    } cases[] = {{"9", {TestType::kanjiToReading}},
                 {"9,10", {TestType::kanjiToReading, TestType::readingToKanji}},
                 {"", {}}, {"9,", {}}, {"9,x", {}}, {"99", {}}, {"0", {}}, {"-1", {}}};
    for (const Case& c : cases) EXPECT_EQ(testTypesFromCodes(c.stored), c.want) << c.stored;
}

TEST_F(SessionsTest, ItemHistoryListsAskedAndWrongPicksNewestFirst) {
    f.sql().exec("INSERT INTO sessions (id, item_type, test_types, start_time) VALUES (1, 3, '9', 0)");
    // Item 10 is the wrong pick here, not the question, and still belongs in its history.
    answer(1, TestType::kanjiToMeaning, 20, 10, 0, 100);
    answer(1, TestType::kanjiToReading, 10, std::nullopt, 1, 200);
    answer(1, TestType::meaningToKanji, 21, 10, 0, 300);
    answer(1, TestType::kanjiToReading, 22, std::nullopt, 2, 400);  // not about item 10
    f.sql().exec("PRAGMA foreign_keys=OFF");
    // SQLite keeps the text 'soon' as text even in an integer column, so the reader has to cope
    // with it.
    f.sql().exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) "
                 "VALUES (1, 19, 10, 7, 50), (1, 9, 10, 2, 'soon')");
    auto h = getItemHistory(db, 10);
    // Six rows went in; the one about item 22 and the one with the text time drop out.
    ASSERT_EQ(h.size(), 4u);  // the text time is skipped
    EXPECT_EQ(h[0].time, 300.0);
    EXPECT_EQ(h[0].questionItemId, 21);
    EXPECT_EQ(h[0].wrongItemId, 10);
    EXPECT_EQ(h[1].certainty, Certainty::maybe);
    EXPECT_EQ(h[1].wrongItemId, std::nullopt);
    EXPECT_EQ(h[3].testType, TestType::kanjiToReading);  // stored 19
    EXPECT_EQ(h[3].certainty, Certainty::dontKnow);     // stored 7
    // The identity is the question's id times the answer's time, here 6300.
    EXPECT_EQ(h[0].identity(), 21 * 300);
}

TEST(SessionsTestTypes, PairsMapToTheirTestTypes) {
    EXPECT_EQ(itemAndKnowledgeToTestTypes(ItemType::word, KnowledgeType::strokes),
              (std::vector<TestType>{TestType::wordToMeaning, TestType::meaningToWord}));
    EXPECT_EQ(itemAndKnowledgeToTestTypes(ItemType::hiragana, KnowledgeType::meaning),
              (std::vector<TestType>{TestType::hiraganaDrawing}));
    // Codes are joined by commas without spaces, the form sessions store in test_types.
    EXPECT_EQ(joinedCodes(itemAndKnowledgeToTestTypes(ItemType::kanji, KnowledgeType::strokes)), "17,18");
}

}  // namespace
