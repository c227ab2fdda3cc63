// Pitch accents from the speech engine's text analysis.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "tools/dictgen/Accents.h"
#include "tools/dictgen/Build.h"

using namespace dictgen;

namespace {

// A trace as the engine writes it for "箸。日本語教育。★。橋" (the labels cut).
constexpr const char* kTrace =
    "[Text analysis result]\n"
    "箸,名詞,一般,*,*,*,*,箸,ハシ,ハシ,1/2,C3,-1\n"
    "。,記号,句点,*,*,*,*,。,、,、,0/0,*,0\n"
    "日本語,名詞,一般,*,*,*,*,日本語,ニホンゴ,ニホンゴ,5/4,C1,0\n"
    "教育,名詞,サ変接続,*,*,*,*,教育,キョウイク,キョーイク,0/4,C2,1\n"
    "。,記号,句点,*,*,*,*,。,、,、,0/0,*,0\n"
    "★,記号,一般,*,*,*,*,★,、,、,0/0,*,0\n"
    "。,記号,句点,*,*,*,*,。,、,、,0/0,*,0\n"
    "橋,名詞,一般,*,*,*,*,橋,ハシ,ハシ,2/2,C3,0\n"
    "ある,連体詞,*,*,*,*,*,ある,アル,アル,1/2,C3,0\n"
    "\n[Output label]\n0 3100000 xx^xx-sil+h=a/A:xx\n";

}  // namespace

TEST(Accents, TheTraceGivesEachFormItsReadingAndPhrases) {
    const auto forms = parseTrace(kTrace, 4);
    ASSERT_EQ(forms.size(), 4u);
    ASSERT_TRUE(forms[0]);
    EXPECT_EQ(forms[0]->reading, "ハシ");
    EXPECT_EQ(forms[0]->phrases, (std::vector<AccentPhrase>{{2, 1}}));
    // A chained word joins the phrase before it, whose first word holds the accent.
    ASSERT_TRUE(forms[1]);
    EXPECT_EQ(forms[1]->reading, "ニホンゴキョウイク");
    EXPECT_EQ(forms[1]->phrases, (std::vector<AccentPhrase>{{8, 5}}));
    EXPECT_FALSE(forms[2]);  // a symbol spoken as a pause
    // A word not chained starts a phrase of its own.
    ASSERT_TRUE(forms[3]);
    EXPECT_EQ(forms[3]->phrases, (std::vector<AccentPhrase>{{2, 2}, {2, 1}}));
    // A trace without the analysis, or cut short, reads as nothing known.
    EXPECT_FALSE(parseTrace("", 2)[0]);
    EXPECT_FALSE(parseTrace("[Text analysis result]\n箸,名詞", 1)[0]);
}

TEST(Accents, OnlyTheWordsOwnReadingGetsAMark) {
    struct Case {
        const char* analysed;
        std::vector<AccentPhrase> phrases;
        const char* reading;
        std::optional<std::string> accent;
    } cases[] = {
        {"ハシ", {{2, 1}}, "はし", "1"},
        {"ハシ", {{2, 0}}, "ハシ", "0"},                  // a katakana reading
        {"コンニチハ", {{5, 0}}, "こんにちは", "0"},
        {"ジュウ", {{2, 1}}, "とお", std::nullopt},        // the analysis read another reading
        {"ニホンゴキョウイク", {{4, 0}, {4, 0}}, "にほんごきょういく", "4:0,4:0"},
        {"ハシ", {{2, 3}}, "はし", std::nullopt},          // a downstep beyond the phrase
        {"ハシ", {}, "はし", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        EXPECT_EQ(accentFor(Analysis{c.analysed, c.phrases}, c.reading), c.accent);
    }
}

TEST(Accents, TheTableReadsBackAndRefusesABrokenLine) {
    const fs::path dir = fs::temp_directory_path() / ("sorimo-accents-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    AccentTable table{{{"箸", "はし"}, "1"}, {{"十", "とお"}, ""}, {{"日本語教育", "にほんごきょういく"}, "8:5"}};
    writeAccentTable(table, dir / "a.tsv", "a test");
    EXPECT_EQ(readAccentTable(dir / "a.tsv"), table);
    EXPECT_TRUE(readAccentTable(dir / "none.tsv").empty());
    std::ofstream(dir / "bad.tsv") << "箸\tはし\n";
    EXPECT_THROW(readAccentTable(dir / "bad.tsv"), SourceError);
    fs::remove_all(dir);
}

// The engine itself, on words whose pitch every learner's dictionary agrees on.
TEST(Accents, TheEngineGivesKnownWordsTheirAccents) {
    const AccentEngine engine;
    if (!engine.available()) GTEST_SKIP() << "open-jtalk, its dictionary or its voice is not installed";
    struct Known {
        const char* item;
        const char* reading;
        const char* accent;  // "" for none
    } known[] = {{"箸", "はし", "1"},      {"橋", "はし", "2"},      {"端", "はし", "0"},
                 {"雨", "あめ", "1"},      {"飴", "あめ", "0"},      {"先生", "せんせい", "3"},
                 {"学生", "がくせい", "0"}, {"食べる", "たべる", "2"}, {"東京", "とうきょう", "0"},
                 {"十", "とお", ""}};
    std::vector<WordRow> words;
    for (const Known& k : known) {
        WordRow w;
        w.item = k.item;
        w.reading = k.reading;
        words.push_back(w);
    }
    AccentTable table;
    std::vector<std::string> notes;
    EXPECT_EQ(assignAccents(words, table, engine, notes), 10u);
    for (size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(known[i].item);
        EXPECT_EQ(words[i].accent, known[i].accent);
        EXPECT_EQ(table.at({known[i].item, known[i].reading}), known[i].accent);
    }
    // Known words are not asked again.
    EXPECT_EQ(assignAccents(words, table, engine, notes), 0u);
}
