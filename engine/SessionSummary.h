#pragma once

#include <cstdint>
#include <optional>

namespace sorimo {

class SorimoDatabase;

// What one quiz session came to, for the word after it ends.
struct SessionSummary {
    std::int64_t answers = 0, correct = 0;
    std::int64_t newItems = 0;  // items whose first answer ever was in this session
    std::int64_t items = 0;     // different items answered
    // The earliest time one of them falls due again (recall below the target),
    // and how many fall due by the end of that local day.
    std::optional<double> nextDue;
    std::int64_t dueThatDay = 0;
    bool operator==(const SessionSummary&) const = default;
};

// Reads it from the log and the memory states; throws on a database failure.
SessionSummary sessionSummary(SorimoDatabase& db, std::int64_t sessionId, double target);

}  // namespace sorimo
