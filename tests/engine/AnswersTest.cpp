#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Answers.h"
#include "EngineTestSupport.h"
#include "Question.h"
#include "Sessions.h"

using namespace sorimo;
using sorimo::test::FixedTime;
using sorimo::test::FixtureDb;

namespace {

constexpr double kNow = 1'700'000'000.25;

class AnswersTest : public ::testing::Test {
protected:
    FixtureDb f;
    SorimoDatabase& db = f.db();
    FixedTime clock{kNow};
    std::int64_t session = 0;
    void SetUp() override {
        f.basicHiragana(10);
        session = ensureSession(db, ItemType::hiragana, {TestType::hiraganaToRomaji}, std::nullopt);
    }
    SqlRow scores(std::int64_t id) {
        auto r = f.sql().rows("SELECT short_score, long_score, last_correct FROM item_scores WHERE id = ? AND type = 1",
                              {id});
        return r.empty() ? SqlRow{} : r[0];
    }
    SqlRow logRow(std::int64_t row) {
        return f.sql().rows("SELECT certainty, id_item_wrong, time, test_type, id_item_question FROM session_items "
                            "WHERE id = ?",
                            {row})[0];
    }
    SwapInput swapInput(const MarkAnswerResult& r, TestType t, Certainty c, std::int64_t item,
                        std::optional<std::int64_t> wrong, bool swapped) {
        return {t,        r.logRowId,   c, swapped, item, wrong, r.answeredAt, r.minLastAsked, r.correctItemPreScores,
                r.originalCorrectUpdate, r.originalWrongUpdate, r.wrongItemPreScores};
    }
};

TEST_F(AnswersTest, FirstSureAnswerWritesScoresAndOneLogRow) {
    auto r = markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3042, Certainty::sure, std::nullopt);
    EXPECT_EQ(scores(0x3042), (SqlRow{SqlValue(0.34), SqlValue(0.0), SqlValue(kNow)}));
    EXPECT_EQ(logRow(r.logRowId),
              (SqlRow{SqlValue(2), SqlValue::null(), SqlValue(1'700'000'000), SqlValue(1), SqlValue(0x3042)}));
    EXPECT_EQ(r.correctItemPreScores, (ItemScoreState{0x3042, 0, 0, 0}));
    EXPECT_EQ(r.answeredAt, kNow);
    EXPECT_FALSE(r.originalWrongUpdate);
    EXPECT_EQ(r.stats, (ViewStats{9, 1, 0, 36}));
}

TEST_F(AnswersTest, WrongPickPenalisesBothAndSwapRoundTripsExactly) {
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
    EXPECT_EQ(scores(0x3044), (SqlRow{SqlValue(1.0), SqlValue(0.3), SqlValue(kNow - 7200)}));
    EXPECT_EQ(logRow(r.logRowId)[0], SqlValue(2));
    EXPECT_TRUE(logRow(r.logRowId)[1].isNull());

    swapLastAnswer(db, swapInput(r, TestType::hiraganaToRomaji, Certainty::dontKnow, 0x3042, 0x3044, false));
    EXPECT_EQ(scores(0x3042), askedAfter);
    EXPECT_EQ(scores(0x3044), wrongAfter);
    EXPECT_EQ(logRow(r.logRowId), logAfter);
}

TEST_F(AnswersTest, SwapOfSureAndMaybeAnswersRecomputesFromThePreAnswerState) {
    f.score(0x3042, KnowledgeType::reading, 0.6, 0.4, kNow - 100);
    auto sure = markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3042, Certainty::sure, std::nullopt);
    swapLastAnswer(db, swapInput(sure, TestType::hiraganaToRomaji, Certainty::sure, 0x3042, std::nullopt, true));
    EXPECT_EQ(scores(0x3042), (SqlRow{SqlValue(0.7), SqlValue(0.2), SqlValue(kNow)}));  // as "maybe"
    EXPECT_EQ(logRow(sure.logRowId)[0], SqlValue(1));

    f.score(0x3044, KnowledgeType::reading, 0.5, 0.2, kNow - 100);
    auto maybe = markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3044, Certainty::maybe, std::nullopt);
    swapLastAnswer(db, swapInput(maybe, TestType::hiraganaToRomaji, Certainty::maybe, 0x3044, std::nullopt, true));
    SqlRow s = scores(0x3044);
    EXPECT_NEAR(s[0].realValue(), 0.1634, 1e-12);  // dontKnow: min(0.5 - 0.3366, 0.2)
    EXPECT_NEAR(s[1].realValue(), 0.2 / 3.6, 1e-12);
    EXPECT_EQ(logRow(maybe.logRowId)[0], SqlValue(0));
}

// Several threads quizzing on one file at once: no error, no crash, and rows that agree.
TEST(AnswersStress, ConcurrentQuestionsAnswersAndSwapsStayConsistent) {
    FixtureDb f;
    f.basicHiragana(46);
    SorimoDatabase& db = f.db();
    std::atomic<bool> failed{false};
    std::atomic<int> answers{0};
    auto worker = [&](TestType type) {
        try {
            std::optional<std::int64_t> session;
            std::vector<std::int64_t> avoid;
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (std::chrono::steady_clock::now() < until) {
                PreparedQuestion q = prepareQuestion(db, {type}, true, DictLocale::en, avoid, session);
                session = q.sessionId;
                avoid.push_back(q.item.id());
                bool wrong = q.answers.size() > 1 && (answers % 3 == 0);
                std::optional<std::int64_t> wrongId;
                if (wrong) wrongId = q.answers[static_cast<size_t>(q.correctAnswerIndex == 0 ? 1 : 0)].id();
                Certainty c = wrong ? Certainty::dontKnow : Certainty::sure;
                auto r = markAnswer(db, type, true, q.sessionId, q.item.id(), c, wrongId);
                ++answers;
                SwapInput in{type, r.logRowId, c, true, q.item.id(), wrongId, r.answeredAt, r.minLastAsked,
                             r.correctItemPreScores, r.originalCorrectUpdate, r.originalWrongUpdate,
                             r.wrongItemPreScores};
                swapLastAnswer(db, in);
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
    EXPECT_GT(answers.load(), 20);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM session_items si LEFT JOIN sessions s ON s.id = si.id_session "
                                "WHERE s.id IS NULL"),
              0);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM item_scores WHERE short_score NOT BETWEEN 0 AND 1 OR long_score "
                                "NOT BETWEEN 0 AND 1"),
              0);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM session_items"), answers.load());
    commitAllSessions(db);
    EXPECT_EQ(f.sql().scalarInt("SELECT SUM(item_count) FROM sessions"), answers.load());
}

}  // namespace
