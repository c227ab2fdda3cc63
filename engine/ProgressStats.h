#pragma once

// What the progress screen shows, read from the data file in one go: the
// per-day counts, each item and knowledge pair's figures, the sessions, the
// hardest items and the reviews falling due. Drawing it is the screen's job.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dictionary/ItemTypes.h"
#include "engine/Calendar.h"
#include "engine/LearningDbView.h"
#include "engine/Sessions.h"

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

// Learned items of one item and knowledge type on a day with a snapshot
// (the local calendar day of its latest answer; rows written before snapshots
// were keyed so keep their UTC day).
struct LearnedPoint {
    std::int64_t day = 0;
    std::int64_t learned = 0;
    friend bool operator==(const LearnedPoint&, const LearnedPoint&) = default;
};

struct TypeStat {
    std::string key;  // "hiragana_reading", ...: names the pair to the screen
    ViewStats stats;
    LongStats longStats;
    std::vector<LearnedPoint> learnedOverTime;
    // The memory model's recall of the enabled items met so far, now.
    std::int64_t metEnabled = 0;
    double predictedRecall = 0;
    // Enabled items its quizzes cannot ask (kana-only words in the reading
    // quizzes, glyphs without stroke data in drawing): not in `stats`.
    std::int64_t leftOut = 0;
};

// The snapshots of one pair, oldest first, thinned to at most kLearnedPointsShown.
std::vector<LearnedPoint> learnedOverTime(SorimoDatabase& db, ItemType item, KnowledgeType knowledge);
// A line drawn a few hundred pixels wide needs no more points than this; years
// of daily snapshots would cost the screen time for nothing it can show.
inline constexpr size_t kLearnedPointsShown = 160;
// At most `most` points: the first, and the last of each of `most` - 1 equal
// spans of days after it (so the newest point is always kept).
std::vector<LearnedPoint> thinLearnedLine(std::vector<LearnedPoint> points, size_t most = kLearnedPointsShown);

// An item the learner got wrong most often lately.
struct HardRow {
    std::int64_t id = 0;
    std::int64_t wrong = 0;     // answers "don't know" or wrong in the window
    double longScore = 0.0;     // its lowest long-term score (0 without a score row)
    friend bool operator==(const HardRow&, const HardRow&) = default;
};
inline constexpr int kHardestShown = 20;
inline constexpr double kHardestWindow = 30 * 86400.0;
// The items of `type` with the most wrong answers since `since`, ties by the
// lowest long-term score, then by id; items no longer in the dictionary are left out.
std::vector<HardRow> hardestItems(SorimoDatabase& db, ItemType type, double since, int limit = kHardestShown);

struct HardItem {
    ItemData item;
    HardRow row;
};


struct StatsLoaded {
    // Answers, correct answers and first answers of an item per local day, and today.
    std::map<std::int64_t, DayCounts> byDay;
    std::int64_t today = 0;
    std::vector<TypeStat> typeStats;
    std::vector<DayBar> dayStats;
    std::vector<SessionRow> sessions;  // the newest 50
    // Per item type (hiragana, katakana, kanji, word).
    std::array<std::vector<HardItem>, 4> hardest;
    // Reviews falling due on each of the next 30 days (today with what is overdue).
    std::vector<std::int64_t> forecast;
    std::int64_t loadMs = 0;  // how long the load took, for the open-time log
};
// Every answer counted per local calendar day, with the items met for the
// first time that day (once each, whatever the test) as its new items.
std::map<std::int64_t, DayCounts> answersByLocalDay(SorimoDatabase& db);
// The whole background load; throws on a database failure.
// `targetRecall`: spaced review's, for the forecast of reviews due.
// `kanaWords`: the quizzes' setting, which decides what the word reading quizzes ask.
StatsLoaded loadStats(SorimoDatabase& db, DictLocale locale = DictLocale::en, double targetRecall = 0.9,
                      bool kanaWords = true);

}  // namespace sorimo
