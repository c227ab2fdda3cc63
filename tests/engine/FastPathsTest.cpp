// The fast paths of question preparation and answer recording give what the
// plain statements give; the caches behind them never answer from stale rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <random>

#include "engine/Answers.h"
#include "dictionary/Dictionary.h"
#include "engine/ChoiceCache.h"
#include "engine/MemoryFit.h"
#include "engine/MemoryStates.h"
#include "engine/Question.h"
#include "engine/Sessions.h"
#include "engine/SpacedReview.h"
#include "engine/ViewCounts.h"
#include "tests/engine/EngineTestSupport.h"

using namespace sorimo;
using sorimo::test::FixtureDb;

namespace {

// A seeded random source for the whole test.
class SeededRandom {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {
        setRandomSource([this] { return engine_(); });
    }
    ~SeededRandom() { setRandomSource(nullptr); }

private:
    std::mt19937_64 engine_;
};

class FastPaths : public ::testing::Test {
protected:
    FixtureDb f;
    SorimoDatabase& db = f.db();
    void SetUp() override {
        for (int i = 0; i < 40; ++i)
            f.word(0x110000 + i, "w" + std::to_string(i), "r" + std::to_string(i), "m", i + 1, i % 5 != 0,
                   i % 3 ? "noun" : "godan verb", i % 7 == 0);
    }
    // Scores of every kind: none, in each band, at the band edges.
    void scatterScores(std::mt19937_64& rng) {
        const double shorts[] = {0.0, 0.1, 0.2999, 0.3, 0.7, 0.9999, 1.0};
        f.sql().exec("DELETE FROM item_scores");
        for (int i = 0; i < 40; ++i) {
            if (rng() % 4 == 0) continue;
            f.score(0x110000 + i, KnowledgeType::meaning, shorts[rng() % 7], (rng() % 100) / 100.0,
                    1'700'000'000.0 + static_cast<double>(rng() % 100000));
        }
        f.sql().exec("UPDATE words SET enabled = ? WHERE id = ?", {std::int64_t(rng() % 2), std::int64_t(0x110003)});
    }
};

// No randomness involved: the counts and the earliest answer from the rows
// read equal what the counting statements give, in many states.
TEST_F(FastPaths, CountsAndEarliestAnswerFromTheScanEqualTheStatements) {
    std::mt19937_64 rng(7);
    for (TestType t : {TestType::wordToMeaning, TestType::wordToReading}) {
        LearningDbView view = getViewForTestType(db, t, true);
        for (int round = 0; round < 25; ++round) {
            scatterScores(rng);
            std::int64_t version = 0;
            auto items = view.getEnabledItemsAndScores(&version);
            EXPECT_EQ(version, f.sql().dataVersion());
            EXPECT_EQ(view.viewStatsOf(items, version), view.getViewStats(std::nullopt)) << round;
            EXPECT_EQ(LearningDbView::minLastAsked(items), view.getMinLastAsked()) << round;
        }
    }
}

// What an answer reports from the kept counts equals a count made afresh.
TEST_F(FastPaths, AnAnswersCountsEqualACountMadeAfresh) {
    std::mt19937_64 rng(11);
    SeededRandom random(3);
    test::FixedTime clock(1'700'200'000.0);
    std::int64_t session = ensureSession(db, ItemType::word, {TestType::wordToMeaning}, std::nullopt);
    LearningDbView view = getViewForTestType(db, TestType::wordToMeaning, true);
    for (int round = 0; round < 40; ++round) {
        if (round % 8 == 0) scatterScores(rng);
        PreparedQuestion q = prepareQuestion(db, {TestType::wordToMeaning}, true, DictLocale::en, {}, session);
        EXPECT_EQ(q.stats, view.getViewStats(std::nullopt));
        const Certainty c = static_cast<Certainty>(rng() % 3);
        std::optional<std::int64_t> wrong;
        if (c == Certainty::dontKnow && q.answers.size() > 1)
            wrong = q.answers[static_cast<size_t>(q.correctAnswerIndex == 0 ? 1 : 0)].id();
        clock.now += 30;
        MarkAnswerResult r = markAnswer(db, TestType::wordToMeaning, true, session, q.item.id(), c, wrong);
        EXPECT_EQ(r.stats, view.getViewStats(std::nullopt)) << round;
        // A second answer in a row, on the counts the first one left.
        clock.now += 30;
        MarkAnswerResult again = markAnswer(db, TestType::wordToMeaning, true, session, q.item.id(), Certainty::sure,
                                            std::nullopt);
        EXPECT_EQ(again.stats, view.getViewStats(std::nullopt)) << round;
    }
}

// The kept counts and records follow changes made behind their back: by this
// connection without the engine, and by another connection.
TEST_F(FastPaths, CachedCountsAndRecordsNeverOutliveTheRowsTheyMirror) {
    test::FixedTime clock(1'700'300'000.0);
    std::int64_t session = ensureSession(db, ItemType::word, {TestType::wordToMeaning}, std::nullopt);
    LearningDbView view = getViewForTestType(db, TestType::wordToMeaning, true);
    PreparedQuestion q = prepareQuestion(db, {TestType::wordToMeaning}, true, DictLocale::en, {}, session);
    std::vector<std::int64_t> some{0x110001, 0x110002};
    ASSERT_EQ(Dictionary::of(db).getWordDataList(some, DictLocale::en)[0].word()->meanings, std::vector<std::string>{"m"});

    // Another connection to the same file changes scores, flags and a meaning.
    {
        SQLiteDatabase other(f.file().string());
        other.exec("INSERT INTO item_scores (id, type, short_score, long_score, last_correct) VALUES (?, 2, 1.0, 0.5, 5)",
                   {std::int64_t(0x110001)});
        other.exec("UPDATE words SET enabled = 1 - enabled WHERE id = ?", {std::int64_t(0x110002)});
        other.exec("UPDATE words SET meanings_en = 'changed' WHERE id = ?", {std::int64_t(0x110001)});
    }
    clock.now += 10;
    MarkAnswerResult r = markAnswer(db, TestType::wordToMeaning, true, session, q.item.id(), Certainty::sure, std::nullopt);
    EXPECT_EQ(r.stats, view.getViewStats(std::nullopt));
    EXPECT_EQ(Dictionary::of(db).getWordDataList(some, DictLocale::en)[0].word()->meanings, std::vector<std::string>{"changed"});
    q = prepareQuestion(db, {TestType::wordToMeaning}, true, DictLocale::en, {}, session);
    EXPECT_EQ(q.stats, view.getViewStats(std::nullopt));

    // This connection, bypassing the engine (as an import or a selection write would).
    f.sql().exec("UPDATE item_scores SET short_score = 0.5 WHERE id = ?", {std::int64_t(0x110001)});
    f.sql().exec("UPDATE words SET enabled = 0 WHERE id = ?", {std::int64_t(0x110004)});
    clock.now += 10;
    r = markAnswer(db, TestType::wordToMeaning, true, session, q.item.id(), Certainty::maybe, std::nullopt);
    EXPECT_EQ(r.stats, view.getViewStats(std::nullopt));
}

// Answers keep the dictionary caches (the next question reads no record
// again); any dictionary write on this connection, even one the engine never
// sees, drops them: records, same-kind lists and flagged-row counts.
TEST_F(FastPaths, AnswersKeepTheDictionaryCachesAndDictionaryWritesDropThem) {
    test::FixedTime clock(1'700'400'000.0);
    std::int64_t session = ensureSession(db, ItemType::word, {TestType::wordToMeaning}, std::nullopt);
    LearningDbView view = getViewForTestType(db, TestType::wordToMeaning, true);
    PreparedQuestion q = prepareQuestion(db, {TestType::wordToMeaning}, true, DictLocale::en, {}, session);
    const std::uint64_t before = db.dictionaryStamp();
    for (Certainty c : {Certainty::sure, Certainty::dontKnow, Certainty::maybe}) {
        clock.now += 10;
        MarkAnswerResult r = markAnswer(db, TestType::wordToMeaning, true, session, q.item.id(), c, std::nullopt);
        swapLastAnswer(db, {TestType::wordToMeaning, r.logRowId, c, true, q.item.id(), std::nullopt, r.answeredAt,
                            r.minLastAsked, r.correctItemPreScores, r.originalCorrectUpdate, r.originalWrongUpdate,
                            r.wrongItemPreScores, r.wrongItemHadScores});
    }
    EXPECT_EQ(db.dictionaryStamp(), before) << "answers are learning writes only";
    auto nouns = Dictionary::of(db).enabledWordIdsOfExpr("noun");
    EXPECT_EQ(Dictionary::of(db).enabledWordIdsOfExpr("noun"), nouns) << "kept, not read again";

    const std::vector<std::int64_t> one{0x110001};
    ASSERT_EQ(Dictionary::of(db).getWordDataList(one, DictLocale::en)[0].word()->meanings, std::vector<std::string>{"m"});
    f.sql().exec("UPDATE words SET meanings_en = 'changed' WHERE id = ?", {std::int64_t(0x110001)});
    EXPECT_NE(db.dictionaryStamp(), before);
    EXPECT_EQ(Dictionary::of(db).getWordDataList(one, DictLocale::en)[0].word()->meanings, std::vector<std::string>{"changed"});

    // A new enabled noun joins the same-kind list and the counts.
    f.word(0x110100, "new", "nyu", "m", 50, true, "noun", false);
    auto after = Dictionary::of(db).enabledWordIdsOfExpr("noun");
    EXPECT_EQ(after->size(), nouns->size() + 1);
    EXPECT_TRUE(std::binary_search(after->begin(), after->end(), std::int64_t(0x110100)));
    // A flag outside 0 and 1 leaves the flagged-row count (and so "disabled").
    f.sql().exec("UPDATE words SET enabled = 2 WHERE id = ?", {std::int64_t(0x110005)});
    std::int64_t version = 0;
    auto items = view.getEnabledItemsAndScores(&version);
    EXPECT_EQ(view.viewStatsOf(items, version), view.getViewStats(std::nullopt));
    clock.now += 10;
    q = prepareQuestion(db, {TestType::wordToMeaning}, true, DictLocale::en, {}, session);
    EXPECT_EQ(q.stats, view.getViewStats(std::nullopt));
}

// The rows and memory a quiz keeps between its questions equal a fresh read
// after every step: questions of both choices, answers with a wrong pick,
// swaps, a quiz of the other knowledge type in between, and writes made
// behind the engine's back on this connection and by another.
TEST_F(FastPaths, TheQuizsKeptRowsAndMemoryEqualAFreshReadAfterEveryStep) {
    std::mt19937_64 rng(5);
    SeededRandom random(9);
    test::FixedTime clock(1'700'500'000.0);
    const TestType types[] = {TestType::wordToMeaning, TestType::wordToReading};
    std::map<TestType, std::optional<std::int64_t>> sessions;
    int keptRows = 0, keptMemory = 0;
    auto expectKeptIsFresh = [&](int step) {
        const ConnectionMark mark = connectionMark(f.sql());
        for (TestType t : types) {
            LearningDbView view = getViewForTestType(db, t, true);
            if (std::optional<ChoiceRows> rows = takeChoiceRows(viewCountsKey(view), mark)) {
                ++keptRows;
                const auto fresh = view.getEnabledItemsAndScores();
                ASSERT_EQ(rows->items.size(), fresh.size()) << step;
                for (size_t i = 0; i < fresh.size(); ++i) {
                    EXPECT_EQ(rows->items[i].id, fresh[i].id) << step;
                    EXPECT_EQ(rows->items[i].shortScore, fresh[i].shortScore) << step;
                    EXPECT_EQ(rows->items[i].longScore, fresh[i].longScore) << step;
                    EXPECT_EQ(rows->items[i].lastAsked, fresh[i].lastAsked) << step;
                    EXPECT_EQ(rows->items[i].answered, fresh[i].answered) << step;
                }
                if (rows->listing) EXPECT_EQ(*rows->listing, enabledInListingOrder(view)) << step;
                keepChoiceRows(viewCountsKey(view), view.knowledgeType, mark, std::move(*rows));
            }
            const KnowledgeType k = knowledgeTypeOf(t);
            if (std::optional<ChoiceMemory> memory = takeChoiceMemory(f.sql().serial(), k, mark)) {
                ++keptMemory;
                EXPECT_EQ(memory->states, memoryStatesOf(f.sql(), k)) << step;
                keepChoiceMemory(f.sql().serial(), k, mark, std::move(*memory));
            }
        }
    };
    for (int step = 0; step < 120; ++step) {
        clock.now += 40;
        const TestType t = types[(step / 10) % 2];
        QuestionPolicy policy;
        policy.choice = step % 3 ? QuestionChoice::spaced : QuestionChoice::adaptive;
        PreparedQuestion q = prepareQuestion(db, {t}, true, DictLocale::en, {}, sessions[t], policy);
        sessions[t] = q.sessionId;
        expectKeptIsFresh(step);
        if (!q.caughtUp()) {
            const Certainty c = static_cast<Certainty>(rng() % 3);
            std::optional<std::int64_t> wrong;
            if (c == Certainty::dontKnow && q.answers.size() > 1)
                wrong = q.answers[static_cast<size_t>(q.correctAnswerIndex == 0 ? 1 : 0)].id();
            MarkAnswerResult r = markAnswer(db, t, true, q.sessionId, q.item.id(), c, wrong);
            expectKeptIsFresh(step);
            if (rng() % 6 == 0) swapLastAnswer(db, swapInputFor(t, c, q.item.id(), wrong, r));
        }
        switch (rng() % 12) {
        case 0: {  // another program answers and changes the selection
            SQLiteDatabase other(f.file().string());
            other.exec("UPDATE item_scores SET short_score = 0.5 WHERE id = ?", {std::int64_t(0x110001)});
            other.exec("UPDATE words SET enabled = 1 - enabled WHERE id = ?", {std::int64_t(0x110002 + rng() % 30)});
            break;
        }
        case 1:  // this connection without the engine (a selection change)
            f.sql().exec("UPDATE words SET enabled = 1 - enabled WHERE id = ?", {std::int64_t(0x110002 + rng() % 30)});
            break;
        case 2:  // a memory rebuilt (an import's end)
            rebuildMemoryStates(f.sql());
            break;
        default: break;
        }
        expectKeptIsFresh(step);
    }
    EXPECT_GT(keptRows, 100) << "the rows were kept between questions";
    EXPECT_GT(keptMemory, 50) << "the memory was kept between questions";
}

// Under one seed the engine asks the same questions with the same answers:
// no draw escapes the injected random source (similar words included).
TEST(EngineDeterminism, TheSameSeedGivesTheSameQuestionsAndAnswers) {
    FixtureDb f;
    for (int i = 0; i < 14; ++i)
        f.word(0x110000 + i, "w" + std::to_string(i), "r" + std::to_string(i), "m" + std::to_string(i), i + 1, true,
               "noun", false, 5, std::optional<std::int64_t>(7));
    for (int i = 14; i < 30; ++i)
        f.word(0x110000 + i, "v" + std::to_string(i), "s" + std::to_string(i), "n" + std::to_string(i), i + 1, true,
               i % 2 ? "noun" : "verb");
    auto play = [&](std::uint64_t seed) {
        SeededRandom random(seed);
        test::FixedTime clock(1'700'500'000.0);
        std::vector<std::int64_t> seen;
        std::optional<std::int64_t> session;
        for (int q = 0; q < 30; ++q) {
            clock.now += 20;
            PreparedQuestion p = prepareQuestion(f.db(), {TestType::wordToMeaning}, true, DictLocale::en, {}, session);
            session = p.sessionId;
            seen.push_back(p.item.id());
            for (const ItemData& a : p.answers) seen.push_back(a.id());
        }
        return seen;
    };
    const auto first = play(5);
    EXPECT_EQ(play(5), first);
    EXPECT_NE(play(6), first);
}

// The same-kind distractors are drawn in memory now: over many draws each
// eligible word is picked as often as by the statement's own random order.
TEST_F(FastPaths, SameKindSampleIsDrawnAsTheStatementDrewIt) {
    SeededRandom random(42);
    const std::vector<std::int64_t> exclude{0x110001, 0x110002};
    const std::int64_t need = 3;
    const int runs = 6000;
    std::map<std::int64_t, int> statement, memory;
    for (int i = 0; i < runs; ++i) {
        auto twenty = Dictionary::of(db).getEnabledWordIdsByExpr("noun", exclude);
        for (std::int64_t id : pickRandom(twenty, need, {})) ++statement[id];
        for (std::int64_t id : sampleEnabledWordIdsByExpr(db, "noun", exclude, need)) ++memory[id];
    }
    // Both uniform over the same eligible words, and alike (chi-square; the
    // statement's order is not seeded, so the bound is set where a false alarm
    // is rarer than 1 in 6000 runs).
    ASSERT_EQ(statement.size(), memory.size());
    const double expected = static_cast<double>(runs) * need / static_cast<double>(memory.size());
    double againstUniform = 0, between = 0;
    for (auto& [id, n] : memory) {
        ASSERT_TRUE(statement.count(id));
        againstUniform += std::pow(n - expected, 2) / expected;
        const double a = n, b = statement[id];
        between += std::pow(a - b, 2) / (a + b);
    }
    const double critical = 48.0;  // chi-square, 18 degrees of freedom, p = 0.00015 (19 eligible words here)
    EXPECT_EQ(memory.size(), 19u);
    EXPECT_LT(againstUniform, critical);
    EXPECT_LT(between, critical);
    // Fewer eligible words than asked: all of them, for the caller to top up.
    const auto all = sampleEnabledWordIdsByExpr(db, "godan verb", {}, 30);
    EXPECT_EQ(std::set<std::int64_t>(all.begin(), all.end()).size(), all.size());
    EXPECT_EQ(static_cast<std::int64_t>(all.size()),
              db.sql.scalarInt("SELECT COUNT(*) FROM words WHERE expr = 'godan verb' AND enabled = 1"));
}

}  // namespace
