/*
 * Collects the progress figures from the answer counts, scores, snapshots and sessions. loadStats
 * drives the rest: it takes the daily counts, then works through each item and knowledge pair for
 * scores, learned line, recall and reviews due, and ends with sessions and hardest items. Memory
 * states are loaded once per knowledge type and shared between pairs, and the pairs add into a
 * single forecast. Days are local calendar day numbers throughout, and ordered maps or queries
 * keep the series oldest first.
 */
#include "engine/ProgressStats.h"
#include "dictionary/Dictionary.h"

#include "engine/Calendar.h"
#include "engine/Clock.h"
#include "engine/MemoryFit.h"
#include "engine/MemoryStates.h"
#include "engine/SpacedReview.h"
#include "storage/AnswerCounts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace sorimo {

std::vector<DayBar> groupByDay(const std::vector<DayStatistics>& sessions) {
    std::map<std::int64_t, DayBar> byDay;
    LocalDays localDay;  // sessions come oldest first: one zone look-up per day, not per session
    for (const DayStatistics& s : sessions) {
        // NaN or infinity belongs to no calendar day, so such a session is left out of the bars.
        if (!std::isfinite(s.timestamp)) continue;
        const std::int64_t day = localDay(s.timestamp);
        DayBar& b = byDay[day];
        b.day = day;
        b.asked += s.askedCount;
        b.correct += s.correctCount;
    }
    std::vector<DayBar> out;
    for (auto& [day, bar] : byDay) out.push_back(bar);
    // Counts days with practice, not calendar days: with 35 such days the five oldest go, and the
    // 30 left may span months.
    if (out.size() > 30) out.erase(out.begin(), out.end() - 30);
    return out;
}

std::map<std::int64_t, DayCounts> answersByLocalDay(SorimoDatabase& db) {
    // From the quarter-hour counts the log keeps beside it: a few rows a day
    // of practice, however many answers. A quarter hour lies within one local
    // day in every time zone.
    std::map<std::int64_t, DayCounts> out;
    LocalDays localDay;
    std::int64_t lastDay = 0;
    // Points at the current day's entry to save a map look-up per slot. Entries of a std::map do
    // not move when others are inserted, so the pointer stays valid.
    DayCounts* counts = nullptr;
    db.sql.eachRow("SELECT slot, answers, correct, met FROM answer_counts ORDER BY slot", {},
                   [&](const RowCursor& r) {
                       const std::int64_t day = localDay(static_cast<double>(r.toInt(0) * kAnswerCountSlot));
                       // The null test matters for the first row: lastDay starts at 0, which is
                       // itself a day number (1 January 1970).
                       if (!counts || day != lastDay) {
                           counts = &out[day];
                           lastDay = day;
                       }
                       counts->answers += r.toInt(1);
                       counts->correct += r.toInt(2);
                       counts->learned += r.toInt(3);
                   });
    return out;
}

// The query's ORDER BY is needed beyond display: thinLearnedLine takes the first and last points
// as the ends of the time range.
std::vector<LearnedPoint> learnedOverTime(SorimoDatabase& db, ItemType item, KnowledgeType knowledge) {
    std::vector<LearnedPoint> out;
    db.sql.eachRow("SELECT time, good_count FROM stats_snapshots WHERE item_type = ? AND knowledge_type = ? "
                   "ORDER BY time",
                   {code(item), code(knowledge)}, [&](const RowCursor& r) {
                       // Stored as the local calendar day x 86400 (older rows: their UTC day).
                       out.push_back({static_cast<std::int64_t>(std::floor(r.toDouble(0) / 86400.0)), r.toInt(1)});
                   });
    return thinLearnedLine(std::move(out));
}

// Expects points sorted by day. For days 0 to 9 and most = 4 there are 3 spans: days 1-3 fall in
// span 1, 4-6 in span 2 and 7-9 in span 3, giving points 0, 3, 6 and 9. A `most` below 2 returns
// the line whole, as no span would be left after the first point.
std::vector<LearnedPoint> thinLearnedLine(std::vector<LearnedPoint> points, size_t most) {
    if (points.size() <= most || most < 2) return points;
    // A span of at least 1 avoids dividing by zero when all points share one day.
    const std::int64_t first = points.front().day, span = std::max<std::int64_t>(points.back().day - first, 1);
    const auto spans = static_cast<std::int64_t>(most - 1);
    std::vector<LearnedPoint> out{points.front()};
    std::int64_t lastSpan = 0;  // the first point's own
    for (size_t i = 1; i < points.size(); ++i) {
        // Another point on the first day has distance 0 and is lifted to 1, which puts it in span
        // 1 instead of replacing the first point.
        const std::int64_t d = std::clamp<std::int64_t>(points[i].day - first, 1, span);
        const std::int64_t s = 1 + (d - 1) * spans / span;  // 1 .. spans
        // lastSpan starts at 0 and s is at least 1, so the first comparison fails and the opening
        // point is never overwritten.
        if (s == lastSpan) out.back() = points[i];  // the later point of a span stands for it
        else out.push_back(points[i]);
        lastSpan = s;
    }
    return out;
}

std::vector<HardRow> hardestItems(SorimoDatabase& db, ItemType type, double since, int limit) {
    std::string types;
    for (TestType t : allTestTypes())
        if (itemTypeOf(t) == type) types += (types.empty() ? "" : ",") + std::to_string(code(t));
    // Hiragana and katakana share the kanas table; what separates them is the list of test types
    // above.
    const char* table = type == ItemType::word ? "words" : type == ItemType::kanji ? "kanjis" : "kanas";
    std::vector<HardRow> out;
    // Certainty 0 is what counts as wrong. Items without a score row get 0.0 and so lead among
    // equal counts: with five misses each, a low of 0.2 comes before 0.6. The final sort by id
    // makes the cut at LIMIT repeatable. `since` is rounded down, so an answer in that very second
    // is included.
    db.sql.eachRow(
        "SELECT q.id, q.wrong, COALESCE((SELECT MIN(long_score) FROM item_scores s WHERE s.id = q.id), 0.0) AS ls "
        "FROM (SELECT id_item_question AS id, COUNT(*) AS wrong FROM session_items WHERE test_type IN (" +
            types + ") AND time >= ? AND certainty = 0 GROUP BY id_item_question) q "
                    "WHERE q.id IN (SELECT id FROM " + table + ") ORDER BY q.wrong DESC, ls ASC, q.id ASC LIMIT ?",
        {static_cast<std::int64_t>(std::floor(since)), std::int64_t(limit)},
        [&](const RowCursor& r) { out.push_back({r.toInt(0), r.toInt(1), r.toDouble(2)}); });
    return out;
}

StatsLoaded loadStats(SorimoDatabase& db, DictLocale locale, double targetRecall, bool kanaWords) {
    StatsLoaded out;
    out.today = localDayNumber(currentTime());
    out.byDay = answersByLocalDay(db);
    struct Row {
        const char* key;
        ItemType item;
        KnowledgeType knowledge;
    };
    const Row rows[] = {{"hiragana_reading", ItemType::hiragana, KnowledgeType::reading},
                        {"hiragana_strokes", ItemType::hiragana, KnowledgeType::strokes},
                        {"katakana_reading", ItemType::katakana, KnowledgeType::reading},
                        {"katakana_strokes", ItemType::katakana, KnowledgeType::strokes},
                        {"kanji_reading", ItemType::kanji, KnowledgeType::reading},
                        {"kanji_meaning", ItemType::kanji, KnowledgeType::meaning},
                        {"kanji_strokes", ItemType::kanji, KnowledgeType::strokes},
                        {"word_reading", ItemType::word, KnowledgeType::reading},
                        {"word_meaning", ItemType::word, KnowledgeType::meaning}};
    // One moment is used for recall and forecast in all pairs, so their figures agree however long
    // the loop takes.
    const double now = currentTime();
    // The length must match the 30 passed to dueForecast below, because its results are added by
    // index without a bounds check.
    out.forecast.assign(30, 0);
    std::map<std::int64_t, std::unordered_map<std::int64_t, MemoryState>> states;
    for (const Row& r : rows) {
        // Counted as the pair's quizzes see the items: what they can ask.
        const LearningDbView view = getViewForTestType(db, testTypesFor(r.item, r.knowledge).front(), kanaWords);
        TypeStat t{r.key, view.getViewStats(std::nullopt), view.getLongStats(),
                   learnedOverTime(db, r.item, r.knowledge)};
        // The same count without the quiz view's filter; the difference is what the quizzes cannot
        // ask. With 120 items here and 112 in the view, leftOut is 8.
        const ViewStats all = LearningDbView::forPair(db, r.item, r.knowledge).getViewStats(std::nullopt);
        t.leftOut = std::max<std::int64_t>(0, (all.bad + all.meh + all.good) - (t.stats.bad + t.stats.meh + t.stats.good));
        // try_emplace reports `made` only for a knowledge type's first pair, so the reading states
        // serve hiragana, katakana, kanji and words after one load.
        auto [known, made] = states.try_emplace(code(r.knowledge));
        if (made) known->second = memoryStatesOf(db.sql, r.knowledge);
        const MemoryParameters params = memoryParametersFor(db.sql, r.knowledge);
        std::vector<std::int64_t> enabled;
        double sum = 0;
        for (const ScoredItem& it : view.getEnabledItemsAndScores()) {
            enabled.push_back(it.id);
            auto s = known->second.find(it.id);
            // An item without a memory state has not been met. It stays out of the mean instead of
            // counting as zero: with recalls 0.9 and 0.7 among five enabled items, the prediction
            // is 0.8 over 2.
            if (s == known->second.end()) continue;
            sum += recallAt(s->second, now, params);
            ++t.metEnabled;
        }
        t.predictedRecall = t.metEnabled ? sum / static_cast<double>(t.metEnabled) : 0;
        const auto due = dueForecast(known->second, enabled, targetRecall, now, 30, params);
        // Pairs are summed, so an item due for both reading and meaning counts as two reviews.
        for (size_t d = 0; d < due.size(); ++d) out.forecast[d] += due[d];
        out.typeStats.push_back(std::move(t));
    }
    out.dayStats = groupByDay(getAskedItem(db));
    out.sessions = recentSessions(db, 50);
    const double since = currentTime() - kHardestWindow;
    for (ItemType type : {ItemType::hiragana, ItemType::katakana, ItemType::kanji, ItemType::word}) {
        std::vector<HardRow> rows = hardestItems(db, type, since);
        std::vector<std::int64_t> ids;
        for (const HardRow& r : rows) ids.push_back(r.id);
        std::vector<ItemData> items = type == ItemType::word    ? Dictionary::of(db).getWordDataList(ids, locale)
                                      : type == ItemType::kanji ? Dictionary::of(db).getKanjiDataList(ids, locale)
                                                                : Dictionary::of(db).getKanaDataList(ids);
        // The enum value is used directly as an index, so the four item types must keep values 0
        // to 3.
        auto& list = out.hardest[static_cast<size_t>(type)];
        // Items and rows are matched by position, which requires the dictionary to return data in
        // the order of `ids`. The double bound only guards against lists of different length.
        for (size_t i = 0; i < rows.size() && i < items.size(); ++i) list.push_back({items[i], rows[i]});
    }
    return out;
}

}  // namespace sorimo
