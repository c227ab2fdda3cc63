// The dictionary builder's readers and word rules on small fixtures.
#include <gtest/gtest.h>

#include <iconv.h>

#include <fstream>

#include "strokecheck/StrokeGeometry.h"
#include "tools/dictgen/Build.h"

using namespace dictgen;

namespace {

// EDICT is EUC-JP: the fixture is written as the real file is.
fs::path writeEdict(const fs::path& dir, const std::string& utf8Lines) {
    std::string text = "\xE3\x80\x80\xEF\xBC\x9F\xEF\xBC\x9F\xEF\xBC\x9F /EDICT fixture/\n" + utf8Lines;
    iconv_t cd = iconv_open("EUC-JP", "UTF-8");
    std::string out(text.size() * 2 + 16, '\0');
    char* in = text.data();
    char* o = out.data();
    size_t inLeft = text.size(), outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    fs::path p = dir / "edict";
    std::ofstream(p, std::ios::binary) << out;
    return p;
}

FdForm form(const std::string& text, std::vector<std::string> tags = {}) {
    FdForm f;
    f.text = text;
    f.tags = std::move(tags);
    f.kana = isKanaText(text);
    return f;
}

FdEntry entry(std::vector<FdForm> forms, std::vector<std::vector<std::string>> senses, std::vector<bool> marginal = {}) {
    FdEntry e;
    e.forms = std::move(forms);
    e.senses = std::move(senses);
    e.marginal = std::move(marginal);
    e.posLines = {"(noun (common) (futsuumeishi))"};
    return e;
}

class Words : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("dictgen-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    const WordRow* find(const std::vector<WordRow>& words, const std::string& item, const std::string& reading) {
        for (const WordRow& w : words)
            if (w.item == item && w.reading == reading) return &w;
        return nullptr;
    }
    fs::path dir;
};

TEST_F(Words, EntriesSensesAndListRowsAreTheOnesALearnerMeans) {
    WordSources src;
    src.edict = readEdict(writeEdict(dir,
        "妻 [つま] /(n) (1) edge/tip/end/(n) (2) gable wall/\n"
        "妻 [つま] /(n) (1) (hum) wife/(n) (2) garnish/(P)/\n"
        "勉強 [べんきょう] /(n,vs) (1) study/(n) (2) diligence/(P)/\n"
        "枚 [まい] /(ctr) counter for flat things/(P)/\n"
        "股 [また] /(n) (1) crotch/groin/(n) (2) fork/(P)/\n"
        "又 [また] /(adv,conj) (1) (uk) again/and/also/(P)/\n"
        "猫 [ねこ] /(n) (1) cat/(n) (2) (sl) cat burglar/(P)/\n"
        "四 [し] /(num) four/(P)/\n"
        "四 [よん] /(num) four/(P)/\n"
        "ボタン /(n) (uk) button (por:)/(P)/\n"
        "奴 [やつ] /(pn) (1) (uk) (derog) fellow/guy/chap/(pn) (2) (col) thing/object/(P)/\n"
        "これ等 [これら] /(pn) (uk) these/\n"
        "虎列剌 [コレラ] /(ateji) (n) (uk) cholera/(P)/\n"
        "怪我 [けが] /(n,vs) injury/hurt/(P)/\n"
        "死因 [しいん] /(n) cause of death/(P)/\n"));
    src.eng = {entry({form("妻", {"ichi1"}), form("つま", {"ichi1"})}, {{"wife"}}),
               entry({form("勉強", {"ichi1", "nf02"}), form("べんきょう", {"ichi1", "nf02"})}, {{"study"}}),
               entry({form("枚", {"ichi1"}), form("まい", {"ichi1"})}, {{"counter for flat things"}}),
               // File order puts the crotch first: the list's meaning decides.
               entry({form("股", {"ichi1", "nf25"}), form("また", {"ichi1", "nf25"})}, {{"crotch", "groin"}}),
               entry({form("又", {"ichi1", "nf19"}), form("また", {"ichi1", "nf19"})}, {{"again", "and", "also"}}),
               entry({form("猫", {"ichi1"}), form("ねこ", {"ichi1"})}, {{"cat"}}),
               entry({form("四", {"ichi1"}), form("し", {"ichi1"}), form("よん", {"ichi1"})}, {{"four"}})};
    src.deu = {entry({form("猫"), form("ねこ")}, {{"Katze", "Kater"}, {"Hure"}, {"Shamisen"}}, {false, true, false}),
               // 今 こん in German: another reading of 今 has no German of its own here.
               entry({form("今"), form("こん")}, {{"Kon"}})};
    src.eng.push_back(entry({form("今", {"ichi1"}), form("いま", {"ichi1"})}, {{"now"}}));
    src.eng.push_back(entry({form("奴", {"ichi1"}), form("やつ", {"ichi1"})}, {{"fellow", "guy"}, {"thing"}}));
    // Only the cholera has priority tags; the list's "these" names the other entry.
    src.eng.push_back(entry({form("虎列剌"), form("これら"), form("コレラ", {"gai1", "ichi1"})}, {{"cholera"}}));
    src.eng.push_back(entry({form("これ等"), form("これら")}, {{"these"}}));
    src.eng.push_back(entry({form("怪我", {"ichi1"}), form("けが", {"ichi1"})}, {{"injury", "hurt"}}));
    src.eng.push_back(entry({form("死因", {"ichi1"}), form("しいん", {"ichi1"})}, {{"cause of death"}}));
    std::vector<JlptListRow> rows = {{"勉強 (する)", "べんきょう (する)", 5, "to study"},
                                     {"～枚", "～まい", 5, "counter for flat things"},
                                     {"また", "また", 5, "and; again"},
                                     {"奴", "やつ", 1, "(vulg.) fellow, guy, chap"},
                                     {"これら", "これら", 3, "these"},
                                     // kana rows of words written in kanji, as verbs
                                     {"けがする", "けがする", 4, "injury (to animate object), hurt"},
                                     {"しいんと (する)", "しいんと (する)", 2, "silent (as the grave), (deathly) quiet"}};
    std::vector<std::string> notes;
    auto words = buildWords(src, rows, notes);

    const WordRow* tsuma = find(words, "妻", "つま");
    ASSERT_TRUE(tsuma);
    EXPECT_EQ(tsuma->en.front(), "wife") << "the (P) line of two for one spelling and reading";
    EXPECT_TRUE(tsuma->edictCommon);
    for (auto [item, reading] : {std::pair{"勉強", "べんきょう"}, {"枚", "まい"}, {"又", "また"}}) {
        const WordRow* w = find(words, item, reading);
        ASSERT_TRUE(w) << item;
        EXPECT_EQ(w->jlpt, 5) << item << ": the list row matches once its markers are gone";
    }
    EXPECT_EQ(find(words, "股", "また")->jlpt, 0) << "a kana-only row takes the entry its meaning names";

    const WordRow* neko = find(words, "猫", "ねこ");
    ASSERT_TRUE(neko);
    EXPECT_EQ(neko->en, (std::vector<std::string>{"cat"})) << "a slang sense is left out";
    EXPECT_EQ(neko->de, (std::vector<std::string>{"Katze", "Kater", "Shamisen"})) << "so is a marginal German one";
    const WordRow* yatsu = find(words, "奴", "やつ");
    ASSERT_TRUE(yatsu);
    EXPECT_EQ(yatsu->en.front(), "fellow") << "a derogatory sense leads where the list gives it";
    const WordRow* these = find(words, "これら", "これら");
    ASSERT_TRUE(these);
    EXPECT_EQ(these->jlpt, 3);
    EXPECT_EQ(these->en, (std::vector<std::string>{"these"})) << "the entry the list's meaning names, over priority";
    EXPECT_EQ(find(words, "怪我", "けが")->jlpt, 4) << "the one word of the stem's reading sharing the meaning";
    EXPECT_EQ(find(words, "死因", "しいん")->jlpt, 0) << "a note's word is no shared meaning";
    const WordRow* ima = find(words, "今", "いま");
    ASSERT_TRUE(ima);
    EXPECT_TRUE(ima->de.empty()) << "no German from another reading's entry";

    EXPECT_EQ(src.edict.byPair.at({"ボタン", "ボタン"}).senses.front().glosses.front(), "button")
        << "the source language's note is no part of the gloss";
    EXPECT_TRUE(find(words, "四", "し"));
    EXPECT_TRUE(find(words, "四", "よん")) << "a second common reading is a word of its own";
}

// EDICT files an entry under its kanji forms. A kana list row whose reading
// the kanji form does not take is the kana word, glossed from the kanji
// form's line; a kana word whose own line is another word (slang) takes the
// line, written in kana, that shares its meaning.
TEST_F(Words, KanaWordsReadTheLineOfTheirEntry) {
    WordSources src;
    src.edict = readEdict(writeEdict(dir,
        "珈琲 [コーヒー] /(ateji) (n) (uk) coffee (eng: coffee, dut: koffie)/(P)/\n"
        "コップ /(n) (sl) (obsc) cop/police officer/\n"
        "洋盃 [コップ] /(n) (uk) glass (drinking vessel) (por: copo, dut: Kop)/tumbler/\n"
        "ジーパン /(n) jeans (wasei: jeans pants)/dungarees/(P)/\n"
        "ドクターヘリ /(n) air ambulance (wasei: doctor heli(copter))/(P)/\n"
        "ロック /(n) (1) rock (music)/(n) (2) rock/boulder/(P)/\n"
        "ロック /(n,vs) lock/(P)/\n"
        "キュー /(n) cue (billiards)/(P)/\n"
        "キュー /(n) queue/\n"));
    FdForm coffeeKana = form("コーヒー", {"gai1", "ichi1"});
    coffeeKana.restrictedTo = {""};  // written without kanji
    src.eng = {entry({form("珈琲", {"ichi1", "nf35"}), coffeeKana, form("こーひー", {"news2", "nf35"})},
                     {{"coffeekoffiecoffee"}}),  // FreeDict glues the source words on
               entry({form("コップ", {"gai1", "ichi1"})}, {{"Kopglass (i.e. drinking vessel)", "tumbler"},
                                                          {"cop (police officer)"}}, {false, true}),
               // One entry for two homographs: the common line stands.
               entry({form("ロック", {"gai1", "ichi1"})}, {{"lock"}, {"rock"}}),
               // The entry is the uncommon homograph: its line, not the common one.
               entry({form("キュー", {"gai1"})}, {{"queue"}})};
    std::vector<JlptListRow> rows = {{"コーヒー", "コーヒー", 5, "coffee"}, {"コップ", "コップ", 5, "a tumbler; a glass"}};
    std::vector<std::string> notes;
    auto words = buildWords(src, rows, notes);

    const WordRow* coffee = find(words, "コーヒー", "コーヒー");
    ASSERT_TRUE(coffee) << "the list's katakana word, not 珈琲 read こーひー";
    EXPECT_EQ(coffee->jlpt, 5);
    EXPECT_EQ(coffee->en, (std::vector<std::string>{"coffee"}));
    const WordRow* kanji = find(words, "珈琲", "こーひー");
    ASSERT_TRUE(kanji) << "the entry's own word, from its priority";
    EXPECT_EQ(kanji->jlpt, 0) << "the ateji spelling keeps no level of the list's";
    EXPECT_EQ(kanji->en, (std::vector<std::string>{"coffee"})) << "the spelling's line with the entry's other reading";
    const WordRow* cup = find(words, "コップ", "コップ");
    ASSERT_TRUE(cup);
    EXPECT_EQ(cup->en, (std::vector<std::string>{"glass (drinking vessel)", "tumbler"}));
    const WordRow* rock = find(words, "ロック", "ロック");
    ASSERT_TRUE(rock);
    EXPECT_EQ(rock->en.front(), "rock (music)");
    const WordRow* queue = find(words, "キュー", "キュー");
    ASSERT_TRUE(queue);
    EXPECT_EQ(queue->en, (std::vector<std::string>{"queue"}));
    EXPECT_EQ(src.edict.byPair.at({"ジーパン", "ジーパン"}).senses.front().glosses.front(), "jeans");
    EXPECT_EQ(src.edict.byPair.at({"ドクターヘリ", "ドクターヘリ"}).senses.front().glosses.front(), "air ambulance");
}

TEST(GermanGlosses, RelativeClausesStayOneGloss) {
    struct Case {
        const char* line;
        std::vector<std::string> glosses;
    };
    const Case cases[] = {
        {"Wasserring, Kreise, die etw. zieht", {"Wasserring", "Kreise, die etw. zieht"}},
        {"Frost, der die Vegetation verdorren lässt", {"Frost, der die Vegetation verdorren lässt"}},
        {"die linke Hand, die linke Seite", {"die linke Hand", "die linke Seite"}},  // noun phrases
        {"Zechprellerei, die Zeche prellen", {"Zechprellerei", "die Zeche prellen"}},  // an infinitive
    };
    for (const Case& c : cases) EXPECT_EQ(cleanGlossLine(c.line, true), c.glosses) << c.line;
    EXPECT_EQ(cleanGlossLine("Kreise, die etw. zieht"), (std::vector<std::string>{"Kreise", "die etw. zieht"}))
        << "only German keeps them";
}

// What is not a translation goes: English labels, notes alone, a loanword's
// source word glued to the gender marker, sense numbers and references.
TEST(GermanGlosses, LabelsNotesAndSourceWordsAreNoGlosses) {
    struct Case {
        const char* line;
        std::vector<std::string> glosses;
    };
    const Case cases[] = {
        {"bier(n) Bier", {"Bier"}},
        {"botão(m) Knopf, (f) Taste", {"Knopf", "Taste"}},
        {"[music term] Noten, Notenblatt", {"Noten", "Notenblatt"}},
        {"(ビール is sometimes written as 麦酒)", {}},
        {"(1) (m) Bass, (2) (m) Bassist", {"Bass", "Bassist"}},
        {"{銅・どう・1}Kupfer", {"Kupfer"}},
        {"(mit Verneinung) nicht ganz", {"(mit Verneinung) nicht ganz"}},
    };
    for (const Case& c : cases) EXPECT_EQ(cleanGlossLine(c.line, true), c.glosses) << c.line;
}

// Verbs and adjectives sit low in the newspaper bands (their inflected forms
// are counted apart): their band is scaled by how far the common ones lie
// below the common nouns (the ratio of the medians). Common words come first; a word no source marks
// but a study list names ranks with its level's words.
TEST(Ranks, CommonWordsFirstAndVerbBandsCorrected) {
    auto word = [](std::string item, std::string expr, std::set<std::string> tags, int jlpt = 0) {
        WordRow w;
        w.item = w.reading = std::move(item);
        w.expr = std::move(expr);
        w.tags = std::move(tags);
        w.jlpt = jlpt;
        return w;
    };
    std::vector<WordRow> words = {
        word("n1", "noun", {"ichi1", "nf10"}, 5), word("n2", "noun", {"ichi1", "nf12"}),
        word("n3", "noun", {"ichi1", "nf14"}),    word("n4", "noun", {"ichi1", "nf20"}),
        word("v1", "godan verb", {"ichi1", "nf25"}), word("v2", "godan verb", {"ichi1", "nf27"}),
        word("v3", "godan verb", {"ichi1", "nf29"}), word("rare", "noun", {"nf05"}),
        word("silent", "noun", {}, 5),               word("unknown", "noun", {}),
        // Common by a tag the newspaper counts miss (その is spec1 only): a list word
        // ranks with its level's words, another stays after the basic vocabulary.
        word("spec", "noun", {"spec1", "nf40"}),     word("sono", "pre-noun", {"spec1"}, 5),
        word("other", "pre-noun", {"spec1"}),
    };
    const std::string measured = rankWords(words);
    EXPECT_NE(measured.find("godan verb 27 (x0.52)"), std::string::npos) << measured;
    std::map<std::string, std::int64_t> rank;
    for (const WordRow& w : words) rank[w.item] = w.freq;
    EXPECT_LT(rank["v1"], rank["n3"]);     // band 25 x 14/27 = 13 (the nouns' median is 14)
    EXPECT_LT(rank["n3"], rank["v3"]);     // 29 x 14/27 = 15
    EXPECT_LT(rank["v3"], rank["rare"]);   // a band of 5, but never marked common
    EXPECT_LT(rank["silent"], rank["rare"]);
    EXPECT_LT(rank["sono"], rank["n2"]);   // the N5 words' median band, 10
    EXPECT_LT(rank["n4"], rank["other"]);
    EXPECT_EQ(rank["unknown"], static_cast<std::int64_t>(words.size()));
}

// A component's strokes are moved and scaled out of their kanji: every point
// of the path, absolute or relative, lands where the same move puts it, so
// the stroke reads the same after as before.
TEST(ComponentStrokes, MovedPathsParseToTheMovedPoints) {
    const char* paths[] = {
        "M52.25,14.5c0.25,2.25-0.5,4.75-1.25,6c-1.5,2.5-5,8-11.5,13.75",  // relative, as the stroke data writes
        "m10,20 l30,0 30,10",                                              // a relative first moveto, implicit lineto
        "M10,10 H60 V40 h-20 v10 Z",
        "M20,80 Q40,60 60,80 T100,80 S90,100 70,95 C60,90 50,90 40,95",
    };
    const double scale = 1.5, dx = -7.0, dy = 12.25;
    for (const char* p : paths) {
        auto moved = transformPath(p, scale, dx, dy);
        ASSERT_TRUE(moved) << p;
        auto before = sorimo::parseSvgPath(p);
        auto after = sorimo::parseSvgPath(*moved);
        ASSERT_EQ(before.size(), after.size()) << p;
        for (size_t l = 0; l < before.size(); ++l) {
            ASSERT_EQ(before[l].size(), after[l].size()) << p;
            for (size_t k = 0; k < before[l].size(); ++k) {
                EXPECT_NEAR(after[l][k].x, before[l][k].x * scale + dx, 0.02) << p << " point " << k;
                EXPECT_NEAR(after[l][k].y, before[l][k].y * scale + dy, 0.02) << p << " point " << k;
            }
        }
    }
    EXPECT_FALSE(transformPath("M10,10 A5,5 0 0 1 20,20", 1, 0, 0)) << "arcs are not read";
    EXPECT_FALSE(transformPath("10,10 L20,20", 1, 0, 0)) << "numbers before a command";
    EXPECT_FALSE(transformPath("M10", 1, 0, 0)) << "half a point";
    EXPECT_FALSE(transformPath("", 1, 0, 0));
}

}  // namespace
