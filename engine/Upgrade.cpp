#include "engine/Upgrade.h"

#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <mutex>
#include <set>

#include "engine/Backups.h"
#include "engine/LearningTables.h"
#include "engine/MemoryStates.h"
#include "storage/AnswerCounts.h"
#include "storage/SorimoDatabase.h"
#include "storage/Files.h"
#include "storage/Transaction.h"
#include "storage/Translate.h"

namespace fs = std::filesystem;

namespace sorimo {

namespace {

std::mutex hookMutex;
std::function<void(std::string_view)> stepHook;

void step(std::string_view name) {
    std::function<void(std::string_view)> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = stepHook;
    }
    if (hook) hook(name);
}

bool tableExists(SQLiteDatabase& db, const std::string& schema, std::string_view table) {
    return db.scalarInt("SELECT COUNT(*) FROM " + schema + ".sqlite_master WHERE type = 'table' AND name = ?",
                        {std::string(table)})
               .value_or(0) > 0;
}

bool columnExists(SQLiteDatabase& db, const std::string& schema, std::string_view table, const std::string& column) {
    return db.scalarInt("SELECT COUNT(*) FROM pragma_table_info(?, ?) WHERE name = ?",
                        {std::string(table), schema, column})
               .value_or(0) > 0;
}

// The columns both schemas' tables have, quoted, in the target's order.
std::string commonColumns(SQLiteDatabase& db, std::string_view table, const std::string& other) {
    std::set<std::string> theirs;
    for (const SqlRow& r : db.rows("SELECT name FROM pragma_table_info(?, ?)", {std::string(table), other}))
        theirs.insert(r[0].textValue());
    std::string cols;
    for (const SqlRow& r : db.rows("SELECT name FROM pragma_table_info(?, 'main')", {std::string(table)})) {
        const std::string& name = r[0].textValue();
        if (!theirs.count(name)) continue;
        if (!cols.empty()) cols += ", ";
        cols += '"' + name + '"';
    }
    return cols;
}

// Every column of a schema's table, quoted, in its order.
std::string columnsOf(SQLiteDatabase& db, std::string_view table, const std::string& schema) {
    std::string cols;
    for (const SqlRow& r : db.rows("SELECT name FROM pragma_table_info(?, ?)", {std::string(table), schema})) {
        if (!cols.empty()) cols += ", ";
        cols += '"' + r[0].textValue() + '"';
    }
    return cols;
}

std::int64_t count(SQLiteDatabase& db, const std::string& schemaTable, const std::string& where = "") {
    return db.scalarInt("SELECT COUNT(*) FROM " + schemaTable + (where.empty() ? "" : " WHERE " + where)).value_or(0);
}

std::string keyedText(SQLiteDatabase& db, const std::string& schema, std::string_view table, const std::string& key) {
    if (!tableExists(db, schema, table)) return "";
    auto rows = db.rows("SELECT value FROM " + schema + "." + std::string(table) + " WHERE key = ?", {key});
    return rows.empty() || !rows[0][0].isText() ? "" : rows[0][0].textValue();
}

// Attaches a file for the life of the object.
class Attached {
public:
    Attached(SQLiteDatabase& db, const fs::path& file, std::string name) : db_(db), name_(std::move(name)) {
        db_.exec("ATTACH DATABASE ? AS " + name_, {sqlitePath(file)});
    }
    ~Attached() {
        try {
            db_.exec("DETACH DATABASE " + name_);
        } catch (const SqlError&) {
            // Detaching fails only while a statement on it is open; the connection drops it when closed.
        }
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    SQLiteDatabase& db_;
    std::string name_;
};

std::int64_t& field(CarryReport& r, std::string_view table) {
    static std::int64_t ignored;
    if (table == "item_scores") return r.scores;
    if (table == "sessions") return r.sessions;
    if (table == "session_items") return r.answers;
    if (table == "stats_snapshots") return r.snapshots;
    if (table == "kanjis_selection" || table == "word_selection") return r.selections;
    if (table == "kanjis_item_selection" || table == "word_item_selection") return r.selectionMembers;
    return ignored;
}

struct ForeignKeysOff {
    explicit ForeignKeysOff(SQLiteDatabase& db) : db(db) { db.exec("PRAGMA foreign_keys=OFF"); }
    ~ForeignKeysOff() {
        try {
            db.exec("PRAGMA foreign_keys=ON");
        } catch (const SqlError&) {
            // The connection is closed right after the carry: nothing reads with it.
        }
    }
    SQLiteDatabase& db;
};

// Work files of an update that a kill interrupted: "<data>.upgrade-<pid>"
// (and the older fixed name). Only the lock holder ever makes them.
void removeStaleWorkFiles(const fs::path& data) {
    const std::string prefix = data.filename().string() + ".upgrade";
    std::error_code ec;
    std::vector<fs::path> stale;
    for (const auto& entry : fs::directory_iterator(data.parent_path(), ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) stale.push_back(entry.path());
    for (const fs::path& p : stale) fs::remove(p, ec);
}

// Copies a table's rows from the attached old file: in one statement of the
// form SQLite copies page content for (same columns in the same order), else
// by the columns both have.
void copyRows(SQLiteDatabase& db, const std::string& T) {
    const std::string cols = commonColumns(db, T, "old");
    if (cols.empty()) return;
    const std::string all = commonColumns(db, T, "main");
    if (cols == all && cols == columnsOf(db, T, "old"))
        db.exec("INSERT INTO main." + T + " SELECT * FROM old." + T);
    else
        db.exec("INSERT INTO main." + T + " (" + cols + ") SELECT " + cols + " FROM old." + T);
}

// Drops the indexes of the learning tables that the old file does not have
// in the same form; returns the statements that make them again.
std::vector<std::string> dropIndexesTheOldFileLacks(SQLiteDatabase& db) {
    std::vector<std::string> made;
    for (std::string_view table : kLearningTables) {
        for (const SqlRow& r : db.rows("SELECT m.name, m.sql FROM main.sqlite_master m WHERE m.type = 'index' AND "
                                       "m.tbl_name = ?1 AND m.sql IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                                       "old.sqlite_master o WHERE o.type = 'index' AND o.tbl_name = ?1 AND o.name = "
                                       "m.name AND o.sql = m.sql)",
                                       {std::string(table)})) {
            made.push_back(r[1].textValue());
            db.exec("DROP INDEX main.\"" + r[0].textValue() + "\"");
        }
    }
    return made;
}

}  // namespace

std::string buildIdOf(const fs::path& file) {
    if (!fs::is_regular_file(file)) throw SqlError::openFailed(fill(translate("Files", "no such file: %1"), {file.string()}));
    SQLiteDatabase db(file.string());
    return keyedText(db, "main", "dictionary_info", "build_id");
}

std::string readBuildId(const fs::path& file) {
    ReadOnlyDatabase s(file);
    if (s.text("SELECT COUNT(*) FROM sqlite_master WHERE name = 'dictionary_info'") != "1") return "";
    return s.text("SELECT value FROM dictionary_info WHERE key = 'build_id'");
}

CarryReport carryLearningState(SQLiteDatabase& target, const fs::path& from) {
    CarryReport report;
    // The rows are copied as they stand, references and all: the old file's
    // history is not this function's to judge.
    ForeignKeysOff fkOff(target);
    Attached old(target, from, "old");
    Transaction t(target);
    for (std::string_view table : kItemTables) {
        if (!tableExists(target, "old", table) || !tableExists(target, "main", table)) continue;
        const std::string T(table);
        // A choice means something only for an item that was a study item
        // before and is one now: a component never had a check box.
        std::string study = "1";
        if (columnExists(target, "old", table, "radical")) study += " AND o.radical = 0";
        std::string studyNow = "1";
        if (columnExists(target, "main", table, "radical")) studyNow = "m.radical = 0";
        report.flagsKept += count(target, "old." + T + " o",
                                  "o.enabled = 1 AND " + study + " AND EXISTS (SELECT 1 FROM main." + T +
                                      " m WHERE m.id = o.id AND " + studyNow + ")");
        report.flagsDropped += count(target, "old." + T + " o",
                                     "o.enabled = 1 AND " + study + " AND NOT EXISTS (SELECT 1 FROM main." + T +
                                         " m WHERE m.id = o.id AND " + studyNow + ")");
        // New items keep the build's choice; the summary says how many it enables.
        report.newEnabled += count(target, "main." + T + " m",
                                   "m.enabled = 1 AND " + studyNow + " AND NOT EXISTS (SELECT 1 FROM old." + T +
                                       " o WHERE o.id = m.id AND " + study + ")");
        target.exec("UPDATE main." + T + " AS m SET enabled = o.enabled FROM old." + T + " o WHERE o.id = m.id AND " +
                    study + " AND " + studyNow + " AND m.enabled IS NOT o.enabled");
    }
    // Emptied first, references last: a shipped file holds no learning rows,
    // but whatever it holds must not mix with the user's.
    for (auto it = std::rbegin(kLearningTables); it != std::rend(kLearningTables); ++it)
        target.exec("DELETE FROM main." + std::string(*it));
    // The rows go in without triggers, and with only the indexes the old
    // file has in the same form: SQLite then copies the table and those
    // indexes record by record in their order (no sorting, no per-row index
    // updates); an index the old file lacks is built once afterwards.
    suspendAnswerCounts(target);
    replaceLogIndexes(target);
    const std::vector<std::string> indexes = dropIndexesTheOldFileLacks(target);
    for (std::string_view table : kLearningTables) {
        if (!tableExists(target, "old", table)) continue;
        const std::string T(table);
        copyRows(target, T);
        const std::int64_t had = count(target, "old." + T), has = count(target, "main." + T);
        if (had != has)
            throw SqlError::stepFailed(fill(translate("Upgrade", "%1: %2 rows carried of %3"),
                                            {T, std::to_string(has), std::to_string(had)}));
        field(report, table) += has;
    }
    for (const std::string& sql : indexes) target.exec(sql);
    report.scoresRepaired = repairScoreTimes(target);
    report.scores = count(target, "main.item_scores");
    // What is derived from the log comes along as it stands, or is derived
    // again where the old file lacks it.
    target.exec(kMemoryStatesTable);
    target.exec(kMemoryParametersTable);
    target.exec("DELETE FROM main.memory_states");
    target.exec("DELETE FROM main.memory_parameters");
    if (tableExists(target, "old", "memory_parameters")) copyRows(target, "memory_parameters");
    if (tableExists(target, "old", "memory_states") && !memoryStatesMissing(target, "old"))
        copyRows(target, "memory_states");
    else
        rebuildMemoryStates(target);
    if (answerCountsKept(target, "old")) {
        resumeAnswerCounts(target, "main", false);
        target.exec("DELETE FROM main.answer_counts");
        copyRows(target, "answer_counts");
    } else {
        resumeAnswerCounts(target);
    }
    t.commit();
    return report;
}

void setUpgradeStepHook(std::function<void(std::string_view)> hook) {
    std::lock_guard lock(hookMutex);
    stepHook = std::move(hook);
}

bool upgradeNeeded(const DataFileLock& lock, const fs::path& shipped) {
    const fs::path& data = lock.dataFile();
    if (!fs::is_regular_file(data) || !fs::is_regular_file(shipped)) return false;
    const std::string toBuild = readBuildId(shipped);
    return !toBuild.empty() && buildIdOf(data) != toBuild;
}

std::optional<UpgradeReport> upgradeIfNeeded(const DataFileLock& lock, const fs::path& shipped,
                                             const std::function<void(std::string_view)>& progress) {
    // Each step told to whoever shows the update, then to a test's hook.
    auto step = [&progress](std::string_view name) {
        if (progress) progress(name);
        sorimo::step(name);
    };
    const fs::path& data = lock.dataFile();
    if (!fs::is_regular_file(data) || !fs::is_regular_file(shipped)) return std::nullopt;
    const std::string toBuild = readBuildId(shipped);
    if (toBuild.empty()) return std::nullopt;
    // Also folds a log left by a crash into the file and removes it.
    const std::string fromBuild = buildIdOf(data);
    if (fromBuild == toBuild) return std::nullopt;
    step("start");

    UpgradeReport report{fromBuild, toBuild, {}, {}};
    const std::time_t now = std::time(nullptr);
    report.backup = writeBackup(data, backupsFolder(data), now, true);
    // A start that fails to update again every time must not pile up copies.
    pruneBackups(backupsFolder(data), now);
    step("backup");

    removeStaleWorkFiles(data);
    const fs::path partial = data.string() + ".upgrade-" + std::to_string(::getpid());
    try {
        copyWritable(shipped, partial);
        step("copied");
        {
            SQLiteDatabase target(partial.string());
            report.carried = carryLearningState(target, data);
            step("carried");
            // The row counts were checked inside the carry; what else the
            // copy could break is the file's structure, which a quick check
            // reads page by page (a full integrity check also matches every
            // index entry, many times slower on a long log).
            auto check = target.rows("PRAGMA quick_check");
            if (check.empty() || !check[0][0].isText() || check[0][0].textValue() != "ok")
                throw SqlError::stepFailed(translate("Upgrade", "the upgraded file failed its check"));
            target.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        step("checked");
        // The lock keeps Sorimo's own processes out. A program of another
        // kind with the file open for writing (a transaction under way, or
        // a log with content) must not lose its rows to the rename: then the
        // update waits for the next start.
        {
            SQLiteDatabase guard(data.string());
            guard.exec("BEGIN IMMEDIATE");
            guard.exec("ROLLBACK");
        }
        if (fs::exists(data.string() + "-wal") && fs::file_size(data.string() + "-wal") > 0)
            throw SqlError::stepFailed(translate("Upgrade", "the data file is still in use"), SQLITE_BUSY);
        removeCompanions(partial);
        removeCompanions(data);
        renameDurably(partial, data);
    } catch (...) {
        removeWithLogs(partial);
        throw;
    }
    step("renamed");
    return report;
}

}  // namespace sorimo
