#include "storage/SQLiteDatabase.h"

#include <sqlite3.h>

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "storage/Utf8.h"

namespace sorimo {

SqlError::SqlError(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {
    switch (kind_) {
    case Kind::OpenFailed: description_ = "SQLite open failed: " + message_; break;
    case Kind::PrepareFailed: description_ = "SQLite prepare failed: " + message_; break;
    case Kind::StepFailed: description_ = "SQLite step failed: " + message_; break;
    }
}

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

SQLiteDatabase::SQLiteDatabase(const std::string& path) {
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &h,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK || h == nullptr) {
        std::string message = h ? sqlite3_errmsg(h) : "unknown";
        sqlite3_close(h);
        throw SqlError::openFailed(message);
    }
    handle_ = h;
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
        try {
            exec(pragma);
        } catch (const SqlError&) {
            // A pragma the file refuses is not an open failure.
        }
    }
}

SQLiteDatabase::~SQLiteDatabase() {
    if (handle_) sqlite3_close(handle_);
}

std::string SQLiteDatabase::errorMessage() const {
    const char* m = sqlite3_errmsg(handle_);
    return m ? m : "unknown";
}

sqlite3_stmt* SQLiteDatabase::prepare(const std::string& sql, const std::vector<SqlValue>& args) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(handle_, sql.c_str(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK || stmt == nullptr) {
        std::string message = errorMessage();
        sqlite3_finalize(stmt);
        throw SqlError::prepareFailed(message);
    }
    int index = 1;
    for (const SqlValue& v : args) {
        switch (v.kind()) {
        case SqlValue::Kind::Int: sqlite3_bind_int64(stmt, index, v.intValue()); break;
        case SqlValue::Kind::Real: sqlite3_bind_double(stmt, index, v.realValue()); break;
        // Length -1: the text ends at its first NUL, as a C string would.
        case SqlValue::Kind::Text: sqlite3_bind_text(stmt, index, v.textValue().c_str(), -1, SQLITE_TRANSIENT); break;
        case SqlValue::Kind::Null: sqlite3_bind_null(stmt, index); break;
        }
        ++index;
    }
    return stmt;
}

int RowCursor::columnCount() const { return sqlite3_column_count(stmt_); }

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
    throw SqlError::stepFailed(errorMessage());
}

void SQLiteDatabase::finalize(sqlite3_stmt* stmt) { sqlite3_finalize(stmt); }

std::vector<SqlRow> SQLiteDatabase::rows(const std::string& sql, const std::vector<SqlValue>& args) {
    std::vector<SqlRow> result;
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
    std::lock_guard lock(writeLock_);
    sqlite3_stmt* stmt = prepare(sql, args);
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        std::string message = errorMessage();
        sqlite3_finalize(stmt);
        throw SqlError::stepFailed(message);
    }
    sqlite3_finalize(stmt);
}

std::int64_t SQLiteDatabase::lastInsertRowId() { return sqlite3_last_insert_rowid(handle_); }

std::int64_t SQLiteDatabase::insert(const std::string& sql, const std::vector<SqlValue>& args) {
    std::lock_guard lock(writeLock_);
    exec(sql, args);
    return lastInsertRowId();
}

std::optional<std::int64_t> SQLiteDatabase::parseInteger(const std::string& text) {
    const char* b = text.data();
    const char* e = b + text.size();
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
    switch (text[0]) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ': return std::nullopt;
    default: break;
    }
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const char* s = text.c_str();
    char* end = nullptr;
    double d = strtod_l(s, &end, cLocale);
    // Everything must be consumed; an embedded NUL also stops here and fails.
    if (end == s || static_cast<size_t>(end - s) != text.size()) return std::nullopt;
    return d;
}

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
    case SqlValue::Kind::Int: return static_cast<double>(v.intValue());
    case SqlValue::Kind::Real: return v.realValue();
    case SqlValue::Kind::Text: return parseDouble(v.textValue());
    case SqlValue::Kind::Null: return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace sorimo
