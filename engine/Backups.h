#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "storage/FileLock.h"
#include "storage/SQLiteDatabase.h"

// Daily copies of the data file and the ways back from a damaged or missing
// file. A copy is written under a temporary name and renamed, so a kill never
// leaves half a backup; the data file itself is only ever replaced by a
// complete copy renamed into place, by the holder of its writer lock.
namespace sorimo {

std::filesystem::path backupsFolder(const std::filesystem::path& data);

struct BackupInfo {
    std::filesystem::path file;
    std::string date;  // local date and time of the copy as its name says, "YYYY-MM-DD HH:MM"
    std::string day;   // "YYYY-MM-DD"
    bool beforeUpgrade = false;
    std::int64_t answers = -1;  // -1 when the copy cannot be read
    double newestAnswer = 0;    // time of the newest answer inside (0: none, or unreadable)
    std::uintmax_t bytes = 0;
};

// A consistent copy of the learner's state in `data` (the learning tables,
// what is derived from them, every item's choice and the build id; not the
// dictionary, which the shipped file holds) into `folder`, named by local
// time `when`. Read in one transaction of a connection of its own (writers go
// on meanwhile); the copy is checked whole before it is renamed into place.
// Restoring it carries it into the shipped dictionary.
std::filesystem::path writeBackup(const std::filesystem::path& data, const std::filesystem::path& folder,
                                  std::time_t when, bool beforeUpgrade = false);
// Newest content first: by the newest answer inside, then by the time in the
// name (a copy made while the clock was ahead is not "newest" for ever).
// Leftovers of interrupted backups are not listed.
std::vector<BackupInfo> listBackups(const std::filesystem::path& folder);
// Keeps every copy of the newest day, the newest copy of each of the last 7
// days that have one, the newest of each of the last 4 weeks that have one,
// and the 3 newest pre-upgrade copies. A copy named after `now` (made while
// the clock was ahead) counts as made when its newest answer was.
void pruneBackups(const std::filesystem::path& folder, std::time_t now = std::time(nullptr));
// Writes the day's backup unless one of the local day of `now` exists; prunes.
std::optional<std::filesystem::path> backupIfDue(const std::filesystem::path& data, std::time_t now);

// True for a backup in the form writeBackup makes (progress without the
// dictionary); false for a whole data file (backups of older versions).
bool isProgressOnlyBackup(const std::filesystem::path& file);
// A whole data file at `work` made from `backup`: the backup itself when it
// is a whole file, else `shipped` with the backup's progress carried in.
std::filesystem::path materialise(const std::filesystem::path& backup, const std::filesystem::path& shipped,
                                  const std::filesystem::path& work);

// Checks `backup` and copies its content over the live connection's file
// (SQLite's backup API, one transaction: the connection stays open and sees
// the new content). The current content is backed up first; returns that copy.
std::filesystem::path restoreBackup(SQLiteDatabase& live, const std::filesystem::path& data,
                                    const std::filesystem::path& backup, const std::filesystem::path& shipped,
                                    std::time_t now);

// An empty string when SQLite opens `file` and finds it sound; else why not.
// Reads every page: the backups and the restore use it, the start does not.
std::string checkDataFile(const std::filesystem::path& file);
// What every start checks, in milliseconds whatever the file's size: the
// header, the schema, and the tables the app reads. Damage inside the pages
// shows in the day's backup, which reads and checks every learning row.
std::string lookAtDataFile(const std::filesystem::path& file);
// When the day's backup found the data file damaged, it leaves a note beside
// it; the next start then checks the whole file.
std::filesystem::path fullCheckNote(const std::filesystem::path& data);
// The day's backup as the app runs it: when the data file turns out damaged,
// the note is left and the error passes on.
std::optional<std::filesystem::path> dailyBackup(const std::filesystem::path& data, std::time_t now);
// The newest backup (as listBackups orders them) that opens and checks sound.
std::optional<BackupInfo> newestGoodBackup(const std::filesystem::path& folder);

// Moves the data file (and its log) aside, never deleting it; returns its new name.
std::filesystem::path setAside(const DataFileLock& lock, std::time_t now);
// Data files set aside earlier (damaged, or replaced by a restore at start).
std::vector<std::filesystem::path> filesSetAside(const std::filesystem::path& data);
// Puts a copy of `source` (a backup, made whole with `shipped` as
// materialise does, or the shipped dictionary for a fresh start) in place of
// the data file, which is not open. The copy is complete before anything
// moves: a failure (a full disk) leaves the data file where it was. A data
// file already there is set aside first; returns its new name.
std::optional<std::filesystem::path> installCopy(const DataFileLock& lock, const std::filesystem::path& source,
                                                 const std::filesystem::path& shipped, std::time_t now);

}  // namespace sorimo
