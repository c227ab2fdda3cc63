// Checks on the dictionary the project's tool builds from the real sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "tests/support/Fixture.h"
#include "dictionary/Dictionary.h"
#include "dictionary/ItemText.h"
#include "dictionary/Romaji.h"
#include "engine/LearningDbView.h"
#include "engine/Question.h"
#include "strokecheck/StrokeGeometry.h"

using namespace sorimo;

namespace {

class RealDictionary : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto path = test::realDictionary();
        if (!path) return;
        // Work on a copy: the tests write learning data.
        dir = new test::TempDir();
        std::filesystem::copy_file(*path, dir->path() / "sorimo.sqlite");
        db = new SorimoDatabase(std::make_unique<SQLiteDatabase>((dir->path() / "sorimo.sqlite").string()));
    }
    static void TearDownTestSuite() {
        delete db;
        delete dir;
        db = nullptr;
        dir = nullptr;
    }
    void SetUp() override {
        if (!db) {
            if (std::getenv("SORIMO_REQUIRE_DICTIONARY")) FAIL() << "the built dictionary is missing";
            GTEST_SKIP() << "no built dictionary (scripts/build-dictionary.sh)";
        }
    }
    static std::vector<std::int64_t> ids(const std::string& sql) {
        std::vector<std::int64_t> out;
        for (auto& r : db->sql.rows(sql)) out.push_back(r[0].intValue());
        return out;
    }
    static inline test::TempDir* dir = nullptr;
    static inline SorimoDatabase* db = nullptr;
};

TEST_F(RealDictionary, EveryEnabledItemLoadsWithItsReader) {
    auto kana = ids("SELECT id FROM kanas WHERE enabled = 1");
    auto kanji = ids("SELECT id FROM kanjis WHERE enabled = 1");
    auto words = ids("SELECT id FROM words WHERE enabled = 1");
    EXPECT_GE(kana.size(), 142u);
    EXPECT_GE(kanji.size(), 70u);
    EXPECT_GE(words.size(), 300u);
    for (auto id : kana) EXPECT_NO_THROW(Dictionary::of(*db).getKanaData(id)) << id;
    for (DictLocale l : allDictLocales()) {
        for (auto id : kanji) {
            ItemData k = Dictionary::of(*db).getKanjiData(id, l);
            EXPECT_FALSE(k.kanji()->meanings.empty()) << id;
            EXPECT_FALSE(k.kanji()->onReadings.empty() && k.kanji()->kunReadings.empty()) << id;
        }
        for (auto id : words) EXPECT_NO_THROW(Dictionary::of(*db).getWordData(id, l)) << id;
    }
    // Every row, enabled or not, is readable: required cells are never NULL.
    for (auto id : ids("SELECT id FROM kanjis")) ASSERT_NO_THROW(Dictionary::of(*db).getKanjiData(id, DictLocale::en)) << id;
    for (auto id : ids("SELECT id FROM words")) ASSERT_NO_THROW(Dictionary::of(*db).getWordData(id, DictLocale::en)) << id;
}

// JLPT list rows written with study markers ("勉強 べんきょう (する)", "～枚",
// "コピーする") find their words and give them the list's level; a kana affix
// freed of its marker does not pick an entry by spelling alone.
TEST_F(RealDictionary, ListRowsWithStudyMarkersGiveTheirWordsALevel) {
    struct Case {
        const char* item;
        const char* reading;
        int level;
    };
    const Case cases[] = {{"勉強", "べんきょう", 5}, {"散歩", "さんぽ", 5}, {"掃除", "そうじ", 5},
                          {"練習", "れんしゅう", 5}, {"結婚", "けっこん", 5}, {"枚", "まい", 5},
                          {"冊", "さつ", 5},         {"コピー", "コピー", 5}, {"食べる", "たべる", 5}};
    for (const Case& c : cases)
        EXPECT_EQ(db->sql.scalarInt("SELECT MAX(jlpt_level) FROM words WHERE item = ? AND reading = ?",
                                    {std::string(c.item), std::string(c.reading)}),
                  c.level)
            << c.item;
    EXPECT_EQ(db->sql.scalarInt("SELECT COUNT(*) FROM words WHERE item = '館' AND reading = 'たち' AND jlpt_level > 0"),
              0);
}

// Common words read as a teacher would gloss them first: the common entry of
// homographs, the sense the study list gives, no marginal sense while another
// exists, the level of the lists, and a rank among the words a learner meets
// early (common words first; verbs and adjectives not held back by their
// newspaper bands).
TEST_F(RealDictionary, SentinelWordsReadAsATeacherWouldGlossThem) {
    struct Case {
        const char* item;
        const char* reading;
        const char* firstGloss;  // the first stored meaning starts with it
        const char* alsoHas;     // another stored meaning, or ""
        int level;
        int maxRank;
    };
    const Case cases[] = {
        {"バス", "バス", "bus", "", 5, 6000},           {"ボタン", "ボタン", "button", "", 5, 6000},
        {"妻", "つま", "wife", "", 4, 1000},            {"例", "れい", "instance", "example", 3, 3000},
        {"もう", "もう", "already", "soon", 5, 8000},   {"又", "また", "and", "again", 5, 9000},
        {"勉強", "べんきょう", "study", "", 5, 3000},   {"四", "し", "four", "", 5, 1000},
        {"四", "よん", "four", "", 3, 1000},            {"皆", "みんな", "everyone", "", 5, 5000},
        {"何", "なん", "what", "", 5, 3000},            {"食べる", "たべる", "to eat", "", 5, 8000},
        {"飲む", "のむ", "to drink", "", 5, 9000},      {"行く", "いく", "to go", "", 5, 3000},
        {"来る", "くる", "to come", "", 5, 5000},       {"見る", "みる", "to see", "", 5, 4000},
        {"話す", "はなす", "to talk", "to speak", 5, 5000}, {"書く", "かく", "to write", "", 5, 3000},
        {"読む", "よむ", "to read", "", 5, 3000},       {"聞く", "きく", "to hear", "to listen", 5, 3000},
        {"買う", "かう", "to buy", "", 5, 2000},        {"分かる", "わかる", "to understand", "", 5, 10000},
        {"大きい", "おおきい", "big", "large", 5, 2000}, {"小さい", "ちいさい", "small", "little", 5, 5000},
        {"新しい", "あたらしい", "new", "", 5, 2000},   {"高い", "たかい", "high", "expensive", 5, 2000},
        {"安い", "やすい", "cheap", "", 5, 10000},      {"白い", "しろい", "white", "", 5, 4000},
        {"赤", "あか", "red", "", 5, 8000},             {"水", "みず", "water", "", 5, 1000},
        {"山", "やま", "mountain", "", 5, 2000},        {"川", "かわ", "river", "", 5, 2000},
        {"犬", "いぬ", "dog", "", 5, 3000},             {"猫", "ねこ", "cat", "", 5, 4000},
        {"学校", "がっこう", "school", "", 5, 1000},    {"先生", "せんせい", "teacher", "", 5, 2000},
        {"学生", "がくせい", "student", "", 5, 1000},   {"電車", "でんしゃ", "train", "", 5, 3000},
        {"友達", "ともだち", "friend", "", 5, 3000},    {"本", "ほん", "book", "", 5, 7000},
        {"車", "くるま", "car", "", 5, 1000},           {"時間", "じかん", "time", "hour", 5, 1000},
        {"今日", "きょう", "today", "", 5, 2000},       {"明日", "あした", "tomorrow", "", 5, 3000},
        {"毎日", "まいにち", "every day", "", 5, 1000}, {"朝", "あさ", "morning", "", 5, 4000},
        {"雨", "あめ", "rain", "", 5, 2000},            {"天気", "てんき", "weather", "", 5, 3000},
        {"好き", "すき", "liked", "", 5, 7000},         {"口", "くち", "mouth", "", 5, 2000},
        // Written in kana: the newspaper counts miss them, the lists do not; EDICT
        // files their senses under a kanji form (珈琲, 洋盃: コップ alone is slang).
        {"其の", "その", "that", "", 5, 5000},         {"彼の", "あの", "that", "", 5, 5000},
        {"此れ", "これ", "this", "", 5, 7000},         {"良く", "よく", "nicely", "well", 5, 5000},
        {"コーヒー", "コーヒー", "coffee", "", 5, 7000}, {"コップ", "コップ", "glass", "tumbler", 5, 7000},
        {"ヨーロッパ", "ヨーロッパ", "Europe", "", 3, 9000},
        {"嵌める", "はめる", "to insert", "", 0, 30000}};
    for (const Case& c : cases) {
        auto rows = db->sql.rows("SELECT meanings_en, jlpt_level, freq FROM words WHERE item = ? AND reading = ?",
                                 {std::string(c.item), std::string(c.reading)});
        ASSERT_EQ(rows.size(), 1u) << c.item << " " << c.reading;
        const std::string meanings = rows[0][0].textValue();
        EXPECT_EQ(meanings.rfind(c.firstGloss, 0), 0u) << c.item << ": " << meanings;
        if (*c.alsoHas) {
            EXPECT_NE(meanings.find(c.alsoHas), std::string::npos) << c.item << ": " << meanings;
        }
        EXPECT_EQ(meanings.find("fuck"), std::string::npos) << c.item << ": " << meanings;
        if (c.level) {
            EXPECT_EQ(rows[0][1].intValue(), c.level) << c.item << " " << c.reading;
        }
        EXPECT_LE(rows[0][2].intValue(), c.maxRank) << c.item << " " << c.reading;
    }
    // No German from another reading's or another homograph's entry: none, and
    // the English is shown (今 いま is not "Kon", バス not "Bass", 妻 not "Rand").
    auto text = [&](const std::string& sql, std::vector<SqlValue> args = {}) -> std::optional<std::string> {
        auto rows = db->sql.rows(sql, args);
        if (rows.empty() || !rows[0][0].isText()) return std::nullopt;
        return rows[0][0].textValue();
    };
    for (auto [item, reading] : {std::pair{"今", "いま"}, {"バス", "バス"}, {"妻", "つま"}})
        EXPECT_EQ(text("SELECT meanings_de FROM words WHERE item = ? AND reading = ?",
                       {std::string(item), std::string(reading)}),
                  std::nullopt)
            << item;
    auto german = text("SELECT meanings_de FROM words WHERE item = '猫' AND reading = 'ねこ'");
    ASSERT_TRUE(german);
    EXPECT_EQ(german->rfind("Katze", 0), 0u) << *german;
    EXPECT_EQ(german->find("Geschlechtsverkehr"), std::string::npos) << *german;
}


// Words are shown as learners write them: the kana of a word usually written
// in kana (その, not 其の), the list's katakana word where the kanji form does
// not take its reading (コーヒー, not 珈琲 read こーひー); a kanji spelling
// everyone writes stays, ateji or not (試合, 頑張る, 素敵).
TEST_F(RealDictionary, WordsShowTheFormLearnersWrite) {
    struct Case {
        const char* reading;
        int level;
        const char* shown;
    };
    const Case cases[] = {{"その", 5, "その"},         {"これ", 5, "これ"},       {"とても", 5, "とても"},
                          {"ください", 5, "ください"}, {"たくさん", 5, "たくさん"}, {"できる", 5, "できる"},
                          {"コーヒー", 5, "コーヒー"}, {"アジア", 4, "アジア"},     {"ちょっと", 5, "ちょっと"},
                          {"しあい", 4, "試合"},       {"がんばる", 4, "頑張る"},   {"すてき", 3, "素敵"},
                          {"しはらう", 3, "支払う"},   {"たべる", 5, "食べる"}};
    for (const Case& c : cases) {
        auto found = ids("SELECT id FROM words WHERE reading = '" + std::string(c.reading) +
                         "' AND jlpt_level = " + std::to_string(c.level));
        ASSERT_EQ(found.size(), 1u) << c.reading;
        ItemData item = Dictionary::of(*db).getWordData(found.front(), DictLocale::en);
        ASSERT_TRUE(item.word());
        EXPECT_EQ(displayedWord(*item.word()), c.shown) << c.reading;
    }
}

// Parts are every first-level component: named ones are their kanji rows;
// strokes the stroke data leaves unnamed are component rows of their own, with
// private use ids, their strokes, never enabled. A kanji of fewer than two
// parts is not asked in the composition quiz but stays in the others.
TEST_F(RealDictionary, KanjiPartsAreCompleteAndComponentRowsHaveStrokes) {
    const std::int64_t kFirst = 0xF0000;
    struct Case {
        char32_t kanji;
        std::u32string named;  // parts that are kanji rows, in order
        int drawn;             // parts that are component rows of their own
        int drawnStrokes;      // their strokes
    };
    const Case cases[] = {{U'友', U"又", 1, 2}, {U'休', U"亻木", 0, 0}, {U'金', U"今", 1, 4},
                          {U'父', U"乂", 1, 2}, {U'国', U"囗玉", 0, 0},  {U'一', U"", 0, 0}};
    for (const Case& c : cases) {
        std::u32string named;
        int drawn = 0, drawnStrokes = 0;
        for (std::int64_t part : Dictionary::of(*db).getKanjiPartIds(c.kanji)) {
            if (part < kFirst) {
                named += static_cast<char32_t>(part);
                continue;
            }
            ++drawn;
            drawnStrokes += static_cast<int>(Dictionary::of(*db).getStrokes(part).size());
        }
        EXPECT_EQ(named, c.named) << static_cast<std::int64_t>(c.kanji);
        EXPECT_EQ(drawn, c.drawn) << static_cast<std::int64_t>(c.kanji);
        EXPECT_EQ(drawnStrokes, c.drawnStrokes) << static_cast<std::int64_t>(c.kanji);
    }
    // The top-left of 友 and of 右 is one picture drawn in two orders: one row,
    // so that neither question shows two cells that look alike.
    EXPECT_EQ(Dictionary::of(*db).getKanjiPartIds(U'友').front(), Dictionary::of(*db).getKanjiPartIds(U'右').front());

    // Component rows of their own: inside the private use plane, parts of some
    // kanji, with strokes; loaded with their strokes, never asked.
    EXPECT_EQ(db->sql.scalarInt("SELECT COUNT(*) FROM kanjis WHERE id >= 983040 AND (id > 1048573 OR radical = 0 "
                                "OR enabled != 0 OR jlpt_level != 0 OR meanings_en = '' "
                                "OR id NOT IN (SELECT id_kanji2 FROM kanjis_composition) "
                                "OR id NOT IN (SELECT id_item FROM item_strokes))"),
              0);
    auto own = ids("SELECT id FROM kanjis WHERE id >= 983040 ORDER BY id");
    EXPECT_GT(own.size(), 100u);
    for (const ItemData& item : Dictionary::of(*db).getKanjiDataList(own, DictLocale::en))
        EXPECT_EQ(item.kanji()->strokes.size(), Dictionary::of(*db).getStrokes(item.id()).size()) << item.id();
    const ItemData yuu = Dictionary::of(*db).getKanjiDataList({U'友'}, DictLocale::en).front();
    EXPECT_TRUE(yuu.kanji()->strokes.empty()) << "a study kanji is its character";

    auto viewIds = [&](TestType t) {
        std::set<std::int64_t> out;
        for (const ScoredItem& it : getViewForTestType(*db, t, false).getEnabledItemsAndScores()) out.insert(it.id);
        return out;
    };
    auto composition = viewIds(TestType::kanjiComposition);
    EXPECT_FALSE(composition.count(U'一'));
    EXPECT_TRUE(composition.count(U'友'));
    EXPECT_TRUE(composition.count(U'金'));
    EXPECT_TRUE(viewIds(TestType::kanjiToReading).count(U'一'));
}

TEST_F(RealDictionary, EveryTestTypeCanAskOnANewFile) {
    for (bool kanaWords : {true, false})
        for (TestType t : allTestTypes()) {
            LearningDbView view = getViewForTestType(*db, t, kanaWords);
            auto minimum = t == TestType::kanjiComposition ? kMinItemsComposition : kMinItemsOrdinary;
            EXPECT_GE(static_cast<std::int64_t>(view.getEnabledItemsAndScores().size()), minimum) << name(t);
            PreparedQuestion q = prepareQuestion(*db, {t}, kanaWords, DictLocale::en, {}, std::nullopt);
            EXPECT_GE(q.answers.size(), t == TestType::kanjiComposition ? 2u : 6u) << name(t);
        }
}

TEST_F(RealDictionary, StrokesExistAndParseForEveryEnabledGlyph) {
    for (auto id : ids("SELECT id FROM kanas WHERE enabled = 1 UNION SELECT id FROM kanjis WHERE enabled = 1"))
        EXPECT_FALSE(Dictionary::of(*db).getStrokes(id).empty()) << id;
    std::int64_t paths = 0;
    for (auto& r : db->sql.rows("SELECT id_item, ordinal, path FROM item_strokes")) {
        ++paths;
        EXPECT_FALSE(parseSvgPath(r[2].textValue()).empty()) << r[0].intValue() << " stroke " << r[1].intValue();
    }
    EXPECT_GT(paths, 30000);
}

TEST_F(RealDictionary, IdsAreDistinctAndReferencesResolve) {
    EXPECT_EQ(db->sql.scalarInt("SELECT COUNT(*) FROM (SELECT id FROM kanas UNION ALL SELECT id FROM kanjis UNION ALL "
                                "SELECT id FROM words) GROUP BY id HAVING COUNT(*) > 1"),
              std::nullopt);
    EXPECT_EQ(db->sql.scalarInt("SELECT MIN(id) FROM words").value_or(0) > 0x10FFFF, true);
    EXPECT_EQ(db->sql.scalarInt("SELECT COUNT(*) FROM kanjis_composition c LEFT JOIN kanjis k ON k.id = c.id_kanji2 "
                                "WHERE k.id IS NULL"),
              0);
    EXPECT_EQ(db->sql.scalarInt("SELECT COUNT(*) FROM similar_items s WHERE id_item2 NOT IN (SELECT id FROM kanas "
                                "UNION SELECT id FROM kanjis)"),
              0);
    EXPECT_EQ(db->sql.scalarInt("SELECT COUNT(*) FROM words WHERE meanings_en LIKE '%\\_\\_%' ESCAPE '\\'"), 0);
    // Unique romaji tell apart every kana of a script.
    EXPECT_EQ(db->sql.scalarInt("SELECT COUNT(*) FROM (SELECT unique_romaji, id < 12448 AS h FROM kanas GROUP BY 1, 2 "
                                "HAVING COUNT(*) > 1)"),
              0);
}

// Every stroke the app ships parses to polylines inside the 109-unit box.
TEST_F(RealDictionary, EveryShippedStrokeParsesInsideTheBox) {
    std::int64_t strokes = 0, outside = 0;
    std::string firstBad;
    db->sql.eachRow("SELECT id_item, ordinal, path FROM item_strokes", {}, [&](const RowCursor& r) {
        ++strokes;
        std::string path = r.value(2).textValue();
        auto lines = parseSvgPath(path);
        bool ok = !lines.empty();
        for (const Polyline& l : lines)
            for (const Point& p : l)
                if (!(p.x >= 0 && p.x <= kStrokeBox && p.y >= 0 && p.y <= kStrokeBox)) ok = false;
        if (!ok && outside++ == 0) firstBad = std::to_string(r.toInt(0)) + "/" + std::to_string(r.toInt(1)) + ": " + path;
    });
    EXPECT_GT(strokes, 30000);
    EXPECT_EQ(outside, 0) << firstBad;
}

// Every kana of the shipped dictionary takes its own romaji, and none of the
// other spellings it takes is the stored romaji of a kana that sounds otherwise.
TEST_F(RealDictionary, EveryKanaTakesItsSpellingsAndNoOtherKanasSound) {
    std::map<std::string, std::string> soundOf;  // stored romaji -> itself, for every kana
    std::vector<std::pair<std::string, std::vector<std::string>>> spellings;
    for (auto& r : db->sql.rows("SELECT id, romaji, unique_romaji FROM kanas")) {
        const KanaData k = *Dictionary::of(*db).getKanaData(r[0].intValue()).kana();
        soundOf[k.romaji] = k.romaji;
        spellings.emplace_back(k.kana + " (" + k.romaji + ")", acceptedRomaji(k.romaji, k.uniqueRomaji));
        EXPECT_EQ(spellings.back().second.front(), k.romaji) << k.kana;
    }
    ASSERT_GE(spellings.size(), 160u);
    for (const auto& [kana, list] : spellings)
        for (size_t i = 1; i < list.size(); ++i)
            EXPECT_EQ(soundOf.count(list[i]), 0u) << kana << " takes " << list[i] << ", another kana's romaji";
}

}  // namespace
