/*
 * Moves a learner's rows between SQLite files and keeps dated copies of them. Files it creates are
 * built under a temporary name beside their destination and reach the final name through
 * renameDurably, while carrying, exporting and importing attach the second file and work inside
 * one Transaction. upgradeIfNeeded chains the pieces: writeBackup first, then carryLearningState
 * into a copy of the shipped file, then a check and the rename. Backups have no index: parseName
 * and sortKey read day and order from the file names, and pruneBackups and backupIfDue decide from
 * those names without opening a copy. The rename paths need the connections to the files involved
 * closed first, whereas restoreBackup works through the live connection.
 */
#include "storage/UserData.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <tuple>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

#include "storage/Transaction.h"

namespace fs = std::filesystem;

namespace sorimo {

namespace {

std::mutex hookMutex;
std::function<void(std::string_view)> stepHook;

// Copies the hook under the lock and calls it after releasing it, so a hook may itself call
// setUpgradeStepHook without deadlocking. Whatever the hook throws passes through to the caller.
void step(std::string_view name) {
    std::function<void(std::string_view)> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = stepHook;
    }
    if (hook) hook(name);
}

// A read-only connection for looking at files that are not (or must not be)
// written: the shipped dictionary, backups, a file under suspicion.
class ReadOnly {
public:
    explicit ReadOnly(const fs::path& file) {
        if (!fs::is_regular_file(file)) throw SqlError::openFailed("no such file: " + file.string());
        if (sqlite3_open_v2(file.c_str(), &h_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails. The message belongs to
            // that handle, so it is copied before the close, and the close has to happen here
            // because a constructor that throws never reaches its destructor.
            std::string message = h_ ? sqlite3_errmsg(h_) : "unknown";
            sqlite3_close(h_);
            h_ = nullptr;
            throw SqlError::openFailed(message);
        }
    }
    ~ReadOnly() { sqlite3_close(h_); }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;
    sqlite3* get() const { return h_; }
    // The first column of the first row as text ("" when none); throws on an error.
    std::string text(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h_, sql, -1, &s, nullptr) != SQLITE_OK) throw SqlError::stepFailed(sqlite3_errmsg(h_));
        std::string out;
        int rc = sqlite3_step(s);
        // A first column holding SQL NULL gives a null pointer, which must not be assigned to a
        // string; the result then stays empty, just as with no row.
        if (rc == SQLITE_ROW && sqlite3_column_text(s, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // Read before sqlite3_finalize, a further call on the same handle that could replace the
        // message. Throwing waits until the statement is released.
        std::string error = (rc == SQLITE_ROW || rc == SQLITE_DONE) ? "" : sqlite3_errmsg(h_);
        sqlite3_finalize(s);
        if (!error.empty()) throw SqlError::stepFailed(error);
        return out;
    }

private:
    sqlite3* h_ = nullptr;
};

// Best effort: a file that cannot be opened is skipped and the result of fsync is ignored.
// O_RDONLY also opens a folder, which renameDurably relies on.
void syncFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A file renamed into place survives a power cut only once its folder is synced too.
void renameDurably(const fs::path& from, const fs::path& to) {
    // The content goes to disk before the name does; otherwise a power cut could leave the final
    // name on a file whose data was not yet written.
    syncFile(from);
    fs::rename(from, to);
    syncFile(to.parent_path());
}

// SQLite finds a database's side files by name, so one left behind would be taken as belonging to
// the next file created at this path. Errors are dropped, which makes it fine to call when none of
// the files exist.
void removeWithLogs(const fs::path& file) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ec;
        fs::remove(fs::path(file.string() + suffix), ec);
    }
}

std::string timeStamp(std::time_t t, const char* format) {
    std::tm local{};
    localtime_r(&t, &local);
    // The longest format used here, "%Y-%m-%d-%H%M%S", gives 17 characters for a four-digit year.
    // A longer format must still fit, because strftime leaves the buffer's content undefined when
    // it does not.
    char buf[32];
    std::strftime(buf, sizeof buf, format, &local);
    return buf;
}

// A schema name cannot be a bound parameter, so it is joined into the SQL; callers pass fixed
// names such as "main" or "old".
bool tableExists(SQLiteDatabase& db, const std::string& schema, std::string_view table) {
    return db.scalarInt("SELECT COUNT(*) FROM " + schema + ".sqlite_master WHERE type = 'table' AND name = ?",
                        {std::string(table)})
               .value_or(0) > 0;
}

// The columns both schemas' tables have, quoted, in the target's order.
std::string commonColumns(SQLiteDatabase& db, std::string_view table, const std::string& other) {
    // The caller puts the result in both the INSERT list and the SELECT list, so values pair by
    // name and not by position. With id, type, x here and type, id, y in the other file the result
    // is "id", "type": y is left behind and x takes its default. A table without shared columns
    // gives an empty string.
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

std::int64_t count(SQLiteDatabase& db, const std::string& schemaTable, const std::string& where = "") {
    return db.scalarInt("SELECT COUNT(*) FROM " + schemaTable + (where.empty() ? "" : " WHERE " + where)).value_or(0);
}

// SQLite's changes() tells of the latest INSERT, UPDATE or DELETE on the connection, so this has
// to be called right after the statement being counted.
std::int64_t changes(SQLiteDatabase& db) { return db.scalarInt("SELECT changes()").value_or(0); }

// The text stored under `key` in a key/value table of `schema`; "" when the
// table, the row or a text value is missing (a file from elsewhere may lack any).
std::string keyedText(SQLiteDatabase& db, const std::string& schema, std::string_view table, const std::string& key) {
    if (!tableExists(db, schema, table)) return "";
    auto rows = db.rows("SELECT value FROM " + schema + "." + std::string(table) + " WHERE key = ?", {key});
    return rows.empty() || !rows[0][0].isText() ? "" : rows[0][0].textValue();
}

// Attaches a file for the life of the object.
class Attached {
public:
    // Callers declare this before their Transaction, so it is destroyed after it: the transaction
    // has ended by the time DETACH runs, which would fail on a database still taking part in one.
    // Attaching a path with no file creates a new database there, which exportProgress uses.
    Attached(SQLiteDatabase& db, const fs::path& file, std::string name) : db_(db), name_(std::move(name)) {
        db_.exec("ATTACH DATABASE ? AS " + name_, {file.string()});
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

// Returns a reference the caller adds to. The kanji and word variants of a selection table share
// one counter, hence adding and not assigning; a table with no counter lands in a throwaway
// variable.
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
        }
    }
    SQLiteDatabase& db;
};

}  // namespace

std::string localDay(std::time_t t) { return timeStamp(t, "%Y-%m-%d"); }

std::string buildIdOf(const fs::path& file) {
    if (!fs::is_regular_file(file)) throw SqlError::openFailed("no such file: " + file.string());
    SQLiteDatabase db(file.string());
    return keyedText(db, "main", "dictionary_info", "build_id");
}

CarryReport carryLearningState(SQLiteDatabase& target, const fs::path& from) {
    CarryReport report;
    // The rows are copied as they stand, references and all: the old file's
    // history is not this function's to judge.
    ForeignKeysOff fkOff(target);
    // Destruction runs in reverse: the transaction ends, then the old file is detached, then
    // foreign keys come back on. Reordering these three declarations breaks that.
    Attached old(target, from, "old");
    Transaction t(target);
    for (std::string_view table : kItemTables) {
        if (!tableExists(target, "old", table) || !tableExists(target, "main", table)) continue;
        const std::string T(table);
        // Both counts look at what the old file had enabled. With ids 1, 2 and 3 enabled there and
        // only 1 and 2 in the new build, flagsKept grows by 2 and flagsDropped by 1.
        report.flagsKept += count(target, "old." + T + " o",
                                  "o.enabled = 1 AND EXISTS (SELECT 1 FROM main." + T + " m WHERE m.id = o.id)");
        report.flagsDropped += count(target, "old." + T + " o",
                                     "o.enabled = 1 AND NOT EXISTS (SELECT 1 FROM main." + T + " m WHERE m.id = o.id)");
        // Copies disabled flags as well as enabled ones, so an item the new build ships enabled is
        // switched off again if the user had it off. IS NOT compares NULLs too and leaves rows
        // that already agree unwritten.
        target.exec("UPDATE main." + T + " SET enabled = o.enabled FROM old." + T +
                    " o WHERE o.id = main." + T + ".id AND main." + T + ".enabled IS NOT o.enabled");
    }
    // Emptied first, references last: a shipped file holds no learning rows,
    // but whatever it holds must not mix with the user's.
    for (auto it = std::rbegin(kLearningTables); it != std::rend(kLearningTables); ++it)
        target.exec("DELETE FROM main." + std::string(*it));
    for (std::string_view table : kLearningTables) {
        // An older file may lack a table; the target's then stays empty and its counter at zero.
        // The target itself must have every learning table, since the deletes above run without a
        // check.
        if (!tableExists(target, "old", table)) continue;
        const std::string T(table);
        const std::string cols = commonColumns(target, table, "old");
        if (cols.empty()) continue;
        target.exec("INSERT INTO main." + T + " (" + cols + ") SELECT " + cols + " FROM old." + T);
        // The target table was emptied above, so its total is exactly what was just inserted. If
        // the old file has 120 sessions and 119 arrive, this throws before t.commit().
        const std::int64_t had = count(target, "old." + T), has = count(target, "main." + T);
        if (had != has)
            throw SqlError::stepFailed(T + ": " + std::to_string(has) + " rows carried of " + std::to_string(had));
        field(report, table) += has;
    }
    t.commit();
    return report;
}

void setUpgradeStepHook(std::function<void(std::string_view)> hook) {
    std::lock_guard lock(hookMutex);
    stepHook = std::move(hook);
}

std::string readBuildId(const fs::path& file) {
    ReadOnly s(file);
    // Looked up first because a query on a missing table would throw, while a file without a build
    // id is an ordinary case with an empty answer.
    if (s.text("SELECT COUNT(*) FROM sqlite_master WHERE name = 'dictionary_info'") != "1") return "";
    return s.text("SELECT value FROM dictionary_info WHERE key = 'build_id'");
}

bool upgradeNeeded(const fs::path& data, const fs::path& shipped) {
    if (!fs::is_regular_file(data) || !fs::is_regular_file(shipped)) return false;
    const std::string toBuild = readBuildId(shipped);
    // The order matters: buildIdOf opens the data file read-write, and && skips that when the
    // shipped file has no id. A data file without an id counts as different and so needs the
    // upgrade.
    return !toBuild.empty() && buildIdOf(data) != toBuild;
}

std::optional<UpgradeReport> upgradeIfNeeded(const fs::path& data, const fs::path& shipped) {
    if (!fs::is_regular_file(data) || !fs::is_regular_file(shipped)) return std::nullopt;
    const std::string toBuild = readBuildId(shipped);
    if (toBuild.empty()) return std::nullopt;
    // Also folds a log left by a crash into the file and removes it.
    const std::string fromBuild = buildIdOf(data);
    if (fromBuild == toBuild) return std::nullopt;
    step("start");

    UpgradeReport report{fromBuild, toBuild, {}, {}};
    report.backup = writeBackup(data, backupsFolder(data), std::time(nullptr), true);
    step("backup");

    // Kept in the data file's own folder because a rename works only within one file system.
    const fs::path partial = data.string() + ".upgrade";
    removeWithLogs(partial);
    try {
        fs::copy_file(shipped, partial, fs::copy_options::overwrite_existing);
        // copy_file copies the permissions too, and a shipped file may be read-only; the copy has
        // to be writable to take the learning rows.
        fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
        step("copied");
        {
            SQLiteDatabase target(partial.string());
            report.carried = carryLearningState(target, data);
            step("carried");
            auto check = target.rows("PRAGMA integrity_check");
            if (check.empty() || !check[0][0].isText() || check[0][0].textValue() != "ok")
                throw SqlError::stepFailed("the upgraded file failed its check");
            // Moves everything from the write-ahead log into the main file, since the rename below
            // takes the main file alone. The end of this block then closes the connection before
            // any file is renamed.
            target.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        step("checked");
        // A log beside the data file would be replayed onto the new file.
        if (fs::exists(data.string() + "-wal") && fs::file_size(data.string() + "-wal") > 0)
            throw SqlError::stepFailed("the data file is still in use");
        std::error_code ec;
        fs::remove(partial.string() + "-wal", ec);
        fs::remove(partial.string() + "-shm", ec);
        // This shared-memory file indexes the old data file's log and must not be met by the new
        // file under the same name.
        fs::remove(data.string() + "-shm", ec);
        renameDurably(partial, data);
    } catch (...) {
        // The rename is the last step in the try block, so on the way here the data file still has
        // its old content and just the partial copy needs clearing.
        removeWithLogs(partial);
        throw;
    }
    // Outside the try block on purpose: the new file is already in place, so a hook that throws
    // here undoes nothing.
    step("renamed");
    return report;
}

// ---- Backups ---------------------------------------------------------------

fs::path backupsFolder(const fs::path& data) { return data.parent_path() / "backups"; }

namespace {

constexpr std::string_view kDaily = "sorimo-", kUpgrade = "before-upgrade-", kExt = ".sqlite";

// "sorimo-2026-12-16-153012.sqlite" -> {"2026-12-16", "15:30", beforeUpgrade}
std::optional<BackupInfo> parseName(const fs::path& file) {
    const std::string name = file.filename().string();
    BackupInfo b;
    b.file = file;
    std::string rest;
    if (name.rfind(kUpgrade, 0) == 0) {
        b.beforeUpgrade = true;
        rest = name.substr(kUpgrade.size());
    } else if (name.rfind(kDaily, 0) == 0) {
        rest = name.substr(kDaily.size());
    } else {
        return std::nullopt;
    }
    // YYYY-MM-DD-HHMMSS, maybe "-N", then .sqlite
    if (rest.size() < 17 + kExt.size() || rest.compare(rest.size() - kExt.size(), kExt.size(), kExt) != 0)
        return std::nullopt;
    // The stamp is 10 characters of date, a dash and 6 of time, 17 in all. Dashes must stand at 4,
    // 7 and 10 and digits elsewhere, which lets weekOf call std::stoi on the pieces without it
    // throwing. A "-2" after the stamp is left for sortKey.
    const std::string stamp = rest.substr(0, 17);
    for (size_t i = 0; i < stamp.size(); ++i) {
        const bool dash = i == 4 || i == 7 || i == 10;
        if (dash ? stamp[i] != '-' : !std::isdigit(static_cast<unsigned char>(stamp[i]))) return std::nullopt;
    }
    b.day = stamp.substr(0, 10);
    b.date = b.day + " " + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
    return b;
}

// Sorts newest first: by the stamp in the name, then by the number a second
// copy within the same second carries ("-2", "-3", ...).
std::string sortKey(const BackupInfo& b) {
    const std::string name = b.file.filename().string();
    const std::string rest = name.substr(b.beforeUpgrade ? kUpgrade.size() : kDaily.size());
    const std::string stem = rest.substr(0, rest.size() - kExt.size());
    // A copy without a number counts as 1. Padding to six digits makes text order agree with
    // number order: "...-153012" ends in 000001, "...-153012-2" in 000002 and "...-153012-10" in
    // 000010, whereas unpadded "10" would sort before "2".
    const std::string n = stem.size() > 18 && stem[17] == '-' ? stem.substr(18) : "1";
    return stem.substr(0, 17) + std::string(n.size() < 6 ? 6 - n.size() : 0, '0') + n;
}

// Monday-based week number since the epoch of a "YYYY-MM-DD" day.
long weekOf(const std::string& day) {
    std::tm tm{};
    tm.tm_year = std::stoi(day.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(day.substr(5, 2)) - 1;
    tm.tm_mday = std::stoi(day.substr(8, 2));
    // timegm reads the fields as UTC, so each day is exactly 86400 seconds and no clock change can
    // shift the result.
    const long days = static_cast<long>(timegm(&tm) / 86400);
    // Adding 3 moves the week boundary to Monday: Sunday 1970-01-04 is day 3 and gives 6 / 7 = 0,
    // Monday 1970-01-05 is day 4 and gives 7 / 7 = 1.
    return (days + 3) / 7;  // 1970-01-01 was a Thursday
}

}  // namespace

fs::path writeBackup(const fs::path& data, const fs::path& folder, std::time_t when, bool beforeUpgrade) {
    if (!fs::is_regular_file(data)) throw SqlError::openFailed("no such file: " + data.string());
    fs::create_directories(folder);
    const std::string base = std::string(beforeUpgrade ? kUpgrade : kDaily) + timeStamp(when, "%Y-%m-%d-%H%M%S");
    fs::path target = folder / (base + std::string(kExt));
    // A rename would silently replace an existing backup, so a second copy within the same second
    // gets "-2", a third "-3", and so on.
    for (int n = 2; fs::exists(target); ++n) target = folder / (base + "-" + std::to_string(n) + std::string(kExt));
    // The name no longer ends in ".sqlite", so parseName rejects it and an unfinished copy is not
    // listed or counted as the day's backup.
    const fs::path partial = target.string() + ".partial";
    // VACUUM INTO refuses a target file that already has content, so a leftover of the same name
    // has to go first.
    removeWithLogs(partial);
    try {
        // A connection of its own: its read transaction sees one consistent
        // state while the app's connection goes on writing.
        SQLiteDatabase source(data.string());
        source.exec("VACUUM INTO ?", {partial.string()});
    } catch (...) {
        removeWithLogs(partial);
        throw;
    }
    renameDurably(partial, target);
    return target;
}

std::vector<BackupInfo> listBackups(const fs::path& folder) {
    std::vector<BackupInfo> out;
    std::error_code ec;
    // With an error code passed, a missing folder gives an empty iteration instead of an
    // exception, so the list is simply empty before the first backup.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file()) continue;
        auto b = parseName(entry.path());
        if (!b) continue;
        b->bytes = entry.file_size(ec);
        // Counting the answers doubles as a test that the copy can be read. One that fails stays
        // in the list with -1, which newestGoodBackup uses to skip it.
        try {
            ReadOnly r(b->file);
            b->answers = std::stoll(r.text("SELECT COUNT(*) FROM session_items"));
        } catch (const std::exception&) {
            b->answers = -1;
        }
        out.push_back(*b);
    }
    std::sort(out.begin(), out.end(), [](const BackupInfo& a, const BackupInfo& b) { return sortKey(a) > sortKey(b); });
    return out;
}

void pruneBackups(const fs::path& folder) {
    std::error_code ec;
    // Leftovers of backups a kill interrupted (an hour old: never one being written now).
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 8 && name.ends_with(".partial") && now - entry.last_write_time(ec) > std::chrono::hours(1))
            fs::remove(entry.path(), ec);
    }
    // Built from names alone, without opening each copy as listBackups does, so an unreadable
    // backup takes a place in the quotas like any other.
    std::vector<BackupInfo> all;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (auto b = parseName(entry.path())) all.push_back(*b);
    std::sort(all.begin(), all.end(), [](const BackupInfo& a, const BackupInfo& b) { return sortKey(a) > sortKey(b); });
    std::set<std::string> days;
    std::set<long> weeks;
    std::string newestDay;
    int upgrades = 0;
    for (const BackupInfo& b : all) {
        bool keep = false;
        if (b.beforeUpgrade) {
            // Pre-upgrade copies have a quota of their own and use up no day or week place.
            keep = ++upgrades <= 3;
        } else {
            // Every copy of the newest day stays (a copy made by hand, the one
            // a restore made, the one restored from); older days keep their newest.
            if (newestDay.empty()) newestDay = b.day;
            if (b.day == newestDay) keep = true;
            // Newest first: the first copy of a day or week is its newest.
            if (!days.count(b.day) && days.size() < 7) {
                days.insert(b.day);
                keep = true;
            }
            const long week = weekOf(b.day);
            if (!weeks.count(week) && weeks.size() < 4) {
                weeks.insert(week);
                keep = true;
            }
        }
        if (!keep) fs::remove(b.file, ec);
    }
}

std::optional<fs::path> backupIfDue(const fs::path& data, std::time_t now) {
    const fs::path folder = backupsFolder(data);
    const std::string today = localDay(now);
    std::error_code ec;
    // Pre-upgrade copies do not count as the day's backup. Both sides use local time, here through
    // localDay and in the file name through timeStamp. When the day is already covered, pruning is
    // skipped as well.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (auto b = parseName(entry.path()); b && !b->beforeUpgrade && b->day == today) return std::nullopt;
    fs::path written = writeBackup(data, folder, now);
    pruneBackups(folder);
    return written;
}

std::string checkDataFile(const fs::path& file) {
    try {
        ReadOnly r(file);
        const std::string check = r.text("PRAGMA quick_check");
        if (check != "ok") return "the file failed its check (" + check + ")";
        // A sound SQLite file may still belong to something else. Both tables are required: a file
        // from exportProgress has session_items but not words, so it counts 1 and is refused.
        if (r.text("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('words', 'session_items')") !=
            "2")
            return "the file is not a Sorimo data file";
        return "";
    } catch (const SqlError& e) {
        return e.errorDescription();
    }
}

std::optional<BackupInfo> newestGoodBackup(const fs::path& folder) {
    for (const BackupInfo& b : listBackups(folder))
        if (b.answers >= 0 && checkDataFile(b.file).empty()) return b;
    return std::nullopt;
}

fs::path setAside(const fs::path& data, std::time_t now) {
    const fs::path aside = data.string() + ".damaged-" + timeStamp(now, "%Y-%m-%d-%H%M%S");
    // The logs take the new name plus their own suffix, so SQLite still pairs them with the file
    // set aside. A log that cannot be moved is passed over, while failing to move the data file
    // itself throws.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ec;
        if (fs::exists(data.string() + suffix)) fs::rename(data.string() + suffix, aside.string() + suffix, ec);
    }
    fs::rename(data, aside);
    return aside;
}

void installBackup(const fs::path& backup, const fs::path& data) {
    const fs::path partial = data.string() + ".partial";
    removeWithLogs(partial);
    // Copied and not moved, so the backup stays in its folder. If copying fails, this throws
    // before anything belonging to the data file has been touched.
    fs::copy_file(backup, partial, fs::copy_options::overwrite_existing);
    fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    std::error_code ec;
    // Old logs go before the new file arrives, so the restored content is not opened together with
    // changes meant for another file.
    fs::remove(data.string() + "-wal", ec);
    fs::remove(data.string() + "-shm", ec);
    renameDurably(partial, data);
}

fs::path restoreBackup(SQLiteDatabase& live, const fs::path& data, const fs::path& backup, std::time_t now) {
    if (std::string why = checkDataFile(backup); !why.empty())
        throw SqlError::openFailed("the backup cannot be used: " + why);
    // Written before the live content is touched; if this copy fails, the restore stops here with
    // nothing changed.
    const fs::path safety = writeBackup(data, backupsFolder(data), now);
    {
        ReadOnly source(backup);
        // Held from before the copy starts until contentReplaced() returns, so code that takes the
        // same lock cannot write in between.
        std::lock_guard lock(live.writeLock());
        sqlite3_backup* b = sqlite3_backup_init(live.rawHandle(), "main", source.get(), "main");
        if (!b) throw SqlError::stepFailed(sqlite3_errmsg(live.rawHandle()));
        // -1 copies every page in one step. A busy or locked database is not retried: anything but
        // SQLITE_DONE becomes an exception. The finish call comes before that test because it must
        // run either way, and it rolls back an incomplete copy.
        const int rc = sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE) throw SqlError::stepFailed(sqlite3_errstr(rc));
        live.contentReplaced();
    }
    // Pruning waits until the copy is done, because it may delete the very backup being restored
    // from when that one is old.
    pruneBackups(backupsFolder(data));
    return safety;
}

// ---- Export and import -----------------------------------------------------

namespace {
// importProgress compares this text exactly, so changing it makes earlier exports unreadable.
constexpr const char* kExportFormat = "sorimo-progress-1";
}

ExportReport exportProgress(SQLiteDatabase& db, const fs::path& file) {
    const fs::path partial = file.string() + ".partial";
    removeWithLogs(partial);
    ExportReport r;
    try {
        Attached exp(db, partial, "exp");
        Transaction t(db);
        for (std::string_view table : kLearningTables) {
            const std::string T(table);
            // CREATE TABLE AS copies columns and rows but no keys, constraints or indexes.
            // Duplicates are therefore caught on import, against the main tables.
            db.exec("CREATE TABLE exp." + T + " AS SELECT * FROM main." + T);
        }
        db.exec("CREATE TABLE exp.enabled_items (item_table TEXT NOT NULL, id INTEGER NOT NULL)");
        for (std::string_view table : kItemTables)
            db.exec("INSERT INTO exp.enabled_items SELECT ?, id FROM main." + std::string(table) + " WHERE enabled = 1",
                    {std::string(table)});
        db.exec("CREATE TABLE exp.export_info (key TEXT PRIMARY KEY, value TEXT)");
        const std::string build = keyedText(db, "main", "dictionary_info", "build_id");
        db.exec("INSERT INTO exp.export_info VALUES ('format', ?), ('build_id', ?), ('exported_at', ?)",
                {std::string(kExportFormat), build, static_cast<std::int64_t>(std::time(nullptr))});
        r.scores = count(db, "exp.item_scores");
        r.sessions = count(db, "exp.sessions");
        r.answers = count(db, "exp.session_items");
        r.snapshots = count(db, "exp.stats_snapshots");
        r.enabledItems = count(db, "exp.enabled_items");
        r.selections = count(db, "exp.kanjis_selection") + count(db, "exp.word_selection");
        t.commit();
    } catch (...) {
        // The try block's objects are already destroyed here, so the file is detached before it is
        // deleted. The same holds for the rename after a successful run.
        removeWithLogs(partial);
        throw;
    }
    renameDurably(partial, file);
    return r;
}

ImportReport importProgress(SQLiteDatabase& db, const fs::path& file) {
    {
        // Refuse anything but an export before touching the connection.
        ReadOnly check(file);
        if (check.text("SELECT COUNT(*) FROM sqlite_master WHERE name = 'export_info'") != "1" ||
            check.text("SELECT value FROM export_info WHERE key = 'format'") != kExportFormat)
            throw SqlError::stepFailed("not a Sorimo progress file");
    }
    ImportReport r;
    Attached imp(db, file, "imp");
    Transaction t(db);
    // Reported to the caller and nothing more; an export from another build is still merged.
    r.otherBuild = keyedText(db, "imp", "export_info", "build_id") != keyedText(db, "main", "dictionary_info", "build_id");

    // Sessions are the same session when they began at the same second with
    // the same tests; answers the same answer when every field agrees.
    const std::string sameSession =
        "m.item_type = s.item_type AND m.test_types = s.test_types AND m.start_time = s.start_time";
    // The file's session ids are left out because they may already belong to other sessions here;
    // new rows get ids of their own, in the file's order.
    db.exec("INSERT INTO main.sessions (item_type, test_types, start_time, end_time, item_count, correct_count, "
            "unique_item_count, unique_correct_count) SELECT s.item_type, s.test_types, s.start_time, s.end_time, "
            "s.item_count, s.correct_count, s.unique_item_count, s.unique_correct_count FROM imp.sessions s "
            "WHERE NOT EXISTS (SELECT 1 FROM main.sessions m WHERE " + sameSession + ") ORDER BY s.id");
    r.sessionsAdded = changes(db);
    db.exec("DROP TABLE IF EXISTS temp.import_sessions");
    // Built after the insert, so it finds sessions that were already here as well as those just
    // added. If session 3 of the file matches session 41 here, the row is (3, 41) and its answers
    // are stored under 41. min() settles on one session when several match.
    db.exec("CREATE TEMP TABLE import_sessions AS SELECT s.id AS old_id, (SELECT min(m.id) FROM main.sessions m WHERE " +
            sameSession + ") AS new_id FROM imp.sessions s");
    // id_item_wrong is compared with IS because it may be NULL: with = two NULLs do not match, and
    // such an answer would be added again at each import.
    db.exec("INSERT INTO main.session_items (id_session, test_type, id_item_question, id_item_wrong, certainty, time) "
            "SELECT map.new_id, i.test_type, i.id_item_question, i.id_item_wrong, i.certainty, i.time "
            "FROM imp.session_items i JOIN temp.import_sessions map ON map.old_id = i.id_session "
            "WHERE NOT EXISTS (SELECT 1 FROM main.session_items m WHERE m.id_session = map.new_id "
            "AND m.test_type = i.test_type AND m.id_item_question = i.id_item_question "
            "AND m.id_item_wrong IS i.id_item_wrong AND m.certainty = i.certainty AND m.time = i.time) ORDER BY i.id");
    r.answersAdded = changes(db);
    db.exec("DROP TABLE temp.import_sessions");

    // Each score from the side that answered the item last.
    db.exec("INSERT INTO main.item_scores (id, type, short_score, long_score, last_correct) "
            "SELECT i.id, i.type, i.short_score, i.long_score, i.last_correct FROM imp.item_scores i "
            "LEFT JOIN main.item_scores m ON m.id = i.id AND m.type = i.type "
            "WHERE m.id IS NULL OR ifnull(i.last_correct, -1) > ifnull(m.last_correct, -1) "
            "ON CONFLICT (id, type) DO UPDATE SET short_score = excluded.short_score, "
            "long_score = excluded.long_score, last_correct = excluded.last_correct");
    r.scoresTaken = changes(db);
    // A snapshot that clashes with an existing key is skipped and the one here stays. SELECT *
    // pairs columns by position, so both tables need the same columns in the same order.
    db.exec("INSERT OR IGNORE INTO main.stats_snapshots SELECT * FROM imp.stats_snapshots");
    r.snapshotsAdded = changes(db);

    for (std::string_view table : kItemTables) {
        const std::string T(table);
        // Only switches items on: one enabled here but not in the file stays enabled. Testing
        // enabled = 0 keeps items already on out of the count.
        db.exec("UPDATE main." + T + " SET enabled = 1 WHERE enabled = 0 AND id IN "
                "(SELECT id FROM imp.enabled_items WHERE item_table = ?)", {T});
        r.itemsEnabled += changes(db);
    }
    for (auto [sel, members, col] : {std::tuple{"kanjis_selection", "kanjis_item_selection", "id_kanji"},
                                     std::tuple{"word_selection", "word_item_selection", "id_word"}}) {
        const std::string S(sel), M(members), C(col);
        // Selections are matched by name because ids differ between files. If a list has id 2 in
        // the file and 7 here, its members join through the name and are stored under 7. Adding
        // missing names first gives each imported list a row to join to.
        db.exec("INSERT INTO main." + S + " (name) SELECT name FROM imp." + S +
                " WHERE name NOT IN (SELECT name FROM main." + S + ") ORDER BY id_selection");
        r.selectionsAdded += changes(db);
        db.exec("INSERT OR IGNORE INTO main." + M + " (id_selection, " + C + ") SELECT ms.id_selection, im." + C +
                " FROM imp." + M + " im JOIN imp." + S + " s ON s.id_selection = im.id_selection JOIN main." + S +
                " ms ON ms.name = s.name");
        r.selectionMembersAdded += changes(db);
    }
    // UNION removes duplicates, so an item with a flag, a score and many answers counts once. This
    // is a report for the caller; it filters out none of the rows added above.
    r.missingItems = db.scalarInt(
                           "SELECT COUNT(*) FROM (SELECT id FROM imp.enabled_items UNION SELECT id FROM imp.item_scores "
                           "UNION SELECT id_item_question FROM imp.session_items) x WHERE x.id NOT IN "
                           "(SELECT id FROM main.kanas) AND x.id NOT IN (SELECT id FROM main.kanjis) "
                           "AND x.id NOT IN (SELECT id FROM main.words)")
                         .value_or(0);
    t.commit();
    return r;
}

}  // namespace sorimo
