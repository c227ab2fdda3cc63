/*
 * Keeps one row per item and knowledge type in step with afterReview. recordReview reads a row,
 * moves it by one answer and writes it back; rebuildMemoryStates replays the whole log in memory
 * through the same function and then replaces the rows. Both take their parameters from
 * memoryParametersFor, so a live answer and a replay follow the same rule. No transaction is
 * opened here: the read and the write belong together only if the caller holds one.
 */
#include "engine/MemoryStates.h"

#include <map>

#include "engine/LearningTables.h"
#include "engine/MemoryFit.h"
#include "storage/SorimoDatabase.h"

namespace sorimo {

namespace {

// Expects five neighbouring columns from `first` on, in the field order of MemoryState. A query
// that lists them in another order would mix up the values without an error.
MemoryState stateOf(const RowCursor& r, int first) {
    return {r.toDouble(first), r.toDouble(first + 1), r.toDouble(first + 2), static_cast<int>(r.toInt(first + 3)),
            r.toDouble(first + 4)};
}

void write(SQLiteDatabase& db, std::int64_t id, KnowledgeType k, const MemoryState& s) {
    db.exec("INSERT INTO memory_states (id, type, stability, difficulty, last_review, reviews, first_review) "
            "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id, type) DO UPDATE SET stability = excluded.stability, "
            "difficulty = excluded.difficulty, last_review = excluded.last_review, reviews = excluded.reviews, "
            "first_review = excluded.first_review",
            {id, code(k), s.stability, s.difficulty, s.lastReview, std::int64_t(s.reviews), s.firstReview});
}

}  // namespace

std::optional<MemoryState> findMemoryState(SQLiteDatabase& db, std::int64_t id, KnowledgeType k) {
    std::optional<MemoryState> out;
    db.eachRow("SELECT stability, difficulty, last_review, reviews, first_review FROM memory_states WHERE id = ? AND type = ?",
               {id, code(k)}, [&](const RowCursor& r) { out = stateOf(r, 0); });
    return out;
}

MemoryChange recordReview(SQLiteDatabase& db, std::int64_t id, KnowledgeType k, Certainty certainty, double time) {
    MemoryChange c;
    c.before = findMemoryState(db, id, k);
    c.after = afterReview(c.before, ratingOf(certainty), time, memoryParametersFor(db, k));
    write(db, id, k, c.after);
    return c;
}

void replaceMemoryStateIfUnchanged(SQLiteDatabase& db, std::int64_t id, KnowledgeType k,
                                   const std::optional<MemoryState>& expected, const std::optional<MemoryState>& target) {
    const std::optional<MemoryState> now = findMemoryState(db, id, k);
    // Two empty optionals are equal, so expecting no row and finding none goes on to write
    // `target`. Otherwise every field must match exactly, doubles included.
    if (now != expected) return;  // a later answer moved it on
    if (target) write(db, id, k, *target);
    else db.exec("DELETE FROM memory_states WHERE id = ? AND type = ?", {id, code(k)});
}

std::int64_t rebuildMemoryStates(SQLiteDatabase& db, std::optional<KnowledgeType> only) {
    db.exec(kMemoryStatesTable);
    db.exec(kMemoryParametersTable);
    // Read once per type rather than once per answer, and keyed by the code that the log query
    // yields.
    std::map<std::int64_t, MemoryParameters> params;
    for (KnowledgeType k : {KnowledgeType::reading, KnowledgeType::meaning, KnowledgeType::strokes})
        params[code(k)] = memoryParametersFor(db, k);
    std::map<std::pair<std::int64_t, std::int64_t>, MemoryState> states;
    // The order the answers were given in: by time, then as they were logged.
    db.eachRow("SELECT id_item_question, " + knowledgeTypeOfTestTypeSql("test_type") +
                   ", certainty, time FROM session_items ORDER BY time, id",
               {}, [&](const RowCursor& r) {
                   if (r.isNull(1)) return;  // a test type outside the vocabulary
                   if (only && r.toInt(1) != code(*only)) return;
                   const auto certainty = certaintyFromCode(r.toInt(2));
                   if (!certainty) return;
                   auto key = std::make_pair(r.toInt(0), r.toInt(1));
                   auto it = states.find(key);
                   std::optional<MemoryState> before;
                   if (it != states.end()) before = it->second;
                   // Only the latest state of each item and type is held, so an item answered 50
                   // times costs 50 steps in memory but a single write.
                   states[key] = afterReview(before, ratingOf(*certainty), r.toDouble(3), params[key.second]);
               });
    // Deleting first also clears the states of items that no longer have a usable answer in the
    // log; upserts alone would leave them behind. With `only`, the rows of other types stay.
    if (only) db.exec("DELETE FROM memory_states WHERE type = ?", {code(*only)});
    else db.exec("DELETE FROM memory_states");
    for (const auto& [key, s] : states)
        write(db, key.first, *knowledgeTypeFromCode(key.second), s);
    return static_cast<std::int64_t>(states.size());
}

bool memoryStatesMissing(SQLiteDatabase& db, const std::string& schema) {
    const std::string S = schema + ".";
    // Checked first, because the query below would fail on a table that does not exist.
    if (!db.scalarInt("SELECT COUNT(*) FROM " + S + "sqlite_master WHERE type = 'table' AND name = 'memory_states'")
             .value_or(0))
        return true;
    return db.scalarInt("SELECT EXISTS (SELECT 1 FROM " + S + "session_items) AND NOT EXISTS (SELECT 1 FROM " + S +
                        "memory_states)")
               .value_or(0) != 0;
}

std::unordered_map<std::int64_t, MemoryState> memoryStatesOf(SQLiteDatabase& db, KnowledgeType k) {
    std::unordered_map<std::int64_t, MemoryState> out;
    db.eachRow("SELECT id, stability, difficulty, last_review, reviews, first_review FROM memory_states WHERE type = ?",
               {code(k)},
               [&](const RowCursor& r) { out[r.integer(0)] = stateOf(r, 1); });
    return out;
}

}  // namespace sorimo
