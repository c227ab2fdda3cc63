/*
 * Keeps view counts in two maps shared by the whole process and guarded by one mutex. Entries are
 * keyed by the connection's serial and a text made from the view. A lookup compares the mark or
 * stamp stored with an entry against the current one, and any difference counts as a miss; the
 * next store under that key replaces the stale entry. For view stats the caller brings the mark
 * and stores after a miss, while rowsWithAFlag does its lookup, query and store itself. The band
 * functions adjust counts already held when one item's score moves.
 */
#include "engine/ViewCounts.h"

#include <map>
#include <mutex>
#include <utility>

namespace sorimo {

namespace {

struct Entry {
    ConnectionMark mark;
    ViewStats stats;
};

struct FlagRows {
    std::uint64_t stamp = 0;
    std::int64_t rows = 0;
};

// Guards both maps, but is not held while rowsWithAFlag runs its query. Two threads can therefore
// count the same view at once, and the later store wins.
std::mutex cacheMutex;
std::map<std::pair<std::uint64_t, std::string>, Entry> countsCache;
std::map<std::pair<std::uint64_t, std::string>, FlagRows> flagRowsCache;
// Entries of connections that are gone stay behind: a bound keeps them few.
constexpr size_t kEntryLimit = 512;

}  // namespace

ViewCountsKey viewCountsKey(const LearningDbView& view) {
    std::string k(text(view.tableName));
    k += '|';
    k += view.filter;
    k += '|';
    // The dash stands for no knowledge type, so such a view never shares an entry with one that
    // has a type.
    k += view.knowledgeType ? std::to_string(code(*view.knowledgeType)) : std::string("-");
    return {view.db->sql.serial(), std::move(k)};
}

ConnectionMark connectionMark(SQLiteDatabase& db) { return {db.totalChanges(), db.dataVersion()}; }

std::optional<ViewStats> cachedViewStats(const ViewCountsKey& key, const ConnectionMark& now) {
    std::lock_guard lock(cacheMutex);
    auto it = countsCache.find({key.connection, key.view});
    if (it == countsCache.end()) return std::nullopt;
    const ConnectionMark& then = it->second.mark;
    // Tested for inequality, not order: a mark that differs in either number is a miss.
    if (then.totalChanges != now.totalChanges || then.dataVersion != now.dataVersion) return std::nullopt;
    return it->second.stats;
}

void storeViewStats(const ViewCountsKey& key, const ConnectionMark& mark, const ViewStats& stats) {
    std::lock_guard lock(cacheMutex);
    // At the limit the whole map is emptied, which costs a recount and no data.
    if (countsCache.size() >= kEntryLimit) countsCache.clear();
    countsCache[{key.connection, key.view}] = {mark, stats};
}

std::int64_t rowsWithAFlag(const LearningDbView& view, std::int64_t version) {
    SQLiteDatabase& sql = view.db->sql;
    // Taken before the count is read: a write after it moves the stamp on.
    const std::uint64_t stamp = view.db->dictionaryStamp(version);
    const std::string table(text(view.tableName));
    // The knowledge type is left out because the query below does not use it: views that differ
    // only in that share one count.
    const std::pair<std::uint64_t, std::string> key{sql.serial(), table + "|" + view.filter};
    {
        std::lock_guard lock(cacheMutex);
        auto it = flagRowsCache.find(key);
        if (it != flagRowsCache.end() && it->second.stamp == stamp) return it->second.rows;
    }
    const std::int64_t rows =
        sql.scalarInt("SELECT COUNT(*) FROM " + table + " WHERE " + view.filter + " AND enabled IN (0, 1)").value_or(0);
    std::lock_guard lock(cacheMutex);
    if (flagRowsCache.size() >= kEntryLimit) flagRowsCache.clear();
    flagRowsCache[key] = {stamp, rows};
    return rows;
}

std::optional<Band> bandOf(double s) {
    // 0.3 itself is meh and only exactly 1.0 is good. A score above 1, or a NaN, fails all three
    // tests and gets no band.
    if (s < kMehFrom) return Band::bad;
    if (s >= kMehFrom && s < 1.0) return Band::meh;
    if (s == 1.0) return Band::good;
    return std::nullopt;
}

// `delta` is signed: an item that moves is taken out with its old score and -1, then put in with
// its new score and +1.
void addToBand(ViewStats& stats, double shortScore, int delta) {
    auto band = bandOf(shortScore);
    if (!band) return;
    switch (*band) {
    case Band::bad: stats.bad += delta; break;
    case Band::meh: stats.meh += delta; break;
    case Band::good: stats.good += delta; break;
    }
}

}  // namespace sorimo
