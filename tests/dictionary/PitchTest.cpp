// Morae and pitch patterns drawn over a reading.
#include <gtest/gtest.h>

#include "dictionary/Pitch.h"

using namespace sorimo;

TEST(Pitch, ReadingsSplitIntoMorae) {
    struct Case {
        const char* reading;
        std::vector<std::string> morae;
    } cases[] = {
        {"はし", {"は", "し"}},
        {"きょう", {"きょ", "う"}},                      // a small ょ joins the kana before
        {"がっこう", {"が", "っ", "こ", "う"}},           // っ is a mora
        {"しんぶん", {"し", "ん", "ぶ", "ん"}},           // so is ん
        {"コーヒー", {"コ", "ー", "ヒ", "ー"}},           // and ー
        {"ファイル", {"ファ", "イ", "ル"}},               // katakana small vowels join
        {"ゃ", {"ゃ"}},                                   // nothing before it to join
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        EXPECT_EQ(morae(c.reading), c.morae);
    }
}

TEST(Pitch, EachAccentGivesItsPattern) {
    // H/L per mora, "|" before a new phrase, "ꜜ" after the mora the pitch falls
    // after, then the particle's pitch.
    auto draw = [](const std::optional<PitchPattern>& p) -> std::string {
        if (!p) return "none";
        std::string s;
        for (const PitchMora& m : p->morae) s += (m.phraseStart ? "|" : "") + std::string(m.high ? "H" : "L") + (m.dropAfter ? "ꜜ" : "");
        return s + (p->particleHigh ? "+H" : "+L");
    };
    struct Case {
        const char* word;
        const char* reading;
        const char* accent;
        const char* pattern;
    } cases[] = {
        {"箸", "はし", "1", "HꜜL+L"},                       // a fall after the first mora
        {"橋", "はし", "2", "LHꜜ+L"},                       // after the last: the particle is low
        {"端", "はし", "0", "LH+H"},                        // flat: the particle stays high
        {"日", "ひ", "0", "L+H"},
        {"木", "き", "1", "Hꜜ+L"},
        {"先生", "せんせい", "3", "LHHꜜL+L"},
        {"東京", "とうきょう", "0", "LHHH+H"},               // きょ is one mora
        {"学校", "がっこう", "0", "LHHH+H"},
        {"日本語教育", "にほんごきょういく", "5", "LHHHHꜜLLL+L"},
        {"いっその事", "いっそのこと", "4:0,2:2", "LHHH|LHꜜ+L"},
        {"ああいう", "ああいう", "2:0,2:0", "LH|LH+H"},
        // What does not fit the reading is no pattern at all.
        {"箸", "はし", "", "none"},
        {"箸", "はし", "3", "none"},
        {"箸", "はし", "x", "none"},
        {"箸", "はし", "-1", "none"},
        {"箸", "はし", "1:1", "none"},                      // a phrase short of the reading
        {"箸", "はし", "1:1,2:0", "none"},                  // phrases beyond it
        {"箸", "はし", "2:1,", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.accent);
        EXPECT_EQ(draw(pitchPattern(c.reading, c.accent)), c.pattern);
    }
    EXPECT_EQ(describePitch(*pitchPattern("はし", "2")), "low high, then low");
    EXPECT_EQ(describePitch(*pitchPattern("ああいう", "2:0,2:0")), "low high | low high, then high");
}
