#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/SQLiteDatabase.h"

// The learner's tables inside the data file, as the file-lifetime code
// (update, backups, export, import) moves them around.
namespace sorimo {

// The learning tables, in an order that respects their references.
inline constexpr std::string_view kLearningTables[] = {
    "item_scores",       "sessions",       "session_items",         "stats_snapshots",
    "kanjis_selection", "word_selection", "kanjis_item_selection", "word_item_selection"};
inline constexpr std::string_view kItemTables[] = {"kanas", "kanjis", "words"};

// An SQL expression giving the knowledge type code of the test type code in
// `column` (NULL for a code outside the vocabulary).
std::string knowledgeTypeOfTestTypeSql(const std::string& column);

// Score rows stamped at time 0 (an undone wrong pick, as an older version
// wrote it) take the time the answer log gives for the item and knowledge
// type: its newest answer or wrong pick. Without one, a row that holds
// nothing is removed and one with scores keeps them as never answered.
// Returns how many rows changed. Run inside the caller's transaction.
std::int64_t repairScoreTimes(SQLiteDatabase& db, const std::string& schema = "main");

}  // namespace sorimo
