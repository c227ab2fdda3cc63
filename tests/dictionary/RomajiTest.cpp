/*
 * Checks which typed romaji count as right for a kana. Each row passes the stored romaji and the
 * unique spelling to acceptedRomaji, then looks up the accepted and rejected spellings in the
 * returned list. That list has to begin with the stored romaji and hold no spelling twice.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "dictionary/Romaji.h"

using namespace sorimo;

namespace {

// Compares whole strings exactly, so "n" and "nn" each need an entry of their own.
bool accepts(const std::vector<std::string>& spellings, const std::string& s) {
    return std::find(spellings.begin(), spellings.end(), s) != spellings.end();
}

// The stored romaji and unique spelling of a kana, what a learner may type
// for it, and what must still be wrong.
TEST(Romaji, EveryStandardSpellingIsAcceptedAndNoOtherSound) {
    struct Case {
        // Used only in failure messages. The spellings come from the next two fields alone, which
        // is why じ (ji, ji) rejects "di" while ぢ (ji, di) accepts it.
        const char* kana;
        std::string romaji, unique;
        std::vector<std::string> accepted, rejected;
    };
    const std::vector<Case> cases{
        {"か", "ka", "ka", {"ka"}, {"ca", "kka", ""}},
        {"し", "shi", "shi", {"shi", "si"}, {"chi", "ji"}},
        {"ち", "chi", "chi", {"chi", "ti"}, {"shi", "tsu"}},
        {"つ", "tsu", "tsu", {"tsu", "tu"}, {"su", "zu"}},
        {"ふ", "fu", "fu", {"fu", "hu"}, {"hi", "pu"}},
        {"じ", "ji", "ji", {"ji", "zi"}, {"di", "shi"}},
        {"ぢ", "ji", "di", {"ji", "di", "zi"}, {"du"}},
        {"づ", "zu", "du", {"zu", "du"}, {"tsu", "di"}},
        {"を", "o", "wo", {"o", "wo"}, {"wa"}},
        {"お", "o", "o", {"o"}, {"wo"}},
        {"ん", "n", "n", {"n", "nn"}, {"m", "nnn"}},
        {"っ", "tsu", "xtsu", {"tsu", "tu", "xtsu", "xtu", "ltsu", "ltu"}, {"xsu"}},
        {"ぁ", "a", "xa", {"a", "xa", "la"}, {"xi"}},
        {"ゃ", "ya", "xya", {"ya", "xya", "lya"}, {"yo"}},
        {"ー", "-", "-", {"-"}, {"--"}},
        // Kana with a small ya, yu or yo, as the romanisations spell them.
        {"しゃ", "sha", "sha", {"sha", "sya"}, {"shya"}},
        {"ちゃ", "cha", "cha", {"cha", "tya", "cya"}, {"chya"}},
        {"じょ", "jo", "jo", {"jo", "zyo", "jyo"}, {"zo"}},
    };
    for (const Case& c : cases) {
        const auto spellings = acceptedRomaji(c.romaji, c.unique);
        EXPECT_EQ(spellings.front(), c.romaji) << c.kana << ": the stored spelling first";
        for (const std::string& s : c.accepted) EXPECT_TRUE(accepts(spellings, s)) << c.kana << " " << s;
        for (const std::string& s : c.rejected) EXPECT_FALSE(accepts(spellings, s)) << c.kana << " " << s;
        // Compares each pair once. A row such as か, with "ka" as both romaji and unique spelling,
        // would show a repeat here if both were added blindly.
        for (size_t i = 0; i < spellings.size(); ++i)
            for (size_t j = i + 1; j < spellings.size(); ++j) EXPECT_NE(spellings[i], spellings[j]) << c.kana;
    }
}

}  // namespace
