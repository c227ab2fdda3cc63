#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// One writing process per data file. Every process that opens the data file
// (the app, each command-line task) holds the writer lock beside it for as
// long as it may write; the app also holds the instance lock, so that a
// second start finds the first and hands over to it. The locks are the
// system's (flock): they go with the process however it ends, so a crash
// leaves no stale lock behind.
namespace sorimo {

class FileLock {
public:
    // Who holds a lock, as its holder wrote it into the lock file.
    struct Holder {
        long pid = 0;
        std::string label;  // "app" or the command-line option ("--import")
    };

    // Takes the lock at `lockFile`, trying again until `wait` has passed.
    // Null when another process keeps it (then `holder`, if given, says who).
    // Throws std::filesystem::filesystem_error when the lock file cannot be
    // made or opened (a missing or read-only folder).
    static std::unique_ptr<FileLock> acquire(const std::filesystem::path& lockFile, const std::string& label,
                                             std::chrono::milliseconds wait = std::chrono::milliseconds(0),
                                             Holder* holder = nullptr);
    // Who holds the lock now, if anyone.
    static std::optional<Holder> currentHolder(const std::filesystem::path& lockFile);

    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    const std::filesystem::path& file() const { return file_; }

private:
    FileLock(std::filesystem::path file, int fd) : file_(std::move(file)), fd_(fd) {}
    std::filesystem::path file_;
    int fd_ = -1;
};

// The writer lock of a data file: whoever holds it may change and replace the
// file. Functions that rename or replace the data file take it as proof.
class DataFileLock {
public:
    static std::filesystem::path lockFileFor(const std::filesystem::path& data);
    static std::unique_ptr<DataFileLock> acquire(const std::filesystem::path& data, const std::string& label,
                                                 std::chrono::milliseconds wait = std::chrono::milliseconds(0),
                                                 FileLock::Holder* holder = nullptr);
    const std::filesystem::path& dataFile() const { return data_; }

private:
    DataFileLock(std::filesystem::path data, std::unique_ptr<FileLock> lock)
        : data_(std::move(data)), lock_(std::move(lock)) {}
    std::filesystem::path data_;
    std::unique_ptr<FileLock> lock_;
};

// The app's instance lock beside the data file: held by the one app window
// process, whether or not it has the writer lock yet.
std::filesystem::path instanceLockFileFor(const std::filesystem::path& data);

// "the Sorimo app (process 1234)", "the command sorimo --import (process 1234)".
std::string describeHolder(const FileLock::Holder& holder);

}  // namespace sorimo
