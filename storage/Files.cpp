#include "storage/Files.h"

#include <fcntl.h>
#include <cerrno>
#include <sqlite3.h>
#include <unistd.h>

#include "storage/SQLiteDatabase.h"

namespace fs = std::filesystem;

namespace sorimo {

std::string sqlitePath(const fs::path& file) {
    if (file.empty() || file == ":memory:") return file.string();
    return fs::absolute(file).lexically_normal().string();
}

void syncFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void renameDurably(const fs::path& from, const fs::path& to) {
    syncFile(from);
    fs::rename(from, to);
    syncFile(to.parent_path().empty() ? fs::path(".") : to.parent_path());
}

void removeCompanions(const fs::path& file) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ec;
        fs::remove(fs::path(file.string() + suffix), ec);
    }
}

void removeWithLogs(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    removeCompanions(file);
}

void copyWritable(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
}

std::string localTimeStamp(std::time_t t, const char* format) {
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &local);
    return buf;
}

std::string localDay(std::time_t t) { return localTimeStamp(t, "%Y-%m-%d"); }

ReadOnlyDatabase::ReadOnlyDatabase(const fs::path& file) {
    if (!fs::is_regular_file(file)) throw SqlError::openFailed("no such file: " + file.string(), SQLITE_CANTOPEN, ENOENT);
    if (sqlite3_open_v2(sqlitePath(file).c_str(), &h_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::string message = h_ ? sqlite3_errmsg(h_) : "unknown";
        const int code = h_ ? sqlite3_extended_errcode(h_) : SQLITE_CANTOPEN;
        const int sys = h_ ? sqlite3_system_errno(h_) : 0;
        sqlite3_close(h_);
        h_ = nullptr;
        throw SqlError::openFailed(message, code, sys);
    }
    sqlite3_busy_timeout(h_, SQLiteDatabase::busyTimeout());
}

ReadOnlyDatabase::~ReadOnlyDatabase() { sqlite3_close(h_); }

std::string ReadOnlyDatabase::text(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h_, sql, -1, &s, nullptr) != SQLITE_OK)
        throw SqlError::stepFailed(sqlite3_errmsg(h_), sqlite3_extended_errcode(h_), sqlite3_system_errno(h_));
    std::string out;
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW && sqlite3_column_text(s, 0)) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string error = (rc == SQLITE_ROW || rc == SQLITE_DONE) ? "" : sqlite3_errmsg(h_);
    const int code = sqlite3_extended_errcode(h_), sys = sqlite3_system_errno(h_);
    sqlite3_finalize(s);
    if (!error.empty()) throw SqlError::stepFailed(error, code, sys);
    return out;
}

}  // namespace sorimo
