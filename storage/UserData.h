#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/SQLiteDatabase.h"

// The learner's state inside the one data file (flags, scores, the answer
// log, sessions, snapshots, saved selections) and what keeps it safe: moving
// it onto a new dictionary build, daily backups and restore, and export and
// import between computers. Every change of a file is one transaction, or a
// complete file renamed into place: a failure or a kill at any point leaves
// the file as it was.
namespace sorimo {

// The learning tables, in an order that respects their references.
inline constexpr std::string_view kLearningTables[] = {
    "item_scores",       "sessions",       "session_items",         "stats_snapshots",
    "kanjis_selection", "word_selection", "kanjis_item_selection", "word_item_selection"};
inline constexpr std::string_view kItemTables[] = {"kanas", "kanjis", "words"};

// The build id the builder stamped into a file ("" when it has none). Opens
// the file read-write so that a write-ahead log left by a crash is folded in
// and removed before anything renames files around it.
std::string buildIdOf(const std::filesystem::path& file);
// The same, read-only: for files that are not the app's to change (the shipped one).
std::string readBuildId(const std::filesystem::path& file);

struct CarryReport {
    std::int64_t scores = 0, sessions = 0, answers = 0, snapshots = 0, selections = 0, selectionMembers = 0;
    std::int64_t flagsKept = 0;     // enabled items that exist in the new build
    std::int64_t flagsDropped = 0;  // enabled items that no longer exist (their history stays)
    bool operator==(const CarryReport&) const = default;
};

// Copies every learning row of `from` into `target` (a fresh dictionary with
// no learning rows) in one transaction, and the enabled flag of every item
// present in both; checks the row counts before committing.
CarryReport carryLearningState(SQLiteDatabase& target, const std::filesystem::path& from);

struct UpgradeReport {
    std::string fromBuild, toBuild;
    CarryReport carried;
    std::filesystem::path backup;
};

// When the shipped file's build differs from the data file's: backs the data
// file up, builds the new file beside it from the shipped one with the
// learning state carried over, checks it and renames it into place. Nothing
// to do (no data file yet, same build, shipped file without a build id):
// nullopt. Throws on failure, the data file untouched.
bool upgradeNeeded(const std::filesystem::path& data, const std::filesystem::path& shipped);
std::optional<UpgradeReport> upgradeIfNeeded(const std::filesystem::path& data, const std::filesystem::path& shipped);
// Tests stop the upgrade at a named step ("backup", "copied", "carried",
// "checked", "renamed") to prove a kill there loses nothing.
void setUpgradeStepHook(std::function<void(std::string_view step)> hook);

// ---- Backups ---------------------------------------------------------------

std::filesystem::path backupsFolder(const std::filesystem::path& data);

struct BackupInfo {
    std::filesystem::path file;
    std::string date;  // local date and time of the copy, "YYYY-MM-DD HH:MM"
    std::string day;   // "YYYY-MM-DD"
    bool beforeUpgrade = false;
    std::int64_t answers = -1;  // -1 when the copy cannot be read
    std::uintmax_t bytes = 0;
};

// A consistent copy of `data` (VACUUM INTO from a read connection of its own:
// writers go on meanwhile) into `folder`, named by local time `when`; written
// under a temporary name and renamed, so a kill never leaves half a backup.
std::filesystem::path writeBackup(const std::filesystem::path& data, const std::filesystem::path& folder,
                                  std::time_t when, bool beforeUpgrade = false);
// Newest first; leftovers of interrupted backups are removed.
std::vector<BackupInfo> listBackups(const std::filesystem::path& folder);
// Keeps every copy of the newest day, the newest copy of each of the last 7
// days that have one, the newest of each of the last 4 weeks that have one,
// and the 3 newest pre-upgrade copies.
void pruneBackups(const std::filesystem::path& folder);
// Writes the day's backup unless one of the local day of `now` exists; prunes.
std::optional<std::filesystem::path> backupIfDue(const std::filesystem::path& data, std::time_t now);

// Checks `backup` and copies it over the live connection's file (SQLite's
// backup API, one transaction: the connection stays open and sees the new
// content). The current content is backed up first; returns that copy.
std::filesystem::path restoreBackup(SQLiteDatabase& live, const std::filesystem::path& data,
                                    const std::filesystem::path& backup, std::time_t now);

// An empty string when SQLite opens `file` and finds it sound; else why not.
std::string checkDataFile(const std::filesystem::path& file);
// Moves a damaged data file (and its log) aside, never deleting it; returns its new name.
std::filesystem::path setAside(const std::filesystem::path& data, std::time_t now);
// The newest backup that opens and checks sound.
std::optional<BackupInfo> newestGoodBackup(const std::filesystem::path& folder);
// Puts a backup in place of a data file that is not open (after setAside).
void installBackup(const std::filesystem::path& backup, const std::filesystem::path& data);

// ---- Export and import -----------------------------------------------------

struct ExportReport {
    std::int64_t scores = 0, sessions = 0, answers = 0, snapshots = 0, enabledItems = 0, selections = 0;
};
// Writes the learning state into a new small SQLite file (replacing `file`).
ExportReport exportProgress(SQLiteDatabase& db, const std::filesystem::path& file);

struct ImportReport {
    std::int64_t answersAdded = 0, sessionsAdded = 0, scoresTaken = 0, snapshotsAdded = 0;
    std::int64_t itemsEnabled = 0, selectionsAdded = 0, selectionMembersAdded = 0;
    std::int64_t missingItems = 0;  // items the file knows and this dictionary does not
    bool otherBuild = false;        // exported from another dictionary build
    bool operator==(const ImportReport&) const = default;
};
// Merges an export into `db` in one transaction: answers and sessions are
// unioned (importing the same file twice adds nothing), each score takes the
// side answered last, flags and saved selections are unioned.
ImportReport importProgress(SQLiteDatabase& db, const std::filesystem::path& file);

// Local calendar date of a time, "YYYY-MM-DD".
std::string localDay(std::time_t t);

}  // namespace sorimo
