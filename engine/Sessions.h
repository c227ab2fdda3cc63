#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dictionary/ItemTypes.h"
#include "storage/SorimoDatabase.h"

namespace sorimo {

struct DayStatistics {
    double timestamp = 0.0;
    std::int64_t askedCount = 0;
    std::int64_t correctCount = 0;
    std::int64_t uniqueAskedCount = 0;
    std::int64_t uniqueCorrectCount = 0;
};

// One session's totals; an open one's as closing it would give them.
struct SessionRow {
    std::int64_t id = 0;
    double startTime = 0.0;
    std::int64_t itemCount = 0, correctCount = 0, uniqueItemCount = 0, uniqueCorrectCount = 0;
    std::vector<TestType> testTypes;  // the quiz it was; empty when the stored list is unreadable
};
// The stored list of a session's test types ("1,2"); empty when any code is unknown.
std::vector<TestType> testTypesFromCodes(std::string_view joined);

struct ItemHistoryEntry {
    double time = 0.0;
    TestType testType = TestType::kanjiToReading;
    std::int64_t questionItemId = 0;
    std::optional<std::int64_t> wrongItemId;
    Certainty certainty = Certainty::dontKnow;

    // questionItemId x whole seconds, wrapping on overflow.
    std::int64_t identity() const;
};

std::int64_t ensureSession(SorimoDatabase& db, ItemType itemType, const std::vector<TestType>& testTypes,
                           std::optional<std::int64_t> sessionId);
void takeSnapshotsForTestTypes(SorimoDatabase& db, const std::vector<TestType>& testTypes);
void commitAllSessions(SorimoDatabase& db);
std::vector<TestType> itemAndKnowledgeToTestTypes(ItemType itemType, KnowledgeType knowledgeType);
// Every session's figures, oldest first; an open one (a quiz running, or one
// a crash left) with the totals closing it would give. Writes nothing.
std::vector<DayStatistics> getAskedItem(SorimoDatabase& db);
// The newest `limit` sessions with answers, newest first. Writes nothing.
std::vector<SessionRow> recentSessions(SorimoDatabase& db, int limit);
// Every answer in the log.
std::int64_t answerCount(SorimoDatabase& db);
std::vector<ItemHistoryEntry> getItemHistory(SorimoDatabase& db, std::int64_t itemId);

std::string joinedCodes(const std::vector<TestType>& testTypes);

}  // namespace sorimo
