/*
 * Turns the practice history in the database into statistics ready to show. loadStats is the hub:
 * it fills one StatsLoaded with the answers per local day, then scores, learned counts and
 * predicted recall for each listed pair of item and knowledge type, then the day bars, the latest
 * finished sessions and the hardest items. groupByDay and thinLearnedLine shape rows already read,
 * and chartGeometry places day bars in a box of a given size.
 */
#include "ui/stats/StatsData.h"

#include <cmath>

#include "ui/stats/Calendar.h"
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
        if (!std::isfinite(s.timestamp)) continue;
        const std::int64_t day = localDay(s.timestamp);
        DayBar& b = byDay[day];
        b.day = day;
        b.asked += s.askedCount;
        b.correct += s.correctCount;
    }
    std::vector<DayBar> out;
    for (auto& [day, bar] : byDay) out.push_back(bar);
    // The limit counts days with practice, not calendar days: with 45 of them the 15 oldest go.
    if (out.size() > 30) out.erase(out.begin(), out.end() - 30);
    return out;
}

ChartGeometry chartGeometry(double W, double H, const std::vector<DayBar>& days, double labelHeight) {
    ChartGeometry g;
    if (days.empty()) return g;
    // maxY is at least 1, so it can divide the bar heights even when nothing was asked.
    for (const DayBar& d : days) g.maxY = std::max(g.maxY, std::max<std::int64_t>(d.asked, 1));
    // A label sits just above its grid line, and never sticks out of the chart.
    auto y = [&](double fraction) {
        // With H = 100 and labelHeight = 12 the top label's centre comes to -8 and is clamped to
        // 6, while the middle one stays at 42. The inner max keeps the upper bound from falling
        // below the lower one in a very low chart, which std::clamp does not allow.
        double centre = H * (1.0 - fraction) - 2.0 - labelHeight / 2;
        return std::clamp(centre, labelHeight / 2, std::max(labelHeight / 2, H - labelHeight / 2));
    };
    g.labels.push_back({QString::number(g.maxY), y(1.0)});
    g.labels.push_back({QString::number((g.maxY + 1) / 2), y(0.5)});
    double n = static_cast<double>(days.size());
    // A few days of data make slim bars at the right (the newest) end, not a
    // wall of colour across the chart.
    double slot = std::min(W / n, kMaxBarSlot);
    // Five days in W = 300 are capped at 36 each, so they fill 180 and start at 120. A gap of 5.4
    // on both sides leaves the first bar 25.2 wide at x = 125.4.
    double offset = W - slot * n;
    double gap = slot * 0.15;
    double radius = std::min(slot * 0.35 * 0.5, 3.0);
    for (size_t i = 0; i < days.size(); ++i) {
        ChartGeometry::Bar b;
        b.x = offset + slot * static_cast<double>(i) + gap;
        b.width = slot - 2 * gap;
        b.radius = radius;
        b.askedTop = H - H * static_cast<double>(days[i].asked) / static_cast<double>(g.maxY);
        b.correctTop = H - H * static_cast<double>(days[i].correct) / static_cast<double>(g.maxY);
        g.bars.push_back(b);
    }
    return g;
}

namespace {
std::int64_t cellInt(const SqlValue& v) { return v.toInt(); }
}  // namespace

std::map<std::int64_t, DayCounts> answersByLocalDay(SorimoDatabase& db) {
    // From the quarter-hour counts the log keeps beside it: a few rows a day
    // of practice, however many answers. A quarter hour lies within one local
    // day in every time zone.
    std::map<std::int64_t, DayCounts> out;
    LocalDays localDay;
    std::int64_t lastDay = 0;
    // Rows come in slot order, so the map is searched only when the day changes. The pointer stays
    // valid while days are added, as std::map does not move its entries; null marks the first row,
    // since 0 is a day number too.
    DayCounts* counts = nullptr;
    db.sql.eachRow("SELECT slot, answers, correct, met FROM answer_counts ORDER BY slot", {},
                   [&](const RowCursor& r) {
                       const std::int64_t day = localDay(static_cast<double>(r.toInt(0) * kAnswerCountSlot));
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

// Keeps the first point and at most one for each of most - 1 even spans of days; the points must
// be in day order. With most = 5 and a point a day from day 0 to 8, days 0, 2, 4, 6 and 8 remain.
std::vector<LearnedPoint> thinLearnedLine(std::vector<LearnedPoint> points, size_t most) {
    if (points.size() <= most || most < 2) return points;
    const std::int64_t first = points.front().day, span = std::max<std::int64_t>(points.back().day - first, 1);
    const auto spans = static_cast<std::int64_t>(most - 1);
    std::vector<LearnedPoint> out{points.front()};
    std::int64_t lastSpan = 0;  // the first point's own
    for (size_t i = 1; i < points.size(); ++i) {
        // The lower bound of 1 keeps a second point on the first day out of span 0, so it never
        // replaces the starting point.
        const std::int64_t d = std::clamp<std::int64_t>(points[i].day - first, 1, span);
        const std::int64_t s = 1 + (d - 1) * spans / span;  // 1 .. spans
        if (s == lastSpan) out.back() = points[i];  // the later point of a span stands for it
        else out.push_back(points[i]);
        lastSpan = s;
    }
    return out;
}

std::vector<HardRow> hardestItems(SorimoDatabase& db, ItemType type, double since, int limit) {
    std::string types;
    // Hiragana and katakana share the kanas table, so the test types are what tells their mistakes
    // apart.
    for (TestType t : allTestTypes())
        if (itemTypeOf(t) == type) types += (types.empty() ? "" : ",") + std::to_string(code(t));
    const char* table = type == ItemType::word ? "words" : type == ItemType::kanji ? "kanjis" : "kanas";
    std::vector<HardRow> out;
    // Counts each item's answers with certainty 0 since the given time, and drops ids that are not
    // in the item table. Equal counts put the lowest long score first, with 0.0 for an item
    // without a score row; the id settles remaining ties, so the order is fixed before LIMIT cuts
    // it.
    db.sql.eachRow(
        "SELECT q.id, q.wrong, COALESCE((SELECT MIN(long_score) FROM item_scores s WHERE s.id = q.id), 0.0) AS ls "
        "FROM (SELECT id_item_question AS id, COUNT(*) AS wrong FROM session_items WHERE test_type IN (" +
            types + ") AND time >= ? AND certainty = 0 GROUP BY id_item_question) q "
                    "WHERE q.id IN (SELECT id FROM " + table + ") ORDER BY q.wrong DESC, ls ASC, q.id ASC LIMIT ?",
        {static_cast<std::int64_t>(std::floor(since)), std::int64_t(limit)},
        [&](const RowCursor& r) { out.push_back({r.toInt(0), r.toInt(1), r.toDouble(2)}); });
    return out;
}

StatsLoaded loadStats(SorimoDatabase& db, DictLocale locale, double targetRecall) {
    StatsLoaded out;
    out.today = localDayNumber(currentTime());
    out.byDay = answersByLocalDay(db);
    struct Row {
        const char* key;
        const char* title;
        ItemType item;
        KnowledgeType knowledge;
    };
    const Row rows[] = {{"hiragana_reading", "Hiragana reading", ItemType::hiragana, KnowledgeType::reading},
                        {"katakana_reading", "Katakana reading", ItemType::katakana, KnowledgeType::reading},
                        {"kanji_reading", "Kanji reading", ItemType::kanji, KnowledgeType::reading},
                        {"kanji_meaning", "Kanji meaning", ItemType::kanji, KnowledgeType::meaning},
                        {"kanji_strokes", "Kanji writing", ItemType::kanji, KnowledgeType::strokes},
                        {"word_reading", "Word reading", ItemType::word, KnowledgeType::reading},
                        {"word_meaning", "Word meaning", ItemType::word, KnowledgeType::meaning}};
    const double now = currentTime();
    out.forecast.assign(30, 0);
    std::map<std::int64_t, std::unordered_map<std::int64_t, MemoryState>> states;
    for (const Row& r : rows) {
        LearningDbView view = LearningDbView::forPair(db, r.item, r.knowledge);
        TypeStat t{r.key, r.title, view.getViewStats(std::nullopt), view.getLongStats(),
                   learnedOverTime(db, r.item, r.knowledge)};
        // Several rows share a knowledge type, so its memory states are loaded once, by the first
        // row that needs them; reading serves four rows.
        auto [known, made] = states.try_emplace(code(r.knowledge));
        if (made) known->second = memoryStatesOf(db.sql, r.knowledge);
        const MemoryParameters params = memoryParametersFor(db.sql, r.knowledge);
        std::vector<std::int64_t> enabled;
        double sum = 0;
        for (const ScoredItem& it : view.getEnabledItemsAndScores()) {
            enabled.push_back(it.id);
            auto s = known->second.find(it.id);
            // An enabled item without a memory state stays out of the average but is still passed
            // to the forecast. Recalls of 0.9 and 0.7 beside one such item give 0.8, not 0.53.
            if (s == known->second.end()) continue;
            sum += recallAt(s->second, now, params);
            ++t.metEnabled;
        }
        t.predictedRecall = t.metEnabled ? sum / static_cast<double>(t.metEnabled) : 0;
        const auto due = dueForecast(known->second, enabled, targetRecall, now, 30, params);
        for (size_t d = 0; d < due.size(); ++d) out.forecast[d] += due[d];
        out.typeStats.push_back(std::move(t));
    }
    out.dayStats = groupByDay(getAskedItem(db));
    for (const SqlRow& r : db.sql.rows("SELECT id, start_time, item_count, correct_count, unique_item_count, "
                                       "unique_correct_count FROM sessions WHERE end_time IS NOT NULL ORDER BY "
                                       "start_time DESC LIMIT 50")) {
        if (r.size() < 6) continue;
        SessionRow s;
        if (!r[0].readInt(s.id)) continue;
        // SQLite can hand back the start time as an integer or a real; a row with neither is
        // skipped.
        if (r[1].isInt()) s.startTime = static_cast<double>(r[1].intValue());
        else if (r[1].isReal()) s.startTime = r[1].realValue();
        else continue;
        s.itemCount = cellInt(r[2]);
        s.correctCount = cellInt(r[3]);
        s.uniqueItemCount = cellInt(r[4]);
        s.uniqueCorrectCount = cellInt(r[5]);
        out.sessions.push_back(s);
    }
    const double since = currentTime() - kHardestWindow;
    for (ItemType type : {ItemType::hiragana, ItemType::katakana, ItemType::kanji, ItemType::word}) {
        std::vector<HardRow> rows = hardestItems(db, type, since);
        std::vector<std::int64_t> ids;
        for (const HardRow& r : rows) ids.push_back(r.id);
        std::vector<ItemData> items = type == ItemType::word    ? db.getWordDataList(ids, locale)
                                      : type == ItemType::kanji ? db.getKanjiDataList(ids, locale)
                                                                : db.getKanaDataList(ids);
        auto& list = out.hardest[static_cast<size_t>(type)];
        // Rows and items pair up by index, which relies on the data lists keeping the order of
        // ids.
        for (size_t i = 0; i < rows.size() && i < items.size(); ++i) list.push_back({items[i], rows[i]});
    }
    return out;
}

}  // namespace sorimo
