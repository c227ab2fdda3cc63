#pragma once

#include <cstdint>
#include <optional>

#include "storage/SorimoDatabase.h"

// Dictionary figures read outside the item records.
namespace sorimo {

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
// The similarity class of a word; nullopt for no such word.
std::optional<std::int64_t> wordSimilarityClass(SorimoDatabase& db, std::int64_t wordId);

}  // namespace sorimo
