/*
 * Builds the text for dictionary items: quiz prompts, expected answers, descriptions and chip
 * labels. questionText and answerText switch on the same test types and read the item through
 * kana(), kanji() and word(), each of which is null for the other kinds. An item that does not
 * suit the test gives an empty prompt or no answer, except where a word test falls back to the
 * item's glyph. The list and reading helpers above them do the joining, and no state is kept
 * between calls.
 */
#include "dictionary/ItemText.h"

#include "storage/Translate.h"
#include "storage/Utf8.h"

namespace sorimo {

std::string S::sessionScore(std::int64_t correct, std::int64_t total) {
    return fill(translate("ItemText", "Session score: %1/%2"), {std::to_string(correct), std::to_string(total)});
}

std::string fromCodePoint(std::int64_t cp) { return utf8FromCodePoint(cp); }

std::vector<std::int64_t> codePoints(const std::string& s) {
    std::vector<std::int64_t> out;
    for (char32_t c : utf8CodePoints(s)) out.push_back(c);
    return out;
}

// -1 can't be confused with a real character, since even U+0000 gives 0.
std::int64_t firstCodePoint(const std::string& text) {
    auto cps = codePoints(text);
    return cps.empty() ? -1 : cps.front();
}

// The separator goes before every part but the first, so an empty list gives "". Empty parts still
// count: "a", "", "b" with ", " gives "a, , b".
std::string joined(const std::vector<std::string>& parts, const std::string& sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

// An empty list adds no block, so a kanji with only one kind of reading gets one line and no stray
// newline. On readings ニチ, ジツ with kun ひ give "ニチ, ジツ", a newline, then "ひ".
std::string kanjiReadingsText(const std::vector<std::string>& on, const std::vector<std::string>& kun) {
    std::vector<std::string> blocks;
    if (!on.empty()) blocks.push_back(joined(on, ", "));
    if (!kun.empty()) blocks.push_back(joined(kun, ", "));
    return joined(blocks, "\n");
}

std::string itemDescription(const ItemData& item) {
    if (const KanaData* k = item.kana()) return k->romaji;
    if (const KanjiData* k = item.kanji())
        return kanjiReadingsText(k->onReadings, k->kunReadings) + "\n" + joined(k->meanings, ", ");
    // Only the word alternative is left here, so the pointer is used without a test. A new kind of
    // item would need its own branch above.
    const WordData* w = item.word();
    return w->reading + "\n" + joined(w->meanings, ", ");
}

namespace {
// Both flags are needed for the reading: the word must be marked kanaAlone and the caller must ask
// for kanaWords. displayedWord looks at the first flag only.
std::string wordForm(const WordData& w, bool kanaWords) { return w.kanaAlone && kanaWords ? w.reading : w.word; }

// Empty for a word, so callers handle words themselves before they come here.
std::string characterOf(const ItemData& item) {
    if (const KanaData* k = item.kana()) return k->kana;
    if (const KanjiData* k = item.kanji()) return k->kanji;
    return {};
}
}  // namespace

// The test for a leading x has to come before the last return: romaji "tsu" with unique "xtsu"
// would otherwise read "tsu (xtsu)".
std::string romajiPrompt(const KanaData& kana) {
    // A romaji two kana share says which one is meant: ぢ "ji (di)", を "o (wo)",
    // っ "small tsu"; じ, お and つ keep their plain romaji.
    if (kana.uniqueRomaji.empty() || kana.uniqueRomaji == kana.romaji) return kana.romaji;
    //: A small kana asked for by its romaji: "small tsu" is っ.
    if (kana.uniqueRomaji.size() > 1 && kana.uniqueRomaji[0] == 'x') return fill(translate("ItemText", "small %1"), {kana.romaji});
    return kana.romaji + " (" + kana.uniqueRomaji + ")";
}

std::string questionText(const ItemData& item, TestType t, bool kanaWords) {
    const KanaData* kana = item.kana();
    const KanjiData* kanji = item.kanji();
    const WordData* word = item.word();
    switch (t) {
    case TestType::hiraganaToRomaji:
    case TestType::hiraganaToRomajiText:
    case TestType::katakanaToRomaji:
    case TestType::katakanaToRomajiText: return kana ? kana->kana : std::string();
    // Drawing tests share the romaji prompt, because showing the kana would give away what is to
    // be drawn.
    case TestType::romajiToHiragana:
    case TestType::romajiToKatakana:
    case TestType::hiraganaDrawing:
    case TestType::katakanaDrawing: return kana ? romajiPrompt(*kana) : std::string();
    case TestType::kanjiToReading:
    case TestType::kanjiToMeaning: return kanji ? kanji->kanji : std::string();
    case TestType::readingToKanji: return kanji ? kanjiReadingsText(kanji->onReadings, kanji->kunReadings) : std::string();
    case TestType::meaningToKanji: return kanji ? joined(kanji->meanings, ", ") : std::string();
    case TestType::wordToReading:
    // An item that is not a word is asked by its own character here, while the two cases below
    // give empty text for it.
    case TestType::wordToMeaning: return word ? wordForm(*word, kanaWords) : characterOf(item);
    case TestType::readingToWord: return word ? word->reading : std::string();
    case TestType::meaningToWord: return word ? joined(word->meanings, ", ") : std::string();
    // Readings and meanings together, without the glyph, which is what the learner has to produce.
    case TestType::kanjiDrawing:
    case TestType::kanjiComposition:
        return kanji ? kanjiReadingsText(kanji->onReadings, kanji->kunReadings) + "\n" + joined(kanji->meanings, ", ")
                     : std::string();
    }
    return {};
}

// nullopt means there is no text to compare with or show, either because the answer is drawn or
// because the item does not suit the test.
std::optional<std::string> answerText(const ItemData& item, TestType t, bool kanaWords) {
    const KanaData* kana = item.kana();
    const KanjiData* kanji = item.kanji();
    const WordData* word = item.word();
    switch (t) {
    case TestType::hiraganaToRomaji:
    case TestType::hiraganaToRomajiText:
    case TestType::katakanaToRomaji:
    case TestType::katakanaToRomajiText:
        // The plain romaji, without the addition romajiPrompt makes: ぢ is answered by "ji", not
        // "ji (di)".
        if (kana) return kana->romaji;
        return std::nullopt;
    case TestType::romajiToHiragana:
    case TestType::romajiToKatakana:
        if (kana) return kana->kana;
        return std::nullopt;
    // The answer is a drawing, so there is no text. kanjiComposition has the same prompt as
    // kanjiDrawing but does have one, the kanji itself.
    case TestType::hiraganaDrawing:
    case TestType::katakanaDrawing:
    case TestType::kanjiDrawing: return std::nullopt;
    case TestType::kanjiToReading:
        if (kanji) return kanjiReadingsText(kanji->onReadings, kanji->kunReadings);
        return std::nullopt;
    case TestType::readingToKanji:
    case TestType::meaningToKanji:
    case TestType::kanjiComposition:
        if (kanji) return kanji->kanji;
        return std::nullopt;
    case TestType::kanjiToMeaning:
        if (kanji) return joined(kanji->meanings, ", ");
        return std::nullopt;
    case TestType::wordToReading:
        if (word) return word->reading;
        return std::nullopt;
    case TestType::wordToMeaning:
        if (word) return joined(word->meanings, ", ");
        return std::nullopt;
    case TestType::readingToWord:
    case TestType::meaningToWord:
        if (word) return wordForm(*word, kanaWords);
        // Mirrors the fallback in questionText: a kana or kanji in a word test stands for itself.
        return characterOf(item);
    }
    return std::nullopt;
}

std::string displayedWord(const WordData& word) { return word.kanaAlone ? word.reading : word.word; }

std::string chipText(const ItemData& item) {
    // Words go first, as characterOf returns nothing for them.
    if (const WordData* w = item.word()) return displayedWord(*w);
    return characterOf(item);
}

}  // namespace sorimo
