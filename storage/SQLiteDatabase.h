#pragma once

#include <atomic>
#include <filesystem>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/SqlError.h"
#include "storage/SqlValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sorimo {

// One SQLite connection in serialized mode. Every call prepares its statement,
// binds positional arguments, steps, converts the result to plain values and
// finalises the statement, also when it fails.
// One result row while a statement is being stepped; valid only inside the
// callback of SQLiteDatabase::eachRow. Cells convert as rows() converts them.
class RowCursor {
public:
    explicit RowCursor(sqlite3_stmt* s) : stmt_(s) {}
    int columnCount() const;
    bool isNull(int column) const;
    // A column known to hold an integer (a rowid): one call into SQLite per
    // cell instead of two, for the large id reads.
    std::int64_t integer(int column) const;
    // A text column's bytes as SQLite holds them (not checked as UTF-8), valid
    // until the next step: for the long ASCII texts SQLite builds itself.
    std::string_view asciiText(int column) const;
    SqlValue value(int column) const;
    // SQLite's storage class of the cell: 1 integer, 2 real, 3 text, 4 blob, 5 null.
    int storageClass(int column) const;
    // The lenient readers of SqlValue (toInt, toDouble) without building a value.
    std::int64_t toInt(int column) const;
    double toDouble(int column) const;

private:
    sqlite3_stmt* stmt_;
};

class SQLiteDatabase {
public:
    // Opens `path` as a plain file name: SQLite's "file:" URIs are never
    // interpreted (callers pass absolute paths, see openPath).
    explicit SQLiteDatabase(const std::string& path);
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    std::vector<SqlRow> rows(const std::string& sql, const std::vector<SqlValue>& args = {});
    // Steps the statement and hands each row to `visit` without materialising
    // the result: for the large per-question reads. Fails as rows() fails.
    template <typename Visit>
    void eachRow(const std::string& sql, const std::vector<SqlValue>& args, Visit&& visit) {
        Statement stmt(*this, sql, args);
        RowCursor cursor(stmt.get());
        while (step(stmt.get())) visit(static_cast<const RowCursor&>(cursor));
    }
    std::optional<std::int64_t> scalarInt(const std::string& sql, const std::vector<SqlValue>& args = {});
    std::optional<double> scalarDouble(const std::string& sql, const std::vector<SqlValue>& args = {});
    void exec(const std::string& sql, const std::vector<SqlValue>& args = {});
    // Runs a script of several statements without arguments (a schema file),
    // under the write lock; stops at the first failing one and throws it.
    void execScript(const std::string& sql);
    std::int64_t lastInsertRowId();
    // Runs an INSERT and returns the new row's id, both under the write lock:
    // another thread's insert in between would otherwise hand back its id.
    std::int64_t insert(const std::string& sql, const std::vector<SqlValue>& args = {});

    // Text conversions of the scalar readers, shared with the row readers.
    static std::optional<std::int64_t> parseInteger(const std::string& text);
    static std::optional<double> parseDouble(const std::string& text);

    sqlite3* rawHandle() const { return handle_; }
    // The path of the main database file ("" for an in-memory one).
    std::string fileName() const;

    // For caches that mirror rows: a number unique to this connection, the
    // rows this connection has changed so far (any table, rolled back or not),
    // and PRAGMA data_version (changes when another connection commits).
    std::uint64_t serial() const { return serial_; }
    std::int64_t totalChanges() const;
    std::int64_t dataVersion();
    // Replaces the whole content of this connection's file by that of `file`
    // (SQLite's backup API, under the write lock, in one write transaction:
    // unfinished, it is rolled back and the content stays). Throws SqlError.
    void replaceContentFrom(const std::filesystem::path& file);
    // After the file's content was replaced underneath the connection (a
    // restore through the backup API, which no change count sees): moves
    // totalChanges() on so that every cache keyed on it lets go.
    void contentReplaced() { replacements_ += 1; }

    // Held by a transaction for its whole life and by every exec(): another
    // thread's write waits instead of landing inside someone's transaction.
    std::recursive_mutex& writeLock() { return writeLock_; }

    // How long a connection opened from now on waits for another one's
    // lock before a statement fails with "database is locked".
    static constexpr int kDefaultBusyTimeoutMs = 5000;
    static void setBusyTimeout(int milliseconds);
    static int busyTimeout();

    // Statements prepared so far and not in use: each text is compiled once per
    // connection and reused (reset, bindings cleared) by the next call.
    size_t cachedStatementCount();

private:
    // A prepared statement with its arguments bound, borrowed from the cache
    // for one call and given back (reset) when it goes out of scope.
    class Statement {
    public:
        Statement(SQLiteDatabase& db, const std::string& sql, const std::vector<SqlValue>& args);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        sqlite3_stmt* get() const { return stmt_; }

    private:
        SQLiteDatabase& db_;
        const std::string& sql_;
        sqlite3_stmt* stmt_ = nullptr;
    };

    sqlite3_stmt* acquire(const std::string& sql);
    void release(const std::string& sql, sqlite3_stmt* stmt);
    // True for a row, false when done; throws stepFailed (message read first).
    bool step(sqlite3_stmt* stmt);
    std::string errorMessage() const;
    // The error of the statement that just failed, with SQLite's codes.
    SqlError stepError() const;
    std::atomic<std::int64_t> replacements_{0};

    std::mutex cacheMutex_;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> cache_;
    size_t cachedCount_ = 0;

    sqlite3* handle_ = nullptr;
    std::uint64_t serial_ = 0;
    std::recursive_mutex writeLock_;
};

}  // namespace sorimo
