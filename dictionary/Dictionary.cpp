/*
 * Answers whole-dictionary questions with aggregate SQL: row totals, the highest word frequency,
 * meaning coverage per language, and one word's similarity class. These functions query the
 * database at each call and do not go through the Dictionary class or its record caches.
 */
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

std::array<MeaningsCoverage, 4> meaningsCoverage(SorimoDatabase& db) {
    // The loop below uses a locale's number as a column index, so a reordered DictLocale would
    // silently swap languages; this stops the build instead.
    static_assert(int(DictLocale::en) == 0 && int(DictLocale::fr) == 1 && int(DictLocale::es) == 2 &&
                  int(DictLocale::de) == 3);
    // NULLIF turns '' into NULL and COUNT skips NULL, so an empty meaning counts as lacking.
    const char* counts =
        "SELECT COUNT(*), COUNT(NULLIF(meanings_en, '')), COUNT(NULLIF(meanings_fr, '')), "
        "COUNT(NULLIF(meanings_es, '')), COUNT(NULLIF(meanings_de, '')) FROM ";
    std::array<MeaningsCoverage, 4> out;
    const auto kanji = db.sql.rows(std::string(counts) + "kanjis WHERE radical = 0");
    const auto words = db.sql.rows(std::string(counts) + "words");
    for (size_t l = 0; l < out.size(); ++l) {
        out[l].kanji = kanji[0][0].intValue();
        // Column 0 is the total, so French (1) reads column 2.
        out[l].kanjiWithMeanings = kanji[0][l + 1].intValue();
        out[l].words = words[0][0].intValue();
        out[l].wordsWithMeanings = words[0][l + 1].intValue();
    }
    return out;
}

std::optional<std::int64_t> wordSimilarityClass(SorimoDatabase& db, std::int64_t wordId) {
    return db.sql.scalarInt("SELECT similarity_class FROM words WHERE id = ?", {wordId});
}

}  // namespace sorimo
