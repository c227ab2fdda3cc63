#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "storage/FileLock.h"
#include "storage/SQLiteDatabase.h"

// Moving the learner's state onto a new dictionary build: the new file is
// made beside the data file from the shipped one, the learning rows are
// carried into it in one transaction, it is checked and renamed into place.
// Only the holder of the data file's writer lock does this: no other
// connection can hold the file that is replaced.
namespace sorimo {

// The build id the builder stamped into a file ("" when it has none). Opens
// the file read-write so that a write-ahead log left by a crash is folded in
// and removed before anything renames files around it.
std::string buildIdOf(const std::filesystem::path& file);
// The same, read-only: for files that are not the app's to change (the shipped one).
std::string readBuildId(const std::filesystem::path& file);

struct CarryReport {
    std::int64_t scores = 0, sessions = 0, answers = 0, snapshots = 0, selections = 0, selectionMembers = 0;
    std::int64_t flagsKept = 0;     // chosen items that are study items in both builds
    std::int64_t flagsDropped = 0;  // chosen items that no longer exist (their history stays)
    std::int64_t newEnabled = 0;    // items new in this build that it enables by default
    std::int64_t scoresRepaired = 0;
    bool operator==(const CarryReport&) const = default;
};

// Copies every learning row of `from` into `target` (a fresh dictionary with
// no learning rows) in one transaction, and the choice of every item that is
// a study item (not a component) in both; checks the row counts before committing.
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
bool upgradeNeeded(const DataFileLock& lock, const std::filesystem::path& shipped);
// `progress` hears each step as it is reached ("start", "backup", "copied",
// "carried", "checked", "renamed"), on the thread that runs the update.
std::optional<UpgradeReport> upgradeIfNeeded(const DataFileLock& lock, const std::filesystem::path& shipped,
                                             const std::function<void(std::string_view)>& progress = {});
// Tests stop the upgrade at a named step ("start", "backup", "copied",
// "carried", "checked", "renamed") to prove a kill there loses nothing.
void setUpgradeStepHook(std::function<void(std::string_view step)> hook);

}  // namespace sorimo
