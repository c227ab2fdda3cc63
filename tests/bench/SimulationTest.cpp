// A short simulated month of study through the engine, under the sanitizers:
// what must hold after any run, and the same seed gives the same run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "bench/BenchSupport.h"
#include "bench/Simulation.h"
#include "engine/MemoryStates.h"
#include "engine/ProgressExchange.h"
#include "tests/support/Fixture.h"

using namespace sorimo;

namespace {

// Each test studies in its own copies of the built dictionary inside a temporary directory, so the
// runs write neither to the original nor to each other's data.
class Simulation : public ::testing::Test {
protected:
    test::TempDir dir;
    // Returns null without a built dictionary; the tests dereference the result unchecked because
    // SetUp has already stopped them in that case. The name must be new within a test, since
    // copy_file throws when the target exists.
    std::unique_ptr<SorimoDatabase> copyOfTheDictionary(const std::string& name) {
        auto real = test::realDictionary();
        if (!real) return nullptr;
        std::filesystem::copy_file(*real, dir.path() / name);
        return std::make_unique<SorimoDatabase>(std::make_unique<SQLiteDatabase>((dir.path() / name).string()));
    }
    void SetUp() override {
        if (!test::realDictionary()) {
            // With the variable set, a missing dictionary fails the test, so a run that depends on
            // these checks cannot pass by skipping them. Either way the test body does not run.
            if (std::getenv("SORIMO_REQUIRE_DICTIONARY")) FAIL() << "the built dictionary is missing";
            GTEST_SKIP() << "no built dictionary";
        }
    }
};

TEST_F(Simulation, AMonthOfStudyKeepsEveryInvariantAndRepeatsForTheSameSeed) {
    sim::Config config;
    config.days = 30;
    config.dailyBudget = 20;
    config.seed = 42;
    config.reportEvery = 10;
    std::vector<std::string> digests;
    // The repeated adaptive run tests determinism, and the uniform run shows that the digest
    // reacts to what happened: a constant digest would pass the first comparison but not the
    // second.
    for (sim::Scheduler s : {sim::Scheduler::adaptive, sim::Scheduler::adaptive, sim::Scheduler::uniform}) {
        config.scheduler = s;
        // The number of digests so far makes the file names differ: run0, run1, run2.
        auto db = copyOfTheDictionary("run" + std::to_string(digests.size()) + ".sqlite");
        sim::Result r = sim::run(*db, config);
        EXPECT_EQ(r.errors, 0) << (r.errorTexts.empty() ? "" : r.errorTexts[0]);
        // An assertion rather than an expectation, because rows.back() below needs a row.
        ASSERT_EQ(r.rows.size(), 4u);  // days 1, 10, 20, 30
        for (const sim::SoakRow& row : r.rows) {
            EXPECT_EQ(row.openSessions, 0) << "day " << row.day;
            EXPECT_TRUE(row.integrityOk) << "day " << row.day;
        }
        // The last row's answer count covers the whole run, 600 here, not only day 30.
        EXPECT_EQ(r.rows.back().answers, 30 * 20);  // the quizzes' shares of 20 a day
        EXPECT_GT(r.rows.back().itemsMet, 0);
        EXPECT_EQ(sim::invariantFailures(*db), std::vector<std::string>{});
        ASSERT_EQ(r.recallByDay.size(), 30u);
        for (double recall : r.recallByDay) {
            EXPECT_GE(recall, 0.0);
            EXPECT_LE(recall, 1.0);
        }
        digests.push_back(r.digest);
    }
    EXPECT_EQ(digests[0], digests[1]) << "same seed, same run";
    EXPECT_NE(digests[0], digests[2]) << "the schedulers differ";
}

// A month of spaced review for each simulated learner: the same invariants,
// every day's budget spent (cards, reviews and practice), and the memory the
// app kept answer by answer equal to a replay of its log (the personal fit,
// when it ran, moved both alike).
TEST_F(Simulation, AMonthOfSpacedReviewForEachLearner) {
    sim::Config config;
    config.days = 30;
    config.dailyBudget = 20;
    config.seed = 7;
    config.reportEvery = 10;
    config.scheduler = sim::Scheduler::spaced;
    for (sim::LearnerKind learner : {sim::LearnerKind::fsrs, sim::LearnerKind::exponential, sim::LearnerKind::actr}) {
        SCOPED_TRACE(sim::name(learner));
        config.learner = learner;
        auto db = copyOfTheDictionary(std::string(sim::name(learner)) + ".sqlite");
        sim::Result r = sim::run(*db, config);
        EXPECT_EQ(r.errors, 0) << (r.errorTexts.empty() ? "" : r.errorTexts[0]);
        ASSERT_EQ(r.rows.size(), 4u);
        std::int64_t newItems = 0;
        for (const sim::SoakRow& row : r.rows) {
            EXPECT_EQ(row.openSessions, 0) << "day " << row.day;
            EXPECT_TRUE(row.integrityOk) << "day " << row.day;
            // Unlike the answer total of the test above, these three counts belong to the reported
            // day alone, so each row must add up to the daily budget.
            EXPECT_EQ(row.reviews + row.newItems + row.practice, 20) << "day " << row.day;
            // The value is optional and is dereferenced next, so an absent one has to end the test
            // here.
            ASSERT_TRUE(row.calibrationRmse) << "day " << row.day;
            EXPECT_GE(*row.calibrationRmse, 0.0);
            EXPECT_LE(*row.calibrationRmse, 1.0);
            newItems += row.newItems;
        }
        EXPECT_GT(newItems, 0) << "new items are met";
        EXPECT_GT(r.rows.back().itemsMet, 0);
        EXPECT_EQ(sim::invariantFailures(*db), std::vector<std::string>{});
        for (double recall : r.recallByDay) {
            EXPECT_GE(recall, 0.0);
            EXPECT_LE(recall, 1.0);
        }

        // An item can have one state for each knowledge type, so the key needs both. The states
        // are copied out before the rebuild, which replaces them in the same database.
        std::map<std::pair<std::int64_t, std::int64_t>, MemoryState> kept;
        for (KnowledgeType k : {KnowledgeType::reading, KnowledgeType::meaning, KnowledgeType::strokes})
            for (const auto& [id, st] : memoryStatesOf(db->sql, k)) kept[{id, code(k)}] = st;
        // With no states at all, the comparison below would pass without comparing anything.
        EXPECT_FALSE(kept.empty());
        rebuildMemoryStates(db->sql);
        std::size_t replayed = 0;
        for (KnowledgeType k : {KnowledgeType::reading, KnowledgeType::meaning, KnowledgeType::strokes})
            for (const auto& [id, st] : memoryStatesOf(db->sql, k)) {
                ++replayed;
                auto it = kept.find({id, code(k)});
                ASSERT_NE(it, kept.end()) << id;
                // The tolerance grows with the value above 1: a stability of 200 may differ by
                // 0.0002, one of 0.5 by 0.000001. Difficulty has a fixed tolerance.
                EXPECT_NEAR(it->second.stability, st.stability, 1e-6 * std::max(1.0, st.stability)) << id;
                EXPECT_NEAR(it->second.difficulty, st.difficulty, 1e-6) << id;
                EXPECT_EQ(it->second.lastReview, st.lastReview) << id;
                EXPECT_EQ(it->second.reviews, st.reviews) << id;
            }
        // The loop finds replayed states that were not kept; equal counts also rule out kept
        // states that the replay did not produce.
        EXPECT_EQ(replayed, kept.size());
    }
}

// The generated history the benchmarks and the progress screen are measured
// on is valid data: an export of it passes every check of an import.
TEST_F(Simulation, TheGeneratedHistoryIsValidData) {
    auto studied = copyOfTheDictionary("history.sqlite");
    // A second copy of the same dictionary, without the history, so the import meets the same
    // items but no answers to merge with.
    auto fresh = copyOfTheDictionary("fresh.sqlite");
    bench::addHistory(studied->sql, 40, 60, 1'765'000'000);
    // Counts rows with a score outside 0 to 1. A NULL score compares as NULL and is not counted by
    // itself.
    EXPECT_EQ(studied->sql.scalarInt("SELECT COUNT(*) FROM item_scores WHERE short_score NOT BETWEEN 0 AND 1 OR "
                                     "long_score NOT BETWEEN 0 AND 1"),
              0);
    exportProgress(studied->sql, dir.path() / "history.sorimo");
    const ImportReport r = importProgress(fresh->sql, dir.path() / "history.sorimo");
    // Equal counts mean that the import took every exported answer and skipped none.
    EXPECT_EQ(r.answersAdded, studied->sql.scalarInt("SELECT COUNT(*) FROM session_items"));
}

}  // namespace
