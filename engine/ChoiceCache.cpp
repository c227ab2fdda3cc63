/*
 * Holds two maps under one mutex, one of item rows and one of memory states, each entry stamped
 * with the mark it was read at. A take moves the entry out and erases it, and a keep puts it back
 * with a mark. answerCommitted then patches the entries it finds in the maps, so rows must be kept
 * back before the answer is committed. Rows still held by a caller at that moment miss the patch,
 * and keeping them later under the old mark only makes the next take fail.
 */
#include "engine/ChoiceCache.h"

#include <map>
#include <mutex>
#include <utility>

namespace sorimo {

namespace {

// Tests equality, not order: a difference in either number makes an entry stale.
bool same(const ConnectionMark& a, const ConnectionMark& b) {
    return a.totalChanges == b.totalChanges && a.dataVersion == b.dataVersion;
}

struct RowsEntry {
    ConnectionMark mark;
    // Not part of the key; answerCommitted compares it to decide whether an answer's scores belong
    // in these rows.
    std::optional<KnowledgeType> knowledge;
    ChoiceRows rows;
};
struct MemoryEntry {
    ConnectionMark mark;
    ChoiceMemory memory;
};

// Guards both maps, so an answer updates rows and memory as one step for other threads.
std::mutex cacheMutex;
std::map<std::pair<std::uint64_t, std::string>, RowsEntry> rowsCache;
std::map<std::pair<std::uint64_t, int>, MemoryEntry> memoryCache;
// Entries of connections that are gone stay behind: a bound keeps them few.
constexpr size_t kEntryLimit = 16;

}  // namespace

std::optional<ChoiceRows> takeChoiceRows(const ViewCountsKey& key, const ConnectionMark& now) {
    std::lock_guard lock(cacheMutex);
    auto it = rowsCache.find({key.connection, key.view});
    if (it == rowsCache.end()) return std::nullopt;
    std::optional<ChoiceRows> out;
    if (same(it->second.mark, now)) out = std::move(it->second.rows);
    // Erased on a mismatch as well, since a stale entry is of no further use; after a match only
    // moved-from rows are left here.
    rowsCache.erase(it);
    return out;
}

void keepChoiceRows(const ViewCountsKey& key, std::optional<KnowledgeType> k, const ConnectionMark& mark,
                    ChoiceRows rows) {
    std::lock_guard lock(cacheMutex);
    // Dropping everything costs no more than a fresh read. The test comes before the insert, so
    // the map holds at most 16 entries, and it also clears when the key is already present.
    if (rowsCache.size() >= kEntryLimit) rowsCache.clear();
    rowsCache[{key.connection, key.view}] = RowsEntry{mark, k, std::move(rows)};
}

std::optional<ChoiceMemory> takeChoiceMemory(std::uint64_t connection, KnowledgeType k, const ConnectionMark& now) {
    std::lock_guard lock(cacheMutex);
    auto it = memoryCache.find({connection, static_cast<int>(k)});
    if (it == memoryCache.end()) return std::nullopt;
    std::optional<ChoiceMemory> out;
    if (same(it->second.mark, now)) out = std::move(it->second.memory);
    memoryCache.erase(it);
    return out;
}

void keepChoiceMemory(std::uint64_t connection, KnowledgeType k, const ConnectionMark& mark, ChoiceMemory memory) {
    std::lock_guard lock(cacheMutex);
    if (memoryCache.size() >= kEntryLimit) memoryCache.clear();
    memoryCache[{connection, static_cast<int>(k)}] = MemoryEntry{mark, std::move(memory)};
}

void answerCommitted(std::uint64_t connection, const ConnectionMark& before, const ConnectionMark& after,
                     const AnswerChanges& changes) {
    std::lock_guard lock(cacheMutex);
    for (auto it = rowsCache.begin(); it != rowsCache.end();) {
        if (it->first.first != connection) {
            ++it;
            continue;
        }
        RowsEntry& e = it->second;
        // With before at 10 changes and after at 12, an entry marked 10 is patched and moved to
        // 12. One marked 9 missed some other write, and stamping it 12 would hide that, so it
        // goes.
        if (!same(e.mark, before)) {
            it = rowsCache.erase(it);
            continue;
        }
        // Scores are kept per knowledge type: a view of another type saw nothing change.
        if (e.knowledge == changes.knowledge)
            for (const ScoreUpdate& u : changes.scores)
                for (ScoredItem& item : e.rows.items)
                    if (item.id == u.itemId) {
                        item.shortScore = u.shortScore;
                        item.longScore = u.longScore;
                        item.lastAsked = u.lastAsked;
                        item.answered = true;
                        break;
                    }
        // Entries of another knowledge type are moved on too; otherwise the answer's own write
        // would make their unchanged rows stale.
        e.mark = after;
        ++it;
    }
    for (auto it = memoryCache.begin(); it != memoryCache.end();) {
        if (it->first.first != connection) {
            ++it;
            continue;
        }
        MemoryEntry& e = it->second;
        if (!same(e.mark, before)) {
            it = memoryCache.erase(it);
            continue;
        }
        // An answer without a memory change still moves the mark below. A first answer to an item
        // inserts its state.
        if (it->first.second == static_cast<int>(changes.knowledge) && changes.memory)
            e.memory.states[changes.memory->first] = changes.memory->second;
        e.mark = after;
        ++it;
    }
}

}  // namespace sorimo
