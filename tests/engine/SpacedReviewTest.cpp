// Spaced review's choice of the next item, its allowance of new items across
// a local midnight, and the memory model fitted to a learner's own log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>

#include "engine/Answers.h"
#include "engine/MemoryFit.h"
#include "engine/MemoryStates.h"
#include "engine/Question.h"
#include "engine/Sessions.h"
#include "engine/SpacedReview.h"
#include "storage/Transaction.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TimeZone.h"

using namespace sorimo;
using sorimo::test::FixedTime;
using sorimo::test::FixtureDb;

namespace {

constexpr double kDay = 86'400.0;
constexpr double kNoon = 1'700'049'600.0;  // 2023-11-15 12:00 UTC

class SpacedReview : public ::testing::Test {
protected:
    test::ScopedTimeZone utc{"UTC"};
    FixtureDb f;
    SorimoDatabase& db = f.db();
    void SetUp() override { f.basicHiragana(12); }
    LearningDbView view() { return getViewForTestType(db, TestType::hiraganaToRomaji, true); }
    std::vector<std::int64_t> enabled() {
        std::vector<std::int64_t> ids;
        for (const ScoredItem& it : view().getEnabledItemsAndScores()) ids.push_back(it.id);
        return ids;
    }
    // A remembered item: reviewed `daysAgo` days ago with stability `s`.
    MemoryState remembered(double s, double daysAgo, double now = kNoon) {
        return MemoryState{s, 5.0, now - daysAgo * kDay, 3, now - 30 * kDay};
    }
};

// Due items first, the most overdue for its stability leading; the recently
// asked stay back while anything else can be asked; then new items in the
// section's order while the allowance lasts; then nothing, with the time the
// next item falls due.
TEST_F(SpacedReview, TheMostOverdueDueItemThenNewItemsInOrderThenCaughtUp) {
    SpacedReviewSettings settings;
    settings.newItemsPerDay = 2;
    std::unordered_map<std::int64_t, MemoryState> states = {
        {0x3042, remembered(10, 12)},  // due: 1.2 stabilities ago
        {0x3044, remembered(2, 6)},    // due: 3 stabilities ago, the most overdue
        {0x3046, remembered(30, 5)},   // not due: falls due in 25 days
        {0x3048, remembered(4, 1)},    // not due: in 3 days
    };
    auto pick = [&](std::unordered_set<std::int64_t> avoid = {}) {
        return chooseSpaced(db, view(), enabled(), states, settings, kNoon, avoid);
    };
    SpacedChoice c = pick();
    EXPECT_EQ(c.pick, SpacedPick::review);
    EXPECT_EQ(c.itemId, 0x3044);
    EXPECT_EQ(c.due, 2);
    EXPECT_EQ(pick({0x3044}).itemId, 0x3042) << "the recently asked stays back";

    // Reviewed: new items next, in the section's order, past those with a memory.
    states[0x3042] = remembered(10, 0);
    states[0x3044] = remembered(2, 0);
    for (const auto& [id, s] : states) f.sql().exec("INSERT INTO memory_states VALUES (?, 1, ?, ?, ?, ?, ?)",
                                                    {id, s.stability, s.difficulty, s.lastReview, std::int64_t(s.reviews), s.firstReview});
    c = pick();
    EXPECT_EQ(c.pick, SpacedPick::newItem);
    EXPECT_EQ(c.itemId, 0x304A) << "the first kana without a memory";
    EXPECT_EQ(pick({0x304A}).itemId, 0x304B);
    EXPECT_EQ(c.newAllowance, 2);

    // The day's allowance met (two items first met today): all caught up.
    states[0x304A] = MemoryState{2.3, 5, kNoon - 60, 1, kNoon - 60};
    states[0x304B] = MemoryState{2.3, 5, kNoon - 30, 1, kNoon - 30};
    c = pick();
    EXPECT_EQ(c.pick, SpacedPick::caughtUp);
    EXPECT_EQ(c.newToday, 2);
    ASSERT_TRUE(c.nextDue);
    EXPECT_NEAR(*c.nextDue, kNoon + intervalDays(2, 0.9) * kDay, 1) << "the soonest to fall due";
}

// Items met late on one local day count on that day: after midnight the
// allowance is new again.
TEST_F(SpacedReview, TheNewItemAllowanceStartsAgainAtLocalMidnight) {
    test::ScopedTimeZone tokyo("Asia/Tokyo");
    SpacedReviewSettings settings;
    settings.newItemsPerDay = 1;
    // 23:50 in Tokyo on one day, then 00:10 on the next.
    const double before = localDayStart(kNoon) + kDay - 600, after = localDayStart(kNoon) + kDay + 600;
    std::unordered_map<std::int64_t, MemoryState> states = {{0x3042, MemoryState{2.3, 5, before - 60, 1, before - 60}}};
    EXPECT_EQ(chooseSpaced(db, view(), enabled(), states, settings, before, {}).pick, SpacedPick::caughtUp);
    const SpacedChoice next = chooseSpaced(db, view(), enabled(), states, settings, after, {});
    EXPECT_EQ(next.newToday, 0);
    EXPECT_EQ(next.pick, SpacedPick::newItem);
}

// "Auto" adds new items while the coming week's forecast stays within the
// learner's usual answers, never more in a day than those answers.
TEST(NewItemAllowance, AutoFollowsTheForecastAndTheUsualDay) {
    SpacedReviewSettings autoPace;
    EXPECT_EQ(newItemAllowance(autoPace, 15, 0, 0), 15) << "a new learner: a day's usual answers at most";
    EXPECT_EQ(newItemAllowance(autoPace, 40, 7 * 40, 3), 3) << "the week's reviews fill the week: no more today";
    EXPECT_EQ(newItemAllowance(autoPace, 40, 7 * 40 - 15, 3), 13);
    SpacedReviewSettings fixed;
    fixed.newItemsPerDay = 7;
    EXPECT_EQ(newItemAllowance(fixed, 40, 1000, 0), 7);
}

// The usual day is the median of the last fortnight's days before today;
// today's answers do not move it, older answers merged later (an import) do,
// and so does the next day.
TEST_F(SpacedReview, TheUsualDayFollowsTheDaysBeforeTodayAndAnImport) {
    const std::int64_t session = f.sql().insert(
        "INSERT INTO sessions (item_type, test_types, start_time, end_time) VALUES (1, '1', 0, 1)", {});
    auto log = [&](int daysAgo, int answers) {
        for (int i = 0; i < answers; ++i)
            f.sql().exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) "
                         "VALUES (?, 1, 12354, 2, ?)",
                         {session, static_cast<std::int64_t>(kNoon - daysAgo * kDay + i)});
    };
    EXPECT_EQ(usualAnswersADay(db, view(), kNoon), 15) << "fewer than three days: a new learner's day";
    log(1, 10), log(2, 30), log(3, 20);
    EXPECT_EQ(usualAnswersADay(db, view(), kNoon), 20);
    log(0, 50);
    EXPECT_EQ(usualAnswersADay(db, view(), kNoon), 20) << "today does not count";
    log(4, 40), log(5, 40);
    EXPECT_EQ(usualAnswersADay(db, view(), kNoon), 30) << "older answers merged in";
    EXPECT_EQ(usualAnswersADay(db, view(), kNoon + kDay), 40) << "the next day counts today's 50";
}

// A quiz in spaced review asks through prepareQuestion: a due item, a new
// item, or none at all; and a forced item (a new item shown a moment ago).
TEST_F(SpacedReview, AQuizAsksDueAndNewItemsAndSaysWhenCaughtUp) {
    FixedTime clock(kNoon);
    QuestionPolicy policy;
    policy.choice = QuestionChoice::spaced;
    policy.spaced.newItemsPerDay = 1;
    PreparedQuestion q = prepareQuestion(db, {TestType::hiraganaToRomaji}, true, DictLocale::en, {}, std::nullopt, policy);
    ASSERT_TRUE(q.newItem());
    EXPECT_EQ(q.item.id(), 0x3042);
    EXPECT_EQ(q.answers.size(), 6u);
    markAnswer(db, TestType::hiraganaToRomaji, true, q.sessionId, q.item.id(), Certainty::sure, std::nullopt);
    q = prepareQuestion(db, {TestType::hiraganaToRomaji}, true, DictLocale::en, {0x3042}, q.sessionId, policy);
    EXPECT_TRUE(q.caughtUp());
    EXPECT_TRUE(q.answers.empty());
    policy.forcedItem = 0x3044;
    q = prepareQuestion(db, {TestType::hiraganaToRomaji}, true, DictLocale::en, {}, q.sessionId, policy);
    EXPECT_EQ(q.item.id(), 0x3044);
    // Three days later the first item is due.
    clock.now += 3 * kDay;
    policy.forcedItem.reset();
    q = prepareQuestion(db, {TestType::hiraganaToRomaji}, true, DictLocale::en, {}, q.sessionId, policy);
    ASSERT_TRUE(q.spaced);
    EXPECT_EQ(q.spaced->pick, SpacedPick::review);
    EXPECT_EQ(q.item.id(), 0x3042);
    ASSERT_TRUE(q.memory);
    EXPECT_LT(recallAt(*q.memory, clock.now), 0.9);
}

// A learner whose memory runs on other parameters than the defaults: the
// fit predicts held-out items better, and is kept.
ReviewLog generatedLog(const MemoryParameters& truth, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    ReviewLog log;
    for (std::int64_t item = 1; item <= 400; ++item) {
        ReviewHistory h{item, {}};
        std::optional<MemoryState> state;
        double t = 1'700'000'000.0 + static_cast<double>(item) * 60;
        for (int n = 0; n < 8; ++n) {
            const double r = state ? recallAt(*state, t, truth) : 0.0;
            const Rating g = !state ? Rating::good : unit(rng) < r ? Rating::good : Rating::again;
            h.events.push_back({t, g});
            state = afterReview(state, g, t, truth);
            t += (1.0 + 5.0 * unit(rng)) * kDay;
        }
        log.push_back(h);
    }
    return log;
}

TEST(MemoryFit, AFitToALogOfOtherParametersPredictsBetterThanTheDefaults) {
    MemoryParameters truth;
    truth.w[0] = 0.02;
    truth.w[1] = 0.1;
    truth.w[2] = 0.3;
    truth.timeScale = 0.15;
    ReviewLog log = generatedLog(truth, 5);
    auto report = fitMemoryParameters(log);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->better) << report->gainZ;
    EXPECT_LT(report->fittedHeldOut.logLoss, report->defaultHeldOut.logLoss);
    EXPECT_LT(report->fittedHeldOut.rmse, report->defaultHeldOut.rmse);
    // It found the faster forgetting: a first meeting fades sooner under the fit.
    auto recall3Days = [](const MemoryParameters& p) {
        return recallAt(afterReview(std::nullopt, Rating::good, 0, p), 3 * kDay, p);
    };
    EXPECT_LT(recall3Days(report->fitted), recall3Days(MemoryParameters::defaults()) - 0.1);
    // Too short a log: no fit.
    log.resize(10);
    EXPECT_FALSE(fitMemoryParameters(log));

    // Learners the defaults describe: what a fit finds is noise, and the
    // defaults stay (a rule of two standard errors lets one in forty through).
    int kept = 0;
    for (std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        auto same = fitMemoryParameters(generatedLog(MemoryParameters::defaults(), seed));
        ASSERT_TRUE(same);
        kept += same->better;
    }
    EXPECT_LE(kept, 1);
}


// What the menus and the progress screen show: the reviews due now per
// section, and the coming days' reviews (an overdue item counts today).
TEST_F(SpacedReview, DueCountsPerSectionAndTheForecastByLocalDay) {
    auto put = [&](std::int64_t id, const MemoryState& s) {
        f.sql().exec("INSERT INTO memory_states VALUES (?, 1, ?, ?, ?, ?, ?)",
                     {id, s.stability, s.difficulty, s.lastReview, std::int64_t(s.reviews), s.firstReview});
    };
    put(0x3042, remembered(10, 12));  // overdue
    put(0x3044, remembered(2, 6));    // overdue
    put(0x3046, remembered(30, 5));   // due in 25 days
    put(0x3048, remembered(4, 1));    // due in 3 days
    const auto due = dueBySection(db, 0.9, kNoon);
    EXPECT_EQ(due, (std::array<std::int64_t, 4>{2, 0, 0, 0}));
    // A disabled item is not asked, so not due.
    f.sql().exec("UPDATE kanas SET enabled = 0 WHERE id = 0x3042");
    EXPECT_EQ(dueBySection(db, 0.9, kNoon)[0], 1);
    // A lower target lets an item wait longer.
    EXPECT_LE(dueBySection(db, 0.8, kNoon)[0], 1);

    const auto forecast = dueForecast(memoryStatesOf(db.sql, KnowledgeType::reading), enabled(), 0.9, kNoon, 30);
    ASSERT_EQ(forecast.size(), 30u);
    EXPECT_EQ(forecast[0], 1) << "the overdue enabled item";
    EXPECT_EQ(forecast[3], 1);
    EXPECT_EQ(forecast[25], 1);
    EXPECT_EQ(std::accumulate(forecast.begin(), forecast.end(), std::int64_t{0}), 3);
    EXPECT_TRUE(dueForecast({}, enabled(), 0.9, kNoon, 0).empty());
}


// Every test type works in spaced review on the real dictionary: a first
// question is a new item's card; the item, forced, is asked with its answers;
// its answer gives it a memory; and the next question comes.
TEST(SpacedReviewAllTypes, EveryTestTypeShowsAsksAndRemembers) {
    auto real = test::realDictionary();
    if (!real) {
        if (std::getenv("SORIMO_REQUIRE_DICTIONARY")) FAIL() << "the built dictionary is missing";
        GTEST_SKIP() << "no built dictionary";
    }
    test::TempDir dir;
    std::filesystem::copy_file(*real, dir.path() / "sorimo.sqlite");
    SorimoDatabase db(std::make_unique<SQLiteDatabase>((dir.path() / "sorimo.sqlite").string()));
    FixedTime clock(kNoon);
    for (TestType t : allTestTypes()) {
        SCOPED_TRACE(std::string(name(t)));
        QuestionPolicy policy;
        policy.choice = QuestionChoice::spaced;
        PreparedQuestion card = prepareQuestion(db, {t}, true, DictLocale::en, {}, std::nullopt, policy);
        ASSERT_TRUE(card.newItem());
        policy.forcedItem = card.item.id();
        clock.now += 30;
        PreparedQuestion q = prepareQuestion(db, {t}, true, DictLocale::en, {card.item.id()}, card.sessionId, policy);
        EXPECT_EQ(q.item.id(), card.item.id());
        if (t != TestType::hiraganaDrawing && t != TestType::katakanaDrawing && t != TestType::kanjiDrawing) {
            EXPECT_GE(q.answers.size(), 2u);
        }
        markAnswer(db, t, true, q.sessionId, q.item.id(), Certainty::sure, std::nullopt);
        EXPECT_TRUE(findMemoryState(db.sql, q.item.id(), knowledgeTypeOf(t)));
        policy.forcedItem.reset();
        clock.now += 30;
        PreparedQuestion next =
            prepareQuestion(db, {t}, true, DictLocale::en, {q.item.id()}, q.sessionId, policy);
        EXPECT_TRUE(next.caughtUp() || next.item.id() != q.item.id());
        commitAllSessions(db);
    }
}

}  // namespace
