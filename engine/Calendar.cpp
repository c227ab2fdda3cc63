/*
 * Turns times and date texts into plain day numbers, then does the remaining calendar work on
 * those integers. The zone rules are consulted only on the way in, so runs of days, weekdays and
 * heatmap columns are simple arithmetic that clock changes cannot disturb. LocalDays is the one
 * part with state: a call outside the remembered day replaces its bounds, so threads sharing one
 * object need a lock around it.
 */
#include "engine/Calendar.h"

#include "engine/Clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace sorimo {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last. 1970-01-01 becomes year 1969
    // with era 4, yoe 369, doy 306 and doe 135080, so the result is 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

std::int64_t localDayNumber(double t) { return localDayOf(t); }

std::int64_t LocalDays::operator()(double t) {
    if (t >= start_ && t < end_) return day_;
    // A cast alone rounds toward zero and would put -0.5 in second 0 instead of second -1, which
    // may be the day before.
    const std::time_t secs = static_cast<std::time_t>(std::floor(t));
    std::tm local{};
    localtime_r(&secs, &local);
    day_ = daysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                         static_cast<unsigned>(local.tm_mday));
    // The day's bounds: its local midnight and the next one (mktime resolves a
    // midnight that a clock change skips to the first time that exists).
    std::tm midnight{};
    midnight.tm_year = local.tm_year;
    midnight.tm_mon = local.tm_mon;
    midnight.tm_mday = local.tm_mday;
    // Lets mktime work out whether summer time held at midnight; on the day of a change it can
    // differ from the state at t.
    midnight.tm_isdst = -1;
    std::tm next = midnight;
    // mktime normalises the date, so 32 January becomes 1 February.
    next.tm_mday += 1;
    const std::time_t a = std::mktime(&midnight), b = std::mktime(&next);
    if (a == static_cast<std::time_t>(-1) || b == static_cast<std::time_t>(-1) || !(a <= secs && secs < b)) {
        start_ = 1.0;  // bounds unknown: no reuse
        end_ = 0.0;
    } else {
        start_ = static_cast<double>(a);
        end_ = static_cast<double>(b);
    }
    return day_;
}

std::optional<std::int64_t> dayNumberOf(std::string_view t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    int y = 0, m = 0, d = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
    y = (t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0');
    m = (t[5] - '0') * 10 + (t[6] - '0');
    d = (t[8] - '0') * 10 + (t[9] - '0');
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    return daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
}

int weekdayOf(std::int64_t day) {
    // 1970-01-01 was a Thursday (3 with Monday = 0).
    return static_cast<int>(((day % 7) + 7 + 3) % 7);
}

std::string dayText(std::int64_t day) {
    // The number already stands for a local date, so it is formatted as UTC; a zone offset could
    // move it to a neighbouring day.
    const std::time_t t = static_cast<std::time_t>(day * 86400);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &utc);
    return buf;
}

Streak streak(std::vector<std::int64_t> days, std::int64_t today) {
    std::sort(days.begin(), days.end());
    // A repeated day would fail the plus-one test below and restart the run at 1.
    days.erase(std::unique(days.begin(), days.end()), days.end());
    Streak s;
    int run = 0;
    for (size_t i = 0; i < days.size(); ++i) {
        if (days[i] > today) break;  // a clock set back: answers "in the future" do not count
        run = (i > 0 && days[i] == days[i - 1] + 1) ? run + 1 : 1;
        s.longest = std::max(s.longest, run);
        if (days[i] == today) s.practisedToday = true;
        // With days 3, 4, 6, 7 and today 8, the runs are 1, 2, 1, 2 and current ends as 2; with
        // today 9 it stays 0.
        if (days[i] == today || days[i] == today - 1) s.current = run;
    }
    return s;
}

std::vector<HeatCell> heatmapCells(const std::map<std::int64_t, DayCounts>& byDay, std::int64_t today, int weeks,
                                   int yearsBack) {
    std::vector<HeatCell> out;
    if (weeks <= 0) return out;
    const std::int64_t anchor = today - static_cast<std::int64_t>(yearsBack) * 52 * 7;
    // With today a Wednesday (2) and two weeks, this is today - 9, giving ten cells.
    const std::int64_t firstMonday = anchor - weekdayOf(anchor) - static_cast<std::int64_t>(weeks - 1) * 7;
    // This week stops at today (the days after it have not come yet); a week in the past is whole.
    const std::int64_t last = yearsBack == 0 ? today : anchor - weekdayOf(anchor) + 6;
    std::int64_t busiest = 0;
    // Only days inside the window set the scale, so a busier day outside it does not pale the
    // cells shown.
    for (auto it = byDay.lower_bound(firstMonday); it != byDay.end() && it->first <= last; ++it)
        busiest = std::max(busiest, it->second.answers);
    for (std::int64_t day = firstMonday; day <= last; ++day) {
        HeatCell c;
        c.day = day;
        c.week = static_cast<int>((day - firstMonday) / 7);
        c.weekday = weekdayOf(day);
        if (auto it = byDay.find(day); it != byDay.end()) c.counts = it->second;
        // Rounding up gives even one answer a visible level: with a busiest day of 40, 1 to 10
        // answers give 1, 11 give 2 and 40 give 4.
        if (c.counts.answers > 0 && busiest > 0)
            c.level = std::clamp(static_cast<int>(std::ceil(4.0 * static_cast<double>(c.counts.answers) /
                                                            static_cast<double>(busiest))),
                                 1, 4);
        out.push_back(c);
    }
    return out;
}

}  // namespace sorimo
