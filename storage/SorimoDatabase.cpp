#include "storage/SorimoDatabase.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "storage/AnswerCounts.h"
#include "storage/Files.h"

namespace sorimo {

namespace fs = std::filesystem;

namespace {
std::mutex locationsMutex;
std::optional<fs::path> appSupportOverride;
std::optional<fs::path> shippedOverride;
std::string missingHint = SorimoDatabase::kBuildHint;

fs::path defaultApplicationSupport() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) return xdg;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".local" / "share";
}

fs::path applicationSupportDir() {
    std::lock_guard lock(locationsMutex);
    return appSupportOverride ? *appSupportOverride : defaultApplicationSupport();
}

std::optional<fs::path> shippedFile() {
    std::lock_guard lock(locationsMutex);
    return shippedOverride;
}
}  // namespace

SorimoDatabase::SorimoDatabase(std::unique_ptr<SQLiteDatabase> connection)
    : sql(*connection), owned_(std::move(connection)) {
    // Files made before this index existed get it on first open (a file
    // opened read-only simply goes without it).
    try {
        sql.exec("CREATE INDEX IF NOT EXISTS item_scores_by_type_time ON item_scores (type, last_correct)");
    } catch (const SqlError&) {
        // The statements that use it are correct without it, only slower.
    }
    try {
        sql.exec(kMemoryStatesTable);
        sql.exec(kMemoryParametersTable);
        ensureAnswerCounts(sql);
        ensureLogIndexes(sql);
    } catch (const SqlError&) {
        // A file opened read-only: answers cannot be recorded on it anyway.
    }
}

std::shared_ptr<void> SorimoDatabase::attachment(const std::string& key,
                                                 const std::function<std::shared_ptr<void>()>& make) {
    std::lock_guard lock(attachmentsMutex_);
    auto& slot = attachments_[key];
    if (!slot) slot = make();
    return slot;
}

std::uint64_t SorimoDatabase::dictionaryStamp(std::optional<std::int64_t> dataVersion) {
    const std::int64_t changes = sql.totalChanges();
    const std::int64_t version = dataVersion ? *dataVersion : sql.dataVersion();
    std::lock_guard lock(stampMutex_);
    if (changes != stampChanges_ || version != stampVersion_) {
        ++stamp_;
        stampChanges_ = changes;
        stampVersion_ = version;
    }
    return stamp_;
}

void SorimoDatabase::keepDictionaryStamp(std::int64_t changesBefore, std::int64_t changesAfter) {
    // Only when nothing else was written since the stamp was last taken.
    std::lock_guard lock(stampMutex_);
    if (stampChanges_ == changesBefore) stampChanges_ = changesAfter;
}

void SorimoDatabase::setLocations(fs::path applicationSupport, fs::path shipped, std::string hint) {
    std::lock_guard lock(locationsMutex);
    appSupportOverride = std::move(applicationSupport);
    shippedOverride = std::move(shipped);
    missingHint = std::move(hint);
}

std::optional<fs::path> SorimoDatabase::shippedPath() { return shippedFile(); }

std::map<std::string, std::string> SorimoDatabase::dictionaryInfo() {
    std::map<std::string, std::string> out;
    if (!sql.scalarInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'dictionary_info'").value_or(0))
        return out;
    for (const SqlRow& r : sql.rows("SELECT key, value FROM dictionary_info"))
        if (r.size() == 2 && r[0].isText() && r[1].isText()) out[r[0].textValue()] = r[1].textValue();
    return out;
}

fs::path SorimoDatabase::databasePath() { return applicationSupportDir() / "Sorimo" / "sorimo.sqlite"; }

std::unique_ptr<SQLiteDatabase> SorimoDatabase::openSqliteDatabase() {
    fs::path support = applicationSupportDir();
    fs::create_directories(support);  // throws filesystem_error with the platform's text
    fs::path folder = support / "Sorimo";
    if (!fs::exists(fs::symlink_status(folder))) fs::create_directories(folder);
    fs::path db = folder / "sorimo.sqlite";
    if (!fs::exists(db)) {
        std::optional<fs::path> resource = shippedFile();
        if (!resource || !fs::is_regular_file(*resource)) {
            std::string hint;
            {
                std::lock_guard lock(locationsMutex);
                hint = missingHint;
            }
            throw SqlError::openFailed(
                fill(translate("SorimoDatabase", "no copy in %1 and no shipped dictionary at %2. %3"),
                     {folder.string(), resource ? resource->string() : translate("SorimoDatabase", "(not set)"),
                      translate("SorimoDatabase", hint.c_str())}));
        }
        // Copy next to the target and rename, so an interrupted copy never
        // leaves a truncated database that later starts would open. The copy
        // is the user's to write, whatever mode the installed file has; a log
        // left beside the name (the data file deleted after a crash) would be
        // replayed onto the fresh copy, so it goes first.
        fs::path partial = folder / "sorimo.sqlite.partial";
        removeWithLogs(partial);
        copyWritable(*resource, partial);
        removeCompanions(db);
        renameDurably(partial, db);
    }
    return std::make_unique<SQLiteDatabase>(db.string());
}

SorimoDatabase& SorimoDatabase::shared() {
    // A function-local static is initialised exactly once; concurrent first
    // callers wait for it.
    static SorimoDatabase instance = [] {
        try {
            return SorimoDatabase(openSqliteDatabase());
        } catch (const SqlError& e) {
            std::fprintf(stderr, "%s\n",
                         fill(translate("SorimoDatabase", "Could not open sorimo.sqlite: %1"), {e.errorDescription()}).c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", fill(translate("SorimoDatabase", "Could not open sorimo.sqlite: %1"), {e.what()}).c_str());
        }
        std::fflush(stderr);
        std::_Exit(1);
    }();
    return instance;
}

}  // namespace sorimo
