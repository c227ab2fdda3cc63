#include "engine/TodaySummary.h"

#include "engine/ProgressStats.h"
#include "engine/SpacedReview.h"

namespace sorimo {

TodaySummary todaySummary(SorimoDatabase& db, bool spaced, double target, double now) {
    TodaySummary out;
    // The per-day counts come from the quarter-hour table: a few rows a day
    // whatever the number of answers.
    const std::map<std::int64_t, DayCounts> byDay = answersByLocalDay(db);
    const std::int64_t today = localDayNumber(now);
    std::vector<std::int64_t> days;
    days.reserve(byDay.size());
    for (const auto& [day, counts] : byDay) {
        if (counts.answers <= 0) continue;
        days.push_back(day);
        out.everPractised = true;
    }
    out.streak = streak(std::move(days), today);
    if (auto it = byDay.find(today); it != byDay.end()) out.answersToday = it->second.answers;
    if (spaced) out.due = dueBySection(db, target, now);
    return out;
}

}  // namespace sorimo
