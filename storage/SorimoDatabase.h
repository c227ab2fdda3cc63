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

namespace sorimo {

struct ItemData;
enum class DictLocale : int;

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
// The dictionary reads are its methods; they are defined by the dictionary library.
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
    static constexpr const char* kBuildHint =
        "Build it with: scripts/build-dictionary.sh <build-dir> (the README's run command does this).";
    static constexpr const char* kInstalledHint = "The Sorimo installation is incomplete: reinstall the package.";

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

    // Dictionary reads.
    ItemData getKanaData(std::int64_t id);
    ItemData getKanjiData(std::int64_t id, DictLocale locale);
    ItemData getWordData(std::int64_t id, DictLocale locale);
    // Many records in one statement, in the order of `ids`; fails as the
    // one-row readers fail, at the first id that is missing or unreadable.
    // Records read before are kept and given again under the same
    // dictionaryStamp(). `dataVersion`: PRAGMA data_version as the caller just
    // read it, if it did.
    std::vector<ItemData> getKanaDataList(const std::vector<std::int64_t>& ids,
                                          std::optional<std::int64_t> dataVersion = std::nullopt);
    std::vector<ItemData> getKanjiDataList(const std::vector<std::int64_t>& ids, DictLocale locale,
                                           std::optional<std::int64_t> dataVersion = std::nullopt);
    std::vector<ItemData> getWordDataList(const std::vector<std::int64_t>& ids, DictLocale locale,
                                          std::optional<std::int64_t> dataVersion = std::nullopt);
    std::vector<std::int64_t> getSimilarItemIds(std::int64_t id);
    // getSimilarItemIds without the items that are not enabled in `table`
    // (kanas or kanjis), in the same order.
    std::vector<std::int64_t> getEnabledSimilarItemIds(std::int64_t id, const std::string& table);
    std::vector<std::int64_t> getKanjiPartIds(std::int64_t id);
    std::vector<std::int64_t> getSimilarWordIds(std::int64_t similarityClass, std::int64_t excludeId);
    // Every word of the class but `excludeId`, ascending: a question draws from
    // it with the engine's own random source (reproducible under a seed).
    std::vector<std::int64_t> getWordIdsOfClass(std::int64_t similarityClass, std::int64_t excludeId);
    std::vector<std::int64_t> getEnabledWordIdsByExpr(const std::string& expr, const std::vector<std::int64_t>& excludeIds);
    // Every enabled word of the part of speech, ascending, kept under the same
    // dictionaryStamp(): a question draws its same-kind distractors from it.
    std::shared_ptr<const std::vector<std::int64_t>> enabledWordIdsOfExpr(const std::string& expr);
    std::vector<std::int64_t> getSimilarCompositionAnswerIds(std::int64_t kanjiId);
    std::vector<std::int64_t> getOtherCompositionAnswerIds(std::int64_t kanjiId);
    std::vector<std::string> getStrokes(std::int64_t id);
    std::vector<std::int64_t> getWordIdsContaining(std::int64_t kanjiId, std::int64_t limit);
    std::vector<std::int64_t> getKanjiIdsInWord(const std::string& word);
    std::vector<std::int64_t> searchKanjiIds(const std::string& query);
    std::vector<std::int64_t> searchWordIds(const std::string& query, DictLocale locale);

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
    struct RecordCache;
    struct ExprCache;
    // The records of `ids` from the cache when it holds them all and is
    // current; else read (all of them, so that a failure is the reader's).
    std::vector<ItemData> cachedList(int kind, int locale, const std::vector<std::int64_t>& ids,
                                     std::optional<std::int64_t> dataVersion,
                                     const std::function<std::vector<ItemData>()>& read);
    std::unique_ptr<SQLiteDatabase> owned_;
    std::once_flag recordsMade_;
    std::shared_ptr<RecordCache> records_;
    std::once_flag exprMade_;
    std::shared_ptr<ExprCache> expr_;
    std::mutex stampMutex_;
    std::int64_t stampChanges_ = -1;
    std::int64_t stampVersion_ = -1;
    std::uint64_t stamp_ = 0;
};

}  // namespace sorimo
