#pragma once

#include <array>
#include <cstdint>

#include "engine/Calendar.h"

namespace sorimo {

class SorimoDatabase;

// What the start page says about today: the streak, today's answers and, while
// spaced review chooses the questions, the reviews due now per section.
struct TodaySummary {
    Streak streak;
    std::int64_t answersToday = 0;
    bool everPractised = false;  // any answer at all: false on a first start
    // Hiragana, katakana, kanji, words; all 0 when `spaced` is false.
    std::array<std::int64_t, 4> due{};
    bool operator==(const TodaySummary&) const = default;
};

// Reads it; throws on a database failure. `spaced`: whether to count the due
// reviews (at `target` recall).
TodaySummary todaySummary(SorimoDatabase& db, bool spaced, double target, double now);

}  // namespace sorimo
