#include "engine/Question.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Sessions.h"

namespace sorimo {

ItemData loadItem(SorimoDatabase& db, TestType testType, std::int64_t id, DictLocale locale) {
    switch (itemTypeOf(testType)) {
    case ItemType::hiragana:
    case ItemType::katakana: return db.getKanaData(id);
    case ItemType::kanji: return db.getKanjiData(id, locale);
    case ItemType::word: return db.getWordData(id, locale);
    }
    return db.getKanaData(id);
}

std::vector<std::int64_t> pickRandom(const std::vector<std::int64_t>& list, std::int64_t sample,
                                     const std::unordered_set<std::int64_t>& avoid) {
    if (sample <= 0) return {};
    // Which elements can be taken at all: the precondition counts avoid's size,
    // but the loop below must never spin, so check against what is really there.
    std::unordered_set<std::int64_t> available;
    for (std::int64_t v : list)
        if (!avoid.count(v)) available.insert(v);
    auto want = static_cast<size_t>(sample);
    std::int64_t room = static_cast<std::int64_t>(list.size()) - static_cast<std::int64_t>(avoid.size());
    if (room < sample || available.size() < want) {
        // A caller broke the precondition: a programming error. Debug builds stop
        // here; release builds take what there is rather than spin forever.
        std::fprintf(stderr, "Can't get a sample of size %lld on list of size %lld\n", static_cast<long long>(sample),
                     static_cast<long long>(room));
#ifndef NDEBUG
        std::abort();
#endif
        want = std::min(want, available.size());
    }
    std::vector<std::int64_t> result;
    std::unordered_set<std::int64_t> taken;
    while (taken.size() < want) {
        std::int64_t v = list[static_cast<size_t>(randomBelow(list.size()))];
        if (avoid.count(v)) continue;
        if (taken.insert(v).second) result.push_back(v);
    }
    return result;
}

size_t weightedDraw(const std::vector<ProbabilityData>& candidates, double& total) {
    total = 0.0;
    for (const ProbabilityData& c : candidates) total += c.finalProbability;
    if (candidates.empty()) return 0;
    if (total == 0.0) return 0;
    double target = total * randomUnit();
    double running = 0.0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        running += candidates[i].finalProbability;
        if (target <= running) return i;
    }
    return candidates.size() - 1;
}

std::vector<std::int64_t> pickNormalAnswers(const LearningDbView& view, TestType testType, const ItemData& questionItem,
                                            const std::vector<std::int64_t>& poolIds) {
    SorimoDatabase& db = *view.db;
    const size_t c = testType == TestType::kanjiComposition ? 9 : 6;
    std::int64_t id = questionItem.id();

    std::vector<std::int64_t> similar;
    if (questionItem.isWord()) {
        auto cls = db.sql.scalarInt("SELECT similarity_class FROM words WHERE id = ?", {id});
        // A word without a class has no similar words; the statement with a
        // NULL class would match nothing either.
        if (cls) similar = db.getSimilarWordIds(*cls, id);
    } else {
        similar = db.getSimilarItemIds(id);
    }

    std::vector<std::int64_t> kept;
    std::string enabledSql = "SELECT enabled FROM " + std::string(text(view.tableName)) + " WHERE id = ?";
    for (std::int64_t s : similar)
        if (db.sql.scalarInt(enabledSql, {s}) == std::optional<std::int64_t>(1)) kept.push_back(s);
    if (kept.size() >= c - 1) kept = pickRandom(kept, static_cast<std::int64_t>(c - 1), {});

    std::unordered_set<std::int64_t> exclude(kept.begin(), kept.end());
    exclude.insert(id);
    std::int64_t need = static_cast<std::int64_t>(c) - static_cast<std::int64_t>(exclude.size());

    std::vector<std::int64_t> sameExpr;
    if (exclude.size() < c && questionItem.isWord()) {
        // Excluded ids in a fixed order: the question, then the kept ones.
        std::vector<std::int64_t> excludeList{id};
        for (std::int64_t k : kept)
            if (k != id) excludeList.push_back(k);
        sameExpr = db.getEnabledWordIdsByExpr(questionItem.word()->expr, excludeList);
        if (static_cast<std::int64_t>(sameExpr.size()) >= need) sameExpr = pickRandom(sameExpr, need, {});
        else sameExpr.clear();
    }

    std::int64_t rest = need - static_cast<std::int64_t>(sameExpr.size());
    std::vector<std::int64_t> random;
    if (rest >= 1) {
        std::unordered_set<std::int64_t> avoid = exclude;
        avoid.insert(sameExpr.begin(), sameExpr.end());
        // Only ids that are in the pool restrict it; a similar item outside
        // the pool must not shrink the room the precondition counts.
        std::unordered_set<std::int64_t> pool(poolIds.begin(), poolIds.end());
        std::unordered_set<std::int64_t> avoidInPool;
        for (std::int64_t a : avoid)
            if (pool.count(a)) avoidInPool.insert(a);
        std::int64_t room = static_cast<std::int64_t>(pool.size()) - static_cast<std::int64_t>(avoidInPool.size());
        random = pickRandom(poolIds, std::min(rest, std::max<std::int64_t>(room, 0)), avoidInPool);
    }

    std::vector<std::int64_t> result = random;
    result.insert(result.end(), sameExpr.begin(), sameExpr.end());
    result.insert(result.end(), kept.begin(), kept.end());
    return result;
}

std::vector<std::int64_t> sampleCompositionAnswers(const std::vector<std::vector<std::int64_t>>& lists,
                                                   std::vector<std::int64_t> currentAnswers, size_t answerCount) {
    for (const auto& list : lists) {
        if (currentAnswers.size() >= answerCount) break;
        std::unordered_set<std::int64_t> current(currentAnswers.begin(), currentAnswers.end());
        std::vector<std::int64_t> fresh;
        for (std::int64_t v : list)
            if (!current.count(v)) fresh.push_back(v);
        size_t missing = answerCount - currentAnswers.size();
        if (missing < fresh.size()) {
            // Repeats inside one list make its distinct size the real room.
            std::unordered_set<std::int64_t> distinct(fresh.begin(), fresh.end());
            auto picked = pickRandom(fresh, static_cast<std::int64_t>(std::min(missing, distinct.size())), {});
            currentAnswers.insert(currentAnswers.end(), picked.begin(), picked.end());
            return currentAnswers;
        }
        currentAnswers.insert(currentAnswers.end(), fresh.begin(), fresh.end());
    }
    return currentAnswers;
}

std::vector<std::int64_t> pickCompositionAnswers(SorimoDatabase& db, std::int64_t questionId,
                                                 const std::vector<std::int64_t>& poolIds) {
    auto without = [questionId](std::vector<std::int64_t> v) {
        v.erase(std::remove(v.begin(), v.end(), questionId), v.end());
        return v;
    };
    std::vector<std::int64_t> parts = db.getKanjiPartIds(questionId);
    auto similar = without(db.getSimilarCompositionAnswerIds(questionId));
    auto other = without(db.getOtherCompositionAnswerIds(questionId));
    auto pool = without(poolIds);
    return sampleCompositionAnswers({similar, other, pool}, parts, 9);
}

PreparedQuestion prepareQuestion(SorimoDatabase& db, const std::vector<TestType>& testTypes, bool kanaWords,
                                 DictLocale locale, const std::vector<std::int64_t>& avoidIds,
                                 std::optional<std::int64_t> sessionId) {
    if (testTypes.empty()) throw SqlError::stepFailed("No test types given for this quiz");

    PreparedQuestion q;
    q.testType = testTypes[static_cast<size_t>(randomBelow(testTypes.size()))];
    LearningDbView view = getViewForTestType(db, q.testType, kanaWords);
    q.sessionId = ensureSession(db, itemTypeOf(q.testType), testTypes, sessionId);

    std::vector<ScoredItem> items = view.getEnabledItemsAndScores();
    q.enabledCount = static_cast<std::int64_t>(items.size());
    std::int64_t minimum = q.testType == TestType::kanjiComposition ? kMinItemsComposition : kMinItemsOrdinary;
    if (q.enabledCount < minimum)
        throw SqlError::stepFailed("Too few items selected: " + std::to_string(q.enabledCount) +
                                   " enabled, need at least " + std::to_string(minimum) + " for this test");

    double minLastAsked = view.getMinLastAsked();
    std::vector<ProbabilityData> records;
    records.reserve(items.size());
    for (const ScoredItem& it : items) records.push_back({it.id, it.shortScore, 0.0, it.longScore, 0.0, it.lastAsked});
    WeightedItems weighted = fillProbabilities(std::move(records), minLastAsked);

    std::unordered_set<std::int64_t> avoid;
    size_t from = avoidIds.size() > kAvoidRecent ? avoidIds.size() - kAvoidRecent : 0;
    for (size_t i = from; i < avoidIds.size(); ++i) avoid.insert(avoidIds[i]);
    std::vector<ProbabilityData> candidates;
    candidates.reserve(weighted.items.size());
    for (const ProbabilityData& p : weighted.items)
        if (!avoid.count(p.itemId)) candidates.push_back(p);
    if (candidates.empty()) candidates = weighted.items;

    double total = 0.0;
    size_t drawn = weightedDraw(candidates, total);
    std::int64_t itemId = candidates[drawn].itemId;
    q.item = loadItem(db, q.testType, itemId, locale);

    std::vector<std::int64_t> poolIds;
    poolIds.reserve(items.size());
    for (const ScoredItem& it : items) poolIds.push_back(it.id);

    if (q.testType != TestType::kanjiComposition) {
        std::vector<ItemData> answers{q.item};
        for (std::int64_t d : pickNormalAnswers(view, q.testType, q.item, poolIds)) {
            if (d == itemId) continue;
            answers.push_back(loadItem(db, q.testType, d, locale));
        }
        shuffleInPlace(answers);
        if (answers.size() != static_cast<size_t>(kMinItemsOrdinary)) {
            std::unordered_set<std::int64_t> present;
            for (const ItemData& a : answers) present.insert(a.id());
            for (const ScoredItem& it : items) {
                if (answers.size() >= static_cast<size_t>(kMinItemsOrdinary)) break;
                if (present.count(it.id)) continue;
                answers.push_back(loadItem(db, q.testType, it.id, locale));
                present.insert(it.id);
            }
        }
        q.answers = std::move(answers);
    } else {
        q.compositionParts = db.getKanjiPartIds(itemId);
        for (std::int64_t id : pickCompositionAnswers(db, itemId, poolIds))
            q.answers.push_back(db.getKanjiData(id, locale));
    }

    q.stats = view.getViewStats(std::nullopt);

    for (const ProbabilityData& p : weighted.items) {
        if (p.itemId != itemId) continue;
        q.debug = QuestionDebug{p.daysSinceAsked,
                                p.longScore,
                                p.longWeight,
                                p.shortScore,
                                p.shortWeight,
                                weighted.debug.minProbaShort,
                                weighted.debug.shortCoefficient,
                                weighted.debug.longCoefficient,
                                p.finalProbability,
                                total,
                                weighted.debug.daysEnd};
        break;
    }

    q.correctAnswerIndex = 0;
    for (size_t i = 0; i < q.answers.size(); ++i) {
        if (q.answers[i].id() == itemId) {
            q.correctAnswerIndex = static_cast<std::int64_t>(i);
            break;
        }
    }
    return q;
}

}  // namespace sorimo
