/*
 * Runs SQL on one SQLite connection and turns the cells into plain C++ values. Queries and exec()
 * borrow a compiled statement from a cache keyed by the SQL text, bind the arguments, step it and
 * give it back in the Statement destructor, also when an exception passes through. rows() and the
 * scalar readers are built on eachRow(). Writes through exec, insert, execScript and
 * replaceContentFrom hold the recursive write lock, which the query functions do not take; a
 * separate mutex guards the statement cache.
 */
#include "storage/SQLiteDatabase.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "storage/Files.h"
#include "storage/Utf8.h"

namespace sorimo {

// Cuts toward zero: 2.9 gives 2 and -2.9 gives -2. Returns false for NaN, infinities and values
// outside the 64-bit range, and then leaves `out` untouched. The range check must come before the
// cast, which is undefined for a value that does not fit.
bool truncateToInt64(double d, std::int64_t& out) {
    if (!std::isfinite(d)) return false;
    double t = std::trunc(d);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (t >= 9223372036854775808.0 || t < -9223372036854775808.0) return false;
    out = static_cast<std::int64_t>(t);
    return true;
}

std::int64_t SqlValue::toInt() const {
    std::int64_t v = 0;
    return readInt(v) ? v : 0;
}

// The result tells whether the value is a number, not whether it fitted: a real of 1e300 sets
// `out` to 0 and returns true, while text or null returns false and leaves `out` as it was.
bool SqlValue::readInt(std::int64_t& out) const {
    switch (kind()) {
    case Kind::Int: out = intValue(); return true;
    case Kind::Real: return truncateToInt64(realValue(), out) || (out = 0, true);
    default: return false;
    }
}

double SqlValue::toDouble() const {
    switch (kind()) {
    case Kind::Int: return static_cast<double>(intValue());
    case Kind::Real: return realValue();
    default: return 0.0;
    }
}

namespace {
// Atomic, so that connections opened on different threads at once still get different numbers.
std::atomic<std::uint64_t> nextSerial{1};
std::atomic<int> busyTimeoutMs{SQLiteDatabase::kDefaultBusyTimeoutMs};
}  // namespace

void SQLiteDatabase::setBusyTimeout(int milliseconds) { busyTimeoutMs = milliseconds; }
int SQLiteDatabase::busyTimeout() { return busyTimeoutMs; }

SQLiteDatabase::SQLiteDatabase(const std::string& path) : serial_(nextSerial++) {
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(sqlitePath(path).c_str(), &h,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK || h == nullptr) {
        // The text is copied out before the handle is closed, since SQLite owns the message. The
        // destructor does not run after a throw here, so the handle is closed by hand.
        std::string message = h ? sqlite3_errmsg(h) : "unknown";
        const int code = h ? sqlite3_extended_errcode(h) : rc;
        const int sys = h ? sqlite3_system_errno(h) : 0;
        sqlite3_close(h);
        throw SqlError::openFailed(message, code, sys);
    }
    handle_ = h;
    // Another connection's write (a backup being read, a task of another
    // process) is waited for a while instead of failing at once.
    sqlite3_busy_timeout(h, busyTimeoutMs);
    // The page cache holds the whole dictionary (about 13 MB): a question's
    // rows lie scattered over the words table, and the default 2 MB cache
    // would read them from the file again for every question.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON",
                               "PRAGMA cache_size=-65536"}) {
        // exec() works on handle_, which therefore has to be set before this loop. A negative
        // cache_size counts KiB, so -65536 allows 64 MiB.
        try {
            exec(pragma);
        } catch (const SqlError&) {
            // A pragma the file refuses is not an open failure.
        }
    }
}

SQLiteDatabase::~SQLiteDatabase() {
    // Statements are finalised before the connection, because sqlite3_close refuses to close while
    // any is left. A borrowed statement is not in the cache, so no call may still be running when
    // the object is destroyed.
    for (auto& [sql, list] : cache_)
        for (sqlite3_stmt* s : list) sqlite3_finalize(s);
    if (handle_) sqlite3_close(handle_);
}

namespace {
// Texts with id lists vary without end: past this many kept statements a
// returned one is finalised instead.
constexpr size_t kCacheLimit = 256;
}  // namespace

std::int64_t SQLiteDatabase::totalChanges() const { return sqlite3_total_changes64(handle_) + replacements_; }

std::string SQLiteDatabase::fileName() const {
    const char* f = sqlite3_db_filename(handle_, "main");
    return f ? f : "";
}

std::int64_t SQLiteDatabase::dataVersion() { return scalarInt("PRAGMA data_version").value_or(0); }

size_t SQLiteDatabase::cachedStatementCount() {
    std::lock_guard lock(cacheMutex_);
    return cachedCount_;
}

// A statement leaves the cache while it is in use. A second call with the same text, from another
// thread or from inside an eachRow callback, therefore compiles its own instead of resetting one
// that is being stepped. Compiling happens outside the cache mutex, so it does not hold up other
// users of the cache.
sqlite3_stmt* SQLiteDatabase::acquire(const std::string& sql) {
    {
        std::lock_guard lock(cacheMutex_);
        auto it = cache_.find(sql);
        if (it != cache_.end() && !it->second.empty()) {
            sqlite3_stmt* s = it->second.back();
            it->second.pop_back();
            --cachedCount_;
            return s;
        }
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(handle_, sql.c_str(), -1, &stmt, nullptr);
    // SQLite reports success but gives no statement for a text that is empty or only a comment;
    // this is treated as a failure too, so callers never get null.
    if (rc != SQLITE_OK || stmt == nullptr) {
        std::string message = errorMessage();
        const int code = sqlite3_extended_errcode(handle_), sys = sqlite3_system_errno(handle_);
        sqlite3_finalize(stmt);
        throw SqlError::prepareFailed(message, code, sys);
    }
    return stmt;
}

void SQLiteDatabase::release(const std::string& sql, sqlite3_stmt* stmt) {
    // A reset statement holds no lock and no row; its bindings are cleared so
    // that no text outlives the call.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    std::lock_guard lock(cacheMutex_);
    // The count covers idle statements of all texts together. At 256 the newcomer is dropped and
    // the kept ones stay.
    if (cachedCount_ >= kCacheLimit) {
        sqlite3_finalize(stmt);
        return;
    }
    cache_[sql].push_back(stmt);
    ++cachedCount_;
}

// Keeps a reference to the SQL text, not a copy, because the destructor needs it as the cache key:
// the caller's string must outlive this object. If acquire throws, no destructor runs and nothing
// is given back.
SQLiteDatabase::Statement::Statement(SQLiteDatabase& db, const std::string& sql, const std::vector<SqlValue>& args)
    : db_(db), sql_(sql), stmt_(db.acquire(sql)) {
    // SQLite numbers parameters from 1, so args[0] goes to the first one. Parameters without an
    // argument read as NULL, since release() cleared the earlier bindings.
    int index = 1;
    for (const SqlValue& v : args) {
        switch (v.kind()) {
        case SqlValue::Kind::Int: sqlite3_bind_int64(stmt_, index, v.intValue()); break;
        case SqlValue::Kind::Real: sqlite3_bind_double(stmt_, index, v.realValue()); break;
        // Length -1: the text ends at its first NUL, as a C string would.
        case SqlValue::Kind::Text: sqlite3_bind_text(stmt_, index, v.textValue().c_str(), -1, SQLITE_TRANSIENT); break;
        case SqlValue::Kind::Null: sqlite3_bind_null(stmt_, index); break;
        }
        ++index;
    }
}

SQLiteDatabase::Statement::~Statement() { db_.release(sql_, stmt_); }

std::string SQLiteDatabase::errorMessage() const {
    const char* m = sqlite3_errmsg(handle_);
    return m ? m : "unknown";
}

int RowCursor::columnCount() const { return sqlite3_column_count(stmt_); }

bool RowCursor::isNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

std::int64_t RowCursor::integer(int i) const { return sqlite3_column_int64(stmt_, i); }

int RowCursor::storageClass(int i) const { return sqlite3_column_type(stmt_, i); }

std::string_view RowCursor::asciiText(int i) const {
    const unsigned char* t = sqlite3_column_text(stmt_, i);
    if (!t) return {};
    // The length is asked for after the text: sqlite3_column_text may convert the cell, and the
    // byte count must belong to the converted form.
    return {reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(stmt_, i))};
}

// Text is cut at its first NUL and passed through sanitizeUtf8. Blobs have no counterpart here and
// come back as null.
SqlValue RowCursor::value(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER: return SqlValue(static_cast<std::int64_t>(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT: return SqlValue(sqlite3_column_double(stmt_, i));
    case SQLITE_TEXT: {
        const unsigned char* t = sqlite3_column_text(stmt_, i);
        if (!t) return SqlValue::null();
        return SqlValue(sanitizeUtf8(reinterpret_cast<const char*>(t)));
    }
    default: return SqlValue::null();
    }
}

// Checks the storage class first because SQLite itself would parse text into a number: a text cell
// "12" gives 0 here, whereas scalarInt reads it as 12. A real out of range gives 0 as well.
std::int64_t RowCursor::toInt(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(stmt_, i);
    case SQLITE_FLOAT: {
        std::int64_t v = 0;
        return truncateToInt64(sqlite3_column_double(stmt_, i), v) ? v : 0;
    }
    default: return 0;
    }
}

double RowCursor::toDouble(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_column_int64(stmt_, i));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt_, i);
    default: return 0.0;
    }
}

bool SQLiteDatabase::step(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw stepError();
}

std::vector<SqlRow> SQLiteDatabase::rows(const std::string& sql, const std::vector<SqlValue>& args) {
    std::vector<SqlRow> result;
    // The cursor is valid only during the callback, so each cell is copied into a value of its
    // own.
    eachRow(sql, args, [&](const RowCursor& row) {
        int n = row.columnCount();
        SqlRow values;
        values.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) values.push_back(row.value(i));
        result.push_back(std::move(values));
    });
    return result;
}

void SQLiteDatabase::exec(const std::string& sql, const std::vector<SqlValue>& args) {
    // Declared before the statement, so it is released after it: the statement is reset before
    // another thread can write. The mutex is recursive, which lets a thread that already holds it
    // for a transaction call exec().
    std::lock_guard lock(writeLock_);
    Statement stmt(*this, sql, args);
    int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw stepError();
}

SqlError SQLiteDatabase::stepError() const {
    return SqlError::stepFailed(errorMessage(), sqlite3_extended_errcode(handle_), sqlite3_system_errno(handle_));
}

std::int64_t SQLiteDatabase::lastInsertRowId() { return sqlite3_last_insert_rowid(handle_); }

std::int64_t SQLiteDatabase::insert(const std::string& sql, const std::vector<SqlValue>& args) {
    // Taken again inside exec() by the same thread, and held until the id has been read.
    std::lock_guard lock(writeLock_);
    exec(sql, args);
    return lastInsertRowId();
}

// Accepts a whole decimal number and nothing around it: "+5" gives 5 and "-5" gives -5, while "
// 5", "5.0", an empty text and a number beyond 64 bits give no value.
std::optional<std::int64_t> SQLiteDatabase::parseInteger(const std::string& text) {
    const char* b = text.data();
    const char* e = b + text.size();
    // from_chars knows no plus sign, so it is skipped by hand; the next check keeps "+-5" from
    // then passing as -5.
    if (b != e && *b == '+') {
        ++b;
        if (b != e && (*b == '-' || *b == '+')) return std::nullopt;
    }
    if (b == e) return std::nullopt;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e) return std::nullopt;
    return v;
}

std::optional<double> SQLiteDatabase::parseDouble(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // strtod would skip leading white space, so such texts are turned away first.
    switch (text[0]) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ': return std::nullopt;
    default: break;
    }
    // A fixed C locale keeps the decimal point a dot: under a locale with a decimal comma, plain
    // strtod would stop after the 1 in "1.5". It is created once and kept for the life of the
    // process.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const char* s = text.c_str();
    char* end = nullptr;
    double d = strtod_l(s, &end, cLocale);
    // Everything must be consumed; an embedded NUL also stops here and fails.
    if (end == s || static_cast<size_t>(end - s) != text.size()) return std::nullopt;
    return d;
}

// No value can mean no row, a null, a blob, text that is not an integer or a real out of range.
// Reals are cut but text is not: a real 7.9 gives 7, the text "7.9" gives none.
std::optional<std::int64_t> SQLiteDatabase::scalarInt(const std::string& sql, const std::vector<SqlValue>& args) {
    auto r = rows(sql, args);
    if (r.empty() || r[0].empty()) return std::nullopt;
    const SqlValue& v = r[0][0];
    switch (v.kind()) {
    case SqlValue::Kind::Int: return v.intValue();
    case SqlValue::Kind::Real: {
        std::int64_t out;
        if (truncateToInt64(v.realValue(), out)) return out;
        return std::nullopt;
    }
    case SqlValue::Kind::Text: return parseInteger(v.textValue());
    case SqlValue::Kind::Null: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> SQLiteDatabase::scalarDouble(const std::string& sql, const std::vector<SqlValue>& args) {
    auto r = rows(sql, args);
    if (r.empty() || r[0].empty()) return std::nullopt;
    const SqlValue& v = r[0][0];
    switch (v.kind()) {
    // Integers beyond 2^53 may be rounded, as a double cannot hold them all exactly.
    case SqlValue::Kind::Int: return static_cast<double>(v.intValue());
    case SqlValue::Kind::Real: return v.realValue();
    case SqlValue::Kind::Text: return parseDouble(v.textValue());
    case SqlValue::Kind::Null: return std::nullopt;
    }
    return std::nullopt;
}

void SQLiteDatabase::execScript(const std::string& sql) {
    std::lock_guard lock(writeLock_);
    char* err = nullptr;
    // Goes past the statement cache. Statements that ran before the failing one keep their effect
    // unless the script or the caller has opened a transaction around them.
    if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied before it is freed.
        const std::string message = err ? err : errorMessage();
        sqlite3_free(err);
        throw SqlError::stepFailed(message, sqlite3_extended_errcode(handle_), sqlite3_system_errno(handle_));
    }
}

void SQLiteDatabase::replaceContentFrom(const std::filesystem::path& file) {
    // Opened before the lock is taken: a missing or unreadable file throws here, with this
    // connection untouched.
    ReadOnlyDatabase source(file);
    std::lock_guard lock(writeLock_);
    sqlite3_backup* b = sqlite3_backup_init(handle_, "main", source.get(), "main");
    // The backup API leaves its errors on the destination connection, hence handle_ and not the
    // source.
    if (!b) throw SqlError::stepFailed(sqlite3_errmsg(handle_), sqlite3_extended_errcode(handle_), sqlite3_system_errno(handle_));
    // -1 copies all remaining pages in one step, so there is no pause in which another writer
    // could change the source and make the copy start over.
    const int rc = sqlite3_backup_step(b, -1);
    const int sys = sqlite3_system_errno(handle_);
    // Unfinished, the copy's write transaction is rolled back: the content stays.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) throw SqlError::stepFailed(sqlite3_errstr(rc), rc, sys);
    // Reached only after a complete copy, so a failed one does not make caches drop rows that are
    // still valid.
    contentReplaced();
}

}  // namespace sorimo
