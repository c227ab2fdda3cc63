/*
 * Checks how items are grouped into tabs, listed, searched and switched on or off, and how sets of
 * enabled items are saved under a name and restored. A tab is a Classifier, whose id parses back
 * to an equal SQL clause; listing, search and bulk switching take one as an optional filter. Tests
 * fill a database through the fixture's helpers, call the selection functions and compare rows,
 * order and counts. The enabled flags are the shared state: saving copies them into a named set,
 * and loading replaces them with that set. For kana the saved-set functions do nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/Fixture.h"
#include "engine/Selection.h"

using namespace sorimo;
using sorimo::test::FixtureDb;
using K = Classifier::Kind;

namespace {

// Turns classifiers into their id strings, so whole lists can be compared at once and a failure
// prints readable text.
std::vector<std::string> ids(const std::vector<Classifier>& cs) {
    std::vector<std::string> out;
    for (auto& c : cs) out.push_back(c.id());
    return out;
}

// The second argument is the highest word frequency rank. At 0 the list ends with the group of no
// level; above 0 that group gives way to bands of 5000 ranks. JLPT has five levels, so 5000 gives
// 5 + 1 entries, 5001 gives 5 + 2 and 12000 gives 5 + 3.
TEST(SelectionClassifiers, ListsPerClassificationAndFrequencyBands) {
    EXPECT_EQ(ids(getClassifiers(Classification::jlpt, 0)),
              (std::vector<std::string>{"jlpt:5", "jlpt:4", "jlpt:3", "jlpt:2", "jlpt:1", "jlpt:0"}));
    EXPECT_EQ(getClassifiers(Classification::jlpt, 5000).back().id(), "freq:1-5000:jlpt");
    EXPECT_EQ(getClassifiers(Classification::jlpt, 5000).size(), 6u);
    EXPECT_EQ(getClassifiers(Classification::jlpt, 5001).size(), 7u);
    auto twelve = getClassifiers(Classification::jlpt, 12000);
    EXPECT_EQ(twelve.size(), 8u);
    // \xE2\x80\x93 is an en dash in UTF-8. The literal is split after it because a hex escape
    // takes in as many hex digits as follow, so "15000" would otherwise become part of the escape.
    // The last band runs to 15000 although the highest rank is 12000.
    EXPECT_EQ(classifierLabel(twelve.back(), SelectionTable::word), "Additional words 10001\xE2\x80\x93" "15000");
    auto rtk = getClassifiers(Classification::rtk, 0);
    // Fifteen bands of 200 numbers, from 0-199 to 2800-2999, then 3000-3200 at index 15 and the
    // remaining kanji at index 16. RTK6 below has no band from 3000, hence 16 entries.
    ASSERT_EQ(rtk.size(), 17u);
    EXPECT_EQ(classifierLabel(rtk.front(), SelectionTable::kanji), "RTK 0\xE2\x80\x93" "199");
    EXPECT_EQ(rtk[15].id(), "rtk:3000-3200");
    EXPECT_EQ(classifierLabel(rtk.back(), SelectionTable::kanji), "Additional kanji");
    auto rtk6 = getClassifiers(Classification::rtk6, 0);
    ASSERT_EQ(rtk6.size(), 16u);
    EXPECT_EQ(classifierLabel(rtk6[14], SelectionTable::kanji), "RTK6 2800\xE2\x80\x93" "2999");
    // 29767 falls in the sixth band, 25001 to 30000. The suffix keeps the classification in the
    // id, so bands of equal range stay distinct between classifications.
    EXPECT_EQ(getClassifiers(Classification::rtk6, 29767).back().id(), "freq:25001-30000:rtk6");
    // Level 0 stands for items of no level, and its label depends on the table, which is why
    // classifierLabel takes both.
    EXPECT_EQ(classifierLabel({K::jlpt, 0, std::nullopt, std::nullopt}, SelectionTable::kanji), "Additional kanji");
    EXPECT_EQ(classifierLabel({K::jlpt, 0, std::nullopt, std::nullopt}, SelectionTable::word), "Additional words");
    EXPECT_EQ(classifierLabel({K::jlpt, 3, std::nullopt, std::nullopt}, SelectionTable::kanji), "JLPT level N3");
}

TEST(SelectionClassifiers, EveryProducedIdParsesBackToTheSameClause) {
    // The three ranks cover no band at all, a single band and six bands.
    for (Classification c : {Classification::jlpt, Classification::rtk, Classification::rtk6})
        for (std::int64_t maxFreq : {0, 1, 29767})
            for (const Classifier& k : getClassifiers(c, maxFreq)) {
                auto parsed = Classifier::parse(k.id());
                ASSERT_TRUE(parsed) << k.id();
                // Clauses are compared because they decide which rows a tab holds: an id that
                // parsed to a different clause would show other items.
                EXPECT_EQ(classifierClause(*parsed), classifierClause(k)) << k.id();
            }
}

// Deriving from FixtureDb lets the tests call kanji(), word(), kana() and sql() directly, and each
// test gets its own database.
class SelectionData : public FixtureDb, public ::testing::Test {};

TEST_F(SelectionData, RowsAndDescriptions) {
    // The underscores separate entries and are shown as ", ". A doubled one still gives a single
    // separator, so "fire__flame" becomes "fire, flame". The empty second reading adds no line to
    // a kanji description.
    kanji(0x706B, "ka_ke", "", "fire__flame", 5);
    kanji(0x6C34, "スイ", "みず", "water", 4, false);
    kanji(0x4EBB, "", "", "person", 0, true, 1);
    sql().exec("UPDATE kanjis SET meanings_fr = 'feu' WHERE id = ?", {0x706B});
    word(0x110000, "あ", "a", "", 3, true);
    word(0x110001, "水", "みず", "water", 1, false);
    word(0x110002, "空", "そら", "sky", 2, true);
    sql().exec("UPDATE words SET freq = NULL WHERE id = ?", {0x110002});
    kana(0x3042, "a");
    kana(0x30A2, "a", false);

    auto k = loadSelectionItems(db(), SelectionTable::kanji, std::nullopt, DictLocale::en);
    // Three kanji were inserted. The disabled one is still listed, since the list is where it can
    // be switched on again.
    ASSERT_EQ(k.size(), 2u);  // radical rows are not listed
    EXPECT_EQ(k[0].text, "火");  // ordered by JLPT level, as learners meet them: N5 before N4
    EXPECT_EQ(k[0].description, "ka, ke\nfire, flame");
    EXPECT_TRUE(k[0].enabled);
    EXPECT_FALSE(k[0].freq);
    auto fr = loadSelectionItems(db(), SelectionTable::kanji, std::nullopt, DictLocale::fr);
    EXPECT_EQ(fr[0].description, "ka, ke\nfeu");
    // The fallback works row by row: the first kanji has a French meaning and uses it, while this
    // one has none.
    EXPECT_EQ(fr[1].description, "スイ\nみず\nwater");  // no French: English

    auto w = loadSelectionItems(db(), SelectionTable::word, std::nullopt, DictLocale::en);
    ASSERT_EQ(w.size(), 2u);  // the word whose freq is NULL is not listed
    // Words go by frequency: rank 1 comes before rank 3 although its id is higher.
    EXPECT_EQ(w[0].text, "水");
    // Unlike a kanji's missing reading, a word's empty meaning keeps its line break after the
    // reading.
    EXPECT_EQ(w[1].description, "a\n");
    EXPECT_EQ(w[1].freq, 3);
    auto n4 = loadSelectionItems(db(), SelectionTable::kanji, Classifier{K::jlpt, 4, std::nullopt, std::nullopt},
                                 DictLocale::en);
    ASSERT_EQ(n4.size(), 1u);

    auto hira = loadSelectionItems(db(), SelectionTable::hiragana, std::nullopt, DictLocale::en);
    ASSERT_EQ(hira.size(), 1u);
    EXPECT_EQ(hira[0].text, "あ");
    EXPECT_EQ(hira[0].description, "a");
    EXPECT_EQ(loadSelectionItems(db(), SelectionTable::katakana, std::nullopt, DictLocale::en).size(), 1u);
}

TEST_F(SelectionData, RestrictedLoadIsTheFilteredFullLoad) {
    // Rank 20 - i makes frequency order the reverse of id order, so rows returned by id would be
    // noticed. Odd i are N5, even i have no level.
    for (int i = 0; i < 20; ++i) word(0x110000 + i, "w" + std::to_string(i), "r", "m", 20 - i, true, "noun", false, i % 2 ? 5 : 0);
    Classifier n5{K::jlpt, 5, std::nullopt, std::nullopt};
    // Offsets 3, 17 and 19 are N5, offset 4 is not, and the last id does not exist. Without a tab
    // the expected rows are 19, 17, 4, 3; with N5 they are 19, 17, 3.
    std::vector<std::int64_t> wanted{0x110003, 0x110004, 0x110011, 0x110013, 0x999999};
    for (const std::optional<Classifier>& c : {std::optional<Classifier>{}, std::optional<Classifier>{n5}}) {
        std::vector<SelectionItem> expected;
        for (auto& it : loadSelectionItems(db(), SelectionTable::word, c, DictLocale::en))
            if (std::find(wanted.begin(), wanted.end(), it.id) != wanted.end()) expected.push_back(it);
        EXPECT_EQ(loadSelectionItems(db(), SelectionTable::word, c, DictLocale::en, wanted), expected);
    }
    // An empty id list means no items; it must not be taken for a load without restriction.
    EXPECT_TRUE(loadSelectionItems(db(), SelectionTable::word, std::nullopt, DictLocale::en, {}).empty());
}

TEST_F(SelectionData, SavedSelectionsSaveLoadAndDelete) {
    for (int i = 0; i < 6; ++i) kanji(0x4E00 + i, "a", "", "x", 5, i < 2);
    kanji(0x4EBB, "", "", "person", 0, true, 1);  // saved too: the whole table counts
    saveSelection(db(), SelectionTable::kanji, "first two");
    sql().exec("UPDATE kanjis SET enabled = 1");
    saveSelection(db(), SelectionTable::kanji, "all of them");
    auto saved = listSavedSelections(db(), SelectionTable::kanji);
    ASSERT_EQ(saved.size(), 2u);
    // The fields are id, name and member count. Two of the six kanji are enabled, and the
    // component row makes three; after the UPDATE, the second set holds all seven.
    EXPECT_EQ(saved[0], (SavedSelection{1, "first two", 3}));
    EXPECT_EQ(saved[1], (SavedSelection{2, "all of them", 7}));

    // Loading replaces the flags and does not add to them: seven kanji were enabled before, three
    // are afterwards.
    loadSelection(db(), SelectionTable::kanji, 1);
    auto enabled = sql().rows("SELECT id FROM kanjis WHERE enabled = 1 ORDER BY id");
    ASSERT_EQ(enabled.size(), 3u);
    EXPECT_EQ(enabled[0][0], SqlValue(0x4E00));
    EXPECT_EQ(enabled[2][0], SqlValue(0x4EBB));

    // Saving again under a name in use keeps one row of that name and replaces its members.
    saveSelection(db(), SelectionTable::kanji, "all of them");
    saved = listSavedSelections(db(), SelectionTable::kanji);
    ASSERT_EQ(saved.size(), 2u);
    // The id stays 2, while the count drops from 7 to 3 because the flags in force are those the
    // first set has just restored.
    EXPECT_EQ(saved[1], (SavedSelection{2, "all of them", 3}));

    deleteSelection(db(), SelectionTable::kanji, 1);
    EXPECT_EQ(listSavedSelections(db(), SelectionTable::kanji).size(), 1u);
    // The member rows have to go with the set. Ids are given out again, so rows left behind would
    // turn up in a later set of the same id.
    EXPECT_EQ(sql().scalarInt("SELECT COUNT(*) FROM kanjis_item_selection WHERE id_selection = 1"), 0);
    // A deleted id that no longer exists disables everything.
    loadSelection(db(), SelectionTable::kanji, 1);
    EXPECT_EQ(sql().scalarInt("SELECT COUNT(*) FROM kanjis WHERE enabled = 1"), 0);
    // The highest id, once deleted, is given again.
    deleteSelection(db(), SelectionTable::kanji, 2);
    saveSelection(db(), SelectionTable::kanji, "again");
    // Both sets are gone by now, so numbering starts at 1 again. A caller must not keep an id
    // after deleting its set.
    EXPECT_EQ(listSavedSelections(db(), SelectionTable::kanji)[0].id, 1);
}

TEST_F(SelectionData, NamesAreBoundNeverSpliced) {
    word(0x110000, "水", "みず", "water");
    // The quote and bracket would close a spliced INSERT and let DROP TABLE run. The double quote,
    // % and _ check that other characters special to SQL come back unaltered as well.
    const std::string name = "x'); DROP TABLE words; --\"%_";
    saveSelection(db(), SelectionTable::word, name);
    auto saved = listSavedSelections(db(), SelectionTable::word);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, name);
    EXPECT_EQ(saved[0].count, 1);
    EXPECT_EQ(sql().scalarInt("SELECT COUNT(*) FROM words"), 1);
}

// A search looks inside the tab first and limits after: matches of the tab are
// found however many matches lie outside it.
TEST_F(SelectionData, SearchRunsInsideTheTabBeforeTheLimit) {
    // 300 "water" words outside N5 (more frequent), three inside, one N5 word that does not match.
    for (int i = 0; i < 300; ++i) word(0x110000 + i, "w" + std::to_string(i), "みず", "water_" + std::to_string(i), i + 1, true, "noun", false, 0);
    // The ranks of the tab's words, 999 to 1002, lie behind the 300 matches outside it. With a
    // limit of 200 applied before the tab filter, none of them would be found.
    word(0x120001, "水", "みず", "water", 1001, true, "noun", false, 5);
    word(0x120002, "お水", "おみず", "drinking water", 1000, true, "noun", false, 5);
    word(0x120003, "水曜日", "すいようび", "Wednesday_day of water", 1002, true, "noun", false, 5);
    word(0x120004, "火", "ひ", "fire", 999, true, "noun", false, 5);
    Classifier n5{K::jlpt, 5, std::nullopt, std::nullopt};
    auto found = searchSelectionItems(db(), SelectionTable::word, n5, DictLocale::en, "water");
    std::vector<std::int64_t> ids;
    for (auto& it : found) ids.push_back(it.id);
    // The entry "water" first, then a longer meaning with it, each by frequency.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{0x120001, 0x120002, 0x120003}));
    // Without a tab: the 200 most frequent matches.
    auto all = searchSelectionItems(db(), SelectionTable::word, std::nullopt, DictLocale::en, "water");
    ASSERT_EQ(all.size(), static_cast<size_t>(kWordSearchLimit));
    // "water_0" also has "water" as a whole entry, so the outside words tie with 0x120001 on the
    // match and rank decides. The cut then falls at rank 200.
    EXPECT_EQ(all.front().id, 0x110000);
    EXPECT_EQ(all.back().freq, 200);
    // "Deselect found" in the tab turns off exactly those three.
    setFoundEnabled(db(), SelectionTable::word, n5, DictLocale::en, "water", false);
    // The query reads the whole table, so it also shows that the 300 matches outside the tab and
    // the fire word inside it stayed enabled.
    EXPECT_EQ(sql().rows("SELECT id FROM words WHERE enabled = 0 ORDER BY id"),
              (std::vector<SqlRow>{{SqlValue(0x120001)}, {SqlValue(0x120002)}, {SqlValue(0x120003)}}));
    // Wildcards are searched for literally; an empty text lists the tab.
    EXPECT_TRUE(searchSelectionItems(db(), SelectionTable::word, n5, DictLocale::en, "%").empty());
    // As a LIKE pattern, "w_ter" would match "water", so an unescaped underscore would return rows
    // here.
    EXPECT_TRUE(searchSelectionItems(db(), SelectionTable::word, n5, DictLocale::en, "w_ter").empty());
    EXPECT_EQ(searchSelectionItems(db(), SelectionTable::word, n5, DictLocale::en, "").size(), 4u);
}

TEST_F(SelectionData, KanjiAndKanaSearchesStayInsideTheirRows) {
    kanji(0x6C34, "スイ", "みず", "water", 5);
    kanji(0x6CC9, "セン", "いずみ", "spring_fountain of water", 3);
    kanji(0x706B, "カ", "ひ", "fire", 5);
    // Its meaning contains "water" and would match the first two searches if component rows were
    // not kept out.
    kanji(0x6C35, "", "", "water radical", 0, true, 1);  // a component row is never listed
    kanji(0x6E67, "ユウ", "わ.く", "boil_spring up", 5);
    sql().exec("UPDATE kanjis SET meanings_fr = 'eau' WHERE id = ?", {0x6C34});
    Classifier n5{K::jlpt, 5, std::nullopt, std::nullopt};
    // Hides the file-level `ids` inside this test, since search results are SelectionItem rows and
    // are compared by number.
    auto ids = [](const std::vector<SelectionItem>& items) {
        std::vector<std::int64_t> out;
        for (auto& it : items) out.push_back(it.id);
        return out;
    };
    struct Case {
        const char* name;
        SelectionTable table;
        std::optional<Classifier> tab;
        DictLocale locale;
        std::string query;
        std::vector<std::int64_t> expected;
    };
    basicHiragana(46);
    // Two kana rows are less obvious. The capital "K" matches lower-case romaji from its start,
    // giving the five k kana. For "しか" each typed character is looked up by itself, and the
    // results come in table order, か before し, not as typed.
    const Case cases[] = {
        {"meaning, in the tab", SelectionTable::kanji, n5, DictLocale::en, "water", {0x6C34}},
        {"meaning, whole table", SelectionTable::kanji, std::nullopt, DictLocale::en, "water", {0x6C34, 0x6CC9}},
        {"the character", SelectionTable::kanji, std::nullopt, DictLocale::en, "火", {0x706B}},
        {"a reading", SelectionTable::kanji, std::nullopt, DictLocale::en, "いずみ", {0x6CC9}},
        // The entry "spring" (N3) before "spring up" (N5): the match first, then the level.
        {"a whole meaning first", SelectionTable::kanji, std::nullopt, DictLocale::en, "spring", {0x6CC9, 0x6E67}},
        {"the shown French meaning", SelectionTable::kanji, std::nullopt, DictLocale::fr, "eau", {0x6C34}},
        {"romaji prefix", SelectionTable::hiragana, std::nullopt, DictLocale::en, "K", {0x304B, 0x304D, 0x304F, 0x3051, 0x3053}},
        {"kana typed", SelectionTable::hiragana, std::nullopt, DictLocale::en, "しか", {0x304B, 0x3057}},
        {"no match", SelectionTable::hiragana, std::nullopt, DictLocale::en, "q", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(searchSelectionItems(db(), c.table, c.tab, c.locale, c.query)), c.expected);
    }
}

// Each operation on saved selections commits whole: a refused statement
// leaves the table's flags and the saved rows as they were.
TEST_F(SelectionData, SavedSelectionOperationsAreAtomic) {
    for (int i = 0; i < 4; ++i) kanji(0x4E00 + i, "a", "", "x", 5, i < 2);
    saveSelection(db(), SelectionTable::kanji, "two");
    // Reads id and flag of each kanji afresh on each call, so the state after a failed load can be
    // compared with the one before it.
    auto flags = [&] { return sql().rows("SELECT id, enabled FROM kanjis ORDER BY id"); };
    const auto before = flags();
    // Only switching on is refused. Loading can therefore clear the flags first and fail when it
    // enables the members, which is the half-done state that a rollback must undo.
    sql().exec("CREATE TRIGGER refuse BEFORE UPDATE OF enabled ON kanjis WHEN NEW.enabled = 1 "
               "BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_THROW(loadSelection(db(), SelectionTable::kanji, 1), SqlError);
    EXPECT_EQ(flags(), before);  // the first statement (everything off) was undone
    sql().exec("DROP TRIGGER refuse");
    // Refusing the member rows makes saving fail partway. A name row left behind would appear in
    // the list below as a second set.
    sql().exec("CREATE TRIGGER refuse BEFORE INSERT ON kanjis_item_selection BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_THROW(saveSelection(db(), SelectionTable::kanji, "again"), SqlError);
    EXPECT_EQ(listSavedSelections(db(), SelectionTable::kanji), (std::vector<SavedSelection>{{1, "two", 2}}));
}

TEST_F(SelectionData, KanaTablesHaveNoSavedSelectionsAndTouchNoTable) {
    // With the tables gone, a statement that touches one of them would throw, so the quiet kana
    // calls show that no such statement is run.
    sql().exec("DROP TABLE kanjis_selection");
    sql().exec("DROP TABLE kanjis_item_selection");
    sql().exec("DROP TABLE word_selection");
    sql().exec("DROP TABLE word_item_selection");
    for (auto t : {SelectionTable::hiragana, SelectionTable::katakana}) {
        EXPECT_TRUE(listSavedSelections(db(), t).empty());
        EXPECT_NO_THROW(saveSelection(db(), t, "x"));
        EXPECT_NO_THROW(loadSelection(db(), t, 1));
        EXPECT_NO_THROW(deleteSelection(db(), t, 1));
    }
    // The counter-check: the same kind of call for kanji does fail, so the missing tables really
    // are noticed.
    EXPECT_THROW(listSavedSelections(db(), SelectionTable::kanji), SqlError);
}

// The kanji list goes as learners meet the levels: N5 first, N1 last of
// the levels, the kanji of no level after them all.
TEST_F(SelectionData, KanjiAreListedFromN5ToN1ThenThoseOfNoLevel) {
    // Ids are given in an order unlike the expected one: N1, no level, N5, N3. Sorting by falling
    // level gives 5, 3, 1, 0, which puts the kanji of no level last.
    kanji(0x4E00, "a", "", "n1", 1);
    kanji(0x4E01, "a", "", "none", 0);
    kanji(0x4E02, "a", "", "n5", 5);
    kanji(0x4E03, "a", "", "n3", 3);
    std::vector<std::int64_t> order;
    for (const SelectionItem& it : loadSelectionItems(db(), SelectionTable::kanji, std::nullopt, DictLocale::en))
        order.push_back(it.id);
    EXPECT_EQ(order, (std::vector<std::int64_t>{0x4E02, 0x4E03, 0x4E00, 0x4E01}));
    // The drawing quiz's count: chosen kanji without stroke data.
    stroke(0x4E02, 1, "M10,10L90,90");
    // Four kanji are enabled and one has just been given a stroke, which leaves three. Words have
    // no stroke data of their own, so their count is 0.
    EXPECT_EQ(enabledWithoutStrokes(db(), SelectionTable::kanji), 3);
    EXPECT_EQ(enabledWithoutStrokes(db(), SelectionTable::word), 0);
}

}  // namespace
