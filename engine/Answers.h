#pragma once

#include <cstdint>
#include <optional>

#include "dictionary/ItemTypes.h"
#include "engine/LearningDbView.h"
#include "engine/MemoryModel.h"
#include "engine/Weights.h"

namespace sorimo {

struct MarkAnswerResult {
    std::int64_t logRowId = 0;
    ScoreUpdate originalCorrectUpdate;
    std::optional<ScoreUpdate> originalWrongUpdate;
    ItemScoreState correctItemPreScores;
    std::optional<ItemScoreState> wrongItemPreScores;
    double minLastAsked = 0.0;
    double answeredAt = 0.0;
    ViewStats stats;
    // False when the wrong item had no score row before the answer: undoing
    // its penalty removes the row instead of writing an answer at time 0.
    bool wrongItemHadScores = true;
    // The asked item's memory before and after the answer (none before a first meeting).
    std::optional<MemoryState> memoryBefore;
    std::optional<MemoryState> memoryAfter;
};

struct SwapInput {
    TestType testType = TestType::hiraganaToRomaji;
    std::int64_t logRowId = 0;
    Certainty originalCertainty = Certainty::dontKnow;
    bool swapped = false;
    std::int64_t correctItemId = 0;
    std::optional<std::int64_t> wrongItemId;
    double answeredAt = 0.0;
    double minLastAsked = 0.0;
    ItemScoreState correctItemPreScores;
    ScoreUpdate originalCorrectUpdate;
    std::optional<ScoreUpdate> originalWrongUpdate;
    std::optional<ItemScoreState> wrongItemPreScores;
    bool wrongItemHadScores = true;
    std::optional<MemoryState> memoryBefore;
    std::optional<MemoryState> memoryAfter;
};

// What a swap of the recorded answer `r` needs: its test, grading, items and
// the rows it wrote; `swapped` is the state the swap moves it to.
SwapInput swapInputFor(TestType testType, Certainty original, std::int64_t item, std::optional<std::int64_t> wrong,
                       const MarkAnswerResult& r, bool swapped = true);

// What an answer counts as while its grading is swapped.
Certainty swappedCertainty(Certainty original);

// Both operations are one transaction each: a failure leaves every row as it was.
// Run them on the write queue only.
MarkAnswerResult markAnswer(SorimoDatabase& db, TestType testType, bool kanaWords, std::int64_t sessionId,
                            std::int64_t itemId, Certainty certainty, std::optional<std::int64_t> wrongItemId);
// Moves the answer's rows to the state `input.swapped` asks for. A score row
// is rewritten only while it still holds what this answer wrote there: a
// later answer's change to the same item is never overwritten.
void swapLastAnswer(SorimoDatabase& db, const SwapInput& input);

}  // namespace sorimo
