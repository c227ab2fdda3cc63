/*
 * Pins the integer codes behind the enums and their reverse lookups, which give std::nullopt for a
 * code outside the range. It also checks how an item type and a knowledge type lead to test types
 * and back, how item data compares, and how a list cell is split.
 */
#include <gtest/gtest.h>

#include "dictionary/ItemText.h"
#include "dictionary/ItemTypes.h"

using namespace sorimo;

TEST(ItemTypes, StoredCodesRoundTripAndRejectOutsiders) {
    // The round trip would still pass if the codes were renumbered consistently, so the fixed
    // values 1 and 18 below hold both ends in place.
    for (TestType t : allTestTypes()) EXPECT_EQ(testTypeFromCode(code(t)), t);
    EXPECT_EQ(code(TestType::hiraganaToRomaji), 1);
    EXPECT_EQ(code(TestType::kanjiComposition), 18);
    EXPECT_EQ(testTypeFromCode(0), std::nullopt);
    EXPECT_EQ(testTypeFromCode(19), std::nullopt);
    EXPECT_EQ(itemTypeFromCode(0), std::nullopt);
    EXPECT_EQ(itemTypeFromCode(4), ItemType::word);
    EXPECT_EQ(knowledgeTypeFromCode(0), std::nullopt);
    EXPECT_EQ(knowledgeTypeFromCode(3), KnowledgeType::strokes);
    // Certainty counts from 0, unlike the other enums here, so 0 is a valid code and 3 is the
    // first one outside.
    EXPECT_EQ(certaintyFromCode(3), std::nullopt);
    EXPECT_EQ(certaintyFromCode(0), Certainty::dontKnow);
    EXPECT_EQ(dictLocaleFromText("de"), DictLocale::de);
    // The lookup is case-sensitive.
    EXPECT_EQ(dictLocaleFromText("EN"), std::nullopt);
}

TEST(ItemTypes, TestTypesOfAPairFollowCodeOrder) {
    EXPECT_EQ(testTypesFor(ItemType::kanji, KnowledgeType::strokes),
              (std::vector<TestType>{TestType::kanjiDrawing, TestType::kanjiComposition}));
    EXPECT_EQ(testTypesFor(ItemType::hiragana, KnowledgeType::reading).size(), 3u);
    EXPECT_EQ(itemTypeOf(TestType::kanjiComposition), ItemType::kanji);
    EXPECT_EQ(knowledgeTypeOf(TestType::kanjiComposition), KnowledgeType::strokes);
}

TEST(ItemTypes, EqualityComparesCaseAndEveryFieldInOrder) {
    KanjiData a{0x65E5, "日", {"ニチ"}, {"ひ"}, {"day", "sun"}, 5};
    KanjiData b = a;
    // The same two meanings in another order already make the items unequal.
    b.meanings = {"sun", "day"};
    EXPECT_EQ(ItemData(a), ItemData(a));
    EXPECT_NE(ItemData(a), ItemData(b));
    // Code point and character agree, but one holds kana data and the other kanji data.
    EXPECT_NE(ItemData(KanaData{0x65E5, "日", "", ""}), ItemData(a));
}

TEST(ItemTypes, ListCellsSplitAtUnderscoresDroppingEmptyPieces) {
    // The raw pieces are "a", "", "b" and ""; the two empty ones are dropped.
    EXPECT_EQ(splitList("a__b_"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(splitList("___").empty());
    EXPECT_TRUE(splitList("").empty());
    EXPECT_EQ(splitList("fire"), (std::vector<std::string>{"fire"}));
}
