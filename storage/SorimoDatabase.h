#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "storage/SQLiteDatabase.h"
#include "storage/Translate.h"

namespace sorimo {

// The memory model's state of each item and knowledge type the learner has
// answered: derived from the answer log (and rebuilt from it), so a file made
// before it existed gets it on first open. The same as in data/schema.sql.
inline constexpr const char* kMemoryStatesTable =
    "CREATE TABLE IF NOT EXISTS memory_states (id INTEGER NOT NULL, type INTEGER NOT NULL, "
    "stability REAL NOT NULL, difficulty REAL NOT NULL, last_review REAL NOT NULL, reviews INTEGER NOT NULL, "
    "first_review REAL NOT NULL, PRIMARY KEY (id, type))";
// The memory model's parameters fitted to this learner, per knowledge type:
// the last fit, kept in use only when it predicted better than the defaults.
inline constexpr const char* kMemoryParametersTable =
    "CREATE TABLE IF NOT EXISTS memory_parameters (type INTEGER PRIMARY KEY, weights TEXT NOT NULL, "
    "time_scale REAL NOT NULL, reviews INTEGER NOT NULL, log_loss_default REAL NOT NULL, "
    "log_loss_fitted REAL NOT NULL, kept INTEGER NOT NULL, fitted_at REAL NOT NULL)";

// The process-wide database facade: provides sorimo.sqlite in the user's data
// folder (copying the shipped file on first use) and owns the one connection.
// The dictionary's reads are the dictionary library's (dictionary/Dictionary.h).
class SorimoDatabase {
public:
    explicit SorimoDatabase(std::unique_ptr<SQLiteDatabase> connection);

    // Where the per-user data folder's parent and the shipped file are. The app
    // sets both before the first database call; tests point them at temporary
    // folders. Unset, the folder is $XDG_DATA_HOME (or ~/.local/share).
    // `missingHint` ends the message shown when neither a copy nor the shipped
    // file exists: how to get the file (a build command, or "reinstall").
    static void setLocations(std::filesystem::path applicationSupportDir, std::filesystem::path shippedFile,
                             std::string missingHint = kBuildHint);
    static constexpr const char* kBuildHint = QT_TRANSLATE_NOOP(
        "SorimoDatabase", "Build it with: scripts/build-dictionary.sh <build-dir> (the README's run command does this).");
    static constexpr const char* kInstalledHint =
        QT_TRANSLATE_NOOP("SorimoDatabase", "The Sorimo installation is incomplete: reinstall the package.");

    // Opens on first use (exactly once, whichever thread comes first). Any
    // failure prints "Could not open sorimo.sqlite: <description>" and exits.
    static SorimoDatabase& shared();

    // Provides the file and opens it; throws SqlError or std::filesystem errors.
    static std::unique_ptr<SQLiteDatabase> openSqliteDatabase();
    static std::filesystem::path databasePath();
    static std::optional<std::filesystem::path> shippedPath();

    // What the builder stamped into the file (format_version, build_id,
    // built_on, sources); empty for a file made before the stamp existed.
    std::map<std::string, std::string> dictionaryInfo();

    SQLiteDatabase& sql;

    // State a library above keeps per connection (the dictionary's caches),
    // made by `make` on the first call for `key` and kept as long as the
    // connection: the libraries above add to the facade without it knowing them.
    std::shared_ptr<void> attachment(const std::string& key, const std::function<std::shared_ptr<void>()>& make);

    // Caches of dictionary rows (records, counts of flagged rows, same-kind
    // ids) are kept under this stamp. It moves on with every write on this
    // connection except those of the learning tables alone (which say so with
    // keepDictionaryStamp) and with every commit of another connection
    // (PRAGMA data_version; `dataVersion` if the caller just read it). Take
    // it before reading the rows a cache will keep.
    std::uint64_t dictionaryStamp(std::optional<std::int64_t> dataVersion = std::nullopt);
    // Called under the write lock after a commit that changed only learning
    // tables, with the connection's change count when it began and now.
    void keepDictionaryStamp(std::int64_t changesBefore, std::int64_t changesAfter);

private:
    std::unique_ptr<SQLiteDatabase> owned_;
    std::mutex attachmentsMutex_;
    std::map<std::string, std::shared_ptr<void>> attachments_;
    std::mutex stampMutex_;
    std::int64_t stampChanges_ = -1;
    std::int64_t stampVersion_ = -1;
    std::uint64_t stamp_ = 0;
};

}  // namespace sorimo
