/*
 * Reads a file from outside in two stages: `PrivateCopy` duplicates it and its log into a fresh
 * folder, then `UntrustedDatabase` opens that copy on a restricted connection and runs queries
 * under one deadline. `eachRow` wraps the current row in a `CheckedRow`, whose checked getters
 * test a cell before handing its value on. SQLite errors pass through `failed` and cell errors
 * through `bad`; both end in `refuseWith`. The copy must outlive the connection, because its
 * destructor deletes the folder.
 */
#include "storage/UntrustedDatabase.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>
#include <vector>

#include "storage/Files.h"
#include "storage/SqlError.h"
#include "storage/Translate.h"
#include "storage/Utf8.h"

namespace fs = std::filesystem;

namespace sorimo {

namespace {

// The two parts are joined with nothing between them, so `refusal` must bring its own closing
// space or punctuation.
[[noreturn]] void refuseWith(const std::string& refusal, const std::string& why) {
    throw SqlError::stepFailed(refusal + why);
}

// Copies an import that a kill interrupted left behind (an hour old: never
// one in use, as one process imports at a time and takes seconds).
void removeLeftovers(const fs::path& near) {
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    std::vector<fs::path> old;
    for (const auto& e : fs::directory_iterator(near, ec))
        if (e.path().filename().string().rfind("sorimo-import-", 0) == 0 && e.is_directory(ec) &&
            now - e.last_write_time(ec) > std::chrono::hours(1))
            old.push_back(e.path());
    // Deleted only after the scan, since removing entries during a directory iteration leaves it
    // unspecified what the iterator still sees. Errors land in `ec`: a failed cleanup does not
    // stop the import.
    for (const fs::path& p : old) fs::remove_all(p, ec);
}

}  // namespace

PrivateCopy::PrivateCopy(const fs::path& source, const fs::path& near, std::uintmax_t maxBytes,
                         const std::string& refusal) {
    if (!fs::is_regular_file(source))
        throw SqlError::openFailed(fill(translate("Files", "no such file: %1"), {source.string()}), SQLITE_CANTOPEN,
                                   ENOENT);
    std::uintmax_t bytes = fs::file_size(source);
    const fs::path wal = source.string() + "-wal";
    const bool hasWal = fs::is_regular_file(wal);
    if (hasWal) bytes += fs::file_size(wal);
    // The log counts towards the limit, and the check comes before any copying. The shift turns
    // bytes into whole MB, rounded down: 5,767,168 bytes (5.5 MB) shows as 5.
    if (bytes > maxBytes)
        refuseWith(refusal, fill(translate("Import", "it is larger than any progress file (%1 MB)"),
                                 {std::to_string(bytes >> 20)}));
    removeLeftovers(near);
    std::string pattern = (near / "sorimo-import-XXXXXX").string();
    // `mkdtemp` replaces the six X's in place and creates the folder for this user alone. If that
    // fails beside `near`, for example in a read-only folder, the system's temporary folder is
    // tried.
    if (!::mkdtemp(pattern.data())) {
        pattern = (fs::temp_directory_path() / "sorimo-import-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw fs::filesystem_error("cannot make a folder for the import", near,
                                       std::error_code(errno, std::generic_category()));
    }
    folder_ = pattern;
    file_ = folder_ / "progress.sqlite";
    copyWritable(source, file_);
    // SQLite finds a log by name alone, so the copy's log must be called exactly like the copied
    // database plus "-wal".
    if (hasWal) copyWritable(wal, file_.string() + "-wal");
}

PrivateCopy::~PrivateCopy() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

// Row 7 of a table "sessions" with a bad column "score" gives "sessions row 7, score: not a
// number" after the refusal.
void CheckedRow::bad(const char* column, const std::string& why) const {
    //: Where a progress file holds a bad value: table, row number, column, then why.
    refuseWith(refusal_, fill(translate("Import", "%1 row %2, %3: %4"), {table_, std::to_string(number_), column, why}));
}

bool CheckedRow::isNull(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }

std::int64_t CheckedRow::integer(int col, const char* name, std::int64_t lo, std::int64_t hi) const {
    // The type is tested before the value is read, because SQLite would otherwise convert: a text
    // "12" would come back as 12. Both bounds are inclusive.
    if (sqlite3_column_type(s_, col) != SQLITE_INTEGER) bad(name, translate("Import", "not a whole number"));
    const std::int64_t v = sqlite3_column_int64(s_, col);
    if (v < lo || v > hi)
        bad(name, fill(translate("Import", "%1 is outside %2..%3"),
                       {std::to_string(v), std::to_string(lo), std::to_string(hi)}));
    return v;
}

std::optional<std::int64_t> CheckedRow::optInteger(int col, const char* name, std::int64_t lo, std::int64_t hi) const {
    // Only NULL counts as absent; a cell of a wrong type or out of range still refuses the file.
    if (isNull(col)) return std::nullopt;
    return integer(col, name, lo, hi);
}

double CheckedRow::real(int col, const char* name, double lo, double hi) const {
    const int type = sqlite3_column_type(s_, col);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) bad(name, translate("Import", "not a number"));
    const double v = sqlite3_column_double(s_, col);
    // The finite test is needed on its own: a NaN compares false with both bounds and would pass
    // them.
    if (!std::isfinite(v) || v < lo || v > hi)
        bad(name, fill(translate("Import", "outside %1..%2"), {std::to_string(lo), std::to_string(hi)}));
    return v;
}

std::string CheckedRow::text(int col, const char* name) const {
    if (sqlite3_column_type(s_, col) != SQLITE_TEXT) bad(name, translate("Import", "not a text"));
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    // Asked after `sqlite3_column_text`, so that it counts the bytes of the UTF-8 form just
    // produced, without the terminator.
    const int bytes = sqlite3_column_bytes(s_, col);
    if (!t || bytes > textBytes_) bad(name, translate("Import", "too long"));
    std::string out(t, static_cast<size_t>(bytes));
    // `sanitizeUtf8` changes only invalid sequences, so any difference means the text held one.
    if (out.find('\0') != std::string::npos || sanitizeUtf8(out) != out) bad(name, translate("Import", "not valid text"));
    return out;
}

std::string CheckedRow::anyText(int col) const {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    // Stops at the first NUL; a number arrives in SQLite's text form.
    return t ? t : "";
}

UntrustedDatabase::UntrustedDatabase(const fs::path& file, std::int64_t textBytes, std::chrono::milliseconds readTime,
                                     std::string refusal)
    : deadline_(std::chrono::steady_clock::now() + readTime), textBytes_(textBytes), refusal_(std::move(refusal)) {
    const int rc = sqlite3_open_v2(sqlitePath(file).c_str(), &h_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle that holds the message and must be closed,
        // so the message is copied first.
        std::string message = h_ ? sqlite3_errmsg(h_) : "unknown";
        sqlite3_close(h_);
        h_ = nullptr;
        refuse(fill(translate("Import", "SQLite cannot open it (%1)"), {message}));
    }
    sqlite3_db_config(h_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(h_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(h_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(h_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(h_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // A lower limit than 65,536 is raised to it, leaving room for whole rows: 1,000 gives 65,536,
    // while 1,000,000 stays. `CheckedRow::text` still applies the exact limit.
    sqlite3_limit(h_, SQLITE_LIMIT_LENGTH, static_cast<int>(std::max<std::int64_t>(textBytes, 1 << 16)));
    sqlite3_limit(h_, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(h_, SQLITE_LIMIT_EXPR_DEPTH, 100);
    sqlite3_limit(h_, SQLITE_LIMIT_COLUMN, 200);
    sqlite3_progress_handler(h_, 10000, &UntrustedDatabase::overdue, this);
    exec("PRAGMA cell_size_check = ON");
    exec("PRAGMA query_only = ON");
}

// `sqlite3_close` refuses while statements are open; each `Statement` is a local of a method here,
// so it is finalized by then.
UntrustedDatabase::~UntrustedDatabase() { sqlite3_close(h_); }

UntrustedDatabase::Statement::Statement(UntrustedDatabase& db, const std::string& sql) {
    // SQL that is empty or only a comment prepares without error but yields no statement, so the
    // pointer is tested as well.
    if (sqlite3_prepare_v2(db.h_, sql.c_str(), -1, &s_, nullptr) != SQLITE_OK || !s_) {
        const std::string message = sqlite3_errmsg(db.h_);
        sqlite3_finalize(s_);
        s_ = nullptr;
        db.failed(message);
    }
}

UntrustedDatabase::Statement::~Statement() { sqlite3_finalize(s_); }

// True while a row is ready, false at the end; any other result throws, so callers need no error
// check.
bool UntrustedDatabase::step(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    failed(sqlite3_errmsg(h_));
}

// An integer is written in decimal (3 becomes "3"); a real, BLOB or NULL gives "", just like no
// row.
std::string UntrustedDatabase::text(const std::string& sql) {
    Statement s(*this, sql);
    std::string out;
    if (step(s.get())) {
        if (sqlite3_column_type(s.get(), 0) == SQLITE_TEXT)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        else if (sqlite3_column_type(s.get(), 0) == SQLITE_INTEGER)
            out = std::to_string(sqlite3_column_int64(s.get(), 0));
    }
    return out;
}

void UntrustedDatabase::exec(const std::string& sql) {
    Statement s(*this, sql);
    while (step(s.get())) {
    }
}

void UntrustedDatabase::refuse(const std::string& why) const { refuseWith(refusal_, why); }

// A nonzero result makes SQLite interrupt the running statement, which `step` then reports through
// `failed`.
int UntrustedDatabase::overdue(void* self) {
    return std::chrono::steady_clock::now() > static_cast<UntrustedDatabase*>(self)->deadline_ ? 1 : 0;
}

void UntrustedDatabase::failed(const std::string& message) {
    // The deadline is tested first, since an interrupted statement's own message would not tell
    // the user that time ran out.
    if (std::chrono::steady_clock::now() > deadline_) refuse(translate("Import", "reading it takes too long"));
    if (sqlite3_errcode(h_) == SQLITE_TOOBIG) refuse(translate("Import", "a value in it is longer than any progress file holds"));
    refuse(fill(translate("Import", "SQLite cannot read it (%1)"), {message}));
}

}  // namespace sorimo
