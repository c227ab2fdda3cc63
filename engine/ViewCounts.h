#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/LearningDbView.h"

namespace sorimo {

// A view's counts (bad, meh, good among its enabled items; disabled) kept
// between statements so that an answer need not scan the view again.
// An entry is valid only while nothing that could change it happened: this
// connection changed no row since it was stored (SQLite's total change count)
// and no other connection committed (PRAGMA data_version). Whoever stores an
// entry does so after the transaction that produced it has committed.
struct ViewCountsKey {
    std::uint64_t connection = 0;
    std::string view;  // table, filter and knowledge type
    bool operator==(const ViewCountsKey&) const = default;
};

ViewCountsKey viewCountsKey(const LearningDbView& view);

// The state of the connection an entry is checked against.
struct ConnectionMark {
    std::int64_t totalChanges = 0;
    std::int64_t dataVersion = 0;
};
ConnectionMark connectionMark(SQLiteDatabase& db);

std::optional<ViewStats> cachedViewStats(const ViewCountsKey& key, const ConnectionMark& now);
void storeViewStats(const ViewCountsKey& key, const ConnectionMark& mark, const ViewStats& stats);

// The rows of a view whose `enabled` is 0 or 1, cached per connection under
// its dictionary stamp (`dataVersion`: as just read): the app only ever moves
// flags between 0 and 1,
// so disabled = this count - the enabled count.
std::int64_t rowsWithAFlag(const LearningDbView& view, std::int64_t dataVersion);

// The band of an item by its short score: bad below kMehFrom, meh below 1,
// good at 1. (A score outside 0..1 is in no band, as the counting statement
// has it.) The counting statements in LearningDbView.cpp take the same bound.
inline constexpr double kMehFrom = 0.3;
enum class Band { bad, meh, good };
std::optional<Band> bandOf(double shortScore);
void addToBand(ViewStats& stats, double shortScore, int delta);

}  // namespace sorimo
