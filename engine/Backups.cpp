#include "engine/Backups.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <cerrno>
#include <cctype>
#include <chrono>
#include <set>

#include "engine/LearningTables.h"
#include "engine/MemoryStates.h"
#include "engine/Upgrade.h"
#include "storage/AnswerCounts.h"
#include "storage/SorimoDatabase.h"
#include "storage/Files.h"
#include "storage/Transaction.h"
#include "storage/Translate.h"

namespace fs = std::filesystem;

namespace sorimo {

fs::path backupsFolder(const fs::path& data) { return data.parent_path() / "backups"; }

namespace {

constexpr std::string_view kDaily = "sorimo-", kUpgrade = "before-upgrade-", kExt = ".sqlite";

// A backup whose copy failed its check: the data file it was read from may be
// damaged (known by its type, as its words are in the user's language).
struct BackupCheckFailed : SqlError {
    explicit BackupCheckFailed(std::string message) : SqlError(Kind::StepFailed, std::move(message)) {}
};

// The next start checks the whole file when the day's backup found it damaged.
void noteDamage(const fs::path& data, const SqlError& e) {
    std::ofstream note(fullCheckNote(data));
    note << "The day's backup found this file damaged: " << e.errorDescription() << "\n";
}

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
    const std::string stamp = rest.substr(0, 17);
    for (size_t i = 0; i < stamp.size(); ++i) {
        const bool dash = i == 4 || i == 7 || i == 10;
        if (dash ? stamp[i] != '-' : !std::isdigit(static_cast<unsigned char>(stamp[i]))) return std::nullopt;
    }
    b.day = stamp.substr(0, 10);
    b.date = b.day + " " + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
    return b;
}

// The order of the names: by the stamp, then by the number a second copy
// within the same second carries ("-2", "-3", ...).
std::string nameKey(const BackupInfo& b) {
    const std::string name = b.file.filename().string();
    const std::string rest = name.substr(b.beforeUpgrade ? kUpgrade.size() : kDaily.size());
    const std::string stem = rest.substr(0, rest.size() - kExt.size());
    const std::string n = stem.size() > 18 && stem[17] == '-' ? stem.substr(18) : "1";
    return stem.substr(0, 17) + std::string(n.size() < 6 ? 6 - n.size() : 0, '0') + n;
}

bool newerFirst(const BackupInfo& a, const BackupInfo& b) {
    if (a.newestAnswer != b.newestAnswer) return a.newestAnswer > b.newestAnswer;
    return nameKey(a) > nameKey(b);
}

// The local time a name's stamp stands for.
std::time_t nameTime(const BackupInfo& b) {
    const std::string k = nameKey(b);
    std::tm tm{};
    tm.tm_year = std::stoi(k.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(k.substr(5, 2)) - 1;
    tm.tm_mday = std::stoi(k.substr(8, 2));
    tm.tm_hour = std::stoi(k.substr(11, 2));
    tm.tm_min = std::stoi(k.substr(13, 2));
    tm.tm_sec = std::stoi(k.substr(15, 2));
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Monday-based week number since the epoch of a "YYYY-MM-DD" day.
long weekOf(const std::string& day) {
    std::tm tm{};
    tm.tm_year = std::stoi(day.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(day.substr(5, 2)) - 1;
    tm.tm_mday = std::stoi(day.substr(8, 2));
    const long days = static_cast<long>(timegm(&tm) / 86400);
    return (days + 3) / 7;  // 1970-01-01 was a Thursday
}

// What is inside a copy: its answers and the time of the newest.
void readContent(BackupInfo& b) {
    try {
        ReadOnlyDatabase r(b.file);
        b.answers = std::stoll(r.text("SELECT COUNT(*) FROM session_items"));
        const std::string newest = r.text("SELECT MAX(time) FROM session_items");
        b.newestAnswer = newest.empty() ? 0.0 : std::stod(newest);
    } catch (const std::exception&) {
        b.answers = -1;
        b.newestAnswer = 0;
    }
}

std::vector<BackupInfo> namedCopies(const fs::path& folder) {
    std::vector<BackupInfo> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (auto b = parseName(entry.path())) {
            b->bytes = entry.file_size(ec);
            out.push_back(*b);
        }
    }
    return out;
}

}  // namespace

namespace {

// Marks a backup that holds the learner's state without the dictionary.
constexpr const char* kContentKey = "backup_content";
constexpr const char* kProgressOnly = "progress";

// What a backup holds besides the learning tables: the build's identity and
// what is derived from the log (so a restore need not derive it again).
constexpr std::string_view kBackedUpBesides[] = {"dictionary_info", "memory_states", "memory_parameters",
                                                 "answer_counts"};

bool hasTable(SQLiteDatabase& db, const std::string& schema, std::string_view table) {
    return db.scalarInt("SELECT COUNT(*) FROM " + schema + ".sqlite_master WHERE type = 'table' AND name = ?",
                        {std::string(table)})
               .value_or(0) > 0;
}

// Writes the backup's tables from the data file into `copy` in one read
// transaction of a connection of its own: one consistent state, while the
// app's connection goes on writing.
void writeProgressCopy(const fs::path& data, const fs::path& copy) {
    SQLiteDatabase source(data.string());
    source.exec("ATTACH DATABASE ? AS copy", {sqlitePath(copy)});
    // A work file renamed into place only once complete and synced.
    source.exec("PRAGMA copy.journal_mode=OFF");
    source.exec("PRAGMA copy.synchronous=OFF");
    source.exec("BEGIN");
    std::vector<std::string_view> tables(std::begin(kLearningTables), std::end(kLearningTables));
    tables.insert(tables.end(), std::begin(kBackedUpBesides), std::end(kBackedUpBesides));
    for (std::string_view table : tables) {
        const std::string T(table);
        auto made = source.rows("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?", {T});
        if (made.empty() || !made[0][0].isText()) continue;
        std::string sql = made[0][0].textValue();
        const std::string head = "CREATE TABLE ";
        if (sql.rfind(head, 0) != 0) continue;
        source.exec(head + "copy." + sql.substr(head.size()));
        source.exec("INSERT INTO copy." + T + " SELECT * FROM main." + T);
    }
    // The choice of every item, and which kanji are components: all a
    // restore needs of the dictionary tables, whose content the shipped file has.
    for (std::string_view table : kItemTables) {
        const std::string T(table);
        const bool radical = source.scalarInt("SELECT COUNT(*) FROM pragma_table_info(?, 'main') WHERE name = "
                                              "'radical'",
                                              {T})
                                 .value_or(0) > 0;
        source.exec("CREATE TABLE copy." + T + " (id INTEGER PRIMARY KEY, enabled INTEGER NOT NULL" +
                    (radical ? ", radical INTEGER NOT NULL" : "") + ")");
        source.exec("INSERT INTO copy." + T + " SELECT id, enabled" + (radical ? ", radical" : "") + " FROM main." + T);
    }
    if (!hasTable(source, "copy", "dictionary_info"))
        source.exec("CREATE TABLE copy.dictionary_info (key TEXT PRIMARY KEY, value TEXT)");
    source.exec("INSERT OR REPLACE INTO copy.dictionary_info (key, value) VALUES (?, ?)",
                {std::string(kContentKey), std::string(kProgressOnly)});
    source.exec("COMMIT");
    source.exec("DETACH DATABASE copy");
}

}  // namespace

bool isProgressOnlyBackup(const fs::path& file) {
    ReadOnlyDatabase r(file);
    if (r.text("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'dictionary_info'") != "1")
        return false;
    return r.text("SELECT value FROM dictionary_info WHERE key = 'backup_content'") == kProgressOnly;
}

fs::path writeBackup(const fs::path& data, const fs::path& folder, std::time_t when, bool beforeUpgrade) {
    if (!fs::is_regular_file(data))
        throw SqlError::openFailed(fill(translate("Files", "no such file: %1"), {data.string()}), SQLITE_CANTOPEN, ENOENT);
    fs::create_directories(folder);
    const std::string base = std::string(beforeUpgrade ? kUpgrade : kDaily) + localTimeStamp(when, "%Y-%m-%d-%H%M%S");
    fs::path target = folder / (base + std::string(kExt));
    for (int n = 2; fs::exists(target); ++n) target = folder / (base + "-" + std::to_string(n) + std::string(kExt));
    const fs::path partial = target.string() + ".partial";
    removeWithLogs(partial);
    try {
        writeProgressCopy(data, partial);
        // Every learning row was read from the data file to make the copy
        // (a damaged page fails there); the copy itself is checked whole.
        if (std::string why = checkDataFile(partial); !why.empty())
            throw BackupCheckFailed(fill(translate("Backups", "the backup failed its check: %1"), {why}));
        syncFile(partial);
    } catch (...) {
        removeWithLogs(partial);
        throw;
    }
    renameDurably(partial, target);
    return target;
}

fs::path materialise(const fs::path& backup, const fs::path& shipped, const fs::path& work) {
    removeWithLogs(work);
    try {
        if (!isProgressOnlyBackup(backup)) {
            copyWritable(backup, work);
        } else {
            if (!fs::is_regular_file(shipped))
                throw SqlError::openFailed(fill(
                    translate("Backups", "the dictionary this backup is restored into is missing (%1); reinstall Sorimo"),
                    {shipped.string()}));
            copyWritable(shipped, work);
            SQLiteDatabase target(work.string());
            carryLearningState(target, backup);
            target.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        syncFile(work);
    } catch (...) {
        removeWithLogs(work);
        throw;
    }
    return work;
}

std::vector<BackupInfo> listBackups(const fs::path& folder) {
    std::vector<BackupInfo> out = namedCopies(folder);
    for (BackupInfo& b : out) readContent(b);
    std::sort(out.begin(), out.end(), newerFirst);
    return out;
}

void pruneBackups(const fs::path& folder, std::time_t now) {
    std::error_code ec;
    // Leftovers of backups a kill interrupted (an hour old: never one being written now).
    const auto fileNow = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 8 && name.ends_with(".partial") && fileNow - entry.last_write_time(ec) > std::chrono::hours(1))
            fs::remove(entry.path(), ec);
    }
    std::vector<BackupInfo> all = namedCopies(folder);
    // A copy named in the future was made while the clock was ahead: it is
    // dated by its content, so that it ages like the others.
    for (BackupInfo& b : all) {
        if (nameTime(b) <= now + 3600) continue;
        readContent(b);
        const std::time_t content = static_cast<std::time_t>(b.newestAnswer);
        b.day = localDay(content);
        b.date = localTimeStamp(content, "%Y-%m-%d %H:%M");
    }
    std::sort(all.begin(), all.end(), [](const BackupInfo& a, const BackupInfo& b) {
        return a.day != b.day ? a.day > b.day : nameKey(a) > nameKey(b);
    });
    std::set<std::string> days;
    std::set<long> weeks;
    std::string newestDay;
    int upgrades = 0;
    for (const BackupInfo& b : all) {
        bool keep = false;
        if (b.beforeUpgrade) {
            keep = ++upgrades <= 3;
        } else {
            // Every copy of the newest day stays (a copy made by hand, the one
            // a restore made, the one restored from); older days keep their newest.
            if (newestDay.empty()) newestDay = b.day;
            if (b.day == newestDay) keep = true;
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
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (auto b = parseName(entry.path()); b && !b->beforeUpgrade && b->day == today) return std::nullopt;
    fs::path written = writeBackup(data, folder, now);
    pruneBackups(folder, now);
    return written;
}

std::string checkDataFile(const fs::path& file) {
    try {
        ReadOnlyDatabase r(file);
        const std::string check = r.text("PRAGMA quick_check");
        if (check != "ok") return fill(translate("Backups", "the file failed its check (%1)"), {check});
        if (r.text("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('words', 'session_items')") !=
            "2")
            return translate("Backups", "the file is not a Sorimo data file");
        return "";
    } catch (const SqlError& e) {
        return e.errorDescription();
    }
}

std::string lookAtDataFile(const fs::path& file) {
    try {
        ReadOnlyDatabase r(file);
        // Reading the schema reads the header and every schema page.
        const std::string tables = r.text(
            "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('dictionary_info', 'kanas', "
            "'kanjis', 'words', 'item_scores', 'sessions', 'session_items')");
        if (tables != "7") return translate("Backups", "the file is not a Sorimo data file");
        return "";
    } catch (const SqlError& e) {
        return e.errorDescription();
    }
}

fs::path fullCheckNote(const fs::path& data) { return data.string() + ".check"; }

std::optional<fs::path> dailyBackup(const fs::path& data, std::time_t now) {
    try {
        return backupIfDue(data, now);
    } catch (const BackupCheckFailed& e) {
        noteDamage(data, e);
        throw;
    } catch (const SqlError& e) {
        const int primary = e.code() & 0xff;
        if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) noteDamage(data, e);
        throw;
    }
}

std::optional<BackupInfo> newestGoodBackup(const fs::path& folder) {
    for (const BackupInfo& b : listBackups(folder))
        if (b.answers >= 0 && checkDataFile(b.file).empty()) return b;
    return std::nullopt;
}

fs::path restoreBackup(SQLiteDatabase& live, const fs::path& data, const fs::path& backup, const fs::path& shipped,
                       std::time_t now) {
    if (std::string why = checkDataFile(backup); !why.empty())
        throw SqlError::openFailed(fill(translate("Backups", "the backup cannot be used: %1"), {why}));
    const fs::path safety = writeBackup(data, backupsFolder(data), now);
    // The backup's progress in a whole file beside the data file (the shipped
    // dictionary with the progress carried in), then copied over the live one.
    const fs::path work = materialise(backup, shipped, data.string() + ".restore-" + std::to_string(::getpid()));
    try {
        live.replaceContentFrom(work);
        // A copy from an older version may lack what is derived from the log.
        ensureLogIndexes(live);
        ensureAnswerCounts(live);
        if (memoryStatesMissing(live)) {
            Transaction t(live);
            live.exec(kMemoryStatesTable);
            live.exec(kMemoryParametersTable);
            rebuildMemoryStates(live);
            t.commit();
        }
    } catch (...) {
        removeWithLogs(work);
        throw;
    }
    removeWithLogs(work);
    pruneBackups(backupsFolder(data), now);
    return safety;
}

fs::path setAside(const DataFileLock& lock, std::time_t now) {
    const fs::path& data = lock.dataFile();
    fs::path aside = data.string() + ".damaged-" + localTimeStamp(now, "%Y-%m-%d-%H%M%S");
    for (int n = 2; fs::exists(aside); ++n)
        aside = data.string() + ".damaged-" + localTimeStamp(now, "%Y-%m-%d-%H%M%S") + "-" + std::to_string(n);
    // The log first: a data file without its log is worth less than both kept together.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ec;
        if (fs::exists(data.string() + suffix)) fs::rename(data.string() + suffix, aside.string() + suffix, ec);
    }
    renameDurably(data, aside);
    return aside;
}

std::vector<fs::path> filesSetAside(const fs::path& data) {
    std::vector<fs::path> out;
    const std::string prefix = data.filename().string() + ".damaged-";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(data.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm") &&
            !name.ends_with("-journal"))
            out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<fs::path> installCopy(const DataFileLock& lock, const fs::path& source, const fs::path& shipped,
                                    std::time_t now) {
    const fs::path& data = lock.dataFile();
    const fs::path partial = materialise(source, shipped, data.string() + ".partial");
    std::optional<fs::path> aside;
    if (fs::exists(data)) aside = setAside(lock, now);
    // A log left beside the name would be replayed onto the copy.
    removeCompanions(data);
    renameDurably(partial, data);
    return aside;
}

}  // namespace sorimo
