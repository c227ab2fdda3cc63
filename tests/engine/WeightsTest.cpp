/*
 * Pins the arithmetic of the score update after an answer and of the weights given to items. Each
 * test first fixes the clock at kNow, so elapsed times and expected numbers are exact. Updates
 * take an item's state and a certainty and return new scores; weights take a list of items with
 * the time of the oldest answer and return one final probability per item, in list order. Expected
 * values are worked out by hand, so changing a constant in the formulas breaks them.
 */
#include <gtest/gtest.h>

#include "tests/engine/EngineTestSupport.h"
#include "engine/Weights.h"

using namespace sorimo;
using sorimo::test::FixedTime;

namespace {
constexpr double kDay = 86400.0;
constexpr double kNow = 1'700'000'000.0;

ItemScoreState state(double s, double l, double last = 0.0) { return {1, s, l, last}; }
}  // namespace

TEST(ScoreUpdate, NewItemAnsweredSureThreeTimesBecomesLearned) {
    FixedTime clock(kNow);
    ItemScoreState s = state(0, 0);
    // Each sure answer adds 0.34 to the short score, and the third (1.02) is capped at 1. Only on
    // reaching 1 does the long score leave 0, with a first 0.01.
    const double expected[][2] = {{0.34, 0.0}, {0.68, 0.0}, {1.0, 0.01}};
    for (const auto& e : expected) {
        ScoreUpdate u = getScoreUpdate(0.0, s, Certainty::sure);
        EXPECT_NEAR(u.shortScore, e[0], 1e-12);
        EXPECT_DOUBLE_EQ(u.longScore, e[1]);
        EXPECT_EQ(u.lastAsked, kNow);
        s = {1, u.shortScore, u.longScore, u.lastAsked};
    }
}

TEST(ScoreUpdate, CertaintyRulesAndCaps) {
    FixedTime clock(kNow);
    struct Case {
        ItemScoreState pre;
        Certainty c;
        double s;
        double l;
    };
    // dontKnow drops the short score to the long one and divides the long one: both divisors fit 4
    // - 2 * long, 3.5 at 0.25 and 3.97 at 0.015. maybe halves the long score and adds 0.17 to the
    // short one up to 0.7, so 0.8 falls. sure keeps a long score of 0.3 while the short one is
    // only now reaching 1.
    const Case cases[] = {
        {state(1.0, 0.25), Certainty::dontKnow, 0.25, 0.25 / 3.5},
        {state(0.2, 0.0), Certainty::dontKnow, 0.0, 0.0},
        {state(0.5, 0.015), Certainty::dontKnow, 0.015, 0.0},  // 0.00378 is stored as 0
        {state(0.6, 0.4), Certainty::maybe, 0.7, 0.2},
        {state(0.8, 0.4), Certainty::maybe, 0.7, 0.2},
        {state(0.1, 0.0), Certainty::maybe, 0.27, 0.0},
        {state(0.7, 0.3), Certainty::sure, 1.0, 0.3},
        {state(1.0, 1.0, kNow - kDay), Certainty::sure, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        ScoreUpdate u = getScoreUpdate(kNow - 10 * kDay, c.pre, c.c);
        EXPECT_NEAR(u.shortScore, c.s, 1e-12) << (&c - cases);
        EXPECT_NEAR(u.longScore, c.l, 1e-12) << (&c - cases);
        EXPECT_EQ(u.lastAsked, kNow);
        // Comes back as passed in, even where the item's own last answer is at time 0, which is
        // earlier.
        EXPECT_EQ(u.minLastAsked, kNow - 10 * kDay);
    }
}

TEST(ScoreUpdate, LearnedItemGrowthAtRatioOne) {
    FixedTime clock(kNow);
    // e = 10 days; d = 0.99 * e * 0.25 makes r = 1; gain 0.25 is capped at 0.1.
    double e = 10.0;
    double d = 0.99 * e * 0.25;
    ScoreUpdate u = getScoreUpdate(kNow - e * kDay, state(1.0, 0.25, kNow - d * kDay), Certainty::sure);
    // 0.25 plus the capped gain of 0.1 plus a fixed 0.01.
    EXPECT_NEAR(u.longScore, 0.36, 1e-12);
    // The degenerate 0/0 case keeps a number in range.
    ScoreUpdate z = getScoreUpdate(kNow, state(1.0, 0.0, kNow), Certainty::sure);
    // NaN fails both comparisons, so this pair also catches an undivided 0/0.
    EXPECT_GE(z.longScore, 0.0);
    EXPECT_LE(z.longScore, 1.0);
}

TEST(FillProbabilities, DefaultsWhenNothingIsLearnedOrListIsEmpty) {
    FixedTime clock(kNow);
    auto empty = fillProbabilities({}, kNow - 2 * kDay);
    EXPECT_TRUE(empty.items.empty());
    EXPECT_DOUBLE_EQ(empty.debug.daysEnd, 2.0);
    EXPECT_EQ(empty.debug.minProbaShort, 0.2);
    EXPECT_EQ(empty.debug.shortCoefficient, 1.0);
    EXPECT_EQ(empty.debug.longCoefficient, 1.0);

    std::vector<ProbabilityData> items{{1, 0.0}, {2, 0.9999}, {3, 0.5}};
    // With no learned item there is nothing to balance against, so each weight is plainly 1 -
    // short score.
    auto w = fillProbabilities(items, 0.0);
    EXPECT_DOUBLE_EQ(w.items[0].finalProbability, 1.0);
    EXPECT_NEAR(w.items[1].finalProbability, 0.0001, 1e-12);
    EXPECT_DOUBLE_EQ(w.items[2].finalProbability, 0.5);
    for (const auto& p : w.items) EXPECT_EQ(p.longWeight, 0.0);
}

TEST(FillProbabilities, LearnedItemsNotDueWeighNothing) {
    FixedTime clock(kNow);
    std::vector<ProbabilityData> items;
    // All learned, answered one day ago; longest gap 10 days; 0.99*10*0.5 > 1: not due.
    for (int i = 0; i < 4; ++i) items.push_back({i, 1.0, 0, 0.5, 0, kNow - kDay});
    // Review would start after 4.95 days. All four weigh 0, so a caller can't count on a positive
    // total.
    auto w = fillProbabilities(items, kNow - 10 * kDay);
    for (const auto& p : w.items) EXPECT_EQ(p.finalProbability, 0.0);
}

TEST(FillProbabilities, TenItemsThreeUnlearnedScalesShortWeights) {
    FixedTime clock(kNow);
    std::vector<ProbabilityData> items;
    for (int i = 0; i < 3; ++i) items.push_back({i, 0.5, 0, 0, 0, kNow - kDay});
    // Seven learned items due for review: long score 0.2, last asked 9 days ago of 10.
    for (int i = 3; i < 10; ++i) items.push_back({i, 1.0, 0, 0.2, 0, kNow - 9 * kDay});
    auto w = fillProbabilities(items, kNow - 10 * kDay);
    // 3 of 10 is 0.3, which lies 0.6 of the way from 1/4 (share 0.2) to 1/3 (share 0.9): 0.2 + 0.6
    // * 0.7 = 0.62.
    EXPECT_NEAR(w.debug.minProbaShort, 0.62, 1e-12);
    double longWeight = (0.8 * 0.95 + 0.05);
    EXPECT_NEAR(w.items[3].longWeight, longWeight, 1e-12);
    // The 0.1 is 3 unlearned items out of the 30 at which P reaches 0.9.
    double P = 0.62 + 0.1 * (0.9 - 0.62);
    EXPECT_NEAR(P, 0.648, 1e-12);
    double shortSum = 1.5, longSum = 7 * longWeight;
    // 7.17 * 0.648 / 1.5, about 3.097.
    EXPECT_NEAR(w.debug.shortCoefficient, (shortSum + longSum) * P / shortSum, 1e-12);
    // The scaled short weights sum to P times all unscaled weights; long weights stay.
    double shortPart = 0;
    for (const auto& p : w.items)
        if (p.shortScore < 1) shortPart += p.finalProbability;
        else EXPECT_NEAR(p.finalProbability, longWeight, 1e-12);
    EXPECT_NEAR(shortPart, P * (shortSum + longSum), 1e-12);
}

TEST(FillProbabilities, ManyOrMostlyUnlearnedItemsCapTheShare) {
    // Both weight sums are 1, so the short coefficient comes out as 2 * P.
    auto stage2 = [](std::int64_t unlearned, std::int64_t total) {
        return getProbaParamsStage2({unlearned, 1.0, 1.0}, total);
    };
    EXPECT_NEAR(stage2(30, 1000).shortCoefficient, 2 * 0.9, 1e-12);   // P = 0.9 with 30 unlearned
    EXPECT_DOUBLE_EQ(stage2(4, 12).minProbaShort, 0.9);               // ratio 1/3
    EXPECT_DOUBLE_EQ(stage2(1, 10).minProbaShort, 0.2);               // ratio below 1/4
}

// A clock set back (the last answer "in the future") neither grows nor cuts
// a learned item's long score.
TEST(ScoreUpdate, AClockSetBackChangesNoLongScore) {
    FixedTime clock(kNow);
    // The elapsed time is negative here. The long score must stay put, without even the fixed 0.01
    // a sure answer otherwise adds.
    for (double ahead : {kDay, 30 * kDay, 3650 * kDay}) {
        ScoreUpdate u = getScoreUpdate(kNow - 10 * kDay, ItemScoreState{1, 1.0, 0.49, kNow + ahead}, Certainty::sure);
        EXPECT_NEAR(u.longScore, 0.49, 1e-12) << ahead;
        EXPECT_EQ(u.shortScore, 1.0);
    }
}
