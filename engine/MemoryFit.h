#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/MemoryModel.h"
#include "storage/SQLiteDatabase.h"

// The memory model fitted to one learner: once the log holds enough reviews
// of a knowledge type, the parameters that matter most (the first stability
// of each rating and one scale of time for every stability) are fitted to the
// learner's own answers by maximum likelihood, on four fifths of the items,
// and kept only when they predict the other fifth better than the defaults.
namespace sorimo {

struct ReviewEvent {
    double time = 0;
    Rating rating = Rating::again;
};
struct ReviewHistory {
    std::int64_t item = 0;
    std::vector<ReviewEvent> events;  // in time order
};
using ReviewLog = std::vector<ReviewHistory>;

// The reviews of one knowledge type from the answer log, item by item.
ReviewLog loadReviewLog(SQLiteDatabase& db, KnowledgeType k);

// How well parameters predict a log: log loss and the root mean square
// difference between predicted and observed recall over 20 bins of
// prediction (bins weighed by their reviews). Reviews on the day of the one
// before (short-term memory) are left out, as the model's own benchmark does.
struct PredictionScores {
    double logLoss = 0, rmse = 0;
    std::int64_t reviews = 0;
};
enum class LogPart { all, training, heldOut };
PredictionScores scorePredictions(const ReviewLog& log, const MemoryParameters& p, LogPart part = LogPart::all);

struct FitReport {
    MemoryParameters fitted;
    PredictionScores defaultHeldOut, fittedHeldOut;
    double gainZ = 0;     // the held-out gain in standard errors (see kFitSignificance)
    bool better = false;  // the fit predicts the held-out items better, beyond noise
};
inline constexpr std::int64_t kMinReviewsToFit = 1000;
// A fit is kept when its gain in log loss over the defaults on the held-out
// items stands this many standard errors above none: a smaller gain is the
// noise of a fifth of the items, and a learner the defaults already describe
// keeps them.
inline constexpr double kFitSignificance = 2.0;
// Fits from `start`; nullopt when the log holds fewer than kMinReviewsToFit reviews.
std::optional<FitReport> fitMemoryParameters(const ReviewLog& log,
                                             const MemoryParameters& start = MemoryParameters::defaults());

// The parameters in use for a knowledge type: the learner's fit if one was
// kept, else the defaults.
MemoryParameters memoryParametersFor(SQLiteDatabase& db, KnowledgeType k);
// Fits a knowledge type again when its reviews grew by a tenth since the last
// fit (or first reach kMinReviewsToFit); keeps a fit that predicts better and
// rebuilds that type's memory states with it, in one transaction. Returns the
// report when a fit ran.
std::optional<FitReport> refitIfDue(SQLiteDatabase& db, KnowledgeType k);

// The same in three steps, so that the fitting itself (seconds on a large
// log) holds no write: a cheap count of whether a fit may be due; the review
// log and its scored reviews when one is; and keeping a fit made from them
// (its parameters, and that type's states rebuilt with them, in one transaction).
bool refitMayBeDue(SQLiteDatabase& db, KnowledgeType k);
std::optional<std::pair<ReviewLog, std::int64_t>> reviewLogIfFitDue(SQLiteDatabase& db, KnowledgeType k);
void keepFit(SQLiteDatabase& db, KnowledgeType k, const FitReport& report, std::int64_t reviews);

}  // namespace sorimo
