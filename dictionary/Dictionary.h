#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/ItemTypes.h"
#include "storage/SorimoDatabase.h"

namespace sorimo {

// The dictionary's reads on one database: item records, the ids a question
// draws its choices from, strokes, search. Records and same-kind id lists are
// cached under the database's dictionaryStamp(), so a change of the
// dictionary (this connection's or another's) is never read stale.
class Dictionary {
public:
    // The one instance kept with the database: its caches live as long as the connection.
    static Dictionary& of(SorimoDatabase& db);
    explicit Dictionary(SorimoDatabase& db);
    ~Dictionary();
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // One record; SqlError when the id is missing or its row unreadable.
    ItemData getKanaData(std::int64_t id);
    ItemData getKanjiData(std::int64_t id, DictLocale locale);
    ItemData getWordData(std::int64_t id, DictLocale locale);
    // Many records in one statement, in the order of `ids`; fails as the
    // one-row readers fail, at the first id that is missing or unreadable.
    // Records read before are kept and given again under the same
    // dictionaryStamp(). `dataVersion`: PRAGMA data_version as the caller just
    // read it, if it did.
    std::vector<ItemData> getKanaDataList(const std::vector<std::int64_t>& ids,
                                          std::optional<std::int64_t> dataVersion = std::nullopt);
    std::vector<ItemData> getKanjiDataList(const std::vector<std::int64_t>& ids, DictLocale locale,
                                           std::optional<std::int64_t> dataVersion = std::nullopt);
    std::vector<ItemData> getWordDataList(const std::vector<std::int64_t>& ids, DictLocale locale,
                                          std::optional<std::int64_t> dataVersion = std::nullopt);
    std::vector<std::int64_t> getSimilarItemIds(std::int64_t id);
    // getSimilarItemIds without the items that are not enabled in `table`
    // (kanas or kanjis), in the same order.
    std::vector<std::int64_t> getEnabledSimilarItemIds(std::int64_t id, const std::string& table);
    std::vector<std::int64_t> getKanjiPartIds(std::int64_t id);
    std::vector<std::int64_t> getSimilarWordIds(std::int64_t similarityClass, std::int64_t excludeId);
    // Every word of the class but `excludeId`, ascending: a question draws from
    // it with the engine's own random source (reproducible under a seed).
    std::vector<std::int64_t> getWordIdsOfClass(std::int64_t similarityClass, std::int64_t excludeId);
    std::vector<std::int64_t> getEnabledWordIdsByExpr(const std::string& expr, const std::vector<std::int64_t>& excludeIds);
    // Every enabled word of the part of speech, ascending, kept under the same
    // dictionaryStamp(): a question draws its same-kind distractors from it.
    std::shared_ptr<const std::vector<std::int64_t>> enabledWordIdsOfExpr(const std::string& expr);
    std::vector<std::int64_t> getSimilarCompositionAnswerIds(std::int64_t kanjiId);
    std::vector<std::int64_t> getOtherCompositionAnswerIds(std::int64_t kanjiId);
    std::vector<std::string> getStrokes(std::int64_t id);
    std::vector<std::int64_t> getWordIdsContaining(std::int64_t kanjiId, std::int64_t limit);
    std::vector<std::int64_t> getKanjiIdsInWord(const std::string& word);
    std::vector<std::int64_t> searchKanjiIds(const std::string& query);
    std::vector<std::int64_t> searchWordIds(const std::string& query, DictLocale locale);

private:
    struct RecordCache;
    struct ExprCache;
    // The records of `ids` from the cache when it holds them all and is
    // current; else read (all of them, so that a failure is the reader's).
    std::vector<ItemData> cachedList(int kind, int locale, const std::vector<std::int64_t>& ids,
                                     std::optional<std::int64_t> dataVersion,
                                     const std::function<std::vector<ItemData>()>& read);
    SorimoDatabase& db_;
    SQLiteDatabase& sql_;
    std::unique_ptr<RecordCache> records_;
    std::unique_ptr<ExprCache> expr_;
};

// Dictionary figures read outside the item records.

struct DictionaryCounts {
    std::int64_t kanji = 0;        // not counting radicals
    std::int64_t words = 0;
    std::int64_t withStrokes = 0;  // items with stroke data
};
// What the file's dictionary holds, as About and `--info` show it.
DictionaryCounts dictionaryCounts(SorimoDatabase& db);
// The highest frequency rank of a word (0 for no words): the frequency
// classifier's bands end there.
std::int64_t maxWordFrequency(SorimoDatabase& db);
// How many kanji (radicals aside) and words have meanings in a language.
struct MeaningsCoverage {
    std::int64_t kanji = 0, kanjiWithMeanings = 0;
    std::int64_t words = 0, wordsWithMeanings = 0;
    friend bool operator==(const MeaningsCoverage&, const MeaningsCoverage&) = default;
};
// Per language, in DictLocale order: the sources lack some (no German kanji
// meanings, no Spanish word meanings), and the readers show English there.
std::array<MeaningsCoverage, 4> meaningsCoverage(SorimoDatabase& db);
// The similarity class of a word; nullopt for no such word.
std::optional<std::int64_t> wordSimilarityClass(SorimoDatabase& db, std::int64_t wordId);

}  // namespace sorimo
