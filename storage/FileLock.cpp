/*
 * Keeps processes apart with flock on small lock files, and tells a waiting process who is in the
 * way. The kernel's lock alone decides who holds a file; the process id and label written inside
 * serve only for messages and mean something only while the lock is held. DataFileLock applies
 * this to a data file through a lock file beside it. The lock lasts as long as the open
 * descriptor, so destroying the object, or the end of the process, releases it.
 */
#include "storage/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>
#include <thread>

#include "storage/Translate.h"

namespace fs = std::filesystem;

namespace sorimo {

namespace {

int openLockFile(const fs::path& file) {
    // O_CLOEXEC matters for the lock itself: a program started meanwhile would otherwise inherit
    // the descriptor and keep the lock after this process closed its own. O_NOFOLLOW makes a
    // symbolic link in this place an error.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A lock file in a folder made read-only still locks: flock needs no write access.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        throw fs::filesystem_error("cannot open the lock file", file, std::error_code(errno, std::generic_category()));
    return fd;
}

std::optional<FileLock::Holder> readHolder(int fd) {
    // Reads from offset 0 whatever the file position, and at most 255 bytes, so a very long label
    // comes back cut. The text "4711", line break, "app" gives pid 4711 and label "app"; without a
    // line break the label stays empty.
    char buf[256];
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return std::nullopt;
    std::string_view text(buf, static_cast<size_t>(n));
    const size_t nl = text.find('\n');
    FileLock::Holder h;
    try {
        h.pid = std::stol(std::string(text.substr(0, nl)));
    } catch (const std::exception&) {
        return std::nullopt;  // written half, or by something else: no name to give
    }
    if (nl != std::string_view::npos) {
        std::string_view rest = text.substr(nl + 1);
        h.label = std::string(rest.substr(0, rest.find('\n')));
    }
    return h;
}

}  // namespace

std::unique_ptr<FileLock> FileLock::acquire(const fs::path& lockFile, const std::string& label,
                                            std::chrono::milliseconds wait, Holder* holder) {
    const int fd = openLockFile(lockFile);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Tries without blocking, then again every 50 ms, so the deadline can be kept; a wait of 0
    // still gets one try. Running out of time returns null, while any other error throws at once.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            // Saved first, because reading the holder and closing the descriptor may change errno.
            const int err = errno;
            if (holder) *holder = readHolder(fd).value_or(Holder{});
            ::close(fd);
            if (err != EWOULDBLOCK)
                throw fs::filesystem_error("cannot lock", lockFile, std::error_code(err, std::generic_category()));
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Who holds it, for the message another process shows (best effort: a
    // lock file that cannot be written still locks).
    const std::string text = std::to_string(::getpid()) + "\n" + label + "\n";
    // Emptied before writing, and only once the lock is held: a shorter text over a longer one
    // would leave the old tail behind.
    if (::ftruncate(fd, 0) == 0) {
        ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
        (void)written;
    }
    return std::unique_ptr<FileLock>(new FileLock(lockFile, fd));
}

std::optional<FileLock::Holder> FileLock::currentHolder(const fs::path& lockFile) {
    const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    std::optional<Holder> out;
    // A shared lock is refused only while someone holds the exclusive one, so two processes asking
    // at once do not take each other for the holder.
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);  // nobody holds it
    } else {
        // An empty Holder still says that the file is locked, only not by whom; nullopt is kept
        // for no holder or no file to open.
        out = readHolder(fd).value_or(Holder{});
    }
    ::close(fd);
    return out;
}

FileLock::~FileLock() {
    // The holder's text stays: a reader only trusts it while the lock is held.
    ::close(fd_);
}

fs::path DataFileLock::lockFileFor(const fs::path& data) { return data.string() + ".lock"; }

std::unique_ptr<DataFileLock> DataFileLock::acquire(const fs::path& data, const std::string& label,
                                                    std::chrono::milliseconds wait, FileLock::Holder* holder) {
    auto lock = FileLock::acquire(lockFileFor(data), label, wait, holder);
    if (!lock) return nullptr;
    return std::unique_ptr<DataFileLock>(new DataFileLock(data, std::move(lock)));
}

// A name apart from lockFileFor's, so both locks can be held for the same data: "a.db" has
// "a.db.lock" and "a.db.app.lock".
fs::path instanceLockFileFor(const fs::path& data) { return data.string() + ".app.lock"; }

std::string describeHolder(const FileLock::Holder& h) {
    const std::string who = h.label == "app" ? translate("FileLock", "the Sorimo app")
                            : h.label.empty() ? translate("FileLock", "another Sorimo process")
                                              : fill(translate("FileLock", "the command sorimo %1"), {h.label});
    if (h.pid > 0) return fill(translate("FileLock", "%1 (process %2)"), {who, std::to_string(h.pid)});
    return who;
}

}  // namespace sorimo
