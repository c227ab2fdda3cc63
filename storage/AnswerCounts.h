#pragma once

#include <cstdint>

#include "storage/SQLiteDatabase.h"

// Answers, right answers and first meetings per quarter hour, kept beside the
// answer log so the progress screen reads a few thousand rows instead of every
// answer. Triggers on session_items keep them in the statement's own
// transaction, whoever writes the log; a bulk copy suspends them and rebuilds.
// Quarter hours (time / 900, UTC) fall whole into one local day in every time
// zone, so local days are summed from them wherever the user is.
namespace sorimo {

inline constexpr std::int64_t kAnswerCountSlot = 900;

// Creates the table and its triggers where missing (a file from before them
// gets its counts from its log, once). Run on every read-write open.
void ensureAnswerCounts(SQLiteDatabase& db, const std::string& schema = "main");
// The log's index by asked item includes the time (the first meeting of an
// item is one look-up) and the one by wrongly picked item holds only answers
// with one; an older file's indexes are replaced, once.
void ensureLogIndexes(SQLiteDatabase& db);
// The same inside the caller's transaction.
void replaceLogIndexes(SQLiteDatabase& db);
// Recomputes the counts from the log. Run inside the caller's transaction.
void rebuildAnswerCounts(SQLiteDatabase& db, const std::string& schema = "main");
// For copying many answers at once: drops the triggers (a trigger per row
// costs more than the copy) ...
void suspendAnswerCounts(SQLiteDatabase& db, const std::string& schema = "main");
// ... and puts them back with the counts rebuilt (unless the caller copied
// counts it knows to be right). Both inside one transaction.
void resumeAnswerCounts(SQLiteDatabase& db, const std::string& schema = "main", bool rebuild = true);
// True when a schema's counts were kept by their triggers (they can be copied as they are).
bool answerCountsKept(SQLiteDatabase& db, const std::string& schema);

}  // namespace sorimo
