/*
 * Pins the exact strings an item turns into when it is shown or asked: a character from its code
 * point, joined kanji readings, descriptions, and the question and answer of a test type. The
 * constant items below feed the tests. The large table passes each row's item, type and kanaWords
 * flag to questionText and answerText and compares both results. An empty string and std::nullopt
 * are kept apart: a question falls back to empty text, while an answer can be absent altogether.
 */
#include <gtest/gtest.h>

#include "dictionary/ItemText.h"

using namespace sorimo;

namespace {
// The last two fields differ, "ji" against "di", so a romaji question has to show both, as "ji
// (di)"; shi below has the same text twice and is shown once.
const ItemData ji = KanaData{0x3062, "ぢ", "ji", "di"};
const ItemData shi = KanaData{0x3057, "し", "shi", "shi"};
// Kana whose romaji another kana shares, and the one that keeps it plain.
const ItemData plainJi = KanaData{0x3058, "じ", "ji", "ji"};
const ItemData wo = KanaData{0x3092, "を", "o", "wo"};
// The two spellings differ here too, yet the question is "small tsu" and not "tsu (xtsu)"; the
// answer to the kana itself stays plain "tsu".
const ItemData smallTsu = KanaData{0x3063, "っ", "tsu", "xtsu"};
const ItemData smallYa = KanaData{0x30E3, "ャ", "ya", "xya"};
const ItemData nichi = KanjiData{0x65E5, "日", {"ニチ", "ジツ"}, {"ひ", "か"}, {"day", "sun"}, 5};
const ItemData bare = KanjiData{0x4E00, "一", {}, {}, {"one"}, 5};
// The true flag matters only together with kanaWords: with both set, the word is shown as たくさん,
// and with kanaWords false as 沢山. plainWord carries false and keeps 日の出 even when kanaWords is
// true.
const ItemData kanaWord = WordData{0x110001, "沢山", "たくさん", {"many"}, true, "adverb", 5, 10};
const ItemData plainWord = WordData{0x110002, "日の出", "ひので", {"sunrise"}, false, "noun", 3, 100};
}  // namespace

TEST(ItemText, CodePointsAndFixedTexts) {
    EXPECT_EQ(fromCodePoint(0x65E5), "日");
    EXPECT_EQ(fromCodePoint(0x41), "A");
    // A code point above 0xFFFF takes four bytes in UTF-8.
    EXPECT_EQ(fromCodePoint(0x20B9F), "𠮟");
    // 0xD800 is a surrogate, 0x110000 is one past the last code point and -1 is negative; none of
    // them is a character, so each gives empty text.
    EXPECT_EQ(fromCodePoint(0xD800), "");
    EXPECT_EQ(fromCodePoint(0x110000), "");
    EXPECT_EQ(fromCodePoint(-1), "");
    EXPECT_EQ(S::sessionScore(0, 0), "Session score: 0/0");
    EXPECT_EQ(S::sessionScore(7, 9), "Session score: 7/9");
}

TEST(ItemText, ReadingsAndDescriptions) {
    EXPECT_EQ(kanjiReadingsText({"ニチ", "ジツ"}, {"ひ", "か"}), "ニチ, ジツ\nひ, か");
    // The newline stands between two readings lines, so it goes when one list is empty.
    EXPECT_EQ(kanjiReadingsText({"ニチ", "ジツ"}, {}), "ニチ, ジツ");
    EXPECT_EQ(kanjiReadingsText({}, {}), "");
    // Unlike the readings text alone, a description keeps its newline before the meanings even
    // when there are no readings.
    EXPECT_EQ(itemDescription(bare), "\none");
    EXPECT_EQ(itemDescription(nichi), "ニチ, ジツ\nひ, か\nday, sun");
    EXPECT_EQ(itemDescription(shi), "shi");
    EXPECT_EQ(itemDescription(plainWord), "ひので\nsunrise");
}

TEST(ItemText, QuestionAndAnswerTextsPerTestType) {
    using T = TestType;
    struct Case {
        ItemData item;
        T type;
        bool kanaWords;
        std::string question;
        // std::nullopt means there is no answer text to show, as for the drawing tests, and would
        // not compare equal to an empty string.
        std::optional<std::string> answer;
    };
    const Case cases[] = {
        {shi, T::hiraganaToRomaji, true, "し", "shi"},
        {shi, T::katakanaToRomajiText, true, "し", "shi"},
        {shi, T::romajiToHiragana, true, "shi", "し"},
        {ji, T::hiraganaDrawing, true, "ji (di)", std::nullopt},
        {plainJi, T::hiraganaDrawing, true, "ji", std::nullopt},  // not "ji (ji)"
        {wo, T::romajiToHiragana, true, "o (wo)", "を"},
        {wo, T::hiraganaDrawing, true, "o (wo)", std::nullopt},
        {smallTsu, T::romajiToHiragana, true, "small tsu", "っ"},
        {smallTsu, T::hiraganaToRomaji, true, "っ", "tsu"},
        {smallYa, T::katakanaDrawing, true, "small ya", std::nullopt},
        {shi, T::katakanaDrawing, true, "shi", std::nullopt},
        {nichi, T::kanjiToReading, true, "日", "ニチ, ジツ\nひ, か"},
        {nichi, T::readingToKanji, true, "ニチ, ジツ\nひ, か", "日"},
        {nichi, T::kanjiToMeaning, true, "日", "day, sun"},
        {nichi, T::meaningToKanji, true, "day, sun", "日"},
        {nichi, T::kanjiDrawing, true, "ニチ, ジツ\nひ, か\nday, sun", std::nullopt},
        {nichi, T::kanjiComposition, true, "ニチ, ジツ\nひ, か\nday, sun", "日"},
        {kanaWord, T::wordToReading, true, "たくさん", "たくさん"},
        {kanaWord, T::wordToMeaning, true, "たくさん", "many"},
        {kanaWord, T::wordToMeaning, false, "沢山", "many"},
        {kanaWord, T::meaningToWord, true, "many", "たくさん"},
        {kanaWord, T::meaningToWord, false, "many", "沢山"},
        {plainWord, T::readingToWord, true, "ひので", "日の出"},
        // Items of the wrong kind: empty question, no answer, with the word-test exceptions.
        {nichi, T::hiraganaToRomaji, true, "", std::nullopt},
        {shi, T::kanjiToReading, true, "", std::nullopt},
        {plainWord, T::kanjiToMeaning, true, "", std::nullopt},
        {nichi, T::wordToReading, true, "日", std::nullopt},
        {shi, T::wordToMeaning, true, "し", std::nullopt},
        {nichi, T::readingToWord, true, "", "日"},
        {shi, T::meaningToWord, true, "", "し"},
    };
    for (const Case& c : cases) {
        // The address difference gives the row's index in the table. It works because c is a
        // reference into the array; a copy would have an unrelated address.
        SCOPED_TRACE(std::string(name(c.type)) + " #" + std::to_string(&c - cases));
        EXPECT_EQ(questionText(c.item, c.type, c.kanaWords), c.question);
        EXPECT_EQ(answerText(c.item, c.type, c.kanaWords), c.answer);
    }
    // A drawing test has no answer text whatever the kind of item, so a kana and a word give the
    // same result as a kanji.
    for (const ItemData& item : {shi, nichi, plainWord}) EXPECT_EQ(answerText(item, T::kanjiDrawing, true), std::nullopt);
}
