/*
 * Puts database files in place and reads them without writing. A new file is built under a side
 * name with copyWritable, the target's old companions are removed, and renameDurably then gives it
 * its final name; SorimoDatabase::openSqliteDatabase follows that order. Copy and rename failures
 * surface as filesystem_error, while syncing and removal drop theirs. ReadOnlyDatabase reports
 * through SqlError instead, with SQLite's code and the system errno, which failureCause later
 * sorts.
 */
#include "storage/Files.h"

#include <fcntl.h>
#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "storage/SQLiteDatabase.h"
#include "storage/Translate.h"

namespace fs = std::filesystem;

namespace sorimo {

std::string sqlitePath(const fs::path& file) {
    // These names must pass unchanged: made absolute, ":memory:" would name a file in the current
    // folder.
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
    // The contents must reach the disk before the name changes, or a power cut could leave the
    // final name on an incomplete file.
    syncFile(from);
    fs::rename(from, to);
    // A bare file name has an empty parent path, which stands for the current folder.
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
    // A plain read and write loop: the library's copy reports a full disk as
    // an I/O error, and the user must hear which it was.
    auto fail = [&](const char* what) {
        // Reads errno at the moment of the call, so callers that close descriptors first save it
        // and put it back.
        throw fs::filesystem_error(what, from, to, std::error_code(errno, std::generic_category()));
    };
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) fail("cannot read");
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        errno = err;
        fail("cannot write");
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(in), ::close(out);
            errno = err;
            fail("cannot read");
        }
        // One write may take fewer bytes than asked: with n = 1000 and a first write of 600, the
        // next starts at offset 600 and asks for 400.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                const int err = errno;
                ::close(in), ::close(out);
                errno = err;
                fail("cannot write");
            }
            done += w;
        }
    }
    ::close(in);
    // The copy is its owner's to write, whatever mode the source has (a read-only install).
    if (::fchmod(out, 0644) != 0 || ::close(out) != 0) fail("cannot finish");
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
    if (!fs::is_regular_file(file)) throw SqlError::openFailed(fill(translate("Files", "no such file: %1"), {file.string()}), SQLITE_CANTOPEN, ENOENT);
    if (sqlite3_open_v2(sqlitePath(file).c_str(), &h_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle that holds the error, so message and codes
        // are read before it is closed. The close belongs here because the destructor does not run
        // when a constructor throws.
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
    // An SQL NULL gives a null pointer and leaves `out` empty, so callers cannot tell it from a
    // missing row.
    if (rc == SQLITE_ROW && sqlite3_column_text(s, 0)) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    std::string error = (rc == SQLITE_ROW || rc == SQLITE_DONE) ? "" : sqlite3_errmsg(h_);
    // Taken before the statement is finalized, since later calls on the connection can replace its
    // error state.
    const int code = sqlite3_extended_errcode(h_), sys = sqlite3_system_errno(h_);
    sqlite3_finalize(s);
    if (!error.empty()) throw SqlError::stepFailed(error, code, sys);
    return out;
}

}  // namespace sorimo
