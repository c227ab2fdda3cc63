// Local calendar days, streaks and the year's heatmap, in several time zones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/Calendar.h"
#include "ui/stats/ChartGeometry.h"
#include "tests/support/TimeZone.h"

using namespace sorimo;
using sorimo::test::ScopedTimeZone;

namespace {

// Checks calendar arithmetic against hand-worked dates: from an instant to a local day number,
// then to daily bars, streaks and heatmap cells. Expected values come from timegm, which ignores
// the process time zone, so they hold whichever zone a test sets. Tests that turn instants into
// days must set a zone first, since the result depends on it. Streaks and heatmap tests start from
// day numbers and need none.
double utc(int y, int mo, int d, int h, int mi) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    return static_cast<double>(timegm(&tm));
}

// Days since 1970-01-01. UTC midnight is an exact multiple of 86400, so the division drops
// nothing: 2026-12-16 gives 20803.
std::int64_t dayOf(int y, int mo, int d) { return static_cast<std::int64_t>(utc(y, mo, d, 0, 0)) / 86400; }

TEST(Calendar, AnswersCountOnTheLearnersOwnCalendarDay) {
    struct Case {
        const char* tz;
        double when;  // UTC
        std::int64_t day;
        const char* why;
    };
    const Case cases[] = {
        {"Asia/Tokyo", utc(2026, 12, 15, 23, 0), dayOf(2026, 12, 16), "08:00 in Tokyo is the previous UTC day"},
        {"Asia/Tokyo", utc(2026, 12, 16, 14, 59), dayOf(2026, 12, 16), "23:59 local"},
        {"Asia/Tokyo", utc(2026, 12, 16, 15, 1), dayOf(2026, 12, 17), "00:01 local"},
        {"America/Los_Angeles", utc(2026, 12, 17, 7, 59), dayOf(2026, 12, 16), "23:59 local, the next UTC day"},
        {"America/Los_Angeles", utc(2026, 12, 17, 8, 1), dayOf(2026, 12, 17), "00:01 local"},
        // Berlin springs forward on 2026-03-29: that day has 23 hours.
        {"Europe/Berlin", utc(2026, 3, 28, 23, 0), dayOf(2026, 3, 29), "00:00 CET, the day's start"},
        {"Europe/Berlin", utc(2026, 3, 29, 21, 59), dayOf(2026, 3, 29), "23:59 CEST"},
        {"Europe/Berlin", utc(2026, 3, 29, 22, 1), dayOf(2026, 3, 30), "00:01 CEST, 23 hours later"},
        // Los Angeles falls back on 2026-11-01: that day has 25 hours.
        {"America/Los_Angeles", utc(2026, 11, 1, 7, 0), dayOf(2026, 11, 1), "00:00 PDT"},
        {"America/Los_Angeles", utc(2026, 11, 2, 7, 59), dayOf(2026, 11, 1), "23:59 PST, 24:59 after the start"},
        {"America/Los_Angeles", utc(2026, 11, 2, 8, 1), dayOf(2026, 11, 2), "00:01 PST"},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.tz);
        EXPECT_EQ(localDayNumber(c.when), c.day) << c.tz << ": " << c.why;
        // Built anew inside the zone's scope, so no day cached under the previous case's zone can
        // answer here.
        LocalDays days;
        EXPECT_EQ(days(c.when), c.day) << c.tz << ": " << c.why;
    }
    // The per-day cache agrees with the zone rules every minute through both
    // changes, forwards and backwards.
    for (const char* tz : {"Europe/Berlin", "Asia/Tokyo", "America/Los_Angeles"}) {
        ScopedTimeZone zone(tz);
        // Each ten-day span holds a clock change: Los Angeles on 8 March, Berlin on 29 March, then
        // Berlin on 25 October and Los Angeles on 1 November. Tokyo has none and serves as the
        // control.
        for (double from : {utc(2026, 3, 7, 0, 0), utc(2026, 3, 27, 0, 0), utc(2026, 10, 24, 0, 0)}) {
            // One instance per direction, so the backward walk meets each day from its end without
            // help from the forward one.
            LocalDays forwards, backwards;
            const double to = from + 10 * 86400;
            for (double t = from; t < to; t += 60) ASSERT_EQ(forwards(t), localDayNumber(t)) << tz << " " << t;
            for (double t = to; t > from; t -= 60) ASSERT_EQ(backwards(t), localDayNumber(t)) << tz << " " << t;
        }
    }
    EXPECT_EQ(dayText(dayOf(2026, 3, 29)), "2026-03-29");
    // Monday is 0 and Sunday 6. This day is number 20801 and day 0 was a Thursday (3), so (20801 +
    // 3) % 7 = 0.
    EXPECT_EQ(weekdayOf(dayOf(2026, 12, 14)), 0);  // a Monday
    EXPECT_EQ(weekdayOf(dayOf(2026, 12, 20)), 6);
}

TEST(Calendar, TheDailyChartGroupsByTheLocalDay) {
    ScopedTimeZone zone("Asia/Tokyo");
    // 08:00 and 23:00 in Tokyo on the 16th: one day, though two UTC days.
    auto days = groupByDay({{utc(2026, 12, 15, 23, 0), 3, 2, 1, 1}, {utc(2026, 12, 16, 14, 0), 4, 4, 1, 1}});
    ASSERT_EQ(days.size(), 1u);
    // The two entries add up: 3 + 4 = 7 and 2 + 4 = 6.
    EXPECT_EQ(days[0], (DayBar{dayOf(2026, 12, 16), 7, 6}));
}

TEST(Calendar, Streaks) {
    // An arbitrary day number; only distances from it matter.
    const std::int64_t t = 20'000;
    struct Case {
        std::vector<std::int64_t> days;
        // In order: current run, longest run, practised today.
        Streak expected;
        const char* why;
    };
    const Case cases[] = {
        {{}, {0, 0, false}, "no history"},
        {{t}, {1, 1, true}, "one answer today"},
        {{t - 1}, {1, 1, false}, "yesterday only: still alive until today ends"},
        {{t - 2}, {0, 1, false}, "a day missed"},
        {{t - 3, t - 2, t}, {1, 2, true}, "a gap of a day restarts it"},
        {{t - 4, t - 3, t - 2, t - 1}, {4, 4, false}, "alive through yesterday"},
        {{t - 30, t - 29, t - 28, t - 27, t - 1, t, t, t}, {2, 4, true}, "repeats count once; the longest is older"},
        {{t, t + 1}, {1, 1, true}, "a day after today does not count"},
    };
    for (const Case& c : cases) EXPECT_EQ(streak(c.days, t), c.expected) << c.why;
}

TEST(Calendar, HeatmapCoversFiftyThreeWeeksMondayFirst) {
    const std::int64_t today = dayOf(2026, 12, 16);  // a Wednesday
    std::map<std::int64_t, DayCounts> byDay{{today, {40, 30, 2}}, {today - 1, {10, 9, 0}}, {today - 400, {99, 1, 0}}};
    auto cells = heatmapCells(byDay, today);
    // 52 full weeks plus Monday to Wednesday of this one, 367 cells from today - 366, so today -
    // 400 falls outside.
    ASSERT_EQ(cells.size(), 52u * 7 + 3);
    EXPECT_EQ(cells.front().weekday, 0);
    EXPECT_EQ(cells.front().week, 0);
    EXPECT_EQ(cells.back().day, today);
    EXPECT_EQ(cells.back().week, 52);
    EXPECT_EQ(cells.back().weekday, 2);
    EXPECT_EQ(cells.back().counts, (DayCounts{40, 30, 2}));
    EXPECT_EQ(cells.back().level, 4);
    // 10 against 40 is exactly a quarter, so the bound is inclusive.
    EXPECT_EQ(cells[cells.size() - 2].level, 1);  // a quarter of the busiest day or less
    int empty = 0;
    for (const HeatCell& c : cells) empty += c.level == 0;
    EXPECT_EQ(empty, static_cast<int>(cells.size()) - 2) << "a day outside the window sets no level";
    // A year back: whole weeks, the older day is the busiest there.
    auto back = heatmapCells(byDay, today, 53, 1);
    ASSERT_EQ(back.size(), 53u * 7);
    // 364 days is 52 weeks, so today - 364 is also a Wednesday (2); its week ends on Sunday, today
    // - 364 - 2 + 6 = today - 360.
    EXPECT_EQ(back.back().day, today - 364 - weekdayOf(today - 364) + 6);
    int shown = 0;
    // Today's 40 lies outside this window, so 99 is the maximum and takes level 4. Counting
    // matches also catches a day that is missing or listed twice.
    for (const HeatCell& c : back) shown += c.level == 4 && c.day == today - 400;
    EXPECT_EQ(shown, 1);
}

}  // namespace
