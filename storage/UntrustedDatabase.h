#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// Files from outside (an import) are read as untrusted: a private copy that
// SQLite alone touches, and a connection with SQLite's defences up. Every
// failure throws SqlError with `refusal` + why, in words the user can act on.
namespace sorimo {

// A private copy of `source` (and its log) in a folder of its own beside
// `near`, removed with the object: SQLite never opens the user's file for
// writing (which would fold a log into it), and a log beside it is read as
// part of it.
class PrivateCopy {
public:
    PrivateCopy(const std::filesystem::path& source, const std::filesystem::path& near, std::uintmax_t maxBytes,
                const std::string& refusal);
    ~PrivateCopy();
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path folder_, file_;
};

// The cells of one row being read, each checked for its storage class and
// range; any other value refuses the file, naming table, row and column.
class CheckedRow {
public:
    CheckedRow(sqlite3_stmt* s, const std::string& table, std::int64_t number, std::int64_t textBytes,
               const std::string& refusal)
        : s_(s), table_(table), number_(number), textBytes_(textBytes), refusal_(refusal) {}

    [[noreturn]] void bad(const char* column, const std::string& why) const;
    std::int64_t number() const { return number_; }
    bool isNull(int col) const;
    std::int64_t integer(int col, const char* name, std::int64_t lo, std::int64_t hi) const;
    std::optional<std::int64_t> optInteger(int col, const char* name, std::int64_t lo, std::int64_t hi) const;
    double real(int col, const char* name, double lo, double hi) const;
    // Valid UTF-8 without NUL, at most the text limit.
    std::string text(int col, const char* name) const;
    // Whatever text the cell holds ("" for none), unchecked: for names read
    // only to be shown in a refusal.
    std::string anyText(int col) const;

private:
    sqlite3_stmt* s_;
    const std::string& table_;
    std::int64_t number_;
    std::int64_t textBytes_;
    const std::string& refusal_;
};

// A connection to a private copy with no triggers, no views, no functions
// from the schema, no extensions, bounded lengths, read only, and a deadline
// that interrupts any statement.
class UntrustedDatabase {
public:
    UntrustedDatabase(const std::filesystem::path& file, std::int64_t textBytes, std::chrono::milliseconds readTime,
                      std::string refusal);
    ~UntrustedDatabase();
    UntrustedDatabase(const UntrustedDatabase&) = delete;
    UntrustedDatabase& operator=(const UntrustedDatabase&) = delete;

    // The first column of the first row as text ("" when there is none).
    std::string text(const std::string& sql);
    // Hands each row of `sql` to `visit`, numbered from 1 under `table`'s name.
    template <typename Visit>
    void eachRow(const std::string& sql, const std::string& table, Visit&& visit) {
        Statement s(*this, sql);
        std::int64_t number = 0;
        while (step(s.get())) visit(static_cast<const CheckedRow&>(CheckedRow(s.get(), table, ++number, textBytes_, refusal_)));
    }
    [[noreturn]] void refuse(const std::string& why) const;

private:
    class Statement {
    public:
        Statement(UntrustedDatabase& db, const std::string& sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        sqlite3_stmt* get() const { return s_; }

    private:
        sqlite3_stmt* s_ = nullptr;
    };
    void exec(const std::string& sql);
    bool step(sqlite3_stmt* s);
    [[noreturn]] void failed(const std::string& message);
    static int overdue(void* self);

    sqlite3* h_ = nullptr;
    std::chrono::steady_clock::time_point deadline_;
    std::int64_t textBytes_;
    std::string refusal_;
};

}  // namespace sorimo
