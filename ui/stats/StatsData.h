#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/LearningDbView.h"
#include "engine/Sessions.h"
#include "ui/stats/Calendar.h"

namespace sorimo {

struct DayBar {
    std::int64_t day = 0;  // days since 1970 of the local calendar date
    std::int64_t asked = 0;
    std::int64_t correct = 0;
    friend bool operator==(const DayBar&, const DayBar&) = default;
};

// Sessions summed per local calendar day (of their start), oldest first, the
// last 30 days with practice.
std::vector<DayBar> groupByDay(const std::vector<DayStatistics>& sessions);

// Where the daily activity chart puts everything.
struct ChartGeometry {
    struct Label {
        QString text;
        double y = 0;  // vertical centre of the text box, kept so the box lies inside the chart
    };
    struct Bar {
        double x = 0, width = 0, radius = 0;
        double askedTop = 0, correctTop = 0;
    };
    std::int64_t maxY = 1;
    std::vector<Label> labels;
    std::vector<Bar> bars;
};
// A day's slot is at most this wide; the bar takes 70 % of it.
inline constexpr double kMaxBarSlot = 36.0;
// `labelHeight` is the height of a value label's text box.
ChartGeometry chartGeometry(double width, double height, const std::vector<DayBar>& days, double labelHeight = 12);

struct TypeStat {
    QString key, title;
    ViewStats stats;
    LongStats longStats;
};

struct SessionRow {
    std::int64_t id = 0;
    double startTime = 0.0;
    std::int64_t itemCount = 0, correctCount = 0, uniqueItemCount = 0, uniqueCorrectCount = 0;
};

struct StatsLoaded {
    // Answers, correct answers and first answers of an item per local day, and today.
    std::map<std::int64_t, DayCounts> byDay;
    std::int64_t today = 0;
    std::vector<TypeStat> typeStats;
    std::vector<DayBar> dayStats;
    std::vector<SessionRow> sessions;
};
// Every answer counted per local calendar day (SQLite's 'localtime' follows
// the same time-zone rules as localDayNumber).
std::map<std::int64_t, DayCounts> answersByLocalDay(SorimoDatabase& db);
// The whole background load; throws on a database failure.
StatsLoaded loadStats(SorimoDatabase& db);

}  // namespace sorimo
