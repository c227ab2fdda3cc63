#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "storage/SQLiteDatabase.h"

// Progress moved between computers: an export is a small SQLite file with the
// learning tables, the chosen items and the dictionary build it came from; an
// import merges one into the data file. Import files come from outside and
// are read as untrusted: a private copy, plain tables only, SQLite's defensive
// settings, limits on size and time, and every value checked before anything
// is merged. A file with one bad value is refused whole.
namespace sorimo {

struct ExportReport {
    std::int64_t scores = 0, sessions = 0, answers = 0, snapshots = 0, enabledItems = 0, selections = 0;
};
// Writes the learning state into a new file (replacing `file`). Refuses the
// data file itself, its companions, a backup, and any Sorimo data file.
ExportReport exportProgress(SQLiteDatabase& db, const std::filesystem::path& file);

struct ImportReport {
    std::int64_t answersAdded = 0, sessionsAdded = 0, scoresTaken = 0, snapshotsAdded = 0;
    std::int64_t itemsEnabled = 0, selectionsAdded = 0, selectionMembersAdded = 0;
    std::int64_t missingItems = 0;  // items the file knows and this dictionary does not
    bool otherBuild = false;        // exported from another dictionary build
    std::int64_t scoresRepaired = 0;  // score rows stamped at time 0 given their answer time
    bool operator==(const ImportReport&) const = default;
};

// What an import file may hold and how long reading it may take.
struct ImportLimits {
    std::int64_t answers = 20'000'000, sessions = 2'000'000, scores = 5'000'000, snapshots = 1'000'000;
    std::int64_t enabledItems = 1'000'000, selections = 10'000, selectionMembers = 2'000'000;
    std::int64_t textBytes = 1000;  // any one text cell
    std::uintmax_t fileBytes = std::uintmax_t{4} << 30;
    std::chrono::milliseconds readTime{120'000};
};

// Merges an export into `db` in one transaction: answers and sessions are
// unioned (importing the same file twice adds nothing; repeats inside the
// file count once), each score takes the side answered last, chosen items and
// saved selections are unioned. The file itself is never written.
ImportReport importProgress(SQLiteDatabase& db, const std::filesystem::path& file, const ImportLimits& limits = {});

}  // namespace sorimo
