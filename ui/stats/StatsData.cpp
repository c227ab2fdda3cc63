#include "ui/stats/StatsData.h"

#include <cmath>

#include "ui/stats/Calendar.h"
#include "engine/Clock.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace sorimo {

std::vector<DayBar> groupByDay(const std::vector<DayStatistics>& sessions) {
    std::map<std::int64_t, DayBar> byDay;
    for (const DayStatistics& s : sessions) {
        if (!std::isfinite(s.timestamp)) continue;
        const std::int64_t day = localDayNumber(s.timestamp);
        DayBar& b = byDay[day];
        b.day = day;
        b.asked += s.askedCount;
        b.correct += s.correctCount;
    }
    std::vector<DayBar> out;
    for (auto& [day, bar] : byDay) out.push_back(bar);
    if (out.size() > 30) out.erase(out.begin(), out.end() - 30);
    return out;
}

ChartGeometry chartGeometry(double W, double H, const std::vector<DayBar>& days, double labelHeight) {
    ChartGeometry g;
    if (days.empty()) return g;
    for (const DayBar& d : days) g.maxY = std::max(g.maxY, std::max<std::int64_t>(d.asked, 1));
    // A label sits just above its grid line, and never sticks out of the chart.
    auto y = [&](double fraction) {
        double centre = H * (1.0 - fraction) - 2.0 - labelHeight / 2;
        return std::clamp(centre, labelHeight / 2, std::max(labelHeight / 2, H - labelHeight / 2));
    };
    g.labels.push_back({QString::number(g.maxY), y(1.0)});
    g.labels.push_back({QString::number((g.maxY + 1) / 2), y(0.5)});
    double n = static_cast<double>(days.size());
    // A few days of data make slim bars at the right (the newest) end, not a
    // wall of colour across the chart.
    double slot = std::min(W / n, kMaxBarSlot);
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
    std::map<std::int64_t, DayCounts> out;
    db.sql.eachRow("SELECT date(time, 'unixepoch', 'localtime') AS d, COUNT(*), SUM(certainty > 0) "
                   "FROM session_items GROUP BY d",
                   {}, [&](const RowCursor& r) {
                       if (auto day = dayNumberOf(r.asciiText(0))) out[*day] = {r.toInt(1), r.toInt(2), 0};
                   });
    // An item's first answer of a kind: a new item met that day.
    db.sql.eachRow("SELECT d, COUNT(*) FROM (SELECT date(min(time), 'unixepoch', 'localtime') AS d FROM session_items "
                   "GROUP BY id_item_question, test_type) GROUP BY d",
                   {}, [&](const RowCursor& r) {
                       if (auto day = dayNumberOf(r.asciiText(0))) out[*day].learned = r.toInt(1);
                   });
    return out;
}

StatsLoaded loadStats(SorimoDatabase& db) {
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
    for (const Row& r : rows) {
        LearningDbView view = LearningDbView::forPair(db, r.item, r.knowledge);
        out.typeStats.push_back({r.key, r.title, view.getViewStats(std::nullopt), view.getLongStats()});
    }
    out.dayStats = groupByDay(getAskedItem(db));
    for (const SqlRow& r : db.sql.rows("SELECT id, start_time, item_count, correct_count, unique_item_count, "
                                       "unique_correct_count FROM sessions WHERE end_time IS NOT NULL ORDER BY "
                                       "start_time DESC LIMIT 50")) {
        if (r.size() < 6) continue;
        SessionRow s;
        if (!r[0].readInt(s.id)) continue;
        if (r[1].isInt()) s.startTime = static_cast<double>(r[1].intValue());
        else if (r[1].isReal()) s.startTime = r[1].realValue();
        else continue;
        s.itemCount = cellInt(r[2]);
        s.correctCount = cellInt(r[3]);
        s.uniqueItemCount = cellInt(r[4]);
        s.uniqueCorrectCount = cellInt(r[5]);
        out.sessions.push_back(s);
    }
    return out;
}

}  // namespace sorimo
