#include "engine/ProgressExchange.h"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "dictionary/ItemTypes.h"
#include "engine/Backups.h"
#include "engine/Clock.h"
#include "engine/LearningTables.h"
#include "engine/MemoryStates.h"
#include "storage/AnswerCounts.h"
#include "storage/Files.h"
#include "storage/Transaction.h"
#include "storage/Utf8.h"

namespace fs = std::filesystem;

namespace sorimo {

namespace {

constexpr const char* kExportFormat = "sorimo-progress-1";

std::int64_t count(SQLiteDatabase& db, const std::string& schemaTable) {
    return db.scalarInt("SELECT COUNT(*) FROM " + schemaTable).value_or(0);
}

std::int64_t changes(SQLiteDatabase& db) { return db.scalarInt("SELECT changes()").value_or(0); }

std::string buildIdOfMain(SQLiteDatabase& db) {
    if (!db.scalarInt("SELECT COUNT(*) FROM main.sqlite_master WHERE type = 'table' AND name = 'dictionary_info'")
             .value_or(0))
        return "";
    auto rows = db.rows("SELECT value FROM main.dictionary_info WHERE key = 'build_id'");
    return rows.empty() || !rows[0][0].isText() ? "" : rows[0][0].textValue();
}

bool isSorimoDataFile(const fs::path& file) {
    try {
        ReadOnlyDatabase r(file);
        return r.text("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('words', 'session_items')") ==
               "2";
    } catch (const std::exception&) {
        return false;  // not a database SQLite can read: not one of ours either
    }
}

fs::path resolved(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(fs::absolute(p), ec);
    return ec ? fs::absolute(p).lexically_normal() : c;
}

// An export never overwrites what it is made from.
void refuseExportTarget(SQLiteDatabase& db, const fs::path& file) {
    const std::string name = file.filename().string();
    if (const std::string dataName = db.fileName(); !dataName.empty()) {
        const fs::path data = resolved(dataName), target = resolved(file);
        for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock", ".app.lock"})
            if (target == fs::path(data.string() + suffix))
                throw std::invalid_argument(name + " is your data file: choose another file name.");
        if (target.parent_path() == resolved(backupsFolder(data)))
            throw std::invalid_argument(name + " is in the backups folder: choose another folder.");
    }
    if (fs::exists(file) && isSorimoDataFile(file))
        throw std::invalid_argument(name + " is a Sorimo data file or backup: choose another file name.");
}

// ---- The untrusted file ----------------------------------------------------

[[noreturn]] void refuse(const std::string& why) {
    throw SqlError::stepFailed("the progress file cannot be imported: " + why);
}

// A private copy of the import file in a folder of its own, removed with the
// object: SQLite never opens the user's file for writing (which would fold a
// log into it), and a log beside it is read as part of it.
class PrivateCopy {
public:
    PrivateCopy(const fs::path& source, const fs::path& near, std::uintmax_t maxBytes) {
        if (!fs::is_regular_file(source)) throw SqlError::openFailed("no such file: " + source.string(), SQLITE_CANTOPEN, ENOENT);
        std::uintmax_t bytes = fs::file_size(source);
        const fs::path wal = source.string() + "-wal";
        const bool hasWal = fs::is_regular_file(wal);
        if (hasWal) bytes += fs::file_size(wal);
        if (bytes > maxBytes) refuse("it is larger than any progress file (" + std::to_string(bytes >> 20) + " MB)");
        removeLeftovers(near);
        std::string pattern = (near / "sorimo-import-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            pattern = (fs::temp_directory_path() / "sorimo-import-XXXXXX").string();
            if (!::mkdtemp(pattern.data()))
                throw fs::filesystem_error("cannot make a folder for the import", near,
                                           std::error_code(errno, std::generic_category()));
        }
        folder_ = pattern;
        file_ = folder_ / "progress.sqlite";
        copyWritable(source, file_);
        if (hasWal) copyWritable(wal, file_.string() + "-wal");
    }
    ~PrivateCopy() {
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    const fs::path& file() const { return file_; }

private:
    // Copies an import that a kill interrupted left behind (an hour old: never
    // one in use, as one process imports at a time and takes seconds).
    static void removeLeftovers(const fs::path& near) {
        std::error_code ec;
        const auto now = fs::file_time_type::clock::now();
        std::vector<fs::path> old;
        for (const auto& e : fs::directory_iterator(near, ec))
            if (e.path().filename().string().rfind("sorimo-import-", 0) == 0 && e.is_directory(ec) &&
                now - e.last_write_time(ec) > std::chrono::hours(1))
                old.push_back(e.path());
        for (const fs::path& p : old) fs::remove_all(p, ec);
    }
    fs::path folder_, file_;
};

// A connection to the private copy with SQLite's defences up: no triggers,
// no views, no functions from the schema, no extensions, bounded lengths,
// and a deadline that interrupts any statement.
class Untrusted {
public:
    Untrusted(const fs::path& file, const ImportLimits& limits)
        : deadline_(std::chrono::steady_clock::now() + limits.readTime) {
        const int rc = sqlite3_open_v2(sqlitePath(file).c_str(), &h_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (rc != SQLITE_OK) {
            std::string message = h_ ? sqlite3_errmsg(h_) : "unknown";
            sqlite3_close(h_);
            h_ = nullptr;
            refuse("SQLite cannot open it (" + message + ")");
        }
        sqlite3_db_config(h_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(h_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(h_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(h_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_db_config(h_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        sqlite3_limit(h_, SQLITE_LIMIT_LENGTH, static_cast<int>(std::max<std::int64_t>(limits.textBytes, 1 << 16)));
        sqlite3_limit(h_, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_limit(h_, SQLITE_LIMIT_EXPR_DEPTH, 100);
        sqlite3_limit(h_, SQLITE_LIMIT_COLUMN, 200);
        sqlite3_progress_handler(h_, 10000, &Untrusted::overdue, this);
        exec("PRAGMA cell_size_check = ON");
        exec("PRAGMA query_only = ON");
    }
    ~Untrusted() { sqlite3_close(h_); }
    Untrusted(const Untrusted&) = delete;
    Untrusted& operator=(const Untrusted&) = delete;

    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK || !s) {
            const std::string message = sqlite3_errmsg(h_);
            sqlite3_finalize(s);
            failed(message);
        }
        return s;
    }
    // Steps `s`: true for a row, false when done; refuses the file on an error.
    bool step(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        const std::string message = sqlite3_errmsg(h_);
        sqlite3_finalize(s);
        failed(message);
    }
    // The first column of the first row as text ("" when there is none).
    std::string text(const std::string& sql) {
        sqlite3_stmt* s = prepare(sql);
        std::string out;
        if (step(s)) {
            if (sqlite3_column_type(s, 0) == SQLITE_TEXT)
                out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            else if (sqlite3_column_type(s, 0) == SQLITE_INTEGER)
                out = std::to_string(sqlite3_column_int64(s, 0));
        }
        sqlite3_finalize(s);
        return out;
    }
    void exec(const std::string& sql) {
        sqlite3_stmt* s = prepare(sql);
        while (step(s)) {
        }
        sqlite3_finalize(s);
    }

private:
    static int overdue(void* self) {
        return std::chrono::steady_clock::now() > static_cast<Untrusted*>(self)->deadline_ ? 1 : 0;
    }
    [[noreturn]] void failed(const std::string& message) {
        if (std::chrono::steady_clock::now() > deadline_) refuse("reading it takes too long");
        if (sqlite3_errcode(h_) == SQLITE_TOOBIG) refuse("a value in it is longer than any progress file holds");
        refuse("SQLite cannot read it (" + message + ")");
    }

    sqlite3* h_ = nullptr;
    std::chrono::steady_clock::time_point deadline_;
};

// The cells of one row of a table being read, each checked for its storage
// class and range; any other value refuses the file, naming table, row and column.
class Row {
public:
    Row(sqlite3_stmt* s, const std::string& table, std::int64_t number, const ImportLimits& limits)
        : s_(s), table_(table), number_(number), limits_(limits) {}

    [[noreturn]] void bad(const char* column, const std::string& why) const {
        refuse(table_ + " row " + std::to_string(number_) + ", " + column + ": " + why);
    }
    bool isNull(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }
    std::int64_t integer(int col, const char* name, std::int64_t lo, std::int64_t hi) const {
        if (sqlite3_column_type(s_, col) != SQLITE_INTEGER) bad(name, "not a whole number");
        const std::int64_t v = sqlite3_column_int64(s_, col);
        if (v < lo || v > hi) bad(name, std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return v;
    }
    std::optional<std::int64_t> optInteger(int col, const char* name, std::int64_t lo, std::int64_t hi) const {
        if (isNull(col)) return std::nullopt;
        return integer(col, name, lo, hi);
    }
    double real(int col, const char* name, double lo, double hi) const {
        const int type = sqlite3_column_type(s_, col);
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) bad(name, "not a number");
        const double v = sqlite3_column_double(s_, col);
        if (!std::isfinite(v) || v < lo || v > hi) bad(name, "outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return v;
    }
    std::string text(int col, const char* name) const {
        if (sqlite3_column_type(s_, col) != SQLITE_TEXT) bad(name, "not a text");
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
        const int bytes = sqlite3_column_bytes(s_, col);
        if (!t || bytes > limits_.textBytes) bad(name, "too long");
        std::string out(t, static_cast<size_t>(bytes));
        if (out.find('\0') != std::string::npos || sanitizeUtf8(out) != out) bad(name, "not valid text");
        return out;
    }

private:
    sqlite3_stmt* s_;
    const std::string& table_;
    std::int64_t number_;
    const ImportLimits& limits_;
};

struct FileSession {
    std::int64_t itemType = 0;
    std::string testTypes;
    std::int64_t start = 0;
    std::optional<std::int64_t> end, itemCount, correctCount, uniqueItemCount, uniqueCorrectCount;
    auto identity() const { return std::tie(itemType, testTypes, start); }
    bool operator==(const FileSession&) const = default;
};
struct FileAnswer {
    std::int64_t session = 0, testType = 0, question = 0;
    std::optional<std::int64_t> wrong;
    std::int64_t certainty = 0, time = 0;
    auto key() const { return std::tie(session, testType, question, wrong, certainty, time); }
};
struct FileScore {
    std::int64_t id = 0, type = 0;
    double shortScore = 0, longScore = 0;
    std::optional<double> last;
};
struct FileSnapshot {
    std::int64_t itemType = 0, knowledgeType = 0, time = 0, good = 0, meh = 0, bad = 0;
    std::string partition;
    double longSum = 0;
};
struct FileSelection {
    std::string kind;  // "kanjis" or "word"
    std::int64_t id = 0;
    std::string name;
};
struct FileMember {
    std::string kind;
    std::int64_t selection = 0, item = 0;
};

// Everything the file holds, checked.
struct FileContent {
    std::string buildId;
    std::vector<FileSession> sessions;             // one per identity, in file order
    std::map<std::int64_t, std::int64_t> sessionOf;  // file session id -> index in `sessions`
    std::vector<FileAnswer> answers;                // `session` is an index in `sessions`; repeats dropped
    std::vector<FileScore> scores;
    std::vector<FileSnapshot> snapshots;
    std::vector<std::pair<std::string, std::int64_t>> enabled;
    std::vector<FileSelection> selections;
    std::vector<FileMember> members;
};

struct TableSpec {
    const char* name;
    std::vector<const char*> columns;
    std::int64_t ImportLimits::*limit;
};

const std::vector<TableSpec>& tableSpecs() {
    static const std::vector<TableSpec> specs = {
        {"sessions",
         {"id", "item_type", "test_types", "start_time", "end_time", "item_count", "correct_count", "unique_item_count",
          "unique_correct_count"},
         &ImportLimits::sessions},
        {"session_items", {"id_session", "test_type", "id_item_question", "id_item_wrong", "certainty", "time"},
         &ImportLimits::answers},
        {"item_scores", {"id", "type", "short_score", "long_score", "last_correct"}, &ImportLimits::scores},
        {"stats_snapshots",
         {"item_type", "knowledge_type", "time", "good_count", "meh_count", "bad_count", "long_score_partition",
          "long_score_sum"},
         &ImportLimits::snapshots},
        {"enabled_items", {"item_table", "id"}, &ImportLimits::enabledItems},
        {"kanjis_selection", {"id_selection", "name"}, &ImportLimits::selections},
        {"word_selection", {"id_selection", "name"}, &ImportLimits::selections},
        {"kanjis_item_selection", {"id_selection", "id_kanji"}, &ImportLimits::selectionMembers},
        {"word_item_selection", {"id_selection", "id_word"}, &ImportLimits::selectionMembers},
    };
    return specs;
}

// Reads every row of `spec`'s table by column name, handing each to `visit`.
template <typename Visit>
void readTable(Untrusted& file, const TableSpec& spec, const ImportLimits& limits, Visit visit) {
    std::string sql = "SELECT ";
    for (size_t i = 0; i < spec.columns.size(); ++i) sql += std::string(i ? ", " : "") + '"' + spec.columns[i] + '"';
    sql += std::string(" FROM \"") + spec.name + "\"";
    sqlite3_stmt* s = file.prepare(sql);
    const std::string table = spec.name;
    std::int64_t number = 0;
    while (file.step(s)) {
        if (++number > limits.*spec.limit) {
            sqlite3_finalize(s);
            refuse(table + " has more rows than any progress file");
        }
        Row row(s, table, number, limits);
        try {
            visit(row);
        } catch (...) {
            sqlite3_finalize(s);
            throw;
        }
    }
    sqlite3_finalize(s);
}

std::string checkedTestTypes(const Row& row, const std::string& text) {
    if (text.empty()) row.bad("test_types", "empty");
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        auto v = SQLiteDatabase::parseInteger(text.substr(start, end - start));
        if (!v || !testTypeFromCode(*v)) row.bad("test_types", "\"" + text + "\" is not a list of test types");
        start = end + 1;
    }
    return text;
}

std::string checkedPartition(const Row& row, const std::string& text) {
    size_t start = 0, parts = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        auto v = SQLiteDatabase::parseInteger(text.substr(start, end - start));
        if (!v || *v < 0 || ++parts > 20) row.bad("long_score_partition", "not a list of counts");
        start = end + 1;
    }
    return text;
}

FileContent readFile(Untrusted& file, const ImportLimits& limits) {
    // Plain tables only: a view, a trigger or a virtual table in a progress
    // file is not ours, and reading through it could run anything.
    {
        sqlite3_stmt* s = file.prepare("SELECT type, name, ifnull(sql, '') FROM sqlite_schema");
        std::set<std::string> tables;
        std::string foreign;  // the first object no progress file has
        while (file.step(s)) {
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const char* nameText = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            const std::string name = nameText ? nameText : "";
            const char* sqlText = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            const std::string sql = sqlText ? sqlText : "";
            std::string head = sql.substr(0, 24);
            for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (foreign.empty() && type != "table" && type != "index")
                foreign = "it holds a " + type + " (" + name + "), which no progress file has";
            if (foreign.empty() && type == "table" && head.rfind("CREATE VIRTUAL", 0) == 0)
                foreign = "it holds a virtual table (" + name + "), which no progress file has";
            if (type == "table") tables.insert(name);
        }
        sqlite3_finalize(s);
        // A data file or a backup (with their triggers) is first of all not an export.
        if (!tables.count("export_info")) refuse("not a Sorimo progress file");
        if (!foreign.empty()) refuse(foreign);
        for (const TableSpec& spec : tableSpecs())
            if (!tables.count(spec.name)) refuse(std::string("the table ") + spec.name + " is missing");
    }
    if (file.text("SELECT value FROM export_info WHERE key = 'format'") != kExportFormat)
        refuse("not a Sorimo progress file");
    if (const std::string check = file.text("PRAGMA quick_check"); check != "ok")
        refuse("it is damaged (" + check + ")");

    FileContent c;
    c.buildId = file.text("SELECT value FROM export_info WHERE key = 'build_id'");
    if (c.buildId.size() > 200) refuse("its build id is too long");
    const auto& specs = tableSpecs();
    // Answers are kept to a day's margin of this computer's clock: another
    // computer's may run a little ahead.
    const std::int64_t latest = static_cast<std::int64_t>(currentTime()) + 86400;
    const std::int64_t kCount = 1'000'000'000;

    std::map<std::int64_t, FileSession> byId;
    readTable(file, specs[0], limits, [&](const Row& r) {
        const std::int64_t id = r.integer(0, "id", 1, kItemIdLimit);
        FileSession s;
        s.itemType = r.integer(1, "item_type", 1, 4);
        s.testTypes = checkedTestTypes(r, r.text(2, "test_types"));
        s.start = r.integer(3, "start_time", 1, latest);
        s.end = r.optInteger(4, "end_time", 1, latest);
        s.itemCount = r.optInteger(5, "item_count", 0, kCount);
        s.correctCount = r.optInteger(6, "correct_count", 0, kCount);
        s.uniqueItemCount = r.optInteger(7, "unique_item_count", 0, kCount);
        s.uniqueCorrectCount = r.optInteger(8, "unique_correct_count", 0, kCount);
        auto [it, added] = byId.emplace(id, s);
        if (!added && !(it->second == s)) r.bad("id", "two different sessions share the id " + std::to_string(id));
    });
    // Sessions are the same session when they began at the same second with
    // the same tests, inside the file as against the data file.
    std::map<std::tuple<std::int64_t, std::string, std::int64_t>, std::int64_t> byIdentity;
    for (const auto& [id, s] : byId) {
        auto [it, added] = byIdentity.emplace(std::make_tuple(s.itemType, s.testTypes, s.start),
                                              static_cast<std::int64_t>(c.sessions.size()));
        if (added) c.sessions.push_back(s);
        c.sessionOf[id] = it->second;
    }

    // Hashed, not ordered: a file of millions of answers is checked for
    // repeats in one pass without a tree of millions of nodes.
    struct AnswerHash {
        size_t operator()(const FileAnswer& a) const {
            std::uint64_t h = 1469598103934665603ull;
            for (std::int64_t v : {a.session, a.testType, a.question, a.wrong.value_or(-1), a.certainty, a.time})
                h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };
    struct AnswerSame {
        bool operator()(const FileAnswer& a, const FileAnswer& b) const { return a.key() == b.key(); }
    };
    std::unordered_set<FileAnswer, AnswerHash, AnswerSame> seen;
    readTable(file, specs[1], limits, [&](const Row& r) {
        FileAnswer a;
        const std::int64_t session = r.integer(0, "id_session", 1, kItemIdLimit);
        auto s = c.sessionOf.find(session);
        if (s == c.sessionOf.end()) r.bad("id_session", "no session " + std::to_string(session) + " in the file");
        a.session = s->second;
        a.testType = r.integer(1, "test_type", 1, kTestTypeCount);
        a.question = r.integer(2, "id_item_question", 1, kItemIdLimit - 1);
        a.wrong = r.optInteger(3, "id_item_wrong", 1, kItemIdLimit - 1);
        a.certainty = r.integer(4, "certainty", 0, 2);
        a.time = r.integer(5, "time", 1, latest);
        if (seen.insert(a).second) c.answers.push_back(a);  // the same answer twice in the file counts once
    });

    std::set<std::pair<std::int64_t, std::int64_t>> scored;
    readTable(file, specs[2], limits, [&](const Row& r) {
        FileScore s;
        s.id = r.integer(0, "id", 1, kItemIdLimit - 1);
        s.type = r.integer(1, "type", 1, 3);
        s.shortScore = r.real(2, "short_score", 0.0, 1.0);
        s.longScore = r.real(3, "long_score", 0.0, 1.0);
        // 0 is what an older version wrote for an undone wrong pick: kept, and repaired after the merge.
        if (!r.isNull(4)) s.last = r.real(4, "last_correct", 0.0, static_cast<double>(latest));
        if (!scored.insert({s.id, s.type}).second) r.bad("id", "two scores for the same item and knowledge type");
        c.scores.push_back(s);
    });

    readTable(file, specs[3], limits, [&](const Row& r) {
        FileSnapshot s;
        s.itemType = r.integer(0, "item_type", 1, 4);
        s.knowledgeType = r.integer(1, "knowledge_type", 1, 3);
        s.time = r.integer(2, "time", 0, latest + 86400);  // a day's start; a local day may run ahead of UTC
        s.good = r.integer(3, "good_count", 0, kCount);
        s.meh = r.integer(4, "meh_count", 0, kCount);
        s.bad = r.integer(5, "bad_count", 0, kCount);
        s.partition = checkedPartition(r, r.text(6, "long_score_partition"));
        s.longSum = r.real(7, "long_score_sum", 0.0, static_cast<double>(kCount));
        c.snapshots.push_back(s);
    });

    readTable(file, specs[4], limits, [&](const Row& r) {
        const std::string table = r.text(0, "item_table");
        if (table != "kanas" && table != "kanjis" && table != "words") r.bad("item_table", "\"" + table + "\" is no item table");
        c.enabled.emplace_back(table, r.integer(1, "id", 1, kItemIdLimit - 1));
    });

    for (size_t i : {size_t{5}, size_t{6}}) {
        const std::string kind = i == 5 ? "kanjis" : "word";
        std::set<std::int64_t> ids;
        readTable(file, specs[i], limits, [&](const Row& r) {
            FileSelection s{kind, r.integer(0, "id_selection", 1, kItemIdLimit), r.text(1, "name")};
            if (s.name.empty()) r.bad("name", "empty");
            if (!ids.insert(s.id).second) r.bad("id_selection", "two selections share the id");
            c.selections.push_back(s);
        });
        readTable(file, specs[i + 2], limits, [&](const Row& r) {
            FileMember m{kind, r.integer(0, "id_selection", 1, kItemIdLimit), 0};
            m.item = r.integer(1, i == 5 ? "id_kanji" : "id_word", 1, kItemIdLimit - 1);
            if (!ids.count(m.selection)) r.bad("id_selection", "no selection " + std::to_string(m.selection) + " in the file");
            c.members.push_back(m);
        });
    }
    return c;
}

// Where the private copy goes: beside the data file (same disk, same rights).
fs::path workFolderFor(SQLiteDatabase& db) {
    const std::string data = db.fileName();
    if (!data.empty()) return fs::path(data).parent_path();
    return fs::temp_directory_path();
}

SqlValue opt(const std::optional<std::int64_t>& v) { return v ? SqlValue(*v) : SqlValue::null(); }

// The checked rows in temporary tables of the live connection, for the merge.
void stage(SQLiteDatabase& db, const FileContent& c) {
    db.exec("CREATE TEMP TABLE import_sessions (file_id INTEGER PRIMARY KEY, item_type INTEGER, test_types TEXT, "
            "start_time INTEGER, end_time INTEGER, item_count INTEGER, correct_count INTEGER, "
            "unique_item_count INTEGER, unique_correct_count INTEGER)");
    for (size_t i = 0; i < c.sessions.size(); ++i) {
        const FileSession& s = c.sessions[i];
        db.exec("INSERT INTO temp.import_sessions VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {static_cast<std::int64_t>(i), s.itemType, s.testTypes, s.start, opt(s.end), opt(s.itemCount),
                 opt(s.correctCount), opt(s.uniqueItemCount), opt(s.uniqueCorrectCount)});
    }
    db.exec("CREATE TEMP TABLE import_answers (session INTEGER, test_type INTEGER, question INTEGER, wrong INTEGER, "
            "certainty INTEGER, time INTEGER)");
    for (const FileAnswer& a : c.answers)
        db.exec("INSERT INTO temp.import_answers VALUES (?, ?, ?, ?, ?, ?)",
                {a.session, a.testType, a.question, opt(a.wrong), a.certainty, a.time});
    db.exec("CREATE TEMP TABLE import_scores (id INTEGER, type INTEGER, short_score REAL, long_score REAL, "
            "last_correct REAL, PRIMARY KEY (id, type))");
    for (const FileScore& s : c.scores)
        db.exec("INSERT INTO temp.import_scores VALUES (?, ?, ?, ?, ?)",
                {s.id, s.type, s.shortScore, s.longScore, s.last ? SqlValue(*s.last) : SqlValue::null()});
    db.exec("CREATE TEMP TABLE import_snapshots (item_type INTEGER, knowledge_type INTEGER, time INTEGER, "
            "good_count INTEGER, meh_count INTEGER, bad_count INTEGER, long_score_partition TEXT, long_score_sum REAL)");
    for (const FileSnapshot& s : c.snapshots)
        db.exec("INSERT INTO temp.import_snapshots VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {s.itemType, s.knowledgeType, s.time, s.good, s.meh, s.bad, s.partition, s.longSum});
    db.exec("CREATE TEMP TABLE import_enabled (item_table TEXT, id INTEGER)");
    for (const auto& [table, id] : c.enabled) db.exec("INSERT INTO temp.import_enabled VALUES (?, ?)", {table, id});
    db.exec("CREATE TEMP TABLE import_selections (kind TEXT, file_id INTEGER, name TEXT)");
    for (const FileSelection& s : c.selections)
        db.exec("INSERT INTO temp.import_selections VALUES (?, ?, ?)", {s.kind, s.id, s.name});
    db.exec("CREATE TEMP TABLE import_members (kind TEXT, file_id INTEGER, item INTEGER)");
    for (const FileMember& m : c.members)
        db.exec("INSERT INTO temp.import_members VALUES (?, ?, ?)", {m.kind, m.selection, m.item});
}

const char* const kStagingTables[] = {"import_sessions",  "import_session_map", "import_answers",
                                      "import_scores",    "import_snapshots",   "import_enabled",
                                      "import_selections", "import_members",    "import_items"};

void dropStaging(SQLiteDatabase& db) {
    for (const char* t : kStagingTables) db.exec(std::string("DROP TABLE IF EXISTS temp.") + t);
}

}  // namespace

ExportReport exportProgress(SQLiteDatabase& db, const fs::path& file) {
    refuseExportTarget(db, file);
    const fs::path partial = file.string() + ".partial";
    removeWithLogs(partial);
    ExportReport r;
    try {
        db.exec("ATTACH DATABASE ? AS exp", {sqlitePath(partial)});
        try {
            Transaction t(db);
            for (std::string_view table : kLearningTables) {
                const std::string T(table);
                db.exec("CREATE TABLE exp." + T + " AS SELECT * FROM main." + T);
            }
            db.exec("CREATE TABLE exp.enabled_items (item_table TEXT NOT NULL, id INTEGER NOT NULL)");
            for (std::string_view table : kItemTables) {
                const std::string study = table == "kanjis" ? " AND radical = 0" : "";
                db.exec("INSERT INTO exp.enabled_items SELECT ?, id FROM main." + std::string(table) +
                            " WHERE enabled = 1" + study,
                        {std::string(table)});
            }
            db.exec("CREATE TABLE exp.export_info (key TEXT PRIMARY KEY, value TEXT)");
            db.exec("INSERT INTO exp.export_info VALUES ('format', ?), ('build_id', ?), ('exported_at', ?)",
                    {std::string(kExportFormat), buildIdOfMain(db), static_cast<std::int64_t>(std::time(nullptr))});
            r.scores = count(db, "exp.item_scores");
            r.sessions = count(db, "exp.sessions");
            r.answers = count(db, "exp.session_items");
            r.snapshots = count(db, "exp.stats_snapshots");
            r.enabledItems = count(db, "exp.enabled_items");
            r.selections = count(db, "exp.kanjis_selection") + count(db, "exp.word_selection");
            t.commit();
        } catch (...) {
            db.exec("DETACH DATABASE exp");
            throw;
        }
        db.exec("DETACH DATABASE exp");
    } catch (...) {
        removeWithLogs(partial);
        throw;
    }
    removeCompanions(partial);
    renameDurably(partial, file);
    return r;
}

ImportReport importProgress(SQLiteDatabase& db, const fs::path& file, const ImportLimits& limits) {
    FileContent content;
    {
        PrivateCopy copy(file, workFolderFor(db), limits.fileBytes);
        Untrusted source(copy.file(), limits);
        content = readFile(source, limits);
    }

    ImportReport r;
    Transaction t(db);
    dropStaging(db);
    stage(db, content);
    r.otherBuild = content.buildId != buildIdOfMain(db);

    const std::string sameSession =
        "m.item_type = s.item_type AND m.test_types = s.test_types AND m.start_time = s.start_time";
    // A session made by this import holds none of the file's answers yet:
    // only answers of sessions already here need the look-up for a duplicate.
    const std::int64_t sessionsBefore = db.scalarInt("SELECT COALESCE(MAX(id), 0) FROM main.sessions").value_or(0);
    db.exec("INSERT INTO main.sessions (item_type, test_types, start_time, end_time, item_count, correct_count, "
            "unique_item_count, unique_correct_count) SELECT s.item_type, s.test_types, s.start_time, s.end_time, "
            "s.item_count, s.correct_count, s.unique_item_count, s.unique_correct_count FROM temp.import_sessions s "
            "WHERE NOT EXISTS (SELECT 1 FROM main.sessions m WHERE " + sameSession + ") ORDER BY s.file_id");
    r.sessionsAdded = changes(db);
    db.exec("CREATE TEMP TABLE import_session_map (old_id INTEGER PRIMARY KEY, new_id INTEGER)");
    db.exec("INSERT INTO temp.import_session_map SELECT s.file_id, (SELECT min(m.id) FROM main.sessions m WHERE " +
            sameSession + ") FROM temp.import_sessions s");
    // Many answers at once: the per-answer counts are rebuilt once after them.
    suspendAnswerCounts(db);
    const std::string answers = "INSERT INTO main.session_items (id_session, test_type, id_item_question, "
                                "id_item_wrong, certainty, time) SELECT map.new_id, i.test_type, i.question, i.wrong, "
                                "i.certainty, i.time FROM temp.import_answers i JOIN temp.import_session_map map ON "
                                "map.old_id = i.session ";
    db.exec(answers + "WHERE map.new_id <= ?1 AND NOT EXISTS (SELECT 1 FROM main.session_items m WHERE "
                      "m.id_session = map.new_id AND m.test_type = i.test_type AND m.id_item_question = i.question "
                      "AND m.id_item_wrong IS i.wrong AND m.certainty = i.certainty AND m.time = i.time) ORDER BY "
                      "i.rowid",
            {sessionsBefore});
    r.answersAdded = changes(db);
    const std::int64_t fresh =
        db.scalarInt("SELECT COUNT(*) FROM temp.import_answers i JOIN temp.import_session_map map ON map.old_id = "
                     "i.session WHERE map.new_id > ?",
                     {sessionsBefore})
            .value_or(0);
    const std::int64_t held = db.scalarInt("SELECT COUNT(*) FROM main.session_items").value_or(0);
    // Indexes built once over the whole log cost less than updated row by
    // row when the import brings a good share of it (a move to a new computer).
    std::vector<std::string> indexes;
    if (fresh > 10'000 && fresh * 4 > held) {
        for (const SqlRow& row : db.rows("SELECT name, sql FROM main.sqlite_master WHERE type = 'index' AND "
                                         "tbl_name = 'session_items' AND sql IS NOT NULL")) {
            indexes.push_back(row[1].textValue());
            db.exec("DROP INDEX main.\"" + row[0].textValue() + "\"");
        }
    }
    db.exec(answers + "WHERE map.new_id > ?1 ORDER BY i.rowid", {sessionsBefore});
    r.answersAdded += changes(db);
    for (const std::string& sql : indexes) db.exec(sql);
    resumeAnswerCounts(db, "main", r.answersAdded > 0);  // no new answer: the counts stand

    // Each score from the side that answered the item last.
    db.exec("INSERT INTO main.item_scores (id, type, short_score, long_score, last_correct) "
            "SELECT i.id, i.type, i.short_score, i.long_score, i.last_correct FROM temp.import_scores i "
            "LEFT JOIN main.item_scores m ON m.id = i.id AND m.type = i.type "
            "WHERE m.id IS NULL OR ifnull(i.last_correct, -1) > ifnull(m.last_correct, -1) "
            "ON CONFLICT (id, type) DO UPDATE SET short_score = excluded.short_score, "
            "long_score = excluded.long_score, last_correct = excluded.last_correct");
    r.scoresTaken = changes(db);
    db.exec("INSERT OR IGNORE INTO main.stats_snapshots (item_type, knowledge_type, time, good_count, meh_count, "
            "bad_count, long_score_partition, long_score_sum) SELECT item_type, knowledge_type, time, good_count, "
            "meh_count, bad_count, long_score_partition, long_score_sum FROM temp.import_snapshots");
    r.snapshotsAdded = changes(db);

    for (std::string_view table : kItemTables) {
        const std::string T(table);
        // A component is never chosen, whatever the file says.
        const std::string study = table == "kanjis" ? " AND radical = 0" : "";
        db.exec("UPDATE main." + T + " SET enabled = 1 WHERE enabled = 0" + study +
                    " AND id IN (SELECT id FROM temp.import_enabled WHERE item_table = ?)",
                {T});
        r.itemsEnabled += changes(db);
    }
    for (auto [kind, sel, members, col] :
         {std::tuple{"kanjis", "kanjis_selection", "kanjis_item_selection", "id_kanji"},
          std::tuple{"word", "word_selection", "word_item_selection", "id_word"}}) {
        const std::string K(kind), S(sel), M(members), C(col);
        db.exec("INSERT INTO main." + S + " (name) SELECT name FROM temp.import_selections WHERE kind = ? AND "
                "name NOT IN (SELECT name FROM main." + S + ") ORDER BY file_id",
                {K});
        r.selectionsAdded += changes(db);
        db.exec("INSERT OR IGNORE INTO main." + M + " (id_selection, " + C + ") SELECT ms.id_selection, im.item "
                "FROM temp.import_members im JOIN temp.import_selections s ON s.kind = im.kind AND s.file_id = "
                "im.file_id JOIN main." + S + " ms ON ms.name = s.name WHERE im.kind = ?",
                {K});
        r.selectionMembersAdded += changes(db);
    }
    r.scoresRepaired = repairScoreTimes(db);
    // The memory follows the merged log.
    if (r.answersAdded > 0 || memoryStatesMissing(db)) rebuildMemoryStates(db);
    // The file's distinct items gathered here (a few thousand) rather than
    // by a union over every answer in SQL.
    std::set<std::int64_t> items;
    for (const auto& e : content.enabled) items.insert(e.second);
    for (const FileScore& sc : content.scores) items.insert(sc.id);
    for (const FileAnswer& a : content.answers) items.insert(a.question);
    db.exec("CREATE TEMP TABLE import_items (id INTEGER PRIMARY KEY)");
    for (std::int64_t id : items) db.exec("INSERT INTO temp.import_items VALUES (?)", {id});
    r.missingItems = db.scalarInt("SELECT COUNT(*) FROM temp.import_items x WHERE x.id NOT IN (SELECT id FROM "
                                  "main.kanas) AND x.id NOT IN (SELECT id FROM main.kanjis) AND x.id NOT IN (SELECT "
                                  "id FROM main.words)")
                         .value_or(0);
    dropStaging(db);
    t.commit();
    return r;
}

}  // namespace sorimo
