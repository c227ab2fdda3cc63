/*
 * Holds the records passed between the steps of weighting a quiz's items, and the result of
 * scoring one answer. fillProbabilities takes ProbabilityData with scores and times set, fills in
 * the rest, and returns the items together with the figures it used. Stage1Stats and Stage2Params
 * carry the sums and coefficients between its two passes.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "dictionary/ItemTypes.h"
#include "engine/LearningDbView.h"

namespace sorimo {

struct ProbabilityData {
    std::int64_t itemId = 0;
    double shortScore = 0.0;
    double shortWeight = 0.0;
    double longScore = 0.0;
    double longWeight = 0.0;
    double lastAsked = 0.0;
    double daysSinceAsked = 0.0;
    // A relative weight, not normalised: the values of a list need not add up to 1.
    double finalProbability = 0.0;
};

struct DebugParams {
    double daysEnd = 0.0;
    double minProbaShort = 0.0;
    double shortCoefficient = 0.0;
    double longCoefficient = 0.0;
};

struct Stage1Stats {
    std::int64_t unlearnedCount = 0;
    double shortWeightSum = 0.0;
    double longWeightSum = 0.0;
};

struct Stage2Params {
    // These defaults are the result whenever either weight sum is zero.
    double minProbaShort = 0.2;
    double shortCoefficient = 1.0;
    double longCoefficient = 1.0;
};

struct ScoreUpdate {
    std::int64_t itemId = 0;
    double shortScore = 0.0;
    double longScore = 0.0;
    double lastAsked = 0.0;
    double minLastAsked = 0.0;
    // Compares the doubles exactly, with no tolerance.
    friend bool operator==(const ScoreUpdate&, const ScoreUpdate&) = default;
};

struct WeightedItems {
    std::vector<ProbabilityData> items;
    DebugParams debug;
};

// Selection weights of a test's enabled items (in place, same order).
WeightedItems fillProbabilities(std::vector<ProbabilityData> items, double minLastAsked);
Stage1Stats getStage1Stats(const std::vector<ProbabilityData>& items);
// `totalCount` must not be zero when both sums are nonzero, as it divides the unlearned count.
Stage2Params getProbaParamsStage2(const Stage1Stats& stats, std::int64_t totalCount);

// An item's new scores after an answer of the given certainty.
ScoreUpdate getScoreUpdate(double minLastAsked, const ItemScoreState& item, Certainty certainty);

}  // namespace sorimo
