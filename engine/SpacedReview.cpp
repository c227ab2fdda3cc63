/*
 * Picks the next question for spaced review and works out the figures around that choice: when an
 * item falls due, how many new items the day still allows, and how many reviews are waiting or
 * coming. The central pass walks the enabled items once in listing order, sorting them into
 * unseen, due and not yet due, then prefers a review, then a new item, then an avoided review. The
 * automatic allowance rests on the learner's usual answers a day, which is kept in a mutex-guarded
 * map shared by the whole process. Everything else is computed afresh from the states, parameters
 * and time handed in or read from the database.
 */
#include "engine/SpacedReview.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/Clock.h"
#include "engine/MemoryFit.h"
#include "engine/MemoryStates.h"
#include "engine/Sessions.h"

namespace sorimo {

namespace {

// Seconds in a fixed 24-hour day, for intervals and windows; where a local day begins comes from
// localDayStart and localDayOf.
constexpr double kDay = 86'400.0;

// The order a section lists its items in: kana by code point, kanji and
// words by level (N5 first, none last), then book index or frequency.
std::string listingOrderOf(const LearningDbView& view) {
    switch (view.tableName) {
    case TableName::kanas: return " ORDER BY kanas.id";
    // The comparison yields 0 or 1, so level 0 sorts last while the descending level puts 5 first;
    // the id settles ties so the order stays the same between calls.
    case TableName::kanjis: return " ORDER BY kanjis.jlpt_level = 0, kanjis.jlpt_level DESC, kanjis.rtk6_index, kanjis.id";
    case TableName::words:
        return " ORDER BY words.jlpt_level = 0, words.jlpt_level DESC, words.freq IS NULL, words.freq, words.id";
    }
    return "";
}

}  // namespace

std::string_view text(QuestionChoice c) { return c == QuestionChoice::spaced ? "spaced" : "adaptive"; }

// Inverse of text(); an unknown word gives nullopt, leaving the fallback to the caller.
std::optional<QuestionChoice> questionChoiceFromText(std::string_view t) {
    if (t == "adaptive") return QuestionChoice::adaptive;
    if (t == "spaced") return QuestionChoice::spaced;
    return std::nullopt;
}

double dueTime(const MemoryState& s, double target, const MemoryParameters& p) {
    return s.lastReview + intervalDays(s.stability, target, p) * kDay;
}

namespace {

// The usual day depends on the days before today alone: kept per connection
// and quiz for the local day, and read again when an answer before today was
// logged since (an import merges older answers; today's are not counted).
struct UsualDay {
    std::int64_t today = 0;
    // Highest log id when the count was made; only rows above it can make the kept value stale.
    std::int64_t lastLogId = 0;
    std::int64_t answers = 0;
};
// Guards usualDays. It is released while the answers are counted, so two threads may both count,
// and the later one's result stays.
std::mutex usualMutex;
std::map<std::pair<std::uint64_t, std::string>, UsualDay> usualDays;

}  // namespace

std::int64_t usualAnswersADay(SorimoDatabase& db, const LearningDbView& view, double now) {
    if (!view.knowledgeType) return kFirstDaysCapacity;
    const std::string types = joinedCodes(itemAndKnowledgeToTestTypes(view.itemType, *view.knowledgeType));
    const std::int64_t today = localDayOf(now);
    const auto key = std::make_pair(db.sql.serial(), types);
    {
        std::lock_guard lock(usualMutex);
        auto it = usualDays.find(key);
        if (it != usualDays.end() && it->second.today == today) {
            const UsualDay kept = it->second;
            // New rows dated today leave the kept value valid; a single newer row dated before
            // today forces a recount.
            if (db.sql.scalarInt("SELECT EXISTS (SELECT 1 FROM session_items WHERE id > ? AND time < ?)",
                                 {kept.lastLogId, static_cast<std::int64_t>(localDayStart(now))}) == 0)
                return kept.answers;
        }
    }
    // Read before the count, which stops at this id: a row logged in between is left out now and
    // still noticed by the next check.
    const std::int64_t lastLogId = db.sql.scalarInt("SELECT IFNULL(MAX(id), 0) FROM session_items").value_or(0);
    std::map<std::int64_t, std::int64_t> perDay;
    db.sql.eachRow("SELECT time FROM session_items WHERE test_type IN (" + types + ") AND time >= ? AND id <= ?",
                   {static_cast<std::int64_t>(now - 15 * kDay), lastLogId}, [&](const RowCursor& r) {
                       const std::int64_t day = localDayOf(r.toDouble(0));
                       if (day != today) ++perDay[day];
                   });
    std::int64_t answers = kFirstDaysCapacity;
    // Days without answers never enter the map, so the median is over practised days only.
    if (perDay.size() >= 3) {
        std::vector<std::int64_t> counts;
        for (const auto& [day, n] : perDay) counts.push_back(n);
        std::sort(counts.begin(), counts.end());
        // An even number of days takes the upper middle: 4, 10, 20, 30 gives 20. At least 1 is
        // returned.
        answers = std::max<std::int64_t>(counts[counts.size() / 2], 1);
    }
    std::lock_guard lock(usualMutex);
    if (usualDays.size() >= 64) usualDays.clear();
    usualDays[key] = UsualDay{today, lastLogId, answers};
    return answers;
}

// On Auto with 20 usual answers and 125 reviews due this week, room is 140 - 125 = 15, which
// allows 10 more; with 3 met today the result is 13. From 140 due upwards nothing is added and the
// result stays at 3.
std::int64_t newItemAllowance(const SpacedReviewSettings& settings, std::int64_t usualADay, std::int64_t dueThisWeek,
                              std::int64_t newToday) {
    if (settings.newItemsPerDay) return std::max(0, *settings.newItemsPerDay);
    const double room = kForecastShare * 7.0 * static_cast<double>(usualADay) - static_cast<double>(dueThisWeek);
    const std::int64_t more = room <= 0 ? 0 : static_cast<std::int64_t>(std::floor(room / kForecastPerNewItem));
    return std::min(usualADay, newToday + more);
}

std::vector<std::int64_t> dueForecast(const std::unordered_map<std::int64_t, MemoryState>& states,
                                      const std::vector<std::int64_t>& enabled, double target, double now, int days,
                                      const MemoryParameters& p) {
    std::vector<std::int64_t> out(static_cast<size_t>(std::max(days, 0)), 0);
    if (out.empty()) return out;
    const std::int64_t today = localDayOf(now);
    for (std::int64_t id : enabled) {
        auto it = states.find(id);
        if (it == states.end()) continue;
        // Overdue items are moved to today, which also keeps the index below from going negative.
        const std::int64_t day = std::max(today, localDayOf(dueTime(it->second, target, p)));
        if (day - today < days) ++out[static_cast<size_t>(day - today)];
    }
    return out;
}

std::vector<std::int64_t> enabledInListingOrder(const LearningDbView& view) {
    const std::string T(text(view.tableName));
    std::vector<std::int64_t> ids;
    view.db->sql.eachRow("SELECT " + T + ".id FROM " + T + " WHERE " + view.filter + " AND " + T + ".enabled = 1" +
                             listingOrderOf(view),
                         {}, [&](const RowCursor& r) { ids.push_back(r.integer(0)); });
    return ids;
}

SpacedChoice chooseSpaced(SorimoDatabase& db, const LearningDbView& view, const std::vector<std::int64_t>& enabled,
                          const std::unordered_map<std::int64_t, MemoryState>& states,
                          const SpacedReviewSettings& settings, double now,
                          const std::unordered_set<std::int64_t>& avoid, const MemoryParameters& p,
                          std::int64_t shownNotAsked) {
    SpacedChoice c;
    const double dayStart = localDayStart(now), weekEnd = now + 7 * kDay;
    // The interval is proportional to the stability: one power for the whole pass.
    const double secondsPerStability = intervalDays(1.0, settings.targetRecall, p) * kDay;
    // Below any real ratio, so even a due item with a ratio of 0 is taken.
    double bestOverdue = -1, bestAvoided = -1;
    std::int64_t avoidedPick = 0;
    std::int64_t dueThisWeek = 0;
    std::optional<double> nextDue;
    std::optional<std::int64_t> firstNew;
    for (std::int64_t id : enabled) {
        auto it = states.find(id);
        if (it == states.end()) {
            if (!firstNew && !avoid.count(id)) firstNew = id;
            continue;
        }
        const MemoryState& s = it->second;
        if (s.firstReview >= dayStart) ++c.newToday;
        const double due = s.lastReview + s.stability * secondsPerStability;
        // Overdue items count here too, so a backlog shrinks the room for new items.
        if (due < weekEnd) ++dueThisWeek;
        if (due > now) {
            if (!nextDue || due < *nextDue) nextDue = due;
            continue;
        }
        ++c.due;
        // Most overdue for its stability: the elapsed days per day of stability.
        const double overdue = (now - s.lastReview) / kDay / std::max(s.stability, kMinStability);
        if (avoid.count(id)) {
            if (overdue > bestAvoided) bestAvoided = overdue, avoidedPick = id;
            continue;
        }
        // Strictly greater, so on a tie the item listed first wins.
        if (overdue > bestOverdue) {
            bestOverdue = overdue;
            c.itemId = id;
            c.pick = SpacedPick::review;
        }
    }
    // Computed before the early return so that the figures are filled in for a review as well.
    c.newAllowance = newItemAllowance(settings, usualAnswersADay(db, view, now), dueThisWeek, c.newToday);
    if (c.pick == SpacedPick::review) return c;
    // Cards shown but not yet asked have no state and so are missing from newToday; with an
    // allowance of 5, 3 met and 2 shown, no further item is introduced.
    if (c.newToday + shownNotAsked < c.newAllowance && view.knowledgeType && firstNew) {
        c.pick = SpacedPick::newItem;
        c.itemId = *firstNew;
        return c;
    }
    if (avoidedPick) {
        // Nothing else to ask: a due item asked a moment ago comes again rather than none.
        c.pick = SpacedPick::review;
        c.itemId = avoidedPick;
        return c;
    }
    c.pick = SpacedPick::caughtUp;
    // Stays empty when no enabled item has a memory state yet.
    c.nextDue = nextDue;
    return c;
}

std::array<std::int64_t, 4> dueBySection(SorimoDatabase& db, double target, double now) {
    std::array<std::int64_t, 4> out{};
    std::map<std::int64_t, std::unordered_map<std::int64_t, MemoryState>> states;
    std::map<std::int64_t, MemoryParameters> params;
    for (ItemType item : {ItemType::hiragana, ItemType::katakana, ItemType::kanji, ItemType::word})
        for (KnowledgeType k : {KnowledgeType::reading, KnowledgeType::meaning, KnowledgeType::strokes}) {
            if (itemAndKnowledgeToTestTypes(item, k).empty()) continue;
            // States and parameters depend on the knowledge type alone, so they are loaded once
            // and reused for the other item types.
            if (!states.count(code(k))) {
                states[code(k)] = memoryStatesOf(db.sql, k);
                params[code(k)] = memoryParametersFor(db.sql, k);
            }
            const auto& byId = states[code(k)];
            // An item due in both reading and meaning counts twice, once for each review.
            for (const ScoredItem& it : LearningDbView::forPair(db, item, k).getEnabledItemsAndScores()) {
                auto s = byId.find(it.id);
                if (s != byId.end() && dueTime(s->second, target, params[code(k)]) <= now)
                    ++out[static_cast<size_t>(static_cast<int>(item))];
            }
        }
    return out;
}

}  // namespace sorimo
