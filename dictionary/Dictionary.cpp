#include "dictionary/Dictionary.h"

namespace sorimo {

DictionaryCounts dictionaryCounts(SorimoDatabase& db) {
    DictionaryCounts c;
    c.kanji = db.sql.scalarInt("SELECT COUNT(*) FROM kanjis WHERE radical = 0").value_or(0);
    c.words = db.sql.scalarInt("SELECT COUNT(*) FROM words").value_or(0);
    c.withStrokes = db.sql.scalarInt("SELECT COUNT(DISTINCT id_item) FROM item_strokes").value_or(0);
    return c;
}

std::int64_t maxWordFrequency(SorimoDatabase& db) {
    return db.sql.scalarInt("SELECT MAX(freq) FROM words").value_or(0);
}

std::optional<std::int64_t> wordSimilarityClass(SorimoDatabase& db, std::int64_t wordId) {
    return db.sql.scalarInt("SELECT similarity_class FROM words WHERE id = ?", {wordId});
}

}  // namespace sorimo
