#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "tests/engine/EngineTestSupport.h"
#include "dictionary/Dictionary.h"
#include "dictionary/ItemText.h"
#include "engine/Question.h"

using namespace sorimo;
using sorimo::test::FixtureDb;
using sorimo::test::ScriptedRandom;

namespace {

std::string describe(const SqlError& e) { return e.errorDescription(); }

std::set<std::int64_t> ids(const std::vector<ItemData>& items) {
    std::set<std::int64_t> s;
    for (const auto& i : items) s.insert(i.id());
    return s;
}

class QuestionTest : public ::testing::Test {
protected:
    FixtureDb f;
    SorimoDatabase& db = f.db();
    PreparedQuestion ask(std::vector<TestType> types, std::vector<std::int64_t> avoid = {},
                         std::optional<std::int64_t> session = std::nullopt) {
        return prepareQuestion(db, types, true, DictLocale::en, avoid, session);
    }
};

TEST_F(QuestionTest, RefusesTooFewItemsWithTheExactMessage) {
    f.basicHiragana(5);
    try {
        ask({TestType::hiraganaToRomaji});
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(describe(e), "SQLite step failed: Too few items selected: 5 enabled, need at least 6 for this test");
    }
    // Eight kanji of two parts; those of one part or none are not counted.
    f.kanji(0x2F00, "", "", "p", 0, false, 1);
    f.kanji(0x2F01, "", "", "p", 0, false, 1);
    for (int i = 0; i < 8; ++i) {
        f.kanji(0x4E00 + i, "a", "", "x");
        f.part(0x4E00 + i, 0x2F00);
        f.part(0x4E00 + i, 0x2F01);
    }
    f.kanji(0x4E10, "a", "", "x");
    f.kanji(0x4E11, "a", "", "x");
    f.part(0x4E11, 0x2F00);
    try {
        ask({TestType::kanjiComposition});
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(describe(e),
                  "SQLite step failed: Too few kanji of two parts or more selected: 8 enabled, need at least 9 for this test");
    }
    // The session row was made before the check; it stays until the next commit.
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM sessions"), 2);
    EXPECT_THROW(ask({}), SqlError);
}

TEST_F(QuestionTest, OrdinaryQuestionHasSixDistinctChoicesIncludingTheItem) {
    f.basicHiragana(10);
    for (int round = 0; round < 30; ++round) {
        PreparedQuestion q = ask({TestType::hiraganaToRomaji, TestType::romajiToHiragana});
        ASSERT_EQ(q.answers.size(), 6u);
        EXPECT_EQ(ids(q.answers).size(), 6u);
        EXPECT_EQ(q.answers[static_cast<size_t>(q.correctAnswerIndex)].id(), q.item.id());
        EXPECT_EQ(q.enabledCount, 10);
        EXPECT_EQ(q.stats, (ViewStats{10, 0, 0, 36}));
        ASSERT_TRUE(q.debug);
        EXPECT_EQ(q.debug->finalWeight, 1.0);
        EXPECT_EQ(q.debug->totalWeight, 10.0);
        EXPECT_FALSE(q.compositionParts);
    }
}

TEST_F(QuestionTest, SessionIsReusedAcrossQuestions) {
    f.basicHiragana(6);
    PreparedQuestion q1 = ask({TestType::hiraganaToRomaji});
    PreparedQuestion q2 = ask({TestType::hiraganaToRomaji}, {}, q1.sessionId);
    EXPECT_EQ(q1.sessionId, q2.sessionId);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM sessions"), 1);
}

TEST_F(QuestionTest, AvoidsOnlyTheLastFiveAskedItems) {
    f.basicHiragana(6);
    auto all = f.sql().rows("SELECT id FROM kanas WHERE enabled = 1 ORDER BY id");
    std::vector<std::int64_t> enabled;
    for (auto& r : all) enabled.push_back(r[0].intValue());
    // The last five are avoided: the sixth is always drawn.
    std::vector<std::int64_t> avoid(enabled.begin() + 1, enabled.end());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ask({TestType::hiraganaToRomaji}, avoid).item.id(), enabled[0]);
    // An id listed before the last five can be drawn again.
    std::vector<std::int64_t> longer{enabled[0]};
    longer.insert(longer.end(), enabled.begin() + 1, enabled.end());
    longer.insert(longer.end() - 5, enabled[1]);  // enabled[0], enabled[1], then the last five
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ask({TestType::hiraganaToRomaji}, longer).item.id(), enabled[0]);
    // Everything avoided: all items are candidates again.
    std::vector<std::int64_t> six(enabled.begin(), enabled.end());
    f.sql().exec("UPDATE kanas SET enabled = 0 WHERE id = ?", {enabled[0]});
    f.sql().exec("UPDATE kanas SET enabled = 1 WHERE id = (SELECT MAX(id) FROM kanas)");
    EXPECT_NO_THROW(ask({TestType::hiraganaToRomaji}, std::vector<std::int64_t>(enabled.begin() + 1, enabled.end())));
}

TEST_F(QuestionTest, WeightedDrawFollowsTheWeights) {
    std::vector<ProbabilityData> c(3);
    c[0].finalProbability = 1.0;
    c[1].finalProbability = 0.0;
    c[2].finalProbability = 3.0;
    ScriptedRandom random;
    double total = 0;
    random.draws = {ScriptedRandom::unit(0.0), ScriptedRandom::unit(0.25), ScriptedRandom::unit(0.26),
                    ScriptedRandom::unit(0.999)};
    EXPECT_EQ(weightedDraw(c, total), 0u);
    EXPECT_EQ(total, 4.0);
    EXPECT_EQ(weightedDraw(c, total), 0u);  // target 1.0 <= running 1.0
    EXPECT_EQ(weightedDraw(c, total), 2u);
    EXPECT_EQ(weightedDraw(c, total), 2u);
    for (auto& p : c) p.finalProbability = 0.0;
    EXPECT_EQ(weightedDraw(c, total), 0u);  // all zero: the first candidate
}

// Skipping ids in place draws exactly what drawing from a copy without them drew.
TEST_F(QuestionTest, WeightedDrawSkipsAsIfTheItemsWereRemoved) {
    const std::vector<std::pair<std::vector<double>, std::unordered_set<std::int64_t>>> cases{
        {{2, 0, 1, 0, 4, 1}, {}},       {{2, 0, 1, 0, 4, 1}, {10}},     {{2, 0, 1, 0, 4, 1}, {14, 15}},
        {{2, 0, 1, 0, 4, 1}, {11, 13}}, {{2, 0, 1, 0, 4, 1}, {10, 11, 12, 13, 14, 15}},
        {{0, 0, 0, 0, 0, 0}, {10}},     {{0, 0, 0, 0, 0, 5}, {15}},     {{0.1, 0.2, 0.3, 0.1, 0.2, 0.1}, {12, 99}},
    };
    ScriptedRandom random;
    for (const auto& [weights, skip] : cases) {
        std::vector<ProbabilityData> list, copy;
        for (size_t i = 0; i < weights.size(); ++i) {
            ProbabilityData p;
            p.itemId = 10 + static_cast<std::int64_t>(i);
            p.finalProbability = weights[i];
            list.push_back(p);
            if (!skip.count(p.itemId)) copy.push_back(p);
        }
        if (copy.empty()) copy = list;
        for (double u : {0.0, 0.1, 0.2, 1.0 / 3.0, 0.5, 0.75, 0.9, 0.999}) {
            random.draws = {ScriptedRandom::unit(u), ScriptedRandom::unit(u)};
            double inPlace = -1, copied = -2;
            size_t a = weightedDraw(list, inPlace, skip);
            size_t b = weightedDraw(copy, copied);
            EXPECT_EQ(list[a].itemId, copy[b].itemId) << "u " << u << ", " << skip.size() << " skipped";
            EXPECT_EQ(inPlace, copied);
        }
    }
}

// Learned items answered a day ago are not due while the longest gap is ten days;
// the one overdue item is among the recently asked, so every candidate weighs 0.
TEST_F(QuestionTest, AllCandidatesWeighingNothingGiveTheFirstCandidate) {
    f.basicHiragana(6);
    double now = 1'700'000'000.0;
    sorimo::test::FixedTime clock(now);
    auto view = getViewForTestType(db, TestType::hiraganaToRomaji, true);
    auto rows = f.sql().rows("SELECT id FROM kanas WHERE enabled = 1 ORDER BY id");
    for (size_t i = 0; i < rows.size(); ++i)
        f.score(rows[i][0].intValue(), KnowledgeType::reading, 1.0, 1.0, now - (i == 0 ? 10 : 1) * 86400.0);
    std::int64_t overdue = rows[0][0].intValue();
    std::vector<std::int64_t> order;
    for (const auto& it : view.getEnabledItemsAndScores())
        if (it.id != overdue) order.push_back(it.id);
    for (int i = 0; i < 5; ++i) {
        PreparedQuestion q = ask({TestType::hiraganaToRomaji}, {overdue});
        EXPECT_EQ(q.item.id(), order.front());
        EXPECT_EQ(q.debug->totalWeight, 0.0);
        EXPECT_EQ(q.debug->finalWeight, 0.0);
    }
}

TEST_F(QuestionTest, DistractorsComeFromEnabledSimilarItemsFirst) {
    f.basicHiragana(20);
    auto enabled = f.sql().rows("SELECT id FROM kanas WHERE enabled = 1 ORDER BY id");
    std::int64_t asked = enabled[0][0].intValue();
    std::vector<std::int64_t> similar;
    for (int i = 1; i <= 3; ++i) similar.push_back(enabled[static_cast<size_t>(i)][0].intValue());
    for (auto s : similar) f.similar(asked, s, 1.0);
    f.similar(asked, 0x3093, 2.0);  // disabled: not offered
    LearningDbView view = getViewForTestType(db, TestType::hiraganaToRomaji, true);
    std::vector<std::int64_t> pool;
    for (auto& r : enabled) pool.push_back(r[0].intValue());
    ItemData item = Dictionary::of(db).getKanaData(asked);
    for (int round = 0; round < 20; ++round) {
        auto d = pickNormalAnswers(view, TestType::hiraganaToRomaji, item, pool);
        ASSERT_EQ(d.size(), 5u);
        // random first, then the kept similar items in order
        EXPECT_EQ(std::vector<std::int64_t>(d.end() - 3, d.end()), similar);
        std::set<std::int64_t> distinct(d.begin(), d.end());
        EXPECT_EQ(distinct.size(), 5u);
        EXPECT_EQ(distinct.count(asked), 0u);
        EXPECT_EQ(distinct.count(0x3093), 0u);
    }
}

TEST_F(QuestionTest, WordWithDisabledSimilarWordsTakesSameExpressionWordsFirst) {
    for (int i = 0; i < 4; ++i) f.word(0x110000 + i, "動" + std::to_string(i), "r", "m", i, true, "godan verb");
    for (int i = 4; i < 14; ++i) f.word(0x110000 + i, "名" + std::to_string(i), "r", "m", i, true, "noun");
    f.word(0x110100, "似", "r", "m", 99, false, "godan verb", false, 5, 3);
    f.sql().exec("UPDATE words SET similarity_class = 3 WHERE id = ?", {0x110000});
    LearningDbView view = getViewForTestType(db, TestType::wordToMeaning, true);
    std::vector<std::int64_t> pool;
    for (int i = 0; i < 14; ++i) pool.push_back(0x110000 + i);
    ItemData item = Dictionary::of(db).getWordData(0x110000, DictLocale::en);
    for (int round = 0; round < 20; ++round) {
        auto d = pickNormalAnswers(view, TestType::wordToMeaning, item, pool);
        ASSERT_EQ(d.size(), 5u);
        // Three same-expression verbs (1..3) do not fill five places: all three
        // are taken, and random enabled words fill the other two.
        std::set<std::int64_t> distinct(d.begin(), d.end());
        EXPECT_EQ(distinct.size(), 5u);
        EXPECT_EQ(distinct.count(0x110000), 0u);
        EXPECT_EQ(distinct.count(0x110100), 0u);
        for (std::int64_t verb : {0x110001, 0x110002, 0x110003}) EXPECT_EQ(distinct.count(verb), 1u) << verb;
    }
    // With enough same-expression words they fill the choices.
    for (int i = 20; i < 26; ++i) f.word(0x110000 + i, "歩" + std::to_string(i), "r", "m", i, true, "godan verb");
    for (int round = 0; round < 20; ++round) {
        auto d = pickNormalAnswers(view, TestType::wordToMeaning, item, pool);
        ASSERT_EQ(d.size(), 5u);
        for (auto id : d) EXPECT_EQ(Dictionary::of(db).getWordData(id, DictLocale::en).word()->expr, "godan verb");
    }
}

TEST_F(QuestionTest, CompositionSamplingTakesSourcesInOrder) {
    // Parts first; a source that fits is taken whole, the one that overfills is sampled.
    auto r = sampleCompositionAnswers({{1, 2, 3}, {4, 5, 6, 7, 8}, {9, 10}}, {100, 101}, 9);
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(std::vector<std::int64_t>(r.begin(), r.begin() + 5), (std::vector<std::int64_t>{100, 101, 1, 2, 3}));
    std::set<std::int64_t> tail(r.begin() + 5, r.end());
    for (auto v : tail) EXPECT_TRUE(v >= 4 && v <= 8);
    EXPECT_EQ(tail.size(), 4u);
    // Ids already present are not offered twice; short sources give fewer than nine.
    EXPECT_EQ(sampleCompositionAnswers({{100, 1}, {1, 2}}, {100}, 9), (std::vector<std::int64_t>{100, 1, 2}));
    // More parts than places: returned as they are.
    std::vector<std::int64_t> ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(sampleCompositionAnswers({{11}}, ten, 9), ten);
}

TEST_F(QuestionTest, CompositionQuestionListsPartsFirst) {
    const std::int64_t kyu = 0x4F11, hito = 0x4EBB, ki = 0x6728;
    double now = 1'700'000'000.0;
    sorimo::test::FixedTime clock(now);
    f.kanji(kyu, "キュウ", "やす.む", "rest");
    f.kanji(ki, "モク", "き", "tree");
    f.kanji(hito, "", "", "person", 0, false, 1);
    f.part(kyu, hito);
    f.part(kyu, ki);
    for (int i = 0; i < 10; ++i) {
        f.kanji(0x5000 + i, "x", "", "y");
        f.part(0x5000 + i, hito);  // two parts each: the composition quiz asks only such kanji
        f.part(0x5000 + i, ki);
    }
    // Every other kanji is learned and not due (the one overdue filler is avoided),
    // so 休 carries the whole weight.
    for (auto& r : f.sql().rows("SELECT id FROM kanjis WHERE id <> ?", {kyu}))
        f.score(r[0].intValue(), KnowledgeType::strokes, 1.0, 1.0, now - 86400.0);
    f.sql().exec("UPDATE item_scores SET last_correct = ? WHERE id = ?", {now - 10 * 86400.0, 0x5000});
    for (int round = 0; round < 5; ++round) {
        PreparedQuestion q = ask({TestType::kanjiComposition}, {0x5000});
        ASSERT_EQ(q.item.id(), kyu);
        EXPECT_EQ(q.correctAnswerIndex, 0);
        ASSERT_TRUE(q.compositionParts);
        EXPECT_EQ(*q.compositionParts, (std::vector<std::int64_t>{hito, ki}));
        ASSERT_EQ(q.answers.size(), 9u);
        EXPECT_EQ(q.answers[0].id(), hito);
        EXPECT_EQ(q.answers[1].id(), ki);
        EXPECT_EQ(ids(q.answers).size(), 9u);
        EXPECT_EQ(ids(q.answers).count(kyu), 0u);
    }
}

TEST(PickRandom, DrawsDistinctElementsOutsideAvoid) {
    std::vector<std::int64_t> list{1, 2, 3, 4, 5, 6};
    std::map<std::int64_t, int> seen;
    for (int i = 0; i < 3000; ++i) {
        auto r = pickRandom(list, 2, {1, 2});
        ASSERT_EQ(r.size(), 2u);
        EXPECT_NE(r[0], r[1]);
        for (auto v : r) {
            EXPECT_GT(v, 2);
            ++seen[v];
        }
    }
    for (std::int64_t v = 3; v <= 6; ++v) EXPECT_NEAR(seen[v], 1500, 200);  // uniform over the four
    EXPECT_TRUE(pickRandom(list, 0, {}).empty());
    EXPECT_TRUE(pickRandom(list, -1, {}).empty());
}

TEST(PickRandomDeathTest, BrokenPreconditionIsAProgrammingError) {
#ifdef NDEBUG
    // Release builds take what there is instead of spinning.
    EXPECT_EQ(pickRandom({1, 2}, 3, {}).size(), 2u);
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(pickRandom({1, 2, 3}, 3, {1}), "Can't get a sample of size 3 on list of size 2");
#endif
}

TEST(Shuffle, EveryOrderOfThreeAppears) {
    std::map<std::vector<int>, int> orders;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> v{1, 2, 3};
        shuffleInPlace(v);
        ++orders[v];
    }
    EXPECT_EQ(orders.size(), 6u);
    for (auto& [order, n] : orders) EXPECT_NEAR(n, 1000, 150);
}

// A quiz of several tests asks one that can be asked now: a beginner's few
// simple kanji make a mixed kanji quiz of meaning questions, not an error; the
// composition quiz alone says what it lacks.
TEST_F(QuestionTest, AMixedQuizAsksTheTestsThatCanBeAskedNow) {
    for (int i = 0; i < 7; ++i) f.kanji(0x4E00 + i, "a", "", "x" + std::to_string(i));  // no parts
    for (int round = 0; round < 40; ++round)
        EXPECT_EQ(ask({TestType::kanjiComposition, TestType::kanjiToMeaning}).testType, TestType::kanjiToMeaning);
    try {
        ask({TestType::kanjiComposition});
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(describe(e), "SQLite step failed: Too few kanji of two parts or more selected: 0 enabled, need at "
                               "least 9 for this test");
    }
    // Neither can be asked: the reason of the test drawn first.
    f.sql().exec("UPDATE kanjis SET enabled = 0 WHERE id > 0x4E02");
    try {
        ask({TestType::kanjiToMeaning, TestType::kanjiComposition});
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_NE(describe(e).find("Too few"), std::string::npos);
    }
}

// No two choices show the same text: 風 and 風邪 both read かぜ, small ぁ
// reads "a" like あ. A distractor that reads like another choice gives way.
TEST_F(QuestionTest, NoTwoChoicesReadAlike) {
    f.word(0x110000, "風", "かぜ", "wind", 1);
    f.word(0x110001, "風邪", "かぜ", "a cold", 2);
    for (int i = 2; i < 9; ++i) f.word(0x110000 + i, "語" + std::to_string(i), "よみ" + std::to_string(i), "m", i);
    f.basicHiragana(8);
    f.kana(0x3041, "a");  // small a
    for (int round = 0; round < 40; ++round) {
        for (TestType t : {TestType::wordToReading, TestType::hiraganaToRomaji}) {
            PreparedQuestion q = ask({t});
            std::set<std::string> texts;
            for (const ItemData& a : q.answers) texts.insert(answerText(a, t, true).value_or(""));
            EXPECT_EQ(texts.size(), q.answers.size()) << name(t);
            EXPECT_EQ(q.answers.size(), 6u);
            EXPECT_EQ(q.answers[static_cast<size_t>(q.correctAnswerIndex)].id(), q.item.id());
        }
    }
}

}  // namespace
