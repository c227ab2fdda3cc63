// Dictionary reads of the database facade.
#include <unordered_set>

#include "dictionary/ItemText.h"
#include "dictionary/ItemTypes.h"
#include "storage/SorimoDatabase.h"

namespace sorimo {

namespace {

// The meanings column of a locale; other languages fall back to English.
std::string meaningsExpression(DictLocale locale) {
    if (locale == DictLocale::en) return "meanings_en";
    return "COALESCE(meanings_" + std::string(text(locale)) + ", meanings_en)";
}

std::vector<std::int64_t> idList(const std::vector<SqlRow>& rows) {
    std::vector<std::int64_t> ids;
    ids.reserve(rows.size());
    for (const SqlRow& r : rows)
        if (!r.empty() && r[0].isInt()) ids.push_back(r[0].intValue());
    return ids;
}

SqlError missing(const char* kind, std::int64_t id) {
    return SqlError::stepFailed(std::string("Can't find ") + kind + " with id " + std::to_string(id));
}

std::string likeAround(const std::string& q) { return "%" + q + "%"; }

}  // namespace

ItemData SorimoDatabase::getKanaData(std::int64_t id) {
    auto r = sql.rows("SELECT romaji, unique_romaji FROM kanas WHERE id = ?", {id});
    if (r.empty() || r[0].size() < 2 || !r[0][0].isText() || !r[0][1].isText()) throw missing("kana", id);
    return KanaData{id, fromCodePoint(id), r[0][0].textValue(), r[0][1].textValue()};
}

ItemData SorimoDatabase::getKanjiData(std::int64_t id, DictLocale locale) {
    auto r = sql.rows("SELECT on_readings, kun_readings, " + meaningsExpression(locale) +
                          " as meanings, jlpt_level FROM kanjis WHERE id = ?",
                      {id});
    if (r.empty() || r[0].size() < 4 || !r[0][0].isText() || !r[0][1].isText() || !r[0][2].isText() ||
        !r[0][3].isInt())
        throw missing("kanji", id);
    const SqlRow& row = r[0];
    return KanjiData{id,
                     fromCodePoint(id),
                     splitList(row[0].textValue()),
                     splitList(row[1].textValue()),
                     splitList(row[2].textValue()),
                     row[3].intValue()};
}

ItemData SorimoDatabase::getWordData(std::int64_t id, DictLocale locale) {
    auto r = sql.rows("SELECT item, reading, " + meaningsExpression(locale) +
                          " as meanings, kana_alone, expr, jlpt_level, freq FROM words WHERE id = ?",
                      {id});
    if (r.empty() || r[0].size() < 7) throw missing("word", id);
    const SqlRow& row = r[0];
    if (!row[0].isText() || !row[1].isText() || !row[2].isText() || !(row[3].isInt() || row[3].isReal()) ||
        !row[4].isText() || !row[5].isInt() || !row[6].isInt())
        throw missing("word", id);
    std::int64_t kanaAlone = 0;
    row[3].readInt(kanaAlone);
    return WordData{id,
                    row[0].textValue(),
                    row[1].textValue(),
                    splitList(row[2].textValue()),
                    kanaAlone == 1,
                    row[4].textValue(),
                    row[5].intValue(),
                    row[6].intValue()};
}

std::vector<std::int64_t> SorimoDatabase::getSimilarItemIds(std::int64_t id) {
    return idList(sql.rows("SELECT id_item2 FROM similar_items WHERE id_item1 = ? ORDER BY similarity_score DESC", {id}));
}

std::vector<std::int64_t> SorimoDatabase::getKanjiPartIds(std::int64_t id) {
    return idList(sql.rows("SELECT id_kanji2 FROM kanjis_composition WHERE id_kanji1 = ?", {id}));
}

std::vector<std::int64_t> SorimoDatabase::getSimilarWordIds(std::int64_t similarityClass, std::int64_t excludeId) {
    return idList(sql.rows(
        "SELECT id FROM words WHERE similarity_class = ? AND id <> ? ORDER BY RANDOM() LIMIT 20",
        {similarityClass, excludeId}));
}

std::vector<std::int64_t> SorimoDatabase::getEnabledWordIdsByExpr(const std::string& expr,
                                                                  const std::vector<std::int64_t>& excludeIds) {
    std::string q = "SELECT id FROM words WHERE expr = ? AND enabled = 1";
    std::vector<SqlValue> args{expr};
    if (!excludeIds.empty()) {
        q += " AND id NOT IN (";
        for (size_t i = 0; i < excludeIds.size(); ++i) {
            q += i ? ",?" : "?";
            args.emplace_back(excludeIds[i]);
        }
        q += ")";
    }
    q += " ORDER BY RANDOM() LIMIT 20";
    return idList(sql.rows(q, args));
}

std::vector<std::int64_t> SorimoDatabase::getSimilarCompositionAnswerIds(std::int64_t kanjiId) {
    static const std::string s1 =
        "SELECT DISTINCT c.id_kanji2 as id\n"
        "  FROM similar_items s\n"
        "  JOIN kanjis sk ON s.id_item2 = sk.id AND sk.enabled = 1\n"
        "  JOIN kanjis_composition c ON c.id_kanji1 = s.id_item2\n"
        " WHERE s.id_item1 = ?";
    return idList(sql.rows(s1, {kanjiId}));
}

std::vector<std::int64_t> SorimoDatabase::getOtherCompositionAnswerIds(std::int64_t kanjiId) {
    static const std::string s2 =
        "SELECT c3.id_kanji2 as id\n"
        "  FROM kanjis_composition c1\n"
        "  JOIN kanjis_composition c2 ON c1.id_kanji2 = c2.id_kanji2\n"
        "  JOIN kanjis k2 ON c2.id_kanji1 = k2.id AND k2.enabled = 1\n"
        "  JOIN kanjis_composition c3 ON c2.id_kanji1 = c3.id_kanji1\n"
        " WHERE c1.id_kanji1 = ?\n"
        "UNION\n"
        "SELECT c.id_kanji1 as id\n"
        "  FROM kanjis_composition c\n"
        "  JOIN kanjis k ON c.id_kanji1 = k.id AND k.enabled = 1\n"
        " WHERE c.id_kanji2 = ?";
    return idList(sql.rows(s2, {kanjiId, kanjiId}));
}

std::vector<std::string> SorimoDatabase::getStrokes(std::int64_t id) {
    std::vector<std::string> out;
    for (const SqlRow& r : sql.rows("SELECT path FROM item_strokes WHERE id_item = ? ORDER BY ordinal", {id}))
        if (!r.empty() && r[0].isText()) out.push_back(r[0].textValue());
    return out;
}

std::vector<std::int64_t> SorimoDatabase::getWordIdsContaining(std::int64_t kanjiId, std::int64_t limit) {
    std::string k = fromCodePoint(kanjiId);
    return idList(sql.rows("SELECT id FROM words WHERE item LIKE ? ORDER BY INSTR(item, ?) ASC, id ASC LIMIT ?",
                           {likeAround(k), k, limit}));
}

std::vector<std::int64_t> SorimoDatabase::getKanjiIdsInWord(const std::string& word) {
    std::vector<std::int64_t> out;
    std::unordered_set<std::int64_t> seen;
    for (std::int64_t cp : codePoints(word)) {
        if (!seen.insert(cp).second) continue;
        bool han = (cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x20000 && cp <= 0x2A6DF);
        if (!han) continue;
        if (auto id = sql.scalarInt("SELECT id FROM kanjis WHERE id = ? AND radical = 0", {cp})) out.push_back(*id);
    }
    return out;
}

std::vector<std::int64_t> SorimoDatabase::searchKanjiIds(const std::string& query) {
    if (query.empty()) return {};
    std::string like = likeAround(query);
    return idList(sql.rows(
        "SELECT id FROM kanjis WHERE (id = ? OR on_readings LIKE ? OR kun_readings LIKE ? OR meanings_en LIKE ?) "
        "AND radical = 0",
        {firstCodePoint(query), like, like, like}));
}

std::vector<std::int64_t> SorimoDatabase::searchWordIds(const std::string& query, DictLocale locale) {
    std::string like = likeAround(query);
    return idList(sql.rows("SELECT id FROM words WHERE item LIKE ? OR reading LIKE ? OR " +
                               meaningsExpression(locale) + " LIKE ? LIMIT 200",
                           {like, like, like}));
}

}  // namespace sorimo
