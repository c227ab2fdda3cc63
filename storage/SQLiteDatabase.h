#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SqlError.h"
#include "SqlValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sorimo {

// One SQLite connection in serialized mode. Every call prepares its statement,
// binds positional arguments, steps, converts the result to plain values and
// finalises the statement, also when it fails.
class SQLiteDatabase {
public:
    explicit SQLiteDatabase(const std::string& path);
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    std::vector<SqlRow> rows(const std::string& sql, const std::vector<SqlValue>& args = {});
    std::optional<std::int64_t> scalarInt(const std::string& sql, const std::vector<SqlValue>& args = {});
    std::optional<double> scalarDouble(const std::string& sql, const std::vector<SqlValue>& args = {});
    void exec(const std::string& sql, const std::vector<SqlValue>& args = {});
    std::int64_t lastInsertRowId();

    // Text conversions of the scalar readers, shared with the row readers.
    static std::optional<std::int64_t> parseInteger(const std::string& text);
    static std::optional<double> parseDouble(const std::string& text);

    sqlite3* rawHandle() const { return handle_; }

private:
    sqlite3_stmt* prepare(const std::string& sql, const std::vector<SqlValue>& args);
    std::string errorMessage() const;

    sqlite3* handle_ = nullptr;
};

}  // namespace sorimo
