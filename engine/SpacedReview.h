#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/LearningDbView.h"
#include "engine/MemoryModel.h"

// "Spaced review": a question asks the item whose memory is about to fade.
// The next item of a test is the due item (predicted recall below the
// target) most overdue for its stability; else a new item while the day's
// allowance of new items lasts, in the order the section lists them; else
// nothing ("All caught up", with the time the next item falls due).
namespace sorimo {

enum class QuestionChoice : int { adaptive = 0, spaced };
std::string_view text(QuestionChoice c);
std::optional<QuestionChoice> questionChoiceFromText(std::string_view text);

struct SpacedReviewSettings {
    double targetRecall = 0.9;          // 0.80 .. 0.97
    std::optional<int> newItemsPerDay;  // none: "Auto", the learner's own pace
    bool operator==(const SpacedReviewSettings&) const = default;
};
inline constexpr double kMinTargetRecall = 0.80, kMaxTargetRecall = 0.97;

// How a quiz chooses its questions.
struct QuestionPolicy {
    QuestionChoice choice = QuestionChoice::adaptive;
    SpacedReviewSettings spaced;
    // An item the quiz asks now whatever the choice (a new item shown a few
    // questions ago comes back to be asked).
    std::optional<std::int64_t> forcedItem;
    // New items shown on their card in this quiz and not yet asked: they
    // count against the day's allowance already.
    std::int64_t shownNotAsked = 0;
};

enum class SpacedPick { review, newItem, caughtUp };

struct SpacedChoice {
    SpacedPick pick = SpacedPick::caughtUp;
    std::int64_t itemId = 0;
    std::optional<double> nextDue;  // caught up: when the next item falls due
    std::int64_t due = 0;           // items due now
    std::int64_t newToday = 0;      // items met for the first time today
    std::int64_t newAllowance = 0;  // new items allowed today (met ones included)
};

// When the state falls below `target` (a time, seconds).
double dueTime(const MemoryState& s, double target, const MemoryParameters& p = MemoryParameters::defaults());

// The answers a day this learner usually gives in the view's tests (the
// median of the days with practice in the last two weeks, today left out);
// 15 until three days are known.
std::int64_t usualAnswersADay(SorimoDatabase& db, const LearningDbView& view, double now);
inline constexpr std::int64_t kFirstDaysCapacity = 15;
// The share of a week's usual answers the reviews forecast for it may take
// before "Auto" stops adding new items (the rest is room for the new items'
// own first answers and for the days that run behind).
inline constexpr double kForecastShare = 1.0;
// The reviews a new item adds to the coming week's forecast (its next review,
// and one more for a lapse now and then).
inline constexpr double kForecastPerNewItem = 1.5;

// New items allowed today, `newToday` (met today) included: the setting's
// number, or on "Auto" as many more as keep the reviews forecast for the
// coming week within kForecastShare of the week's usual answers, and never
// more in a day than the usual answers of a day.
std::int64_t newItemAllowance(const SpacedReviewSettings& settings, std::int64_t usualADay, std::int64_t dueThisWeek,
                              std::int64_t newToday);

// Reviews falling due on each of the next `days` local days (today first,
// with what is overdue), among `enabled` items.
std::vector<std::int64_t> dueForecast(const std::unordered_map<std::int64_t, MemoryState>& states,
                                      const std::vector<std::int64_t>& enabled, double target, double now, int days,
                                      const MemoryParameters& p = MemoryParameters::defaults());

// The reviews due now in each section (hiragana, katakana, kanji, words, by
// item type code - 1): enabled items of every knowledge type whose predicted
// recall is below `target`.
std::array<std::int64_t, 4> dueBySection(SorimoDatabase& db, double target, double now);

// The view's enabled ids in the order its section lists them (kana by code,
// kanji and words by JLPT level from N5, then frequency or index): the order
// new items are met in.
std::vector<std::int64_t> enabledInListingOrder(const LearningDbView& view);

// The spaced-review choice of the next item of `view`. `enabled` holds the
// view's enabled ids in listing order (see above), `states` the memory of its
// knowledge type; `avoid` the recently asked items.
SpacedChoice chooseSpaced(SorimoDatabase& db, const LearningDbView& view, const std::vector<std::int64_t>& enabled,
                          const std::unordered_map<std::int64_t, MemoryState>& states,
                          const SpacedReviewSettings& settings, double now,
                          const std::unordered_set<std::int64_t>& avoid,
                          const MemoryParameters& p = MemoryParameters::defaults(), std::int64_t shownNotAsked = 0);

}  // namespace sorimo
