#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "engine/MemoryModel.h"
#include "storage/SQLiteDatabase.h"

// The memory model's state of the learner's items, in `memory_states`. Every
// recorded answer moves the asked item's state (in the answer's own
// transaction) and a swap moves it as it moves the scores; the table is
// derived from the answer log and rebuilt from it whenever the log was
// replaced (a dictionary update, an import, a restore, a file that predates it).
namespace sorimo {

std::optional<MemoryState> findMemoryState(SQLiteDatabase& db, std::int64_t id, KnowledgeType k);

struct MemoryChange {
    std::optional<MemoryState> before;
    MemoryState after;
};
// The asked item's review at `time` (whole seconds, as the log keeps it).
// With the knowledge type's parameters (see memoryParametersFor).
MemoryChange recordReview(SQLiteDatabase& db, std::int64_t id, KnowledgeType k, Certainty certainty, double time);
// Puts `target` (none: no row) in place of the state `expected`, only while
// the row still holds `expected`: a later answer's state is never overwritten.
void replaceMemoryStateIfUnchanged(SQLiteDatabase& db, std::int64_t id, KnowledgeType k,
                                   const std::optional<MemoryState>& expected, const std::optional<MemoryState>& target);

// Every state replayed from the answer log in time order, each knowledge type
// with its parameters; run inside the caller's transaction. With `only`, that
// knowledge type alone. Returns the number of states written.
std::int64_t rebuildMemoryStates(SQLiteDatabase& db, std::optional<KnowledgeType> only = std::nullopt);
// True when the log holds answers and the table holds no state (a file made
// before the table existed, or content restored from such a file).
bool memoryStatesMissing(SQLiteDatabase& db, const std::string& schema = "main");

// The states of one knowledge type, by item id.
std::unordered_map<std::int64_t, MemoryState> memoryStatesOf(SQLiteDatabase& db, KnowledgeType k);

}  // namespace sorimo
