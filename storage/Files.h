#pragma once

#include <ctime>
#include <filesystem>
#include <string>

struct sqlite3;

// File handling shared by everything that copies, replaces or inspects a
// database file: durable renames, a file's companions, local time stamps and
// a read-only look inside.
namespace sorimo {

// The name to hand SQLite for `file`: absolute, so that the system library
// (built to read "file:" names as URIs) always takes it as a plain path.
std::string sqlitePath(const std::filesystem::path& file);

void syncFile(const std::filesystem::path& file);
// A file renamed into place survives a power cut only once its folder is synced too.
void renameDurably(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes a database file with its log, shared-memory and rollback files.
void removeWithLogs(const std::filesystem::path& file);
// Removes only the companions (-wal, -shm, -journal) of a file: a log left
// beside a name would be replayed onto whatever file is put there next.
void removeCompanions(const std::filesystem::path& file);
// Copies `from` to `to` (replacing it) and makes the copy readable and
// writable by its owner, whatever the source's mode (a read-only install).
void copyWritable(const std::filesystem::path& from, const std::filesystem::path& to);

std::string localTimeStamp(std::time_t t, const char* format);
// Local calendar date of a time, "YYYY-MM-DD".
std::string localDay(std::time_t t);

// A read-only connection for looking at files that are not (or must not be)
// written: the shipped dictionary, backups, a file under suspicion.
class ReadOnlyDatabase {
public:
    explicit ReadOnlyDatabase(const std::filesystem::path& file);
    ~ReadOnlyDatabase();
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;
    sqlite3* get() const { return h_; }
    // The first column of the first row as text ("" when none); throws SqlError.
    std::string text(const char* sql);

private:
    sqlite3* h_ = nullptr;
};

}  // namespace sorimo
