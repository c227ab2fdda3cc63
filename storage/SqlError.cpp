/*
 * Sorts storage failures into causes and gives the user advice for them. describeFailure runs the
 * whole path: failureCause inspects the exception's type and codes, failureAdvice turns the cause
 * into a translated sentence, and the raw error text follows in brackets. A failure that matches
 * no known code becomes FailureCause::other, whose advice is empty, so the raw text then stands
 * alone.
 */
#include "storage/SqlError.h"

#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "storage/Translate.h"

namespace sorimo {

// Builds the description once, in the translation in force at that moment. It has to use message_,
// because the parameter has already been moved from.
SqlError::SqlError(Kind kind, std::string message, int code, int systemErrno)
    : kind_(kind), message_(std::move(message)), code_(code), systemErrno_(systemErrno) {
    switch (kind_) {
    case Kind::OpenFailed: description_ = fill(translate("SqlError", "SQLite open failed: %1"), {message_}); break;
    case Kind::PrepareFailed: description_ = fill(translate("SqlError", "SQLite prepare failed: %1"), {message_}); break;
    case Kind::StepFailed: description_ = fill(translate("SqlError", "SQLite step failed: %1"), {message_}); break;
    }
}

namespace {

// Zero also ends up as `other`, so an SqlError without a system errno falls through to SQLite's
// own code in failureCause.
FailureCause fromErrno(int e) {
    switch (e) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return FailureCause::diskFull;
    case EROFS:
    case EACCES:
    case EPERM: return FailureCause::readOnly;
    case ENOENT: return FailureCause::missing;
    case EIO: return FailureCause::diskError;
    default: return FailureCause::other;
    }
}

}  // namespace

FailureCause failureCause(const std::exception& e) {
    if (auto* s = dynamic_cast<const SqlError*>(&e)) {
        // The system's own error says most: a write past a size limit is an
        // I/O error to SQLite, EFBIG underneath.
        if (FailureCause c = fromErrno(s->systemErrno()); c != FailureCause::other && s->code() != 0) return c;
        // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778
        // & 0xff is 10, SQLITE_IOERR.
        switch (s->code() & 0xff) {
        case SQLITE_FULL: return FailureCause::diskFull;
        case SQLITE_READONLY: return FailureCause::readOnly;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return FailureCause::inUse;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return FailureCause::damaged;
        case SQLITE_IOERR: return FailureCause::diskError;
        // Reached only when errno named no cause: a failed open with EACCES has already returned
        // readOnly above.
        case SQLITE_CANTOPEN: return FailureCause::missing;
        case SQLITE_PERM: return FailureCause::readOnly;
        default: return FailureCause::other;
        }
    }
    // Tested before system_error, its base class, so a filesystem error is sorted by its number
    // without the category check below.
    if (auto* f = dynamic_cast<const std::filesystem::filesystem_error*>(&e)) return fromErrno(f->code().value());
    // Error numbers mean errno values only in these two categories; the same number in another
    // category could stand for something else.
    if (auto* s = dynamic_cast<const std::system_error*>(&e))
        if (s->code().category() == std::generic_category() || s->code().category() == std::system_category())
            return fromErrno(s->code().value());
    return FailureCause::other;
}

std::string failureAdvice(FailureCause cause) {
    switch (cause) {
    case FailureCause::diskFull:
        return translate("SqlError",
                         "The disk is full (or the file has reached its size limit). Free some space, then try again.");
    case FailureCause::readOnly:
        return translate("SqlError", "The data file or its folder cannot be written. Make them writable for your "
                                     "user, then try again.");
    case FailureCause::inUse:
        return translate("SqlError", "Another program is using the data file. Close it, then try again.");
    case FailureCause::damaged:
        return translate("SqlError", "The data file is damaged. Quit Sorimo and start it again: it offers your "
                                     "newest good backup.");
    case FailureCause::diskError:
        return translate("SqlError", "The disk could not be read or written. Check the disk, then try again.");
    case FailureCause::missing:
        return translate("SqlError", "A file or folder Sorimo needs is missing or cannot be opened. Check that it "
                                     "exists, then try again.");
    case FailureCause::other: return "";
    }
    // The switch has no default, so this serves a value outside the enumerators it lists.
    return "";
}

// For example, a copyWritable that runs out of space throws a filesystem_error with ENOSPC: the
// cause is diskFull, and the result is the full-disk advice followed by what() in brackets.
std::string describeFailure(const std::exception& e) {
    const std::string raw = e.what();
    const std::string advice = failureAdvice(failureCause(e));
    //: The advice, then the raw error text for a report.
    return advice.empty() ? raw : fill(translate("SqlError", "%1 (%2)"), {advice, raw});
}

}  // namespace sorimo
