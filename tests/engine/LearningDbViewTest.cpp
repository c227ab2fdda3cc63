/*
 * Exercises the view that narrows one item table to what a quiz may ask and joins in the scores of
 * one knowledge type. The fixture tests write kanji and score rows straight into the database and
 * read them back through the view as items, counts and sums. The selection test builds a view with
 * no knowledge type, which judges an item by its best score. The factory tests check which table,
 * knowledge type and SQL filter a test type leads to, first as text and then by the items that
 * come back.
 */
#include <gtest/gtest.h>

#include <set>

#include "tests/engine/EngineTestSupport.h"
#include "engine/LearningDbView.h"

using namespace sorimo;
using sorimo::test::FixtureDb;

namespace {

class LearningDbViewTest : public ::testing::Test {
protected:
    // Must stay above the view: members are initialised in declaration order, and the view's
    // initialiser calls f.db().
    FixtureDb f;
    LearningDbView reading = getViewForTestType(f.db(), TestType::kanjiToReading, true);
};

TEST_F(LearningDbViewTest, EnabledItemsWithMissingScoresReadAsZero) {
    f.kanji(1, "a", "", "x");
    f.kanji(2, "b", "", "x", 5, false);
    f.kanji(3, "c", "", "x", 0, true, 1);  // radical rows never take part
    f.kanji(4, "d", "", "x");
    f.score(4, KnowledgeType::reading, 0.5, 0.25, 123.5);
    f.score(1, KnowledgeType::meaning, 0.9, 0.9, 99.0);  // another knowledge type
    auto items = reading.getEnabledItemsAndScores();
    ASSERT_EQ(items.size(), 2u);
    // Sorted by id so that the checks do not depend on the order of the rows; kanji 1 and 4 are
    // left.
    std::sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.id < b.id; });
    EXPECT_EQ(items[0].id, 1);
    EXPECT_EQ(items[0].shortScore, 0.0);
    EXPECT_EQ(items[0].lastAsked, 0.0);
    EXPECT_EQ(items[1].longScore, 0.25);
    EXPECT_EQ(items[1].lastAsked, 123.5);
    // Kanji 1 was never asked for its reading, and its zero must not pull the minimum down; nor
    // may the 99.0 of its meaning row.
    EXPECT_EQ(reading.getMinLastAsked(), 123.5);
    // The counts run bad, meh, good, disabled: kanji 1 without a reading score is bad, kanji 4 at
    // 0.5 is meh and kanji 2 is disabled. The radical row is in none of them.
    EXPECT_EQ(reading.getViewStats(std::nullopt), (ViewStats{1, 1, 0, 1}));
}

TEST_F(LearningDbViewTest, ScoreClassesAtTheirEdges) {
    const double scores[] = {0.2999, 0.3, 0.9999, 1.0};
    for (int i = 0; i < 4; ++i) {
        f.kanji(10 + i, "a", "", "x");
        f.score(10 + i, KnowledgeType::reading, scores[i], 0.0, 1.0);
    }
    // An edge value belongs to the class above it: 0.2999 is bad, 0.3 and 0.9999 are meh, 1.0 is
    // good.
    EXPECT_EQ(reading.getViewStats(std::nullopt), (ViewStats{1, 2, 1, 0}));
}

TEST_F(LearningDbViewTest, SelectionViewClassesByBestScoreAndCountsPerClassifier) {
    f.kanji(1, "a", "", "x", 5);
    f.kanji(2, "b", "", "x", 4);
    f.kanji(3, "c", "", "x", 4, false);
    f.score(1, KnowledgeType::reading, 1.0, 0.0, 1.0);
    f.score(1, KnowledgeType::meaning, 0.1, 0.0, 1.0);
    LearningDbView selection{TableName::kanjis, std::nullopt, "radical = 0", ItemType::kanji, &f.db()};
    // Kanji 1 is good because its 1.0 for reading beats the 0.1 for meaning; kanji 2 has no score
    // and is bad; kanji 3 is disabled.
    EXPECT_EQ(selection.getViewStats(std::nullopt), (ViewStats{1, 0, 1, 1}));
    Classifier n4{Classifier::Kind::jlpt, 4, std::nullopt, std::nullopt};
    // The classifier narrows the disabled count too: kanji 2 and 3 are of level 4, while kanji 1
    // of level 5 drops out.
    EXPECT_EQ(selection.getViewStats(n4), (ViewStats{1, 0, 0, 1}));
    EXPECT_EQ(selection.getEnabledCount(n4), 1);
    // Only kanji 3 changes here, which takes the total from 2 to 3; the later call without a
    // classifier reaches all three.
    selection.setAllEnabled(true, n4);
    EXPECT_EQ(selection.getEnabledCount(std::nullopt), 3);
    selection.setAllEnabled(false, std::nullopt);
    EXPECT_EQ(selection.getEnabledCount(std::nullopt), 0);
    EXPECT_EQ(selection.getItemScore(1), (ItemScoreState{1, 0, 0, 0}));  // no knowledge type: no statement
}

TEST_F(LearningDbViewTest, LongStatsPartitionsAtBandEdges) {
    EXPECT_EQ(reading.getLongStats(), LongStats{});
    const double longs[] = {0.0, 0.19, 0.2, 0.5, 0.8, 1.0};
    for (int i = 0; i < 6; ++i) {
        f.kanji(20 + i, "a", "", "x", 5, i != 3);  // the 0.5 item is disabled: still counted
        f.score(20 + i, KnowledgeType::reading, i == 5 ? 1.0 : 0.5, longs[i], 1.0);
    }
    LongStats s = reading.getLongStats();
    // Five bands of width 0.2, each holding its lower edge: 0.19 is in the first, 0.2 in the
    // second, 0.5 in the third, and 0.8 and 1.0 share the last.
    EXPECT_EQ(s.longPartition, (std::vector<std::int64_t>{1, 1, 1, 0, 2}));  // 0.0 is not positive
    EXPECT_EQ(s.longPartition.size(), 5u);
    // Good and meh go by the short score, but the row with no positive long score is left out: 1 +
    // 4 gives 5, the partition's total, from six rows.
    EXPECT_EQ(s.good, 1);
    EXPECT_EQ(s.meh, 4);
    EXPECT_NEAR(s.longScoreSum, 0.19 + 0.2 + 0.5 + 0.8 + 1.0, 1e-12);
    f.sql().exec("DELETE FROM item_scores");
    // A short score of 0.1 is in the bad class, yet the item still counts in the partition.
    f.score(20, KnowledgeType::reading, 0.1, 0.8, 1.0);
    f.score(21, KnowledgeType::reading, 0.1, 0.2, 1.0);
    EXPECT_EQ(reading.getLongStats().longPartition, (std::vector<std::int64_t>{0, 1, 0, 0, 1}));
}

TEST_F(LearningDbViewTest, ItemScoreNeedsAllThreeValues) {
    f.score(5, KnowledgeType::reading, 0.5, 0.5, std::nullopt);
    EXPECT_EQ(reading.getItemScore(5), (ItemScoreState{5, 0, 0, 0}));
    f.score(6, KnowledgeType::reading, 0.5, 0.25, 7.5);
    // This test creates no kanji rows, so the lookup has to work from the score row alone.
    EXPECT_EQ(reading.getItemScore(6), (ItemScoreState{6, 0.5, 0.25, 7.5}));
    EXPECT_EQ(reading.getItemScore(7), (ItemScoreState{7, 0, 0, 0}));
}

TEST_F(LearningDbViewTest, SetItemEnabledIgnoresTheFilter) {
    // The last argument makes this a radical, outside the view's radical = 0 filter; a write that
    // applied the filter would leave enabled at 0.
    f.kanji(0x4EBB, "", "", "person", 0, false, 1);
    reading.setItemEnabled(0x4EBB, true);
    EXPECT_EQ(f.sql().scalarInt("SELECT enabled FROM kanjis WHERE id = ?", {0x4EBB}), 1);
}

TEST(LearningDbViewFactory, FiltersPerTestType) {
    FixtureDb f;
    struct Case {
        TestType t;
        // Decides the filter of readingToWord: true gives kana_alone = 0, false gives 1, a
        // condition every row meets.
        bool kanaWords;
        std::string filter;
        TableName table;
        KnowledgeType k;
    };
    // Filters are compared as text, so rewording the SQL fails here even if it selects the same
    // rows. The two kana ranges are the Unicode hiragana and katakana blocks.
    const Case cases[] = {
        {TestType::hiraganaDrawing, true, "kanas.id BETWEEN 12352 AND 12447 AND kanas.id IN (SELECT id_item FROM item_strokes)",
         TableName::kanas, KnowledgeType::strokes},
        {TestType::romajiToKatakana, true, "kanas.id BETWEEN 12448 AND 12543", TableName::kanas, KnowledgeType::reading},
        {TestType::kanjiComposition, true, kCompositionFilter, TableName::kanjis, KnowledgeType::strokes},
        {TestType::kanjiDrawing, true, "radical = 0 AND kanjis.id IN (SELECT id_item FROM item_strokes)", TableName::kanjis,
         KnowledgeType::strokes},
        {TestType::kanjiToMeaning, true, "radical = 0", TableName::kanjis, KnowledgeType::meaning},
        {TestType::wordToMeaning, true, "1", TableName::words, KnowledgeType::meaning},
        {TestType::readingToWord, true, "kana_alone = 0", TableName::words, KnowledgeType::reading},
        {TestType::readingToWord, false, "1", TableName::words, KnowledgeType::reading},
    };
    for (const Case& c : cases) {
        LearningDbView v = getViewForTestType(f.db(), c.t, c.kanaWords);
        EXPECT_EQ(v.filter, c.filter);
        EXPECT_EQ(v.tableName, c.table);
        EXPECT_EQ(v.knowledgeType, c.k);
    }
}

// A kanji of fewer than two parts is left out of the composition quiz only;
// one without stroke data out of the drawing quiz only.
TEST(LearningDbViewFactory, CompositionAsksOnlyKanjiOfTwoPartsOrMoreAndDrawingOnlyKanjiWithStrokes) {
    FixtureDb f;
    const std::int64_t none = 0x4E00, one = 0x4E01, two = 0x4E02, three = 0x4E03, part = 0x2F00;
    for (std::int64_t id : {none, one, two, three}) f.kanji(id, "a", "", "x");
    for (std::int64_t id : {none, one, two}) f.stroke(id, 1, "M10,10L90,90");
    // The parts are disabled radical rows, so they cannot turn up in the sets compared below.
    for (int i = 0; i < 3; ++i) f.kanji(part + i, "", "", "p", 0, false, 1);
    f.part(one, part);
    f.part(two, part);
    f.part(two, part + 1);
    // This kanji has parts but no stroke, so composition must keep it and drawing must drop it.
    for (int i = 0; i < 3; ++i) f.part(three, part + i);
    auto enabled = [&](TestType t) {
        std::set<std::int64_t> out;
        for (const ScoredItem& s : getViewForTestType(f.db(), t, true).getEnabledItemsAndScores()) out.insert(s.id);
        return out;
    };
    EXPECT_EQ(enabled(TestType::kanjiComposition), (std::set<std::int64_t>{two, three}));
    EXPECT_EQ(enabled(TestType::kanjiDrawing), (std::set<std::int64_t>{none, one, two}));
    EXPECT_EQ(enabled(TestType::kanjiToMeaning), (std::set<std::int64_t>{none, one, two, three}));
    // Its statements run with a score row joined in (min. last asked, counts).
    f.score(two, KnowledgeType::strokes, 0.5, 0.5, 100.0);
    LearningDbView v = getViewForTestType(f.db(), TestType::kanjiComposition, true);
    EXPECT_EQ(v.getMinLastAsked(), 100.0);
    // Only two kanji pass the filter: the one just scored 0.5 is meh and the one with three parts,
    // still unscored, is bad.
    EXPECT_EQ(v.getViewStats(std::nullopt).meh + v.getViewStats(std::nullopt).bad, 2);
}

}  // namespace
