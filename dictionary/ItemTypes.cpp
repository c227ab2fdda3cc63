/*
 * Maps the quiz enumerations to and from their stored codes and names, and reads basic facts off
 * dictionary items. One constant table, indexed by the test type's value, supplies the item type,
 * knowledge type and name of a test. Lookups in the other direction scan the list of test types in
 * code order and ask that table about each, so no second mapping has to be kept in step. Codes or
 * texts that match nothing come back as nullopt.
 */
#include "dictionary/ItemTypes.h"

namespace sorimo {

namespace {
struct TestTypeInfo {
    ItemType item;
    KnowledgeType knowledge;
    std::string_view name;
};

// Row order must follow the TestType enumerators, because the value is the index. That is why the
// last two kanji rows stand after the word rows: moving them beside the other kanji tests would
// mislabel every row in between.
constexpr TestTypeInfo kTestTypes[kTestTypeCount] = {
    {ItemType::hiragana, KnowledgeType::reading, "hiraganaToRomaji"},
    {ItemType::hiragana, KnowledgeType::reading, "hiraganaToRomajiText"},
    {ItemType::hiragana, KnowledgeType::reading, "romajiToHiragana"},
    {ItemType::hiragana, KnowledgeType::strokes, "hiraganaDrawing"},
    {ItemType::katakana, KnowledgeType::reading, "katakanaToRomaji"},
    {ItemType::katakana, KnowledgeType::reading, "katakanaToRomajiText"},
    {ItemType::katakana, KnowledgeType::reading, "romajiToKatakana"},
    {ItemType::katakana, KnowledgeType::strokes, "katakanaDrawing"},
    {ItemType::kanji, KnowledgeType::reading, "kanjiToReading"},
    {ItemType::kanji, KnowledgeType::reading, "readingToKanji"},
    {ItemType::kanji, KnowledgeType::meaning, "kanjiToMeaning"},
    {ItemType::kanji, KnowledgeType::meaning, "meaningToKanji"},
    {ItemType::word, KnowledgeType::reading, "wordToReading"},
    {ItemType::word, KnowledgeType::reading, "readingToWord"},
    {ItemType::word, KnowledgeType::meaning, "wordToMeaning"},
    {ItemType::word, KnowledgeType::meaning, "meaningToWord"},
    {ItemType::kanji, KnowledgeType::strokes, "kanjiDrawing"},
    {ItemType::kanji, KnowledgeType::strokes, "kanjiComposition"},
};
}  // namespace

std::optional<ItemType> itemTypeFromCode(std::int64_t c) {
    // Codes start at 1 and enumerators at 0, so 3 becomes value 2, kanji. The range check comes
    // first because the cast itself would accept any number.
    if (c < 1 || c > 4) return std::nullopt;
    return static_cast<ItemType>(c - 1);
}
std::optional<KnowledgeType> knowledgeTypeFromCode(std::int64_t c) {
    if (c < 1 || c > 3) return std::nullopt;
    return static_cast<KnowledgeType>(c - 1);
}
std::optional<TestType> testTypeFromCode(std::int64_t c) {
    if (c < 1 || c > kTestTypeCount) return std::nullopt;
    return static_cast<TestType>(c - 1);
}
std::optional<Certainty> certaintyFromCode(std::int64_t c) {
    // Certainty is stored without the offset of one, so 0 is a valid code here, meaning dontKnow.
    if (c < 0 || c > 2) return std::nullopt;
    return static_cast<Certainty>(c);
}
std::optional<DictLocale> dictLocaleFromText(std::string_view t) {
    for (DictLocale l : allDictLocales())
        if (text(l) == t) return l;
    return std::nullopt;
}
std::string_view text(DictLocale locale) {
    switch (locale) {
    case DictLocale::en: return "en";
    case DictLocale::fr: return "fr";
    case DictLocale::es: return "es";
    case DictLocale::de: return "de";
    }
    return "en";
}
const std::array<DictLocale, 4>& allDictLocales() {
    static constexpr std::array<DictLocale, 4> all{DictLocale::en, DictLocale::fr, DictLocale::es, DictLocale::de};
    return all;
}
const std::array<TestType, kTestTypeCount>& allTestTypes() {
    // Filled once, on the first call, and shared by reference afterwards. Position i holds the
    // test type of value i.
    static const std::array<TestType, kTestTypeCount> all = [] {
        std::array<TestType, kTestTypeCount> a{};
        for (int i = 0; i < kTestTypeCount; ++i) a[static_cast<size_t>(i)] = static_cast<TestType>(i);
        return a;
    }();
    return all;
}

// The index is not checked, so t must be a real enumerator; testTypeFromCode yields no others.
ItemType itemTypeOf(TestType t) { return kTestTypes[static_cast<int>(t)].item; }
KnowledgeType knowledgeTypeOf(TestType t) { return kTestTypes[static_cast<int>(t)].knowledge; }
std::string_view name(TestType t) { return kTestTypes[static_cast<int>(t)].name; }
std::optional<TestType> testTypeFromName(std::string_view n) {
    for (TestType t : allTestTypes())
        if (name(t) == n) return t;
    return std::nullopt;
}

std::vector<TestType> testTypesFor(ItemType item, KnowledgeType knowledge) {
    std::vector<TestType> out;
    for (TestType t : allTestTypes())
        if (itemTypeOf(t) == item && knowledgeTypeOf(t) == knowledge) out.push_back(t);
    return out;
}

std::int64_t ItemData::id() const {
    // The generic lambda is compiled for each alternative, so every kind of item needs an id of
    // the same type.
    return std::visit([](const auto& d) { return d.id; }, value);
}

std::int64_t ItemData::itemTypeCode() const {
    // Kana ids are code points: あ (0x3042) gives 1 and ア (0x30A2) gives 2. These numbers must
    // agree with code(ItemType).
    if (const KanaData* k = kana()) return k->id < 0x30A0 ? 1 : 2;
    return isKanji() ? 3 : 4;
}

std::vector<std::string> splitList(std::string_view cell) {
    std::vector<std::string> out;
    size_t start = 0;
    // With "a__b" the pieces start at 0, 2 and 3; the middle one has no length and is skipped. The
    // last piece ends at the cell's size, which puts start one past it and ends the loop. An empty
    // cell gives an empty list.
    while (start <= cell.size()) {
        size_t end = cell.find('_', start);
        if (end == std::string_view::npos) end = cell.size();
        if (end > start) out.emplace_back(cell.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace sorimo
