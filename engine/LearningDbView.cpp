#include "engine/LearningDbView.h"

namespace sorimo {

namespace {
const std::string N = "0.3";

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
    switch (itemTypeOf(t)) {
    case ItemType::hiragana:
        return LearningDbView::forKanas(db, k, kHiraganaFirst, kHiraganaLast, ItemType::hiragana);
    case ItemType::katakana:
        return LearningDbView::forKanas(db, k, kKatakanaFirst, kKatakanaLast, ItemType::katakana);
    case ItemType::kanji: return {TableName::kanjis, k, "radical = 0", ItemType::kanji, &db};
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

std::string LearningDbView::enabledItemsSql() const {
    std::string T(text(tableName));
    return "SELECT " + T +
           ".id,\n       ifnull(s.short_score, 0.0) as short_score,\n       ifnull(s.long_score, 0.0) as "
           "long_score,\n       ifnull(s.last_correct, 0) as last_correct\n  FROM " +
           T + "\n  LEFT JOIN item_scores s ON " + T + ".id = s.id " + typeCondition() + "\n WHERE " + filter +
           " AND " + T + ".enabled = 1";
}

std::vector<ScoredItem> LearningDbView::getEnabledItemsAndScores() const {
    // Read row by row: with every word enabled this is 30,000 rows per question.
    std::vector<ScoredItem> items;
    db->sql.eachRow(enabledItemsSql(), typeArgs(), [&](const RowCursor& r) {
        items.push_back({r.toInt(0), r.toDouble(1), r.toDouble(2), r.toDouble(3)});
    });
    return items;
}

double LearningDbView::getMinLastAsked() const {
    std::string T(text(tableName));
    auto v = db->sql.scalarDouble("SELECT s.last_correct\n  FROM " + T + "\n  LEFT JOIN item_scores s ON " + T +
                                      ".id = s.id " + typeCondition() + "\n WHERE " + filter + " AND " + T +
                                      ".enabled = 1 AND s.last_correct IS NOT NULL\n ORDER BY s.last_correct ASC "
                                      "LIMIT 1",
                                  typeArgs());
    return v.value_or(0.0);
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
