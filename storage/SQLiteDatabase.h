#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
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
    SqlValue value(int column) const;
    // The lenient readers of SqlValue (toInt, toDouble) without building a value.
    std::int64_t toInt(int column) const;
    double toDouble(int column) const;

private:
    sqlite3_stmt* stmt_;
};

class SQLiteDatabase {
public:
    explicit SQLiteDatabase(const std::string& path);
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    std::vector<SqlRow> rows(const std::string& sql, const std::vector<SqlValue>& args = {});
    // Steps the statement and hands each row to `visit` without materialising
    // the result: for the large per-question reads. Fails as rows() fails.
    template <typename Visit>
    void eachRow(const std::string& sql, const std::vector<SqlValue>& args, Visit&& visit) {
        sqlite3_stmt* stmt = prepare(sql, args);
        RowCursor cursor(stmt);
        try {
            while (step(stmt)) visit(static_cast<const RowCursor&>(cursor));
        } catch (...) {
            finalize(stmt);
            throw;
        }
        finalize(stmt);
    }
    std::optional<std::int64_t> scalarInt(const std::string& sql, const std::vector<SqlValue>& args = {});
    std::optional<double> scalarDouble(const std::string& sql, const std::vector<SqlValue>& args = {});
    void exec(const std::string& sql, const std::vector<SqlValue>& args = {});
    std::int64_t lastInsertRowId();
    // Runs an INSERT and returns the new row's id, both under the write lock:
    // another thread's insert in between would otherwise hand back its id.
    std::int64_t insert(const std::string& sql, const std::vector<SqlValue>& args = {});

    // Text conversions of the scalar readers, shared with the row readers.
    static std::optional<std::int64_t> parseInteger(const std::string& text);
    static std::optional<double> parseDouble(const std::string& text);

    sqlite3* rawHandle() const { return handle_; }

    // Held by a transaction for its whole life and by every exec(): another
    // thread's write waits instead of landing inside someone's transaction.
    std::recursive_mutex& writeLock() { return writeLock_; }

private:
    sqlite3_stmt* prepare(const std::string& sql, const std::vector<SqlValue>& args);
    // True for a row, false when done; throws stepFailed (message read first).
    bool step(sqlite3_stmt* stmt);
    static void finalize(sqlite3_stmt* stmt);
    std::string errorMessage() const;

    sqlite3* handle_ = nullptr;
    std::recursive_mutex writeLock_;
};

}  // namespace sorimo
