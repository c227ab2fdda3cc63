#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/ProgressExchange.h"
#include "storage/UntrustedDatabase.h"
#include "storage/Translate.h"

// Reading a progress file from outside: every table by column name, every
// value checked for its kind and range before anything is merged; one bad
// value refuses the file whole.
namespace sorimo {

inline constexpr const char* kExportFormat = "sorimo-progress-1";
inline constexpr const char* kImportRefusal =
    QT_TRANSLATE_NOOP("Import", "the progress file cannot be imported: ");

struct FileSession {
    std::int64_t itemType = 0;
    std::string testTypes;
    std::int64_t start = 0;
    std::optional<std::int64_t> end, itemCount, correctCount, uniqueItemCount, uniqueCorrectCount;
    auto identity() const { return std::tie(itemType, testTypes, start); }
    bool operator==(const FileSession&) const = default;
};
struct FileAnswer {
    std::int64_t session = 0, testType = 0, question = 0;
    std::optional<std::int64_t> wrong;
    std::int64_t certainty = 0, time = 0;
    auto key() const { return std::tie(session, testType, question, wrong, certainty, time); }
};
struct FileScore {
    std::int64_t id = 0, type = 0;
    double shortScore = 0, longScore = 0;
    std::optional<double> last;
};
struct FileSnapshot {
    std::int64_t itemType = 0, knowledgeType = 0, time = 0, good = 0, meh = 0, bad = 0;
    std::string partition;
    double longSum = 0;
};
struct FileSelection {
    std::string kind;  // "kanjis" or "word"
    std::int64_t id = 0;
    std::string name;
};
struct FileMember {
    std::string kind;
    std::int64_t selection = 0, item = 0;
};

// Everything the file holds, checked.
struct FileContent {
    std::string buildId;
    std::vector<FileSession> sessions;             // one per identity, in file order
    std::map<std::int64_t, std::int64_t> sessionOf;  // file session id -> index in `sessions`
    std::vector<FileAnswer> answers;                // `session` is an index in `sessions`; repeats dropped
    std::vector<FileScore> scores;
    std::vector<FileSnapshot> snapshots;
    std::vector<std::pair<std::string, std::int64_t>> enabled;
    std::vector<FileSelection> selections;
    std::vector<FileMember> members;
};

// Everything the file at `file` holds, checked; throws SqlError with why the
// file is refused.
FileContent readProgressFile(UntrustedDatabase& file, const ImportLimits& limits);

}  // namespace sorimo
