#include "engine/Question.h"
#include "dictionary/Dictionary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "dictionary/ItemText.h"
#include "engine/ChoiceCache.h"
#include "engine/Clock.h"
#include "engine/MemoryFit.h"
#include "engine/MemoryStates.h"
#include "engine/Sessions.h"
#include "engine/ViewCounts.h"
#include "storage/Translate.h"

namespace sorimo {

namespace {

// A handful of ids tested against every enabled item: a sorted vector answers
// without hashing (hash lookups were a fifth of a question with 200,000 items).
class FewIds {
public:
    template <typename Range>
    explicit FewIds(const Range& ids) : ids_(ids.begin(), ids.end()) {
        std::sort(ids_.begin(), ids_.end());
        ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
    }
    bool contains(std::int64_t id) const { return std::binary_search(ids_.begin(), ids_.end(), id); }
    bool empty() const { return ids_.empty(); }

private:
    std::vector<std::int64_t> ids_;
};

}  // namespace

ItemData loadItem(SorimoDatabase& db, TestType testType, std::int64_t id, DictLocale locale) {
    switch (itemTypeOf(testType)) {
    case ItemType::hiragana:
    case ItemType::katakana: return Dictionary::of(db).getKanaData(id);
    case ItemType::kanji: return Dictionary::of(db).getKanjiData(id, locale);
    case ItemType::word: return Dictionary::of(db).getWordData(id, locale);
    }
    return Dictionary::of(db).getKanaData(id);
}

std::vector<ItemData> loadItems(SorimoDatabase& db, TestType testType, const std::vector<std::int64_t>& ids,
                                DictLocale locale, std::optional<std::int64_t> dataVersion) {
    switch (itemTypeOf(testType)) {
    case ItemType::hiragana:
    case ItemType::katakana: return Dictionary::of(db).getKanaDataList(ids, dataVersion);
    case ItemType::kanji: return Dictionary::of(db).getKanjiDataList(ids, locale, dataVersion);
    case ItemType::word: return Dictionary::of(db).getWordDataList(ids, locale, dataVersion);
    }
    return Dictionary::of(db).getKanaDataList(ids, dataVersion);
}

std::vector<std::int64_t> pickRandom(const std::vector<std::int64_t>& list, std::int64_t sample,
                                     const std::unordered_set<std::int64_t>& avoid) {
    if (sample <= 0) return {};
    auto want = static_cast<size_t>(sample);
    std::int64_t room = static_cast<std::int64_t>(list.size()) - static_cast<std::int64_t>(avoid.size());
    // What can be taken at all, counted only when needed: with a list of
    // 30,000 ids a set of them per question would cost more than the draw.
    auto available = [&] {
        std::unordered_set<std::int64_t> a;
        for (std::int64_t v : list)
            if (!avoid.count(v)) a.insert(v);
        return a.size();
    };
    auto refuse = [&] {
        // A caller broke the precondition: a programming error. Debug builds stop
        // here; release builds take what there is rather than spin forever.
        std::fprintf(stderr, "Can't get a sample of size %lld on list of size %lld\n", static_cast<long long>(sample),
                     static_cast<long long>(room));
#ifndef NDEBUG
        std::abort();
#endif
        want = std::min(want, available());
    };
    if (room < sample) refuse();
    std::vector<std::int64_t> result;
    std::unordered_set<std::int64_t> taken;
    // Repeats in the list (which the precondition does not count) could leave
    // fewer distinct elements than asked: after many draws, look.
    size_t draws = 0;
    const size_t checkAfter = 64 * (want + 1) + list.size();
    while (taken.size() < want) {
        if (++draws == checkAfter && available() < want) refuse();
        if (taken.size() >= want) break;
        std::int64_t v = list[static_cast<size_t>(randomBelow(list.size()))];
        if (avoid.count(v)) continue;
        if (taken.insert(v).second) result.push_back(v);
    }
    return result;
}

size_t weightedDraw(const std::vector<ProbabilityData>& candidates, double& total,
                    const std::unordered_set<std::int64_t>& skip) {
    // Skipping in place instead of copying the rest: with every word enabled
    // the copy alone was a fresh 13 MB per question.
    const FewIds skipIds(skip);
    auto skipped = [&](const ProbabilityData& c) { return !skipIds.empty() && skipIds.contains(c.itemId); };
    size_t first = candidates.size(), last = candidates.size();
    total = 0.0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (skipped(candidates[i])) continue;
        if (first == candidates.size()) first = i;
        last = i;
        total += candidates[i].finalProbability;
    }
    if (first == candidates.size()) return skip.empty() ? 0 : weightedDraw(candidates, total);
    if (total == 0.0) return first;
    double target = total * randomUnit();
    double running = 0.0;
    for (size_t i = first; i < candidates.size(); ++i) {
        if (skipped(candidates[i])) continue;
        running += candidates[i].finalProbability;
        if (target <= running) return i;
    }
    return last;
}

std::vector<std::int64_t> pickNormalAnswers(const LearningDbView& view, TestType testType, const ItemData& questionItem,
                                            const std::vector<std::int64_t>& poolIds) {
    SorimoDatabase& db = *view.db;
    const size_t c = static_cast<size_t>(testType == TestType::kanjiComposition ? kMinItemsComposition : kMinItemsOrdinary);
    std::int64_t id = questionItem.id();

    std::vector<std::int64_t> similar;
    std::vector<std::int64_t> kept;
    if (questionItem.isWord()) {
        auto cls = db.sql.scalarInt("SELECT similarity_class FROM words WHERE id = ?", {id});
        // A word without a class has no similar words; the statement with a
        // NULL class would match nothing either.
        // A random 20 of the class in random order, as `ORDER BY RANDOM() LIMIT 20`
        // drew them, but from the engine's random source.
        if (cls) {
            similar = Dictionary::of(db).getWordIdsOfClass(*cls, id);
            shuffleInPlace(similar);
            if (similar.size() > 20) similar.resize(20);
        }
    } else {
        // The enabled similar items in their order, in one statement.
        kept = Dictionary::of(db).getEnabledSimilarItemIds(id, std::string(text(view.tableName)));
    }

    // The similar words that are enabled, in their order: one statement for all.
    if (!similar.empty()) {
        std::string sql = "SELECT id FROM " + std::string(text(view.tableName)) + " WHERE enabled = 1 AND id IN (";
        std::vector<SqlValue> args;
        for (size_t i = 0; i < similar.size(); ++i) {
            sql += i ? ",?" : "?";
            args.emplace_back(similar[i]);
        }
        sql += ")";
        std::unordered_set<std::int64_t> enabled;
        db.sql.eachRow(sql, args, [&](const RowCursor& r) {
            if (!r.isNull(0)) enabled.insert(r.toInt(0));
        });
        for (std::int64_t s : similar)
            if (enabled.count(s)) kept.push_back(s);
    }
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
        sameExpr = sampleEnabledWordIdsByExpr(db, questionItem.word()->expr, excludeList, need);
    }

    std::int64_t rest = need - static_cast<std::int64_t>(sameExpr.size());
    std::vector<std::int64_t> random;
    if (rest >= 1) {
        std::unordered_set<std::int64_t> avoid = exclude;
        avoid.insert(sameExpr.begin(), sameExpr.end());
        // Only ids that are in the pool restrict it; a similar item outside
        // the pool must not shrink the room the precondition counts. (The pool
        // holds distinct ids: one pass over it, no set of 30,000.)
        const FewIds few(avoid);
        std::unordered_set<std::int64_t> avoidInPool;
        for (std::int64_t p : poolIds)
            if (few.contains(p)) avoidInPool.insert(p);
        std::int64_t room = static_cast<std::int64_t>(poolIds.size()) - static_cast<std::int64_t>(avoidInPool.size());
        random = pickRandom(poolIds, std::min(rest, std::max<std::int64_t>(room, 0)), avoidInPool);
    }

    std::vector<std::int64_t> result = random;
    result.insert(result.end(), sameExpr.begin(), sameExpr.end());
    result.insert(result.end(), kept.begin(), kept.end());
    return result;
}

std::vector<std::int64_t> sampleEnabledWordIdsByExpr(SorimoDatabase& db, const std::string& expr,
                                                    const std::vector<std::int64_t>& excludeIds, std::int64_t count) {
    // The part of speech's enabled words are kept between questions (see
    // enabledWordIdsOfExpr); the sample is drawn here, as uniformly as the
    // statement's random order drew it, without a pass over all of them.
    std::shared_ptr<const std::vector<std::int64_t>> ids = Dictionary::of(db).enabledWordIdsOfExpr(expr);
    std::unordered_set<std::int64_t> excluded;
    for (std::int64_t id : excludeIds)
        if (std::binary_search(ids->begin(), ids->end(), id)) excluded.insert(id);
    // Fewer than asked: all there are (the caller tops up with other words).
    const std::int64_t room = static_cast<std::int64_t>(ids->size() - excluded.size());
    if (count <= 0 || room <= 0) return {};
    return pickRandom(*ids, std::min(count, room), excluded);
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
    std::vector<std::int64_t> parts = Dictionary::of(db).getKanjiPartIds(questionId);
    auto similar = without(Dictionary::of(db).getSimilarCompositionAnswerIds(questionId));
    auto other = without(Dictionary::of(db).getOtherCompositionAnswerIds(questionId));
    auto pool = without(poolIds);
    return sampleCompositionAnswers({similar, other, pool}, parts, 9);
}

std::int64_t minimumItemsFor(TestType t) {
    return t == TestType::kanjiComposition ? kMinItemsComposition : kMinItemsOrdinary;
}

std::string tooFewItemsMessage(TestType t, std::int64_t enabled) {
    const std::string have = std::to_string(enabled), need = std::to_string(minimumItemsFor(t));
    // The composition quiz asks only kanji of two parts or more: the count says of what.
    if (t == TestType::kanjiComposition)
        return fill(translate("Question", "Too few kanji of two parts or more selected: %1 enabled, need at least %2 "
                                          "for this test"),
                    {have, need});
    return fill(translate("Question", "Too few items selected: %1 enabled, need at least %2 for this test"), {have, need});
}

namespace {

// A quiz of several test types asks one that can be asked now, drawn
// uniformly among those; only when none can is the quiz refused, with the
// reason of the first drawn.
TestType drawAskableTestType(SorimoDatabase& db, const std::vector<TestType>& testTypes, bool kanaWords) {
    TestType drawn = testTypes[static_cast<size_t>(randomBelow(testTypes.size()))];
    if (testTypes.size() == 1) return drawn;  // the read that follows says why, if it must
    std::vector<TestType> rest = testTypes;
    std::optional<std::string> firstRefusal;
    for (;;) {
        const std::int64_t enabled = getViewForTestType(db, drawn, kanaWords).getEnabledCount(std::nullopt);
        if (enabled >= minimumItemsFor(drawn)) return drawn;
        if (!firstRefusal) firstRefusal = tooFewItemsMessage(drawn, enabled);
        rest.erase(std::remove(rest.begin(), rest.end(), drawn), rest.end());
        if (rest.empty()) throw SqlError::stepFailed(*firstRefusal);
        drawn = rest[static_cast<size_t>(randomBelow(rest.size()))];
    }
}

// The choices as shown, none twice: a distractor that reads like the answer
// (風 and 風邪 both read かぜ) or like another choice gives way to another
// enabled item. `answers` holds the asked item first.
void keepDistinctTexts(SorimoDatabase& db, TestType testType, bool kanaWords, DictLocale locale,
                       std::vector<ItemData>& answers, const std::vector<ScoredItem>& pool) {
    auto textOf = [&](const ItemData& item) { return answerText(item, testType, kanaWords).value_or(""); };
    if (answers.empty() || !answerText(answers.front(), testType, kanaWords)) return;  // no choices shown (drawing)
    std::unordered_set<std::string> shown;
    std::unordered_set<std::int64_t> used;
    std::vector<ItemData> kept;
    for (ItemData& a : answers) {
        used.insert(a.id());
        if (shown.insert(textOf(a)).second) kept.push_back(std::move(a));
    }
    const size_t want = static_cast<size_t>(kMinItemsOrdinary);
    if (kept.size() < want && !pool.empty()) {
        // Random candidates first (as the distractors were drawn), then every other in order.
        std::vector<std::int64_t> candidates;
        for (int i = 0; i < 24; ++i) candidates.push_back(pool[static_cast<size_t>(randomBelow(pool.size()))].id);
        for (const ScoredItem& it : pool) candidates.push_back(it.id);
        for (std::int64_t id : candidates) {
            if (kept.size() >= want) break;
            if (!used.insert(id).second) continue;
            ItemData item = loadItem(db, testType, id, locale);
            if (shown.insert(textOf(item)).second) kept.push_back(std::move(item));
        }
    }
    answers = std::move(kept);
}

// The question's item drawn by the scheduler in use: the forced item, spaced
// review's pick, or a weighted draw. nullopt when spaced review has nothing
// due (caught up); `weighted` and `total` hold the weighted draw's figures.
std::optional<std::int64_t> drawItem(SorimoDatabase& db, const LearningDbView& view, PreparedQuestion& q,
                                     ChoiceRows& rows, const std::optional<ChoiceMemory>& memory, bool forced,
                                     const QuestionPolicy& policy, const std::vector<std::int64_t>& avoidIds,
                                     WeightedItems& weighted, double& total) {
    std::unordered_set<std::int64_t> avoid;
    size_t from = avoidIds.size() > kAvoidRecent ? avoidIds.size() - kAvoidRecent : 0;
    for (size_t i = from; i < avoidIds.size(); ++i) avoid.insert(avoidIds[i]);
    if (forced) {
        if (policy.choice == QuestionChoice::spaced) q.spaced = SpacedChoice{SpacedPick::review, *policy.forcedItem};
        return *policy.forcedItem;
    }
    if (policy.choice == QuestionChoice::spaced) {
        if (!rows.listing) rows.listing = enabledInListingOrder(view);
        q.spaced = chooseSpaced(db, view, *rows.listing, memory->states, policy.spaced, currentTime(), avoid,
                                memory->params, policy.shownNotAsked);
        if (q.caughtUp()) return std::nullopt;
        return q.spaced->itemId;
    }
    // The earliest answer and the counts come from the rows just read: every
    // enabled item of the view is among them.
    const std::vector<ScoredItem>& items = rows.items;
    double minLastAsked = LearningDbView::minLastAsked(items);
    std::vector<ProbabilityData> records;
    records.reserve(items.size());
    for (const ScoredItem& it : items) records.push_back({it.id, it.shortScore, 0.0, it.longScore, 0.0, it.lastAsked});
    weighted = fillProbabilities(std::move(records), minLastAsked);
    size_t drawn = weightedDraw(weighted.items, total, avoid);
    return weighted.items[drawn].itemId;
}

// The item and its answer choices, shuffled, read as of `dataVersion`.
void fillAnswers(SorimoDatabase& db, const LearningDbView& view, PreparedQuestion& q, std::int64_t itemId,
                 const std::vector<ScoredItem>& items, bool kanaWords, DictLocale locale,
                 std::int64_t dataVersion) {
    std::vector<std::int64_t> poolIds;
    poolIds.reserve(items.size());
    for (const ScoredItem& it : items) poolIds.push_back(it.id);
    if (q.testType == TestType::kanjiComposition) {
        q.item = loadItem(db, q.testType, itemId, locale);
        q.compositionParts = Dictionary::of(db).getKanjiPartIds(itemId);
        q.answers = Dictionary::of(db).getKanjiDataList(pickCompositionAnswers(db, itemId, poolIds), locale, dataVersion);
        return;
    }
    // The answers of a kana or kanji need only the item's id: the item and
    // its distractors are then read in one statement. A word's distractors
    // depend on its part of speech, so a word is read first.
    const ItemType kind = itemTypeOf(q.testType);
    std::vector<std::int64_t> toLoad{itemId};
    ItemData asked = kind == ItemType::word    ? loadItem(db, q.testType, itemId, locale)
                     : kind == ItemType::kanji ? ItemData(KanjiData{itemId})
                                               : ItemData(KanaData{itemId});
    for (std::int64_t d : pickNormalAnswers(view, q.testType, asked, poolIds))
        if (d != itemId) toLoad.push_back(d);
    std::vector<ItemData> answers;
    if (kind == ItemType::word) {
        toLoad.erase(toLoad.begin());
        q.item = asked;
        answers.push_back(q.item);
        for (ItemData& a : loadItems(db, q.testType, toLoad, locale, dataVersion)) answers.push_back(std::move(a));
    } else {
        answers = loadItems(db, q.testType, toLoad, locale, dataVersion);
        q.item = answers.front();
    }
    keepDistinctTexts(db, q.testType, kanaWords, locale, answers, items);
    shuffleInPlace(answers);
    q.answers = std::move(answers);
}

// The weighted draw's figures for the item drawn (none for other schedulers),
// and where the right answer lies.
void assemble(PreparedQuestion& q, std::int64_t itemId, const WeightedItems& weighted, double total) {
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
}

}  // namespace

PreparedQuestion prepareQuestion(SorimoDatabase& db, const std::vector<TestType>& testTypes, bool kanaWords,
                                 DictLocale locale, const std::vector<std::int64_t>& avoidIds,
                                 std::optional<std::int64_t> sessionId, const QuestionPolicy& policy) {
    if (testTypes.empty()) throw SqlError::stepFailed(translate("Question", "No test types given for this quiz"));

    PreparedQuestion q;
    q.testType = drawAskableTestType(db, testTypes, kanaWords);
    LearningDbView view = getViewForTestType(db, q.testType, kanaWords);
    q.sessionId = ensureSession(db, itemTypeOf(q.testType), testTypes, sessionId);

    // The mark of the state the rows come from: this connection's changes
    // (nothing of ours writes meanwhile: the write queue runs this) and the
    // data version of the rows' own snapshot. A write by anyone after it
    // leaves the counts stored below invalid, never stale.
    // The quiz's rows from its last question when nothing changed them since
    // but its own answers (see ChoiceCache.h).
    const ViewCountsKey rowsKey = viewCountsKey(view);
    ConnectionMark beforeRead = connectionMark(db.sql);
    ChoiceRows rows;
    if (std::optional<ChoiceRows> kept = takeChoiceRows(rowsKey, beforeRead)) {
        rows = std::move(*kept);
    } else {
        beforeRead = {db.sql.totalChanges(), 0};
        rows.items = view.getEnabledItemsAndScores(&beforeRead.dataVersion);
    }
    const std::vector<ScoredItem>& items = rows.items;
    q.enabledCount = static_cast<std::int64_t>(items.size());
    if (q.enabledCount < minimumItemsFor(q.testType))
        throw SqlError::stepFailed(tooFewItemsMessage(q.testType, q.enabledCount));

    const bool forced = policy.forcedItem && std::any_of(items.begin(), items.end(), [&](const ScoredItem& it) {
                            return it.id == *policy.forcedItem;
                        });
    std::optional<ChoiceMemory> memory;
    if (view.knowledgeType && (policy.choice == QuestionChoice::spaced || forced)) {
        memory = takeChoiceMemory(db.sql.serial(), *view.knowledgeType, beforeRead);
        if (!memory)
            memory = ChoiceMemory{memoryStatesOf(db.sql, *view.knowledgeType),
                                  memoryParametersFor(db.sql, *view.knowledgeType)};
    }
    // Kept back for the next question once this one is prepared (nothing
    // below writes: they stand for the state at `beforeRead`).
    auto keep = [&] {
        if (memory) keepChoiceMemory(db.sql.serial(), *view.knowledgeType, beforeRead, std::move(*memory));
        keepChoiceRows(rowsKey, view.knowledgeType, beforeRead, std::move(rows));
    };
    WeightedItems weighted;
    double total = 0.0;
    const std::optional<std::int64_t> itemId =
        drawItem(db, view, q, rows, memory, forced, policy, avoidIds, weighted, total);
    if (itemId && memory) {
        if (auto s = memory->states.find(*itemId); s != memory->states.end()) q.memory = s->second;
    } else if (itemId && view.knowledgeType) {
        q.memory = findMemoryState(db.sql, *itemId, *view.knowledgeType);
    }
    if (itemId) fillAnswers(db, view, q, *itemId, items, kanaWords, locale, beforeRead.dataVersion);

    q.stats = view.viewStatsOf(items, beforeRead.dataVersion);
    // Nothing was written since the rows were read (ensureSession ran before):
    // the counts stand for the state the next answer starts from.
    storeViewStats(rowsKey, beforeRead, q.stats);
    if (itemId) assemble(q, *itemId, weighted, total);
    keep();
    return q;
}

}  // namespace sorimo
