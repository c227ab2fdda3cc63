#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "dictionary/ItemTypes.h"
#include "engine/LearningDbView.h"
#include "engine/SpacedReview.h"
#include "engine/Weights.h"

namespace sorimo {

struct QuestionDebug {
    double daysSinceAsked = 0.0;
    double longScore = 0.0;
    double longWeight = 0.0;
    double shortScore = 0.0;
    double shortWeight = 0.0;
    double minProbaShort = 0.0;
    double shortCoefficient = 0.0;
    double longCoefficient = 0.0;
    double finalWeight = 0.0;
    double totalWeight = 0.0;
    double daysEnd = 0.0;
};

struct PreparedQuestion {
    std::int64_t sessionId = 0;
    TestType testType = TestType::hiraganaToRomaji;
    ItemData item;
    std::vector<ItemData> answers;
    std::int64_t correctAnswerIndex = 0;
    std::optional<std::vector<std::int64_t>> compositionParts;
    ViewStats stats;
    std::int64_t enabledCount = 0;
    std::optional<QuestionDebug> debug;
    // Spaced review: why this item (a due review or a new item), or that
    // nothing is due ("All caught up": no item, no answers).
    std::optional<SpacedChoice> spaced;
    bool caughtUp() const { return spaced && spaced->pick == SpacedPick::caughtUp; }
    bool newItem() const { return spaced && spaced->pick == SpacedPick::newItem; }
    // The asked item's memory before this question (none: never answered).
    std::optional<MemoryState> memory;
};

// A question shows this many answers (a composition this many parts to pick
// from), so a quiz needs this many enabled items.
inline constexpr std::int64_t kMinItemsOrdinary = 6;
inline constexpr std::int64_t kMinItemsComposition = 9;
inline constexpr size_t kAvoidRecent = 5;

std::int64_t minimumItemsFor(TestType t);
// Why a test cannot be asked with `enabled` items of its kind.
std::string tooFewItemsMessage(TestType t, std::int64_t enabled);

PreparedQuestion prepareQuestion(SorimoDatabase& db, const std::vector<TestType>& testTypes, bool kanaWords,
                                 DictLocale locale, const std::vector<std::int64_t>& avoidIds,
                                 std::optional<std::int64_t> sessionId, const QuestionPolicy& policy = {});

std::vector<std::int64_t> pickNormalAnswers(const LearningDbView& view, TestType testType, const ItemData& questionItem,
                                            const std::vector<std::int64_t>& poolIds);
// `count` distinct enabled words of `expr` outside `excludeIds`, uniformly at
// random in random order; none when fewer exist. The same distribution as
// getEnabledWordIdsByExpr (a random 20) followed by a random `count` of those.
std::vector<std::int64_t> sampleEnabledWordIdsByExpr(SorimoDatabase& db, const std::string& expr,
                                                    const std::vector<std::int64_t>& excludeIds, std::int64_t count);
std::vector<std::int64_t> pickCompositionAnswers(SorimoDatabase& db, std::int64_t questionId,
                                                 const std::vector<std::int64_t>& poolIds);
std::vector<std::int64_t> sampleCompositionAnswers(const std::vector<std::vector<std::int64_t>>& lists,
                                                   std::vector<std::int64_t> currentAnswers, size_t answerCount);

// `sample` distinct elements of `list` outside `avoid`, uniformly at random.
// The caller guarantees list.size() - avoid.size() >= sample.
std::vector<std::int64_t> pickRandom(const std::vector<std::int64_t>& list, std::int64_t sample,
                                     const std::unordered_set<std::int64_t>& avoid);
template <typename T>
void shuffleInPlace(std::vector<T>& list);

// Weighted draw over the candidates' finalProbability; returns the index.
// With `skip`, the items whose ids it holds are no candidates (as if removed
// from the list: the same sums in the same order), unless that leaves none.
size_t weightedDraw(const std::vector<ProbabilityData>& candidates, double& total,
                    const std::unordered_set<std::int64_t>& skip = {});

// Loads an item of the test type's kind; loadItems many in one statement, in order.
ItemData loadItem(SorimoDatabase& db, TestType testType, std::int64_t id, DictLocale locale);
// `dataVersion`, when known, spares reading it again (see getKanaDataList).
std::vector<ItemData> loadItems(SorimoDatabase& db, TestType testType, const std::vector<std::int64_t>& ids,
                                DictLocale locale, std::optional<std::int64_t> dataVersion = std::nullopt);

}  // namespace sorimo

#include "engine/Clock.h"

template <typename T>
void sorimo::shuffleInPlace(std::vector<T>& list) {
    for (size_t i = list.size(); i-- > 1;) {
        size_t j = static_cast<size_t>(randomBelow(i + 1));
        if (j != i) std::swap(list[i], list[j]);
    }
}
