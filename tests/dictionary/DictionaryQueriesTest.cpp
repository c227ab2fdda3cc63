/*
 * Checks the dictionary's read statements against a small database that each test fills for
 * itself. Rows go in through the fixture's helpers; raw UPDATE and INSERT statements then add the
 * cells the helpers do not write, such as NULLs, empty texts and values of the wrong type. The
 * expected lists fix the order wherever a statement promises one and are sorted first where it
 * does not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/support/Fixture.h"
#include "dictionary/Dictionary.h"
#include "dictionary/ItemText.h"
#include "dictionary/ItemTypes.h"

using namespace sorimo;
using sorimo::test::FixtureDb;

namespace {

// A kanji's or kana's id is its Unicode code point. The word ids in these tests start at 0x110000,
// one past the last code point, so the two kinds cannot collide.
constexpr std::int64_t kNichi = 0x65E5;  // 日
constexpr std::int64_t kHon = 0x672C;    // 本
constexpr std::int64_t kMai = 0x6BCE;    // 毎

class DictionaryQueries : public ::testing::Test {
protected:
    // The fixture must be declared before the reference, because members are initialised in this
    // order and db is taken from f.
    FixtureDb f;
    SorimoDatabase& db = f.db();
};

// Whole records are compared, so a field read from the wrong column fails the test. Underscores in
// a cell separate list entries, while the hyphens in "-び" and "-か" stay part of the reading.
TEST_F(DictionaryQueries, RecordReadersBuildRecords) {
    f.kana(0x3062, "ji", true, "di");
    f.kanji(kNichi, "ニチ_ジツ", "ひ_-び_-か", "day_sun_Japan", 5);
    f.word(0x110001, "日の出", "ひので", "sunrise", 1500, true, "noun", false, 3);
    EXPECT_EQ(Dictionary::of(db).getKanaData(0x3062), ItemData(KanaData{0x3062, "ぢ", "ji", "di"}));
    EXPECT_EQ(Dictionary::of(db).getKanjiData(kNichi, DictLocale::en),
              ItemData(KanjiData{kNichi, "日", {"ニチ", "ジツ"}, {"ひ", "-び", "-か"}, {"day", "sun", "Japan"}, 5}));
    EXPECT_EQ(Dictionary::of(db).getWordData(0x110001, DictLocale::en),
              ItemData(WordData{0x110001, "日の出", "ひので", {"sunrise"}, false, "noun", 3, 1500}));
}

TEST_F(DictionaryQueries, MeaningsFallBackToEnglishOnlyForNull) {
    f.kanji(kNichi, "ニチ", "ひ", "day_sun");
    // Three different cells: German is left unset and falls back to English, the empty French text
    // stays an empty list, and the Spanish one has a doubled and a trailing separator, whose empty
    // pieces are dropped.
    f.sql().exec("UPDATE kanjis SET meanings_fr = '', meanings_es = 'día__sol_' WHERE id = ?", {kNichi});
    auto meanings = [&](DictLocale l) { return Dictionary::of(db).getKanjiData(kNichi, l).kanji()->meanings; };
    EXPECT_EQ(meanings(DictLocale::de), (std::vector<std::string>{"day", "sun"}));
    EXPECT_TRUE(meanings(DictLocale::fr).empty());
    EXPECT_EQ(meanings(DictLocale::es), (std::vector<std::string>{"día", "sol"}));
}

TEST_F(DictionaryQueries, MissingOrMalformedRowsReportTheItem) {
    f.kanji(kNichi, "ニチ", "", "day");
    EXPECT_TRUE(Dictionary::of(db).getKanjiData(kNichi, DictLocale::en).kanji()->kunReadings.empty());
    // An empty reading cell is valid and gives an empty list, as just checked; a NULL one makes
    // the whole record unreadable.
    f.sql().exec("UPDATE kanjis SET kun_readings = NULL WHERE id = ?", {kNichi});
    struct Case {
        std::function<void()> read;
        std::string description;
    };
    f.kana(0x3042, "a");
    f.sql().exec("UPDATE kanas SET unique_romaji = NULL");
    f.word(0x110001, "日", "ひ", "day");
    f.sql().exec("UPDATE words SET freq = NULL");
    // A row with a NULL in a required column reports the same error as a row that does not exist.
    // The ids appear in decimal: 0x65E5 is 26085 and 0x110001 is 1114113.
    const Case cases[] = {
        {[&] { Dictionary::of(db).getKanjiData(kNichi, DictLocale::en); }, "SQLite step failed: Can't find kanji with id 26085"},
        {[&] { Dictionary::of(db).getKanjiData(1, DictLocale::en); }, "SQLite step failed: Can't find kanji with id 1"},
        {[&] { Dictionary::of(db).getKanaData(0x3042); }, "SQLite step failed: Can't find kana with id 12354"},
        {[&] { Dictionary::of(db).getWordData(0x110001, DictLocale::fr); }, "SQLite step failed: Can't find word with id 1114113"},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            // Without this line a read that throws nothing would pass unnoticed. It does not end
            // the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.description;
        } catch (const SqlError& e) {
            EXPECT_EQ(e.kind(), SqlError::Kind::StepFailed);
            EXPECT_EQ(e.errorDescription(), c.description);
        }
    }
}

TEST_F(DictionaryQueries, KanaAloneIsTrueOnlyForOne) {
    f.word(0x110001, "a", "a", "x");
    // A fractional cell counts by its whole part, so 1.9 reads as 1 and is true. Other numbers are
    // false, 2 included, and a text is an error, not false.
    const std::pair<SqlValue, bool> cases[] = {{SqlValue(1.0), true}, {SqlValue(1.9), true}, {SqlValue(2), false},
                                               {SqlValue(0), false}};
    for (const auto& [cell, expected] : cases) {
        f.sql().exec("UPDATE words SET kana_alone = ?", {cell});
        EXPECT_EQ(Dictionary::of(db).getWordData(0x110001, DictLocale::en).word()->kanaAlone, expected);
    }
    f.sql().exec("UPDATE words SET kana_alone = 'yes'");
    EXPECT_THROW(Dictionary::of(db).getWordData(0x110001, DictLocale::en), SqlError);
}

TEST_F(DictionaryQueries, IdReadersSkipRowsThatAreNotIntegers) {
    f.similar(kNichi, kHon, 0.5);
    f.similar(kNichi, kMai, 0.9);
    // These two rows score between the valid ones, so a reader that let them through would put
    // them in the middle of the list.
    f.sql().exec("INSERT INTO similar_items VALUES (?, 'x', 0.7), (?, 2.5, 0.6)", {kNichi, kNichi});
    EXPECT_EQ(Dictionary::of(db).getSimilarItemIds(kNichi), (std::vector<std::int64_t>{kMai, kHon}));
    // Stored in reverse to show that strokes come back by their number and not by insertion.
    f.stroke(kNichi, 2, "M2,2 L3,3");
    f.stroke(kNichi, 1, "M1,1 L2,2");
    EXPECT_EQ(Dictionary::of(db).getStrokes(kNichi), (std::vector<std::string>{"M1,1 L2,2", "M2,2 L3,3"}));
}

TEST_F(DictionaryQueries, PartsKeepStoredOrder) {
    // The larger id goes in first, so sorting by id would give a different list.
    f.part(0x4F11, 0x6728);
    f.part(0x4F11, 0x4EBB);
    EXPECT_EQ(Dictionary::of(db).getKanjiPartIds(0x4F11), (std::vector<std::int64_t>{0x6728, 0x4EBB}));
}

TEST_F(DictionaryQueries, WordListsByClassAndExpression) {
    // Words 0 to 24 are nouns of class 7 and 25 to 29 are verbs without a class; even numbers are
    // enabled.
    for (int i = 0; i < 30; ++i) f.word(0x110000 + i, "w" + std::to_string(i), "r", "m", i, i % 2 == 0, i < 25 ? "noun" : "verb", false, 5, i < 25 ? std::optional<std::int64_t>(7) : std::nullopt);
    auto similar = Dictionary::of(db).getSimilarWordIds(7, 0x110000);
    // The class has 24 words besides the one asked about, so 20 is the limit of the statement and
    // not the number of matches.
    EXPECT_EQ(similar.size(), 20u);
    EXPECT_EQ(std::count(similar.begin(), similar.end(), 0x110000), 0);

    auto all = Dictionary::of(db).getEnabledWordIdsByExpr("noun", {});
    EXPECT_EQ(all.size(), 13u);  // enabled nouns: even i below 25
    for (auto id : all) EXPECT_EQ((id - 0x110000) % 2, 0);
    std::vector<std::int64_t> excluded{0x110000, 0x110002, 0x110004};
    auto rest = Dictionary::of(db).getEnabledWordIdsByExpr("noun", excluded);
    // The 13 enabled nouns less the three excluded, all of which are among them.
    EXPECT_EQ(rest.size(), 10u);
    for (auto id : excluded) EXPECT_EQ(std::count(rest.begin(), rest.end(), id), 0);
}

// Common words first (a learner meets 南北 and 敗北 before 北端), then the
// kanji nearer the start, then by id.
TEST_F(DictionaryQueries, WordsContainingAKanjiCommonFirstThenNearestTheStart) {
    // Three words share rank 50, which brings the later sort keys into play: 日曜 and 日日 start with
    // the kanji and are ordered by id, and 毎日 follows although its id is lower. 日日 holds the kanji
    // twice but is listed once. 本 has the best rank but does not contain 日.
    f.word(0x110003, "毎日", "まいにち", "every day", 50);
    f.word(0x110002, "日の出", "ひので", "sunrise", 3000);
    f.word(0x110001, "日本", "にほん", "Japan", 10);
    f.word(0x110005, "日曜", "にちよう", "Sunday", 50);
    f.word(0x110006, "日日", "ひび", "days", 50);
    f.word(0x110004, "本", "ほん", "book", 1);
    db.sql.exec("UPDATE words SET freq = NULL WHERE id = 0x110002");  // no rank: last
    EXPECT_EQ(Dictionary::of(db).getWordIdsContaining(kNichi, 30),
              (std::vector<std::int64_t>{0x110001, 0x110005, 0x110006, 0x110003, 0x110002}));
    EXPECT_EQ(Dictionary::of(db).getWordIdsContaining(kNichi, 2).size(), 2u);
}

// Radicals are not kanji a learner reads; an empty text is no meaning.
TEST_F(DictionaryQueries, MeaningsCoverageCountsEachLanguage) {
    f.kanji(kNichi, "ニチ", "ひ", "day");
    f.kanji(kHon, "ホン", "もと", "book");
    f.kanji(0x4EBB, "", "", "person radical", 0, false, 1);
    f.word(0x110001, "日本", "にほん", "Japan");
    f.word(0x110002, "本", "ほん", "book");
    // Both updates run without a WHERE clause, so the radical gets a French meaning too; the
    // French kanji count must still be 2.
    db.sql.exec("UPDATE kanjis SET meanings_fr = 'jour', meanings_de = ''");
    db.sql.exec("UPDATE words SET meanings_de = 'Japan', meanings_es = NULL");
    const auto c = meaningsCoverage(db);
    // The numbers are two pairs, all kanji and those with a meaning, then the same for words. In
    // German the kanji cells are empty texts, hence 0 of 2, while both words are filled.
    EXPECT_EQ(c[int(DictLocale::en)], (MeaningsCoverage{2, 2, 2, 2}));
    EXPECT_EQ(c[int(DictLocale::fr)], (MeaningsCoverage{2, 2, 2, 0}));
    EXPECT_EQ(c[int(DictLocale::es)], (MeaningsCoverage{2, 0, 2, 0}));
    EXPECT_EQ(c[int(DictLocale::de)], (MeaningsCoverage{2, 0, 2, 2}));
}

TEST_F(DictionaryQueries, KanjiInAWordOnceEachInOrderSkippingRadicals) {
    f.kanji(kNichi, "ニチ", "ひ", "day");
    f.kanji(kHon, "ホン", "もと", "book");
    f.kanji(0x4EBB, "", "", "person radical", 0, false, 1);
    // 日 occurs twice and is listed at its first place only; の has no kanji row and is passed over.
    EXPECT_EQ(Dictionary::of(db).getKanjiIdsInWord("日の日本"), (std::vector<std::int64_t>{kNichi, kHon}));
    EXPECT_EQ(Dictionary::of(db).getKanjiIdsInWord("亻日"), (std::vector<std::int64_t>{kNichi}));
    EXPECT_TRUE(Dictionary::of(db).getKanjiIdsInWord("").empty());
    EXPECT_TRUE(Dictionary::of(db).getKanjiIdsInWord("abc ひらがな").empty());
}

TEST_F(DictionaryQueries, KanjiSearchMatchesCodePointReadingsAndEnglishMeanings) {
    f.kanji(kNichi, "ニチ", "ひ", "day_sun");
    f.kanji(kHon, "ホン", "もと", "book_origin");
    f.kanji(0x4EBB, "ジン", "", "person", 0, false, 1);
    // Used where several kanji match, so that the check does not depend on the order of the
    // results.
    auto sorted = [](std::vector<std::int64_t> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(Dictionary::of(db).searchKanjiIds("日"), (std::vector<std::int64_t>{kNichi}));
    // Meanings match regardless of ASCII case, and a part of a cell is enough, as ホ in ホン shows.
    EXPECT_EQ(Dictionary::of(db).searchKanjiIds("BOOK"), (std::vector<std::int64_t>{kHon}));
    EXPECT_EQ(Dictionary::of(db).searchKanjiIds("ホ"), (std::vector<std::int64_t>{kHon}));
    EXPECT_TRUE(Dictionary::of(db).searchKanjiIds("").empty());
    EXPECT_TRUE(Dictionary::of(db).searchKanjiIds("person").empty());  // radical rows are never found
    // Wildcards act as LIKE wildcards; quotes are only text.
    EXPECT_EQ(sorted(Dictionary::of(db).searchKanjiIds("%")), sorted({kNichi, kHon}));
    // The underscore stands for one character, here the r in "origin"; taken literally, "o_i"
    // would occur in none of the cells.
    EXPECT_EQ(Dictionary::of(db).searchKanjiIds("o_i"), (std::vector<std::int64_t>{kHon}));
    EXPECT_TRUE(Dictionary::of(db).searchKanjiIds("'; DROP TABLE kanjis; --").empty());
    // All three rows, the radical included, are still there after the quoted text.
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM kanjis"), 3);
}

TEST_F(DictionaryQueries, WordSearchIsBoundedAndUsesTheLocaleColumn) {
    // More rows than the limit of 200, so the sizes below show the cut.
    for (int i = 0; i < 250; ++i) f.word(0x110000 + i, "語" + std::to_string(i), "ご", "word");
    f.sql().exec("UPDATE words SET meanings_fr = 'mot' WHERE id = ?", {0x110000});
    // An empty text lists words up to the limit, whereas the kanji search returns nothing for it.
    EXPECT_EQ(Dictionary::of(db).searchWordIds("", DictLocale::en).size(), 200u);
    EXPECT_EQ(Dictionary::of(db).searchWordIds("mot", DictLocale::fr), (std::vector<std::int64_t>{0x110000}));
    // One word now has a French meaning and no longer matches "word"; the other 249 match through
    // the fallback and are cut to 200.
    EXPECT_EQ(Dictionary::of(db).searchWordIds("word", DictLocale::fr).size(), 200u);  // others fall back to English
    EXPECT_EQ(Dictionary::of(db).searchWordIds("語12", DictLocale::en).size(), 11u);  // 語12, 語120 ... 語129
}

// A small composition graph: 休 = 亻+木, 体 = 亻+本, 林 = 木+木', 本 similar to 木.
TEST_F(DictionaryQueries, CompositionAnswerStatements) {
    const std::int64_t kyu = 0x4F11, tai = 0x4F53, hayashi = 0x6797, ki = 0x6728, hito = 0x4EBB, hon = kHon;
    f.kanji(kyu, "キュウ", "やす.む", "rest");
    f.kanji(tai, "タイ", "からだ", "body");
    // The false marks 林 as disabled. It is similar to 休 and contains 木, so it tests the enabled
    // condition in the statements below.
    f.kanji(hayashi, "リン", "はやし", "grove", 5, false);
    f.kanji(ki, "モク", "き", "tree");
    f.kanji(hon, "ホン", "もと", "book");
    f.kanji(hito, "", "", "person", 0, false, 1);
    f.part(kyu, hito);
    f.part(kyu, ki);
    f.part(tai, hito);
    f.part(tai, hon);
    f.part(hayashi, ki);
    f.part(hon, ki);
    f.similar(kyu, tai, 0.9);
    f.similar(kyu, hayashi, 0.8);
    auto sorted = [](std::vector<std::int64_t> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // S1: parts of the enabled similar kanji (体), each once; 林 is disabled.
    EXPECT_EQ(sorted(Dictionary::of(db).getSimilarCompositionAnswerIds(kyu)), sorted({hito, hon}));
    // S2: parts of enabled kanji sharing a part with 休 (休 itself, 体, 本 via 木),
    // and the enabled kanji containing 休 (none).
    EXPECT_EQ(sorted(Dictionary::of(db).getOtherCompositionAnswerIds(kyu)), sorted({hito, ki, hon}));
    // Second half: the enabled kanji that contain 木.
    EXPECT_EQ(sorted(Dictionary::of(db).getOtherCompositionAnswerIds(ki)), sorted({kyu, hon}));
}

}  // namespace
