// The dictionary's reads.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "dictionary/ItemText.h"
#include "dictionary/ItemTypes.h"
#include "dictionary/Dictionary.h"
#include "storage/SorimoDatabase.h"
#include "storage/Translate.h"

namespace sorimo {

namespace {

// The meanings column of a locale; other languages fall back to English.
std::string meaningsExpression(DictLocale locale) {
    // Only a NULL falls back, row by row: a row whose own column holds text, even empty text,
    // keeps it. English needs no COALESCE, being the fallback itself.
    if (locale == DictLocale::en) return "meanings_en";
    return "COALESCE(meanings_" + std::string(text(locale)) + ", meanings_en)";
}

// Reads only the first cell of a row and keeps the query's order. A cell that is not an integer is
// passed over, so the list can be shorter than the rows.
std::vector<std::int64_t> idList(const std::vector<SqlRow>& rows) {
    std::vector<std::int64_t> ids;
    ids.reserve(rows.size());
    for (const SqlRow& r : rows)
        if (!r.empty() && r[0].isInt()) ids.push_back(r[0].intValue());
    return ids;
}

// Builds the error and leaves the throwing to the caller. An unreadable row gets the same message
// as an absent one, because the readers turn both into nullopt first.
SqlError missing(std::string_view kind, std::int64_t id) {
    const std::string pattern = kind == "kana"    ? translate("Dictionary", "Can't find kana with id %1")
                                : kind == "kanji" ? translate("Dictionary", "Can't find kanji with id %1")
                                                  : translate("Dictionary", "Can't find word with id %1");
    return SqlError::stepFailed(fill(pattern, {std::to_string(id)}));
}

std::string likeAround(const std::string& q) { return "%" + q + "%"; }

}  // namespace

namespace {

// The record readers' checks, shared by the one-row and many-row readers: a
// row that is missing or has a cell of the wrong kind is an unreadable item.
std::optional<ItemData> kanaFromRow(std::int64_t id, const SqlRow& r) {
    // The indexes follow the order of kanaColumns(). The character is not a column: the id is its
    // code point, so fromCodePoint gives it.
    if (r.size() < 2 || !r[0].isText() || !r[1].isText()) return std::nullopt;
    return ItemData(KanaData{id, fromCodePoint(id), r[0].textValue(), r[1].textValue()});
}

std::optional<ItemData> kanjiFromRow(std::int64_t id, const SqlRow& row) {
    // The order is that of kanjiColumns(): on readings, kun readings, meanings, level, then the
    // joined strokes. A NULL in the first four makes the record unreadable; a NULL fifth cell only
    // leaves the strokes empty.
    if (row.size() < 4 || !row[0].isText() || !row[1].isText() || !row[2].isText() || !row[3].isInt())
        return std::nullopt;
    KanjiData k{id, fromCodePoint(id), splitList(row[0].textValue()), splitList(row[1].textValue()),
                splitList(row[2].textValue()), row[3].intValue(), {}};
    // A component row carries its strokes: some have no character a font draws.
    if (row.size() > 4 && row[4].isText()) {
        std::string_view all = row[4].textValue();
        // Cuts the text at the bars. With "M1|M2" the first pass takes 0 to 2 and sets start to 3;
        // the second finds no bar, takes 3 to 5 and sets start to 6, past the size of 5, which
        // ends the loop. Empty pieces add no stroke.
        for (size_t start = 0; start <= all.size();) {
            size_t end = all.find('|', start);
            if (end == std::string_view::npos) end = all.size();
            if (end > start) k.strokes.emplace_back(all.substr(start, end - start));
            start = end + 1;
        }
    }
    return ItemData(std::move(k));
}

std::optional<ItemData> wordFromRow(std::int64_t id, const SqlRow& row) {
    if (row.size() < 8) return std::nullopt;
    // The order is that of wordColumns(). The first seven cells must have the right kind, so a
    // NULL level or frequency fails the word. Only the accent may be missing, and it then becomes
    // an empty string.
    if (!row[0].isText() || !row[1].isText() || !row[2].isText() || !(row[3].isInt() || row[3].isReal()) ||
        !row[4].isText() || !row[5].isInt() || !row[6].isInt())
        return std::nullopt;
    // Starts at 0 so that the flag is false unless the cell reads as exactly 1. The column is
    // accepted as an integer or a real, hence readInt and not intValue.
    std::int64_t kanaAlone = 0;
    row[3].readInt(kanaAlone);
    return ItemData(WordData{id, row[0].textValue(), row[1].textValue(), splitList(row[2].textValue()),
                             kanaAlone == 1, row[4].textValue(), row[5].intValue(), row[6].intValue(),
                             row[7].isText() ? row[7].textValue() : std::string()});
}

std::string kanaColumns() { return "romaji, unique_romaji FROM kanas"; }
// The CASE has no ELSE, so a row with radical = 0 gets NULL for its strokes, and so does a
// component without stroke rows.
std::string kanjiColumns(DictLocale l) {
    return "on_readings, kun_readings, " + meaningsExpression(l) +
           // The strokes of a component row, in order: the inner select walks item_strokes' key
           // (id_item, ordinal), and "|" is no character of SVG path data.
           " as meanings, jlpt_level, CASE WHEN radical != 0 THEN (SELECT group_concat(path, '|') FROM "
           "(SELECT path FROM item_strokes WHERE id_item = kanjis.id ORDER BY ordinal)) END FROM kanjis";
}
std::string wordColumns(DictLocale l) {
    return "item, reading, " + meaningsExpression(l) +
           " as meanings, kana_alone, expr, jlpt_level, freq, accent FROM words";
}

// Many records in one statement, in the order asked for; the first id that
// is missing or unreadable fails the whole read, as one read after another would.
template <typename Convert>
std::vector<ItemData> readMany(SQLiteDatabase& sql, const std::string& columnsAndTable, const char* kind,
                               const std::vector<std::int64_t>& ids, Convert convert) {
    if (ids.empty()) return {};
    // Writes one placeholder per id, so three ids give "IN (?,?,?)". SQLite's limit on bound
    // parameters therefore also limits how many ids one call can take.
    std::string q = "SELECT id, " + columnsAndTable + " WHERE id IN (";
    std::vector<SqlValue> args;
    for (size_t i = 0; i < ids.size(); ++i) {
        q += i ? ",?" : "?";
        args.emplace_back(ids[i]);
    }
    q += ")";
    // IN promises no order and returns a row once however often its id was asked for, so the rows
    // are first gathered by id.
    std::unordered_map<std::int64_t, SqlRow> byId;
    for (SqlRow& r : sql.rows(q, args)) {
        std::int64_t id = 0;
        if (r.empty() || !r[0].readInt(id)) continue;
        // Drops the leading id cell, so convert sees the same indexes as in the one-row readers.
        byId.emplace(id, SqlRow(r.begin() + 1, r.end()));
    }
    std::vector<ItemData> out;
    out.reserve(ids.size());
    // Walking `ids` and not the rows restores the caller's order and repeats: {5, 3, 5} gives
    // three records, the first and last from the same row.
    for (std::int64_t id : ids) {
        auto it = byId.find(id);
        std::optional<ItemData> item = it == byId.end() ? std::nullopt : convert(id, it->second);
        if (!item) throw missing(kind, id);
        out.push_back(std::move(*item));
    }
    return out;
}

}  // namespace

// The mutex guards both the stamp and the map. Records in the map belong to `stamp`; the map
// starts empty, so the initial 0 can't give out anything stale.
struct Dictionary::RecordCache {
    std::mutex mutex;
    std::uint64_t stamp = 0;
    // (kind, locale, id) -> record; kind 0 kana, 1 kanji, 2 word.
    std::map<std::tuple<int, int, std::int64_t>, ItemData> records;
};

// Lists are shared as pointers to const, so one already handed out outlives a clearing of the map
// and can't be changed through it.
struct Dictionary::ExprCache {
    std::mutex mutex;
    std::uint64_t stamp = 0;
    std::map<std::string, std::shared_ptr<const std::vector<std::int64_t>>> ids;
};

// Holds references to the database and its connection, so the database must outlive this object.
Dictionary::Dictionary(SorimoDatabase& db)
    : db_(db), sql_(db.sql), records_(std::make_unique<RecordCache>()), expr_(std::make_unique<ExprCache>()) {}

// Defined here because the header only declares the two cache structs, and unique_ptr needs their
// full definitions to delete them.
Dictionary::~Dictionary() = default;

Dictionary& Dictionary::of(SorimoDatabase& db) {
    // The cast below is unchecked, so the name "dictionary" must stay reserved for an attachment
    // of this type.
    auto kept = db.attachment("dictionary", [&db] { return std::make_shared<Dictionary>(db); });
    return *static_cast<Dictionary*>(kept.get());  // kept by the database as long as it lives
}

// The one-row readers go straight to the database, neither using nor filling the record cache.
ItemData Dictionary::getKanaData(std::int64_t id) {
    auto r = sql_.rows("SELECT " + kanaColumns() + " WHERE id = ?", {id});
    auto item = r.empty() ? std::nullopt : kanaFromRow(id, r[0]);
    if (!item) throw missing("kana", id);
    return *item;
}

ItemData Dictionary::getKanjiData(std::int64_t id, DictLocale locale) {
    auto r = sql_.rows("SELECT " + kanjiColumns(locale) + " WHERE id = ?", {id});
    auto item = r.empty() ? std::nullopt : kanjiFromRow(id, r[0]);
    if (!item) throw missing("kanji", id);
    return *item;
}

ItemData Dictionary::getWordData(std::int64_t id, DictLocale locale) {
    auto r = sql_.rows("SELECT " + wordColumns(locale) + " WHERE id = ?", {id});
    auto item = r.empty() ? std::nullopt : wordFromRow(id, r[0]);
    if (!item) throw missing("word", id);
    return *item;
}

std::vector<ItemData> Dictionary::getKanaDataList(const std::vector<std::int64_t>& ids,
                                                     std::optional<std::int64_t> dataVersion) {
    // Kana records don't depend on a language, so they share the fixed locale 0 in the cache key.
    return cachedList(0, 0, ids, dataVersion, [&] { return readMany(sql_, kanaColumns(), "kana", ids, kanaFromRow); });
}

std::vector<ItemData> Dictionary::getKanjiDataList(const std::vector<std::int64_t>& ids, DictLocale locale,
                                                      std::optional<std::int64_t> dataVersion) {
    // The locale is part of the key because the same kanji carries different meanings in each
    // language.
    return cachedList(1, static_cast<int>(locale), ids, dataVersion,
                      [&] { return readMany(sql_, kanjiColumns(locale), "kanji", ids, kanjiFromRow); });
}

std::vector<ItemData> Dictionary::getWordDataList(const std::vector<std::int64_t>& ids, DictLocale locale,
                                                     std::optional<std::int64_t> dataVersion) {
    return cachedList(2, static_cast<int>(locale), ids, dataVersion,
                      [&] { return readMany(sql_, wordColumns(locale), "word", ids, wordFromRow); });
}

std::vector<ItemData> Dictionary::cachedList(int kind, int locale, const std::vector<std::int64_t>& ids,
                                                 std::optional<std::int64_t> dataVersion,
                                                 const std::function<std::vector<ItemData>()>& read) {
    if (ids.empty()) return {};
    // The stamp is taken before reading. If the dictionary changes during the read, the records
    // are filed under the old stamp and dropped at the next call; taken afterwards, it could mark
    // old records as current.
    const std::uint64_t stamp = db_.dictionaryStamp(dataVersion);
    {
        std::lock_guard lock(records_->mutex);
        if (records_->stamp != stamp) {
            records_->records.clear();  // the dictionary may have changed: nothing kept is trusted
            records_->stamp = stamp;
        }
        std::vector<ItemData> out;
        out.reserve(ids.size());
        // The cache answers all or nothing. If the second of three ids is absent, the loop stops
        // with one record, the sizes differ, and the whole list is read.
        for (std::int64_t id : ids) {
            auto it = records_->records.find({kind, locale, id});
            if (it == records_->records.end()) break;
            out.push_back(it->second);
        }
        if (out.size() == ids.size()) return out;
    }
    // Runs without the lock, so a slow query doesn't hold up other users of the cache. If it
    // throws, nothing is stored.
    std::vector<ItemData> out = read();
    std::lock_guard lock(records_->mutex);
    // Another thread may have moved the cache to a newer stamp during the read. The records still
    // go to the caller but are not stored among the newer ones.
    if (records_->stamp == stamp) {
        // The limit is checked before adding, so the map can pass it by one list: at 20000
        // records, 50 more make 20050, and the next store clears them first.
        if (records_->records.size() > 20000) records_->records.clear();
        for (const ItemData& item : out) records_->records.emplace(std::make_tuple(kind, locale, item.id()), item);
    }
    return out;
}

std::shared_ptr<const std::vector<std::int64_t>> Dictionary::enabledWordIdsOfExpr(const std::string& expr) {
    const std::uint64_t stamp = db_.dictionaryStamp();
    {
        std::lock_guard lock(expr_->mutex);
        if (expr_->stamp != stamp) {
            expr_->ids.clear();
            expr_->stamp = stamp;
        }
        // An empty list is kept like any other, so a part of speech without enabled words is not
        // queried again under the same stamp.
        auto it = expr_->ids.find(expr);
        if (it != expr_->ids.end()) return it->second;
    }
    auto ids = std::make_shared<std::vector<std::int64_t>>();
    sql_.eachRow("SELECT id FROM words WHERE expr = ? AND enabled = 1", {expr},
                [&](const RowCursor& r) { ids->push_back(r.integer(0)); });  // the rowid: never NULL
    // The query has no ORDER BY, so the ascending order the header promises comes from this sort.
    std::sort(ids->begin(), ids->end());
    std::lock_guard lock(expr_->mutex);
    // Two threads that both missed may each read the list. The later one replaces the entry, while
    // the earlier caller keeps its own copy.
    if (expr_->stamp == stamp) expr_->ids[expr] = ids;
    return ids;
}

// A table name can't be a bound parameter, so `table` is joined into the SQL as text and must be
// one of the two fixed names. SQLite keeps the written order of a CROSS JOIN, which makes
// similar_items the outer loop.
std::vector<std::int64_t> Dictionary::getEnabledSimilarItemIds(std::int64_t id, const std::string& table) {
    // The similar items first, in their order; the join only drops the disabled.
    return idList(sql_.rows("SELECT s.id_item2 FROM similar_items s CROSS JOIN " + table +
                               " t ON t.id = s.id_item2 AND t.enabled = 1 WHERE s.id_item1 = ? ORDER BY "
                               "s.similarity_score DESC",
                           {id}));
}

// Best score first; items with equal scores come in no fixed order, and disabled items are
// included.
std::vector<std::int64_t> Dictionary::getSimilarItemIds(std::int64_t id) {
    return idList(sql_.rows("SELECT id_item2 FROM similar_items WHERE id_item1 = ? ORDER BY similarity_score DESC", {id}));
}

std::vector<std::int64_t> Dictionary::getKanjiPartIds(std::int64_t id) {
    return idList(sql_.rows("SELECT id_kanji2 FROM kanjis_composition WHERE id_kanji1 = ?", {id}));
}

// SQLite draws the sample of at most 20 words, so repeated calls differ and the engine's seed has
// no effect here. Disabled words can be among them.
std::vector<std::int64_t> Dictionary::getSimilarWordIds(std::int64_t similarityClass, std::int64_t excludeId) {
    return idList(sql_.rows(
        "SELECT id FROM words WHERE similarity_class = ? AND id <> ? ORDER BY RANDOM() LIMIT 20",
        {similarityClass, excludeId}));
}

std::vector<std::int64_t> Dictionary::getWordIdsOfClass(std::int64_t similarityClass, std::int64_t excludeId) {
    return idList(sql_.rows("SELECT id FROM words WHERE similarity_class = ? AND id <> ? ORDER BY id",
                           {similarityClass, excludeId}));
}

std::vector<std::int64_t> Dictionary::getEnabledWordIdsByExpr(const std::string& expr,
                                                                  const std::vector<std::int64_t>& excludeIds) {
    std::string q = "SELECT id FROM words WHERE expr = ? AND enabled = 1";
    // The arguments must follow the placeholders: the part of speech first, then the excluded ids.
    // With two exclusions there are three arguments.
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
    return idList(sql_.rows(q, args));
}

// Goes from the kanji to its enabled similar kanji and on to their parts. DISTINCT is needed
// because two similar kanji may share a part. Parts of the kanji itself are not filtered out.
std::vector<std::int64_t> Dictionary::getSimilarCompositionAnswerIds(std::int64_t kanjiId) {
    static const std::string s1 =
        "SELECT DISTINCT c.id_kanji2 as id\n"
        "  FROM similar_items s\n"
        "  JOIN kanjis sk ON s.id_item2 = sk.id AND sk.enabled = 1\n"
        "  JOIN kanjis_composition c ON c.id_kanji1 = s.id_item2\n"
        " WHERE s.id_item1 = ?";
    return idList(sql_.rows(s1, {kanjiId}));
}

// The first half finds enabled kanji sharing a part with this one and gives all their parts: if K
// has A and B, and L has A and C, L adds A and C. The second half gives the enabled kanji that
// contain this one. UNION removes duplicates across both.
std::vector<std::int64_t> Dictionary::getOtherCompositionAnswerIds(std::int64_t kanjiId) {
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
    // The id is bound twice, once for each half of the UNION.
    return idList(sql_.rows(s2, {kanjiId, kanjiId}));
}

// An unknown id, or an item without strokes, gives an empty list and no error, unlike the record
// readers.
std::vector<std::string> Dictionary::getStrokes(std::int64_t id) {
    std::vector<std::string> out;
    for (const SqlRow& r : sql_.rows("SELECT path FROM item_strokes WHERE id_item = ? ORDER BY ordinal", {id}))
        if (!r.empty() && r[0].isText()) out.push_back(r[0].textValue());
    return out;
}

std::vector<std::int64_t> Dictionary::getWordIdsContaining(std::int64_t kanjiId, std::int64_t limit) {
    // The ordering below sorts on "freq IS NULL" first, which puts unranked words last. Equal
    // ranks are settled by how early the kanji stands in the word, then by id, so the limit cuts
    // at a repeatable place.
    std::string k = fromCodePoint(kanjiId);
    // Common words first: a learner looks for the words they will meet.
    return idList(sql_.rows("SELECT id FROM words WHERE item LIKE ? "
                            "ORDER BY freq IS NULL, freq ASC, INSTR(item, ?) ASC, id ASC LIMIT ?",
                            {likeAround(k), k, limit}));
}

std::vector<std::int64_t> Dictionary::getKanjiIdsInWord(const std::string& word) {
    std::vector<std::int64_t> out;
    std::unordered_set<std::int64_t> seen;
    for (std::int64_t cp : codePoints(word)) {
        // Repeated characters are dropped here, before any query, and the result keeps the order
        // of first appearance.
        if (!seen.insert(cp).second) continue;
        // Kana, Latin letters and the repeat mark 々 (0x3005) fall outside these ranges and cost no
        // query. Being inside is not enough: the table decides, and radical = 0 leaves out
        // components.
        bool han = (cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x20000 && cp <= 0x2A6DF);
        if (!han) continue;
        if (auto id = sql_.scalarInt("SELECT id FROM kanjis WHERE id = ? AND radical = 0", {cp})) out.push_back(*id);
    }
    return out;
}

std::vector<std::int64_t> Dictionary::searchKanjiIds(const std::string& query) {
    // An empty query would become the pattern "%%", which matches every non-NULL reading or
    // meaning.
    if (query.empty()) return {};
    std::string like = likeAround(query);
    // A kanji's id is its code point, so typing 書 matches id 0x66F8 directly. Only the query's
    // first character counts for that test. The parentheses keep radical = 0 applying to all four
    // alternatives, since AND binds tighter than OR.
    return idList(sql_.rows(
        "SELECT id FROM kanjis WHERE (id = ? OR on_readings LIKE ? OR kun_readings LIKE ? OR meanings_en LIKE ?) "
        "AND radical = 0",
        {firstCodePoint(query), like, like, like}));
}

std::vector<std::int64_t> Dictionary::searchWordIds(const std::string& query, DictLocale locale) {
    std::string like = likeAround(query);
    // The meanings searched are those the reader would show, English included where the locale has
    // none. Without an ORDER BY, which 200 words are kept from a larger match is up to SQLite.
    return idList(sql_.rows("SELECT id FROM words WHERE item LIKE ? OR reading LIKE ? OR " +
                               meaningsExpression(locale) + " LIKE ? LIMIT 200",
                           {like, like, like}));
}

}  // namespace sorimo
