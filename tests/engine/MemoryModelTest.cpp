// The memory model against values worked out from the published FSRS-6
// formulas and default parameters; the states kept in the data file follow
// every answer and swap, and a replay of the log gives the same states.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Answers.h"
#include "engine/MemoryModel.h"
#include "engine/MemoryStates.h"
#include "engine/Question.h"
#include "engine/Sessions.h"
#include "storage/Transaction.h"
#include "tests/engine/EngineTestSupport.h"

using namespace sorimo;
using sorimo::test::FixedTime;
using sorimo::test::FixtureDb;

namespace {

// Clock times are in seconds while the model counts in days, so every gap in days is multiplied by
// this.
constexpr double kDay = 86'400.0;
constexpr double kT0 = 1'700'000'000.0;

TEST(MemoryModel, FormulasGiveThePublishedValues) {
    // Recall: 0.9 when t equals the stability, by definition.
    EXPECT_NEAR(retrievability(1, 1), 0.9, 1e-12);
    // The arguments are the days passed and then the stability: ten days on a stability of 2.3065
    // leave a recall of about 0.77.
    EXPECT_NEAR(retrievability(10, 2.3065), 0.7743669167614039, 1e-12);
    EXPECT_NEAR(retrievability(100, 10), 0.6928266345726217, 1e-12);
    EXPECT_EQ(retrievability(0, 5), 1.0);
    // The inverse of the recall formula: days until recall falls to the wanted level. At 0.9 that
    // is the stability itself, and settling for 0.8 stretches 10 days to about 33.
    EXPECT_NEAR(intervalDays(10, 0.9), 10.0, 1e-9);
    EXPECT_NEAR(intervalDays(10, 0.8), 33.159597862309816, 1e-9);

    struct Case {
        const char* name;
        std::optional<MemoryState> before;
        Rating rating;
        double days;  // since the review before
        double stability, difficulty;
    };
    // What a first Good leaves behind, so the cases built on it are an item's second review.
    const MemoryState good{2.3065, 2.118103970459015, kT0, 1, kT0};
    // The same-day cases show what the gap changes: Good after 0.1 day leaves the stability at
    // 2.3065, where 3 days raise it to 13.83. The difficulty comes out the same for both gaps, as
    // it follows from the rating and the earlier difficulty.
    const std::vector<Case> cases = {
        {"first Again", std::nullopt, Rating::again, 0, 0.212, 6.4133},
        {"first Hard", std::nullopt, Rating::hard, 0, 1.2931, 5.112170705601055},
        {"first Good", std::nullopt, Rating::good, 0, 2.3065, 2.118103970459015},
        {"first Easy", std::nullopt, Rating::easy, 0, 8.2956, 1.0},
        {"Good after 3 days", good, Rating::good, 3, 13.826903694354572, 2.1169858664885557},
        {"Hard after 3 days", good, Rating::hard, 3, 9.234870781784839, 4.758630119235718},
        {"Again after 3 days", good, Rating::again, 3, 0.6368506992409603, 7.40027437198288},
        {"Easy after 3 days", good, Rating::easy, 3, 23.883064079156675, 1.0},
        {"Good the same day", good, Rating::good, 0.1, 2.3065, 2.1169858664885557},
        {"Again the same day", good, Rating::again, 0.1, 0.7750839828558983, 7.40027437198288},
        {"Good after 30 days", MemoryState{20, 5, kT0, 4, kT0 - 99 * kDay}, Rating::good, 30, 71.7190177620673, 4.996},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double when = kT0 + c.days * kDay;
        const MemoryState s = afterReview(c.before, c.rating, when);
        EXPECT_NEAR(s.stability, c.stability, 1e-9);
        EXPECT_NEAR(s.difficulty, c.difficulty, 1e-9);
        EXPECT_EQ(s.lastReview, when);
        EXPECT_EQ(s.reviews, c.before ? c.before->reviews + 1 : 1);
        // The 30-day case is the one that can catch a mix-up of the two times: its first review
        // lies 99 days before its last and must be carried over unchanged, while the count goes
        // from 4 to 5.
        EXPECT_EQ(s.firstReview, c.before ? c.before->firstReview : when);
    }
    // Answers map to ratings; a clock set back is no time at all.
    EXPECT_EQ(ratingOf(Certainty::sure), Rating::good);
    EXPECT_EQ(ratingOf(Certainty::maybe), Rating::hard);
    EXPECT_EQ(ratingOf(Certainty::dontKnow), Rating::again);
    EXPECT_EQ(afterReview(good, Rating::good, kT0 - 5 * kDay).stability, afterReview(good, Rating::good, kT0).stability);
    EXPECT_EQ(recallAt(MemoryState{}, kT0), 0.0) << "never met: nothing to recall";
}

class MemoryStates : public ::testing::Test {
protected:
    FixtureDb f;
    SorimoDatabase& db = f.db();
    void SetUp() override { f.basicHiragana(12); }
    // Keyed by item and knowledge type, since one kana can hold a separate memory for its reading
    // and for its strokes. A map also makes comparisons independent of row order.
    std::map<std::pair<std::int64_t, std::int64_t>, MemoryState> all() {
        std::map<std::pair<std::int64_t, std::int64_t>, MemoryState> out;
        for (const SqlRow& r : f.sql().rows(
                 "SELECT id, type, stability, difficulty, last_review, reviews, first_review FROM memory_states"))
            out[{r[0].intValue(), r[1].intValue()}] = MemoryState{r[2].toDouble(), r[3].toDouble(), r[4].toDouble(),
                                                                  static_cast<int>(r[5].intValue()), r[6].toDouble()};
        return out;
    }
};

// Weeks of quizzes in two tests of one knowledge type and one of another,
// with wrong picks and swaps: the states kept answer by answer are the states
// a replay of the log gives.
TEST_F(MemoryStates, AReplayOfTheLogGivesTheStatesKeptAnswerByAnswer) {
    FixedTime clock(kT0);
    // Runs on across quizzes and days, 20 x 3 x 6 = 360 answers, so that the answer and swap
    // patterns fall on different places in each quiz.
    int n = 0;
    for (int day = 0; day < 20; ++day) {
        // The start moves by 0, 1 or 2 hours, which makes the gaps between days 25, 25 and 22
        // hours instead of whole days; the clock still only moves forward.
        clock.now = kT0 + day * kDay + (day % 3) * 3600;
        // The first two tests feed the same reading memory, so the replay must merge their answers
        // in time order; drawing feeds the strokes memory.
        for (TestType t : {TestType::hiraganaToRomaji, TestType::romajiToHiragana, TestType::hiraganaDrawing}) {
            // The drawing quiz asks only kana with a stroke row, so every kana is given one.
            f.sql().exec("INSERT OR IGNORE INTO item_strokes (id_item, ordinal, path) SELECT id, 1, 'M1,1L9,9' FROM kanas");
            for (int i = 0; i < 6; ++i, ++n) {
                clock.now += 17;
                PreparedQuestion q = prepareQuestion(db, {t}, true, DictLocale::en, {}, std::nullopt);
                // The test for 5 comes first, so answer 15 is a dontKnow although it also divides
                // by 3.
                const Certainty c = n % 5 == 0 ? Certainty::dontKnow : n % 3 == 0 ? Certainty::maybe : Certainty::sure;
                std::optional<std::int64_t> wrong;
                if (c == Certainty::dontKnow && q.answers.size() > 1)
                    wrong = q.answers[static_cast<size_t>(q.correctAnswerIndex == 0 ? 1 : 0)].id();
                MarkAnswerResult r = markAnswer(db, t, true, q.sessionId, q.item.id(), c, wrong);
                // Every seventh answer is swapped, and every second of those is swapped back at
                // once: 7 and 21 stay swapped, 14 and 28 end as they were given. The replay has to
                // reproduce both outcomes from the log.
                if (n % 7 == 0) swapLastAnswer(db, swapInputFor(t, c, q.item.id(), wrong, r));
                if (n % 14 == 0) swapLastAnswer(db, swapInputFor(t, c, q.item.id(), wrong, r, false));
            }
        }
        commitAllSessions(db);
    }
    const auto kept = all();
    // One knowledge type can give at most one state for each of the twelve kana, so a larger
    // number proves that both are present.
    ASSERT_GT(kept.size(), 12u) << "items of both knowledge types";
    Transaction t(f.sql());
    EXPECT_EQ(rebuildMemoryStates(f.sql()), static_cast<std::int64_t>(kept.size()));
    t.commit();
    const auto replayed = all();
    ASSERT_EQ(replayed.size(), kept.size());
    // With the sizes equal, finding every kept key in the replay means the key sets match; at()
    // throws if one is absent.
    for (const auto& [key, state] : kept) {
        SCOPED_TRACE(std::to_string(key.first) + "/" + std::to_string(key.second));
        const MemoryState& r = replayed.at(key);
        EXPECT_NEAR(r.stability, state.stability, 1e-9);
        EXPECT_NEAR(r.difficulty, state.difficulty, 1e-9);
        EXPECT_EQ(r.lastReview, state.lastReview);
        EXPECT_EQ(r.reviews, state.reviews);
        EXPECT_EQ(r.firstReview, state.firstReview);
    }
}

// A swap moves the asked item's memory as if the answer had been graded so;
// swapping back restores it; a later answer to the item is never undone.
TEST_F(MemoryStates, ASwapMovesTheMemoryOfItsAnswerAndBackOnly) {
    FixedTime clock(kT0);
    const std::int64_t session = ensureSession(db, ItemType::hiragana, {TestType::hiraganaToRomaji}, std::nullopt);
    markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3042, Certainty::sure, std::nullopt);
    clock.now += 3 * kDay;
    // Three days after a first Good, so by the formula cases above the stability drops from 2.3065
    // to about 0.64, and the swap below lifts it to about 13.83.
    const MarkAnswerResult r =
        markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3042, Certainty::dontKnow, 0x3044);
    ASSERT_TRUE(r.memoryBefore && r.memoryAfter);
    EXPECT_EQ(findMemoryState(f.sql(), 0x3042, KnowledgeType::reading), r.memoryAfter);
    EXPECT_FALSE(findMemoryState(f.sql(), 0x3044, KnowledgeType::reading)) << "a wrong pick is no review";

    swapLastAnswer(db, swapInputFor(TestType::hiraganaToRomaji, Certainty::dontKnow, 0x3042, 0x3044, r));
    const auto swapped = findMemoryState(f.sql(), 0x3042, KnowledgeType::reading);
    // The swap grades again from the state before the answer and at the time of the answer;
    // starting from memoryAfter would count the review twice.
    EXPECT_EQ(swapped, afterReview(r.memoryBefore, Rating::good, r.memoryAfter->lastReview));
    EXPECT_GT(swapped->stability, r.memoryAfter->stability);
    swapLastAnswer(db, swapInputFor(TestType::hiraganaToRomaji, Certainty::dontKnow, 0x3042, 0x3044, r, false));
    EXPECT_EQ(findMemoryState(f.sql(), 0x3042, KnowledgeType::reading), r.memoryAfter);

    // A later answer to the item, then a stale swap: the later state stays.
    clock.now += 60;
    markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3042, Certainty::sure, std::nullopt);
    const auto later = findMemoryState(f.sql(), 0x3042, KnowledgeType::reading);
    // Here r still describes the second answer, while the stored state already includes a third;
    // applying the swap would wipe that one out.
    swapLastAnswer(db, swapInputFor(TestType::hiraganaToRomaji, Certainty::dontKnow, 0x3042, 0x3044, r));
    EXPECT_EQ(findMemoryState(f.sql(), 0x3042, KnowledgeType::reading), later);
}

// A file from before the table: its states come from its log, once.
TEST_F(MemoryStates, AFileWithoutStatesGetsThemFromItsLog) {
    FixedTime clock(kT0);
    const std::int64_t session = ensureSession(db, ItemType::hiragana, {TestType::hiraganaToRomaji}, std::nullopt);
    // Steps of two give five different kana, 0x3042 to 0x304A, each answered once and a day apart,
    // so a state given to the wrong kana shows in its review times.
    for (int i = 0; i < 5; ++i) {
        clock.now += kDay;
        markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3042 + 2 * i, Certainty::sure, std::nullopt);
    }
    const auto kept = all();
    f.sql().exec("DROP TABLE memory_states");
    EXPECT_TRUE(memoryStatesMissing(f.sql()));
    Transaction t(f.sql());
    // Has to create the dropped table as well as fill it. The session has not been committed, so
    // answers of an open session must count in the replay too.
    rebuildMemoryStates(f.sql());
    t.commit();
    EXPECT_FALSE(memoryStatesMissing(f.sql()));
    // Compared exactly, without the tolerance used for the long replay.
    EXPECT_EQ(all(), kept);
}

}  // namespace
