#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sorimo {

// Stored codes are part of the database format: never renumber.
enum class ItemType : int { hiragana = 0, katakana, kanji, word };
enum class KnowledgeType : int { reading = 0, meaning, strokes };
enum class TestType : int {
    hiraganaToRomaji = 0,
    hiraganaToRomajiText,
    romajiToHiragana,
    hiraganaDrawing,
    katakanaToRomaji,
    katakanaToRomajiText,
    romajiToKatakana,
    katakanaDrawing,
    kanjiToReading,
    readingToKanji,
    kanjiToMeaning,
    meaningToKanji,
    wordToReading,
    readingToWord,
    wordToMeaning,
    meaningToWord,
    kanjiDrawing,
    kanjiComposition,
};
enum class Certainty : int { dontKnow = 0, maybe, sure };
enum class DictLocale : int { en = 0, fr, es, de };

inline constexpr int kTestTypeCount = 18;
// No item id reaches this: kana and kanji ids are code points, word ids lie
// in 0x110000 + [0, 2^40) (a few collisions step just past it).
inline constexpr std::int64_t kItemIdLimit = std::int64_t{1} << 41;

// Stored code of each enumeration (item, knowledge and test type: position + 1;
// certainty: position).
constexpr std::int64_t code(ItemType t) { return static_cast<int>(t) + 1; }
constexpr std::int64_t code(KnowledgeType t) { return static_cast<int>(t) + 1; }
constexpr std::int64_t code(TestType t) { return static_cast<int>(t) + 1; }
constexpr std::int64_t code(Certainty c) { return static_cast<int>(c); }

std::optional<ItemType> itemTypeFromCode(std::int64_t code);
std::optional<KnowledgeType> knowledgeTypeFromCode(std::int64_t code);
std::optional<TestType> testTypeFromCode(std::int64_t code);
std::optional<Certainty> certaintyFromCode(std::int64_t code);
std::optional<DictLocale> dictLocaleFromText(std::string_view text);
std::string_view text(DictLocale locale);
const std::array<DictLocale, 4>& allDictLocales();
const std::array<TestType, kTestTypeCount>& allTestTypes();

ItemType itemTypeOf(TestType t);
KnowledgeType knowledgeTypeOf(TestType t);
// The test types that carry both, in code order.
std::vector<TestType> testTypesFor(ItemType item, KnowledgeType knowledge);
std::string_view name(TestType t);
std::optional<TestType> testTypeFromName(std::string_view name);

struct KanaData {
    std::int64_t id = 0;
    std::string kana;
    std::string romaji;
    std::string uniqueRomaji;
    friend bool operator==(const KanaData&, const KanaData&) = default;
};

struct KanjiData {
    std::int64_t id = 0;
    std::string kanji;
    std::vector<std::string> onReadings;
    std::vector<std::string> kunReadings;
    std::vector<std::string> meanings;
    std::int64_t jlptLevel = 0;
    std::vector<std::string> strokes;  // component rows only: the glyph as strokes, in order
    friend bool operator==(const KanjiData&, const KanjiData&) = default;
};

struct WordData {
    std::int64_t id = 0;
    std::string word;
    std::string reading;
    std::vector<std::string> meanings;
    bool kanaAlone = false;
    std::string expr;
    std::int64_t jlptLevel = 0;
    std::int64_t freq = 0;
    // Pitch accent: the downstep mora of its one accent phrase ("1"), or each
    // phrase's morae and downstep ("4:0,4:0"); "" when not known.
    std::string accent;
    friend bool operator==(const WordData&, const WordData&) = default;
};

// One dictionary item; the kind is the alternative (kana, kanji, word).
struct ItemData {
    std::variant<KanaData, KanjiData, WordData> value;

    ItemData() = default;
    ItemData(KanaData k) : value(std::move(k)) {}
    ItemData(KanjiData k) : value(std::move(k)) {}
    ItemData(WordData w) : value(std::move(w)) {}

    std::int64_t id() const;
    bool isKana() const { return value.index() == 0; }
    bool isKanji() const { return value.index() == 1; }
    bool isWord() const { return value.index() == 2; }
    const KanaData* kana() const { return std::get_if<KanaData>(&value); }
    const KanjiData* kanji() const { return std::get_if<KanjiData>(&value); }
    const WordData* word() const { return std::get_if<WordData>(&value); }
    // 1 for a kana below U+30A0, 2 for other kana, 3 kanji, 4 word.
    std::int64_t itemTypeCode() const;

    friend bool operator==(const ItemData&, const ItemData&) = default;
};

// Splits a stored list cell at every "_", dropping empty pieces.
std::vector<std::string> splitList(std::string_view cell);

}  // namespace sorimo
