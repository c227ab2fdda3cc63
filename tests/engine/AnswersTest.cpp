/*
 * Records quiz answers, swaps their grades and checks the rows this leaves in the database.
 * markAnswer updates the asked item's scores, penalises a wrongly picked item and adds one log
 * row; its result carries what swapLastAnswer needs to regrade that answer or to put the first
 * grade back. Apart from the stress test, the cases run at the fixed time kNow, so stored times
 * can be compared exactly. The stress test runs the same cycle from four threads on one database.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/Answers.h"
#include "tests/engine/EngineTestSupport.h"
#include "engine/Question.h"
#include "engine/Sessions.h"

using namespace sorimo;
using sorimo::test::FixedTime;
using sorimo::test::FixtureDb;

namespace {

// The quarter second is exact in a double and tells the two kinds of stored time apart:
// item_scores keeps the fraction, while the log row holds the whole second 1700000000.
constexpr double kNow = 1'700'000'000.25;

// Gives each test a database with ten hiragana, a stopped clock and an open session. Member order
// matters: db refers into f, so f has to be declared first.
class AnswersTest : public ::testing::Test {
protected:
    FixtureDb f;
    SorimoDatabase& db = f.db();
    FixedTime clock{kNow};
    std::int64_t session = 0;
    // The clock is a member and so is already fixed when this runs, which puts the session's
    // creation at kNow as well.
    void SetUp() override {
        f.basicHiragana(10);
        session = ensureSession(db, ItemType::hiragana, {TestType::hiraganaToRomaji}, std::nullopt);
    }
    // Returns short score, long score and time for the item's row of type 1. An empty row means
    // that no scores are stored, which the tests tell apart from a row of zeros.
    SqlRow scores(std::int64_t id) {
        auto r = f.sql().rows("SELECT short_score, long_score, last_correct FROM item_scores WHERE id = ? AND type = 1",
                              {id});
        return r.empty() ? SqlRow{} : r[0];
    }
    // The tests use the column order by index: 0 is the certainty and 1 the wrongly picked item.
    // The id must exist, since the first result is taken without a check.
    SqlRow logRow(std::int64_t row) {
        return f.sql().rows("SELECT certainty, id_item_wrong, time, test_type, id_item_question FROM session_items "
                            "WHERE id = ?",
                            {row})[0];
    }
    // Passing true for swapped asks for the changed grade, false for the grade first recorded.
    SwapInput swapInput(const MarkAnswerResult& r, TestType t, Certainty c, std::int64_t item,
                        std::optional<std::int64_t> wrong, bool swapped) {
        return swapInputFor(t, c, item, wrong, r, swapped);
    }
};

TEST_F(AnswersTest, FirstSureAnswerWritesScoresAndOneLogRow) {
    auto r = markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3042, Certainty::sure, std::nullopt);
    EXPECT_EQ(scores(0x3042), (SqlRow{SqlValue(0.34), SqlValue(0.0), SqlValue(kNow)}));
    EXPECT_EQ(logRow(r.logRowId),
              (SqlRow{SqlValue(2), SqlValue::null(), SqlValue(1'700'000'000), SqlValue(1), SqlValue(0x3042)}));
    // An item that had no row is reported with zero scores at time 0.
    EXPECT_EQ(r.correctItemPreScores, (ItemScoreState{0x3042, 0, 0, 0}));
    EXPECT_EQ(r.answeredAt, kNow);
    EXPECT_FALSE(r.originalWrongUpdate);
    EXPECT_EQ(r.stats, (ViewStats{9, 1, 0, 36}));
}

TEST_F(AnswersTest, WrongPickPenalisesBothAndSwapRoundTripsExactly) {
    // Both items start with scores and different times, so the test can see whether a swap
    // restores the old time as well as the old numbers.
    f.score(0x3042, KnowledgeType::reading, 0.68, 0.0, kNow - 3600);
    f.score(0x3044, KnowledgeType::reading, 1.0, 0.3, kNow - 7200);
    auto r = markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3042, Certainty::dontKnow, 0x3044);
    SqlRow askedAfter = scores(0x3042), wrongAfter = scores(0x3044), logAfter = logRow(r.logRowId);
    EXPECT_EQ(askedAfter[2], SqlValue(kNow));
    EXPECT_EQ(wrongAfter[2], SqlValue(kNow));
    EXPECT_NEAR(wrongAfter[0].realValue(), 0.3, 1e-12);  // min(1 - 0.3366, 0.3)
    EXPECT_EQ(logAfter[0], SqlValue(0));
    EXPECT_EQ(logAfter[1], SqlValue(0x3044));

    clock.now = kNow + 50;  // swapping later recomputes at the answer's own time
    swapLastAnswer(db, swapInput(r, TestType::hiraganaToRomaji, Certainty::dontKnow, 0x3042, 0x3044, true));
    SqlRow askedSwapped = scores(0x3042);
    EXPECT_EQ(askedSwapped, (SqlRow{SqlValue(1.0), SqlValue(0.01), SqlValue(kNow)}));  // sure from (0.68, 0)
    // The wrongly picked item gets back its whole earlier row, including the time two hours before
    // the answer.
    EXPECT_EQ(scores(0x3044), (SqlRow{SqlValue(1.0), SqlValue(0.3), SqlValue(kNow - 7200)}));
    EXPECT_EQ(logRow(r.logRowId)[0], SqlValue(2));
    // Once the answer counts as sure there is no wrong pick to log, so the column becomes null.
    EXPECT_TRUE(logRow(r.logRowId)[1].isNull());

    swapLastAnswer(db, swapInput(r, TestType::hiraganaToRomaji, Certainty::dontKnow, 0x3042, 0x3044, false));
    // Compared exactly and not with a tolerance: swapping there and back must not let the scores
    // drift.
    EXPECT_EQ(scores(0x3042), askedAfter);
    EXPECT_EQ(scores(0x3044), wrongAfter);
    EXPECT_EQ(logRow(r.logRowId), logAfter);
}

TEST_F(AnswersTest, SwapOfSureAndMaybeAnswersRecomputesFromThePreAnswerState) {
    f.score(0x3042, KnowledgeType::reading, 0.6, 0.4, kNow - 100);
    auto sure = markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3042, Certainty::sure, std::nullopt);
    // A swap turns sure (2) into maybe (1), maybe into dontKnow (0), and dontKnow into sure. The
    // new scores start from the 0.6 and 0.4 held before the answer, not from the row the sure
    // answer has just written.
    swapLastAnswer(db, swapInput(sure, TestType::hiraganaToRomaji, Certainty::sure, 0x3042, std::nullopt, true));
    EXPECT_EQ(scores(0x3042), (SqlRow{SqlValue(0.7), SqlValue(0.2), SqlValue(kNow)}));  // as "maybe"
    EXPECT_EQ(logRow(sure.logRowId)[0], SqlValue(1));

    f.score(0x3044, KnowledgeType::reading, 0.5, 0.2, kNow - 100);
    auto maybe = markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3044, Certainty::maybe, std::nullopt);
    swapLastAnswer(db, swapInput(maybe, TestType::hiraganaToRomaji, Certainty::maybe, 0x3044, std::nullopt, true));
    SqlRow s = scores(0x3044);
    // Here 0.5 - 0.3366 = 0.1634 is below the long score of 0.2 and wins; in the wrong-pick test 1
    // - 0.3366 = 0.6634 is above 0.3, so the long score wins.
    EXPECT_NEAR(s[0].realValue(), 0.1634, 1e-12);  // dontKnow: min(0.5 - 0.3366, 0.2)
    EXPECT_NEAR(s[1].realValue(), 0.2 / 3.6, 1e-12);
    EXPECT_EQ(logRow(maybe.logRowId)[0], SqlValue(0));
}

// A refused statement anywhere in the recording leaves every row as it was.
TEST_F(AnswersTest, RecordingIsOneTransaction) {
    struct Case {
        const char* name;
        const char* trigger;
    };
    // Each trigger makes a different statement of the recording fail. The id 12356 in the second
    // is 0x3044, the wrongly picked item, so the asked item's own write is let through.
    const Case cases[] = {
        {"log row refused", "CREATE TRIGGER refuse BEFORE INSERT ON session_items BEGIN SELECT RAISE(ABORT, 'full'); END"},
        {"wrong item's penalty refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON item_scores WHEN NEW.id = 12356 BEGIN SELECT RAISE(ABORT, 'full'); END"},
    };
    // The asked item has a row that a half-finished recording would change; the picked item has
    // none, so its penalty would show up as an extra row.
    f.score(0x3042, KnowledgeType::reading, 0.5, 0.2, kNow - 100);
    auto all = [&] { return f.sql().rows("SELECT * FROM item_scores ORDER BY id, type"); };
    const auto before = all();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.sql().exec(c.trigger);
        EXPECT_THROW(markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3042, Certainty::dontKnow, 0x3044),
                     SqlError);
        EXPECT_EQ(all(), before);
        EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM session_items"), 0);
        // Both triggers have the same name, so the first must be gone before the next round
        // creates its own, and before the final answer that has to succeed.
        f.sql().exec("DROP TRIGGER refuse");
    }
    // And the connection is usable afterwards: no transaction left open.
    markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3042, Certainty::sure, std::nullopt);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM session_items"), 1);
}

TEST_F(AnswersTest, SwapIsOneTransaction) {
    auto r = markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3042, Certainty::dontKnow, 0x3044);
    auto all = [&] { return f.sql().rows("SELECT * FROM item_scores ORDER BY id, type"); };
    const auto recorded = all();
    // Recording only inserts log rows, and this trigger refuses updates, so it stops the swap at
    // the log row. Score changes made by the same swap must then be rolled back.
    f.sql().exec("CREATE TRIGGER refuse BEFORE UPDATE ON session_items BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_THROW(swapLastAnswer(db, swapInput(r, TestType::hiraganaToRomaji, Certainty::dontKnow, 0x3042, 0x3044, true)),
                 SqlError);
    EXPECT_EQ(all(), recorded);
    EXPECT_EQ(logRow(r.logRowId)[0], SqlValue(0));
}

// Undoing the penalty of a wrong pick that had never been answered removes its
// row: a row at time 0 would make every later schedule of the test span 50 years.
TEST_F(AnswersTest, SwapRestoresANeverAnsweredWrongPickAsNoRow) {
    // This third item gives the test a genuine oldest time, one hour before kNow. A leftover row
    // at time 0 would replace it as the minimum checked below.
    f.score(0x3046, KnowledgeType::reading, 0.5, 0.2, kNow - 3600);
    auto r = markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3042, Certainty::dontKnow, 0x3044);
    // Records that there was no earlier row to put back, so undoing the penalty has to delete the
    // row rather than write zeros.
    EXPECT_FALSE(r.wrongItemHadScores);
    ASSERT_FALSE(scores(0x3044).empty());
    swapLastAnswer(db, swapInput(r, TestType::hiraganaToRomaji, Certainty::dontKnow, 0x3042, 0x3044, true));
    EXPECT_TRUE(scores(0x3044).empty());
    LearningDbView view = getViewForTestType(db, TestType::hiraganaToRomaji, true);
    EXPECT_EQ(view.getMinLastAsked(), kNow - 3600);
    // Swapping back has to create the deleted row again, with the penalty's values from
    // originalWrongUpdate and the answer's own time.
    swapLastAnswer(db, swapInput(r, TestType::hiraganaToRomaji, Certainty::dontKnow, 0x3042, 0x3044, false));
    EXPECT_EQ(scores(0x3044),
              (SqlRow{SqlValue(r.originalWrongUpdate->shortScore), SqlValue(r.originalWrongUpdate->longScore), SqlValue(kNow)}));
}

// The swipe acts on the answer on show while the next answer may already be
// recorded: the swap runs after it and leaves alone every row it changed.
TEST_F(AnswersTest, SwapAfterALaterAnswerKeepsThatAnswersScores) {
    f.score(0x3044, KnowledgeType::reading, 0.9, 0.3, kNow - 7200);
    auto first = markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3042, Certainty::dontKnow, 0x3044);
    clock.now = kNow + 5;
    // The next question picks the same wrong item, or asks it.
    auto second = markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3046, Certainty::dontKnow, 0x3044);
    const SqlRow penalisedLater = scores(0x3044);
    // Makes sure the second answer really rewrote the shared row, five seconds later; otherwise
    // the checks below would prove nothing.
    ASSERT_EQ(penalisedLater[2], SqlValue(kNow + 5));

    // The first answer touched two items. 0x3044 has since been changed by the second answer and
    // must stay as it is, while 0x3042 belongs to the first answer alone and is regraded.
    swapLastAnswer(db, swapInput(first, TestType::hiraganaToRomaji, Certainty::dontKnow, 0x3042, 0x3044, true));
    EXPECT_EQ(scores(0x3044), penalisedLater);                                        // the later penalty stands
    EXPECT_EQ(scores(0x3042), (SqlRow{SqlValue(0.34), SqlValue(0.0), SqlValue(kNow)}));  // regraded as sure
    EXPECT_EQ(logRow(first.logRowId)[0], SqlValue(2));
    EXPECT_EQ(logRow(second.logRowId)[0], SqlValue(0));

    swapLastAnswer(db, swapInput(first, TestType::hiraganaToRomaji, Certainty::dontKnow, 0x3042, 0x3044, false));
    // Going back to the first grade must not bring back the first penalty over the later one
    // either.
    EXPECT_EQ(scores(0x3044), penalisedLater);
    EXPECT_EQ(scores(0x3042)[0], SqlValue(first.originalCorrectUpdate.shortScore));
    EXPECT_EQ(logRow(first.logRowId)[0], SqlValue(0));
    EXPECT_EQ(logRow(first.logRowId)[1], SqlValue(0x3044));
}

// Several threads quizzing on one file at once: no error, no crash, and rows that agree.
TEST(AnswersStress, ConcurrentQuestionsAnswersAndSwapsStayConsistent) {
    FixtureDb f;
    f.basicHiragana(46);
    // Gives every kana one stroke path, as one of the four threads runs a drawing test.
    f.sql().exec("INSERT INTO item_strokes (id_item, ordinal, path) SELECT id, 1, 'M10,10L90,90' FROM kanas");
    SorimoDatabase& db = f.db();
    std::atomic<bool> failed{false};
    std::atomic<int> answers{0};
    // Each thread repeats one cycle until its time is up: prepare a question, record an answer,
    // swap it and swap it back. The session id from the first question is handed to the following
    // ones, so a thread stays with the session it was given.
    auto worker = [&](TestType type) {
        // An exception that left a thread's function would end the whole process through
        // std::terminate, so it is caught here and reported as a test failure.
        try {
            std::optional<std::int64_t> session;
            std::vector<std::int64_t> avoid;
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (std::chrono::steady_clock::now() < until) {
                PreparedQuestion q = prepareQuestion(db, {type}, true, DictLocale::en, avoid, session);
                session = q.sessionId;
                avoid.push_back(q.item.id());
                // The counter is shared, so roughly every third answer over all threads is wrong,
                // and which thread gives it varies. A wrong pick also needs a second choice to
                // exist.
                bool wrong = q.answers.size() > 1 && (answers % 3 == 0);
                std::optional<std::int64_t> wrongId;
                // Takes choice 1 when choice 0 is right and choice 0 otherwise, so the pick is
                // never the right one.
                if (wrong) wrongId = q.answers[static_cast<size_t>(q.correctAnswerIndex == 0 ? 1 : 0)].id();
                Certainty c = wrong ? Certainty::dontKnow : Certainty::sure;
                auto r = markAnswer(db, type, true, q.sessionId, q.item.id(), c, wrongId);
                ++answers;
                SwapInput in = swapInputFor(type, c, q.item.id(), wrongId, r);
                swapLastAnswer(db, in);
                // The second call returns to the first grade, so both directions of the swap run
                // under contention.
                in.swapped = false;
                swapLastAnswer(db, in);
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            failed = true;
        }
    };
    std::vector<std::thread> threads;
    for (TestType t : {TestType::hiraganaToRomaji, TestType::romajiToHiragana, TestType::hiraganaDrawing,
                       TestType::hiraganaToRomajiText})
        threads.emplace_back(worker, t);
    for (auto& t : threads) t.join();
    EXPECT_FALSE(failed);
    // Guards against a run in which the threads hardly got to answer and the checks below would
    // pass on almost no data.
    EXPECT_GT(answers.load(), 20);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM session_items si LEFT JOIN sessions s ON s.id = si.id_session "
                                "WHERE s.id IS NULL"),
              0);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM item_scores WHERE short_score NOT BETWEEN 0 AND 1 OR long_score "
                                "NOT BETWEEN 0 AND 1"),
              0);
    // Each recorded answer adds exactly one log row; the two swaps after it change that row and
    // add none.
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM session_items"), answers.load());
    // The per-session counts are compared only after this call, and their sum must then equal the
    // number of answers given.
    commitAllSessions(db);
    EXPECT_EQ(f.sql().scalarInt("SELECT SUM(item_count) FROM sessions"), answers.load());
}

}  // namespace
