#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

// The learner's calendar: per-day figures grouped by the local calendar day of
// the answer time (the platform's time-zone rules, so a day of a daylight-saving
// change has 23 or 25 hours), the practice streak and the year's heatmap.
// Stored rows keep their UTC times; only the grouping is local.
namespace sorimo {

// Days since 1970-01-01 of the local calendar date of `t` (seconds since 1970 UTC).
std::int64_t localDayNumber(double t);
// localDayNumber for many times that fall on few days: one look-up in the
// zone rules per day met, not per time (it keeps the last day's bounds).
class LocalDays {
public:
    std::int64_t operator()(double t);

private:
    double start_ = 1.0, end_ = 0.0;  // [start_, end_) is day_; empty at first
    std::int64_t day_ = 0;
};

// Days since 1970-01-01 of a "YYYY-MM-DD" text; nullopt when it is not one.
std::optional<std::int64_t> dayNumberOf(std::string_view text);
// The weekday of a day number, 0 = Monday.
int weekdayOf(std::int64_t day);
// "YYYY-MM-DD" of a day number.
std::string dayText(std::int64_t day);

struct Streak {
    int current = 0;  // days in a row with an answer, up to today, or to yesterday while today has none yet
    int longest = 0;
    bool practisedToday = false;
    bool operator==(const Streak&) const = default;
};
// `days`: the day numbers with at least one answer, in any order, repeats allowed.
Streak streak(std::vector<std::int64_t> days, std::int64_t today);

struct DayCounts {
    std::int64_t answers = 0, correct = 0, learned = 0;
    bool operator==(const DayCounts&) const = default;
};

struct HeatCell {
    std::int64_t day = 0;
    int week = 0;     // column, 0 = the oldest week shown
    int weekday = 0;  // row, 0 = Monday
    DayCounts counts;
    int level = 0;    // 0: no answer; 1-4 by the day's answers against the busiest day shown
    bool operator==(const HeatCell&) const = default;
};
// One cell per day of the `weeks` weeks that end with the week of `today`
// (Monday first), up to and including `today`; `yearsBack` moves the window
// back by whole years (52 weeks each).
std::vector<HeatCell> heatmapCells(const std::map<std::int64_t, DayCounts>& byDay, std::int64_t today,
                                   int weeks = 53, int yearsBack = 0);

}  // namespace sorimo
