#pragma once

#include <stdexcept>
#include <string>

namespace sorimo {

// The one error type of the storage layer. The description is what screens show.
class SqlError : public std::exception {
public:
    enum class Kind { OpenFailed, PrepareFailed, StepFailed };

    // `code`: SQLite's extended result code (0 when the error is our own);
    // `systemErrno`: the operating system's error behind it, if SQLite saw one.
    SqlError(Kind kind, std::string message, int code = 0, int systemErrno = 0);
    static SqlError openFailed(std::string m, int code = 0, int systemErrno = 0) {
        return {Kind::OpenFailed, std::move(m), code, systemErrno};
    }
    static SqlError prepareFailed(std::string m, int code = 0, int systemErrno = 0) {
        return {Kind::PrepareFailed, std::move(m), code, systemErrno};
    }
    static SqlError stepFailed(std::string m, int code = 0, int systemErrno = 0) {
        return {Kind::StepFailed, std::move(m), code, systemErrno};
    }

    Kind kind() const { return kind_; }
    const std::string& message() const { return message_; }
    const std::string& errorDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }
    int code() const { return code_; }
    int systemErrno() const { return systemErrno_; }

private:
    Kind kind_;
    std::string message_;
    std::string description_;
    int code_ = 0;
    int systemErrno_ = 0;
};

// Why a file operation failed, as a user can act on it.
enum class FailureCause { other, diskFull, readOnly, inUse, damaged, diskError, missing };

// The cause of an SqlError, a std::filesystem error or any other exception.
FailureCause failureCause(const std::exception& e);
// The cause in words and what to do about it, one or two sentences ending in
// a full stop ("" for `other`: the raw text is all there is).
std::string failureAdvice(FailureCause cause);
// What a user reads about `e`: the cause in words and what to do, then the
// raw text in parentheses for a report; the raw text alone when the cause is
// not one a user can act on (a refusal of our own, a bad statement).
std::string describeFailure(const std::exception& e);

}  // namespace sorimo
