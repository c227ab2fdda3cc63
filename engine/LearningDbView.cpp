#include "engine/LearningDbView.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "engine/ViewCounts.h"

namespace sorimo {

namespace {
// The band bound in SQL text: the same number the in-memory counts use.
const std::string N = [] {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, kMehFrom).ptr;  // the shortest text that reads back exactly
    return std::string(text, end);
}();

std::string classifierCondition(const std::optional<Classifier>& c) {
    return c ? " AND " + classifierClause(*c) : std::string();
}

std::int64_t cellInt(const SqlRow& r, size_t i) { return i < r.size() ? r[i].toInt() : 0; }
double cellDouble(const SqlRow& r, size_t i) { return i < r.size() ? r[i].toDouble() : 0.0; }
}  // namespace

std::string_view text(TableName t) {
    switch (t) {
    case TableName::kanas: return "kanas";
    case TableName::kanjis: return "kanjis";
    case TableName::words: return "words";
    }
    return "kanas";
}

LearningDbView LearningDbView::forKanas(SorimoDatabase& db, std::optional<KnowledgeType> knowledge,
                                        std::int64_t first, std::int64_t last, ItemType itemType) {
    return {TableName::kanas, knowledge,
            "kanas.id BETWEEN " + std::to_string(first) + " AND " + std::to_string(last), itemType, &db};
}

LearningDbView LearningDbView::forPair(SorimoDatabase& db, ItemType itemType, KnowledgeType knowledge) {
    switch (itemType) {
    case ItemType::hiragana: return forKanas(db, knowledge, kHiraganaFirst, kHiraganaLast, ItemType::hiragana);
    case ItemType::katakana: return forKanas(db, knowledge, kKatakanaFirst, kKatakanaLast, ItemType::katakana);
    case ItemType::kanji: return {TableName::kanjis, knowledge, "radical = 0", ItemType::kanji, &db};
    case ItemType::word: return {TableName::words, knowledge, "1", ItemType::word, &db};
    }
    return {};
}

LearningDbView getViewForTestType(SorimoDatabase& db, TestType t, bool kanaWords) {
    KnowledgeType k = knowledgeTypeOf(t);
    // A glyph without stroke data can be neither drawn nor given up on: the
    // drawing quizzes leave it out.
    const bool drawing = t == TestType::hiraganaDrawing || t == TestType::katakanaDrawing || t == TestType::kanjiDrawing;
    switch (itemTypeOf(t)) {
    case ItemType::hiragana:
    case ItemType::katakana: {
        const bool hira = itemTypeOf(t) == ItemType::hiragana;
        LearningDbView v = LearningDbView::forKanas(db, k, hira ? kHiraganaFirst : kKatakanaFirst,
                                                    hira ? kHiraganaLast : kKatakanaLast, itemTypeOf(t));
        if (drawing) v.filter += std::string(" AND ") + hasStrokesFilter("kanas");
        return v;
    }
    case ItemType::kanji:
        // A kanji of fewer than two parts asks the composition quiz to "select
        // nothing" or one obvious part: it teaches nothing there, so it is only
        // asked in the other kanji quizzes.
        return {TableName::kanjis, k,
                t == TestType::kanjiComposition ? std::string(kCompositionFilter)
                : drawing                       ? std::string("radical = 0 AND ") + hasStrokesFilter("kanjis")
                                                : "radical = 0",
                ItemType::kanji, &db};
    case ItemType::word: {
        bool readingTest = t == TestType::wordToReading || t == TestType::readingToWord;
        return {TableName::words, k, readingTest && kanaWords ? "kana_alone = 0" : "1", ItemType::word, &db};
    }
    }
    return {};
}

std::string LearningDbView::typeCondition() const { return knowledgeType ? "AND s.type = ?" : ""; }

std::vector<SqlValue> LearningDbView::typeArgs() const {
    if (knowledgeType) return {code(*knowledgeType)};
    return {};
}

std::vector<ScoredItem> LearningDbView::getEnabledItemsAndScores(std::int64_t* dataVersion) const {
    // Two reads instead of a join: the enabled ids in the view's order (a
    // covering index), and the scores of the knowledge type, matched here.
    // A join would seek the scores once per item: with every word enabled,
    // 30,000 seeks for a few hundred scores.
    std::vector<ScoredItem> items;
    const std::string T(text(tableName));
    // The ids come back as one text, in the index's order: a row per id would
    // cross into SQLite (and its mutex) several times per item.
    std::string ids;
    const std::string version = dataVersion ? ", (SELECT data_version FROM pragma_data_version)" : "";
    db->sql.eachRow("SELECT group_concat(" + T + ".id)" + version + " FROM " + T + " WHERE " + filter + " AND " + T +
                        ".enabled = 1",
                    {}, [&](const RowCursor& r) {
                        ids = r.asciiText(0);  // digits and commas; empty when no item is enabled
                        if (dataVersion) *dataVersion = r.integer(1);
                    });
    items.reserve(static_cast<size_t>(std::count(ids.begin(), ids.end(), ',')) + 1);
    for (const char *p = ids.data(), *end = ids.data() + ids.size(); p < end;) {
        std::int64_t id = 0;
        auto [next, ec] = std::from_chars(p, end, id);
        if (ec != std::errc()) break;
        items.push_back({id, 0.0, 0.0, 0.0, false});
        p = next + 1;  // past the comma
    }
    if (!knowledgeType || items.empty()) return items;
    struct Score {
        double shortScore, longScore, lastAsked;
        bool answered;
    };
    std::unordered_map<std::int64_t, Score> scores;
    // "+type": a plain pass over the table. Through the (type, last_correct)
    // index every row would cost a seek back into the table, three times
    // slower once a learner has a few thousand scores.
    db->sql.eachRow("SELECT id, short_score, long_score, last_correct FROM item_scores WHERE +type = ?", typeArgs(),
                    [&](const RowCursor& r) {
                        // ifnull(..., 0) as the join read them; a missing time marks the item unanswered.
                        scores[r.toInt(0)] = {r.toDouble(1), r.toDouble(2), r.toDouble(3), !r.isNull(3)};
                    });
    for (ScoredItem& it : items) {
        auto s = scores.find(it.id);
        if (s == scores.end()) continue;
        it.shortScore = s->second.shortScore;
        it.longScore = s->second.longScore;
        it.lastAsked = s->second.lastAsked;
        it.answered = s->second.answered;
    }
    return items;
}

double LearningDbView::getMinLastAsked() const {
    std::string T(text(tableName));
    // Walks the scores of the knowledge type oldest first (index
    // item_scores_by_type_time) and stops at the first enabled item of the view.
    auto v = db->sql.scalarDouble("SELECT s.last_correct\n  FROM item_scores s\n  JOIN " + T + " ON " + T +
                                      ".id = s.id\n WHERE " + (knowledgeType ? "s.type = ? AND " : "") + filter +
                                      " AND " + T + ".enabled = 1 AND s.last_correct IS NOT NULL\n ORDER BY "
                                      "s.last_correct ASC LIMIT 1",
                                  typeArgs());
    return v.value_or(0.0);
}

double LearningDbView::minLastAsked(const std::vector<ScoredItem>& items) {
    std::optional<double> m;
    for (const ScoredItem& it : items)
        if (it.answered && (!m || it.lastAsked < *m)) m = it.lastAsked;
    return m.value_or(0.0);
}

ViewStats LearningDbView::viewStatsOf(const std::vector<ScoredItem>& items, std::int64_t dataVersion) const {
    ViewStats s;
    for (const ScoredItem& it : items) addToBand(s, it.shortScore, 1);
    s.disabled = rowsWithAFlag(*this, dataVersion) - static_cast<std::int64_t>(items.size());
    return s;
}

ViewStats LearningDbView::cachedViewStats() const {
    const ViewCountsKey key = viewCountsKey(*this);
    const ConnectionMark mark = connectionMark(db->sql);
    if (auto s = sorimo::cachedViewStats(key, mark)) return *s;
    ViewStats s = getViewStats(std::nullopt);
    storeViewStats(key, mark, s);
    return s;
}

EnabledCounts LearningDbView::getCountsForEnabled(const std::optional<Classifier>& classifier) const {
    std::string T(text(tableName));
    auto rows = db->sql.rows(
        "SELECT ifnull(SUM(case when stats_score < " + N + " then 1 else 0 end), 0) as bad,\n"
        "       ifnull(SUM(case when stats_score >= " + N + " AND stats_score < 1.0 then 1 else 0 end), 0) as meh,\n"
        "       ifnull(SUM(case when stats_score = 1.0 then 1 else 0 end), 0) as good\n"
        "  FROM (\n"
        "    SELECT MAX(ifnull(s.short_score, 0.0)) as stats_score\n"
        "      FROM " + T + "\n"
        "      LEFT JOIN item_scores s ON " + T + ".id = s.id " + typeCondition() + "\n"
        "     WHERE " + filter + " AND " + T + ".enabled = 1 " + classifierCondition(classifier) + "\n"
        "     GROUP BY " + T + ".id\n"
        "  )",
        typeArgs());
    if (rows.empty()) return {};
    return {cellInt(rows[0], 0), cellInt(rows[0], 1), cellInt(rows[0], 2)};
}

std::int64_t LearningDbView::getDisabledCount(const std::optional<Classifier>& classifier) const {
    std::string T(text(tableName));
    return db->sql
        .scalarInt("SELECT COUNT(*) as n FROM " + T + " WHERE " + filter + " AND enabled = 0" +
                   classifierCondition(classifier))
        .value_or(0);
}

std::int64_t LearningDbView::getEnabledCount(const std::optional<Classifier>& classifier) const {
    std::string T(text(tableName));
    return db->sql
        .scalarInt("SELECT COUNT(*) as n FROM " + T + " WHERE " + filter + " AND enabled = 1" +
                   classifierCondition(classifier))
        .value_or(0);
}

ViewStats LearningDbView::getViewStats(const std::optional<Classifier>& classifier) const {
    EnabledCounts c = getCountsForEnabled(classifier);
    ViewStats s{c.bad, c.meh, c.good, 0};
    s.disabled = getDisabledCount(classifier);
    return s;
}

LongStats LearningDbView::getLongStats() const {
    std::string T(text(tableName));
    auto rows = db->sql.rows(
        "SELECT ifnull(SUM(case when short_score < " + N + " then 1 else 0 end), 0) as bad,\n"
        "       ifnull(SUM(case when short_score >= " + N + " AND short_score < 1.0 then 1 else 0 end), 0) as meh,\n"
        "       ifnull(SUM(case when short_score = 1.0 then 1 else 0 end), 0) as good,\n"
        "       ifnull(SUM(long_score), 0.0) as long_score_sum,\n"
        "       ifnull(SUM(case when long_score >= 0.0 AND long_score < 0.2 then 1 else 0 end), 0) as p0,\n"
        "       ifnull(SUM(case when long_score >= 0.2 AND long_score < 0.4 then 1 else 0 end), 0) as p1,\n"
        "       ifnull(SUM(case when long_score >= 0.4 AND long_score < 0.6 then 1 else 0 end), 0) as p2,\n"
        "       ifnull(SUM(case when long_score >= 0.6 AND long_score < 0.8 then 1 else 0 end), 0) as p3,\n"
        "       ifnull(SUM(case when long_score >= 0.8 AND long_score <= 1.0 then 1 else 0 end), 0) as p4\n"
        "  FROM (\n"
        "    SELECT MAX(ifnull(s.short_score, 0.0)) as short_score, MAX(ifnull(s.long_score, 0.0)) as long_score\n"
        "      FROM " + T + "\n"
        "      LEFT JOIN item_scores s ON " + T + ".id = s.id " + typeCondition() + "\n"
        "     WHERE " + filter + " AND s.long_score > 0.0\n"
        "     GROUP BY " + T + ".id\n"
        "  )",
        typeArgs());
    LongStats out;
    if (rows.empty()) return out;
    const SqlRow& r = rows[0];
    out.bad = cellInt(r, 0);
    out.meh = cellInt(r, 1);
    out.good = cellInt(r, 2);
    out.longScoreSum = cellDouble(r, 3);
    out.longPartition.clear();
    for (size_t i = 4; i < r.size(); ++i) out.longPartition.push_back(r[i].toInt());
    return out;
}

void LearningDbView::setAllEnabled(bool enabled, const std::optional<Classifier>& classifier) const {
    db->sql.exec("UPDATE " + std::string(text(tableName)) + " SET enabled = ? WHERE " + filter +
                     classifierCondition(classifier),
                 {std::int64_t(enabled ? 1 : 0)});
}

void LearningDbView::setItemEnabled(std::int64_t itemId, bool enabled) const {
    db->sql.exec("UPDATE " + std::string(text(tableName)) + " SET enabled = ? WHERE id = ?",
                 {std::int64_t(enabled ? 1 : 0), itemId});
}

ItemScoreState LearningDbView::getItemScore(std::int64_t id) const {
    return findItemScore(id).value_or(ItemScoreState{id, 0.0, 0.0, 0.0});
}

std::optional<ItemScoreState> LearningDbView::findItemScore(std::int64_t id) const {
    if (!knowledgeType) return std::nullopt;
    std::optional<ItemScoreState> out;
    db->sql.eachRow("SELECT short_score, long_score, last_correct FROM item_scores WHERE id = ? AND type = ?",
                    {id, code(*knowledgeType)}, [&](const RowCursor& r) {
                        // A NULL cell makes the row unreadable, as if it were missing.
                        for (int i = 0; i < 3; ++i)
                            if (r.value(i).isNull()) return;
                        out = ItemScoreState{id, r.toDouble(0), r.toDouble(1), r.toDouble(2)};
                    });
    return out;
}

}  // namespace sorimo
