/*
 * Records a quiz answer and can later switch its grading to another one and back. Marking reads
 * the old scores, works out the new ones, writes score rows, a log row and the memory state, then
 * adjusts the view's counts, all in one transaction. The returned result keeps the values from
 * before and after the answer, and swapInputFor packs them for swapLastAnswer. A swap therefore
 * never has to read the old state back: it writes one of the two known states, and only where the
 * row still carries the other.
 */
#include "engine/Answers.h"

#include <unordered_set>

#include "engine/ChoiceCache.h"
#include "engine/MemoryStates.h"
#include "engine/ViewCounts.h"
#include "storage/LearningTransaction.h"

namespace sorimo {

namespace {
// The values are bound as id, type, short, long, time. One row exists per id and type, so a first
// answer inserts and a later one overwrites all three values.
const char* kScoreUpsert =
    "INSERT INTO item_scores (id, type, short_score, long_score, last_correct)\n"
    "VALUES (?, ?, ?, ?, ?)\n"
    "ON CONFLICT(id, type) DO UPDATE SET\n"
    "  short_score = excluded.short_score,\n"
    "  long_score = excluded.long_score,\n"
    "  last_correct = excluded.last_correct";

const char* kLogInsert =
    "INSERT INTO session_items (id_session, test_type, id_item_question, id_item_wrong, certainty, time)\n"
    "VALUES (?, ?, ?, ?, ?, ?)";

const char* kLogUpdate = "UPDATE session_items SET certainty = ?, id_item_wrong = ? WHERE id = ?";

void upsert(SorimoDatabase& db, std::int64_t id, KnowledgeType k, double s, double l, double t) {
    db.sql.exec(kScoreUpsert, {id, code(k), s, l, t});
}

// An absent id is bound as NULL, which keeps "no wrong item" apart from every real id.
SqlValue optionalId(const std::optional<std::int64_t>& id) { return id ? SqlValue(*id) : SqlValue::null(); }
}  // namespace

SwapInput swapInputFor(TestType testType, Certainty original, std::int64_t item, std::optional<std::int64_t> wrong,
                       const MarkAnswerResult& r, bool swapped) {
    // Filled by position, so this list must follow the field order of SwapInput, which differs
    // from that of MarkAnswerResult. A field added to the struct must be added at the same place
    // here.
    return {testType,          r.logRowId,      original,           swapped,
            item,              wrong,           r.answeredAt,       r.minLastAsked,
            r.correctItemPreScores, r.originalCorrectUpdate, r.originalWrongUpdate, r.wrongItemPreScores,
            r.wrongItemHadScores,   r.memoryBefore,          r.memoryAfter};
}

// The three gradings form a cycle, not pairs: dontKnow gives sure, sure gives maybe, maybe gives
// dontKnow. Applying it twice does not lead back (dontKnow ends at maybe), so undoing a swap needs
// the original grading, which SwapInput carries.
Certainty swappedCertainty(Certainty original) {
    switch (original) {
    case Certainty::dontKnow: return Certainty::sure;
    case Certainty::maybe: return Certainty::dontKnow;
    case Certainty::sure: return Certainty::maybe;
    }
    return original;
}

MarkAnswerResult markAnswer(SorimoDatabase& db, TestType testType, bool kanaWords, std::int64_t sessionId,
                            std::int64_t itemId, Certainty certainty, std::optional<std::int64_t> wrongItemId) {
    LearningDbView view = getViewForTestType(db, testType, kanaWords);
    // The scores, the log row and the counts shown after the answer are one
    // unit: a refused log row leaves the scores as they were.
    LearningTransaction transaction(db);
    // The counts before this answer, when nothing changed since they were
    // taken (see ViewCounts.h); else they are counted again below.
    const ViewCountsKey countsKey = viewCountsKey(view);
    // Read before the first write, because it serves twice: to look up the cached counts here, and
    // as the "before" mark given to answerCommitted at the end.
    const ConnectionMark before = connectionMark(db.sql);
    std::optional<ViewStats> counts = cachedViewStats(countsKey, before);
    // Read once, ahead of the writes below, and used for both items. It is also returned, so that
    // a swap can repeat the calculation with the same input.
    double minLastAsked = view.getMinLastAsked();
    ItemScoreState pre = view.getItemScore(itemId);
    ScoreUpdate update = getScoreUpdate(minLastAsked, pre, certainty);
    // A view without a knowledge type writes no score and no memory; the answer is still logged
    // and the computed update still returned.
    if (view.knowledgeType)
        upsert(db, update.itemId, *view.knowledgeType, update.shortScore, update.longScore, update.lastAsked);

    // The log takes whole numbers, while the score row keeps the time as the double it was
    // computed as.
    std::int64_t seconds = 0;
    truncateToInt64(update.lastAsked, seconds);
    std::int64_t logRowId =
        db.sql.insert(kLogInsert, {sessionId, code(testType), itemId, optionalId(wrongItemId), code(certainty), seconds});
    // The memory moves at the log's own time, so that a replay of the log gives the same state.
    std::optional<MemoryChange> memory;
    if (view.knowledgeType)
        memory = recordReview(db.sql, itemId, *view.knowledgeType, certainty, static_cast<double>(seconds));

    std::optional<ItemScoreState> wrongPre;
    std::optional<ScoreUpdate> wrongUpdate;
    bool wrongHadScores = true;
    if (wrongItemId) {
        // A missing row is treated as scores of 0 at time 0, but its absence is remembered:
        // undoing the penalty must then delete the row, not restore zeros.
        std::optional<ItemScoreState> stored = view.findItemScore(*wrongItemId);
        wrongHadScores = stored.has_value();
        wrongPre = stored.value_or(ItemScoreState{*wrongItemId, 0.0, 0.0, 0.0});
        // The item picked by mistake is graded dontKnow, whatever certainty the asked item got.
        wrongUpdate = getScoreUpdate(minLastAsked, *wrongPre, Certainty::dontKnow);
        if (view.knowledgeType)
            upsert(db, wrongUpdate->itemId, *view.knowledgeType, wrongUpdate->shortScore, wrongUpdate->longScore,
                   wrongUpdate->lastAsked);
    }

    ViewStats stats;
    // Adjusting needs both cached counts and a knowledge type; otherwise the view is counted
    // again.
    if (counts && view.knowledgeType) {
        // Move the changed items between the bands, those of them that count
        // in this view (enabled, inside its filter).
        std::vector<SqlValue> ids{itemId};
        if (wrongItemId) ids.emplace_back(*wrongItemId);
        // The number of placeholders must match `ids`: "IN (?)" for the asked item alone, "IN
        // (?,?)" with a wrong item.
        std::string sql = "SELECT id FROM " + std::string(text(view.tableName)) + " WHERE " + view.filter +
                          " AND enabled = 1 AND id IN (?" + (wrongItemId ? ",?" : "") + ")";
        std::unordered_set<std::int64_t> counted;
        db.sql.eachRow(sql, ids, [&](const RowCursor& r) { counted.insert(r.toInt(0)); });
        stats = *counts;
        // One out of the old band and one into the new keeps the total. If both scores fall in the
        // same band, the two steps cancel out.
        if (counted.count(itemId)) {
            addToBand(stats, pre.shortScore, -1);
            addToBand(stats, update.shortScore, +1);
        }
        if (wrongItemId && counted.count(*wrongItemId)) {
            addToBand(stats, wrongPre->shortScore, -1);
            addToBand(stats, wrongUpdate->shortScore, +1);
        }
    } else {
        stats = view.getViewStats(std::nullopt);
    }
    transaction.commit();
    // Stored once the rows it mirrors are committed.
    const ConnectionMark after = connectionMark(db.sql);
    storeViewStats(countsKey, after, stats);
    if (view.knowledgeType) {
        AnswerChanges changes{*view.knowledgeType, {update}, std::nullopt};
        if (wrongUpdate) changes.scores.push_back(*wrongUpdate);
        if (memory) changes.memory = std::make_pair(itemId, memory->after);
        answerCommitted(db.sql.serial(), before, after, changes);
    }
    // Also filled by position; the two memory fields come last and are set below only when a
    // review was recorded.
    MarkAnswerResult result{logRowId, update, wrongUpdate, pre, wrongPre, minLastAsked, update.lastAsked, stats,
                            wrongHadScores};
    if (memory) {
        result.memoryBefore = memory->before;
        result.memoryAfter = memory->after;
    }
    return result;
}

namespace {
// Rewrites (or removes, when `target` is none) an item's score row, but only
// while the row still holds what the answer being swapped wrote there: its
// `last_correct` equals `expectedTime`, or, with no expected time, no row
// exists. A later answer to the same item stamps a later time and wins.
void rewriteIfUnchanged(SorimoDatabase& db, std::int64_t id, KnowledgeType k, std::optional<double> expectedTime,
                        const std::optional<ItemScoreState>& target) {
    // Four cases: time and target update the row, time alone deletes it, target alone inserts it,
    // and neither does nothing. The time is compared for equality, so callers must pass the very
    // value that was written.
    if (expectedTime) {
        if (target)
            db.sql.exec("UPDATE item_scores SET short_score = ?, long_score = ?, last_correct = ?\n"
                        " WHERE id = ? AND type = ? AND last_correct = ?",
                        {target->shortScore, target->longScore, target->lastAsked, id, code(k), *expectedTime});
        else
            db.sql.exec("DELETE FROM item_scores WHERE id = ? AND type = ? AND last_correct = ?",
                        {id, code(k), *expectedTime});
    } else if (target) {
        // A row that exists by now came from a later answer, so the conflict leaves it alone.
        db.sql.exec("INSERT INTO item_scores (id, type, short_score, long_score, last_correct)\n"
                    "VALUES (?, ?, ?, ?, ?)\nON CONFLICT(id, type) DO NOTHING",
                    {id, code(k), target->shortScore, target->longScore, target->lastAsked});
    }
}
}  // namespace

void swapLastAnswer(SorimoDatabase& db, const SwapInput& input) {
    // Only the knowledge type of this view is used below.
    LearningDbView view = getViewForTestType(db, input.testType, true);
    std::optional<KnowledgeType> k = view.knowledgeType;
    LearningTransaction transaction(db);
    // Both states of the asked item carry the answer's own time; the picked
    // item's swapped state is its state before the answer (no row if it had none).
    const std::optional<double> wrongBeforeTime =
        input.wrongItemPreScores && input.wrongItemHadScores ? std::optional(input.wrongItemPreScores->lastAsked)
                                                             : std::nullopt;
    if (input.swapped) {
        Certainty c = swappedCertainty(input.originalCertainty);
        ScoreUpdate redo = getScoreUpdate(input.minLastAsked, input.correctItemPreScores, c);
        double longScore = redo.longScore;
        // A dontKnow turned into sure does not take the recomputed long score. The earlier one
        // stays, raised to at least 0.01 once the short score reaches 1.0: with a short score of
        // 1.0, 0.0 becomes 0.01 and 0.3 stays 0.3; with 0.8, 0.0 stays 0.0.
        if (input.originalCertainty == Certainty::dontKnow) {
            double preLong = input.correctItemPreScores.longScore;
            longScore = redo.shortScore < 1.0 ? preLong : (preLong <= 0.01 ? 0.01 : preLong);
        }
        if (k)
            rewriteIfUnchanged(db, redo.itemId, *k, input.originalCorrectUpdate.lastAsked,
                               ItemScoreState{redo.itemId, redo.shortScore, longScore, input.answeredAt});
        if (input.wrongItemId && input.wrongItemPreScores && input.originalWrongUpdate && k) {
            std::optional<ItemScoreState> before;
            // Left empty when the item had no row before, which makes the call below delete the
            // row the penalty created.
            if (input.wrongItemHadScores) before = input.wrongItemPreScores;
            rewriteIfUnchanged(db, *input.wrongItemId, *k, input.originalWrongUpdate->lastAsked, before);
        }
        SqlValue wrong = input.originalCertainty == Certainty::dontKnow ? SqlValue::null() : optionalId(input.wrongItemId);
        // Found by its own id, so the log row changes even if a later answer kept the score rows
        // from being rewritten.
        db.sql.exec(kLogUpdate, {code(c), wrong, input.logRowId});
        // The memory as if the answer had been graded so.
        if (k && input.memoryAfter)
            replaceMemoryStateIfUnchanged(db.sql, input.correctItemId, *k, input.memoryAfter,
                                          afterReview(input.memoryBefore, ratingOf(c), input.memoryAfter->lastReview));
    } else {
        // The way back writes the stored original updates instead of computing them again.
        const ScoreUpdate& u = input.originalCorrectUpdate;
        if (k) rewriteIfUnchanged(db, u.itemId, *k, input.answeredAt, ItemScoreState{u.itemId, u.shortScore, u.longScore, u.lastAsked});
        if (input.originalWrongUpdate && input.wrongItemPreScores && k) {
            const ScoreUpdate& w = *input.originalWrongUpdate;
            rewriteIfUnchanged(db, w.itemId, *k, wrongBeforeTime, ItemScoreState{w.itemId, w.shortScore, w.longScore, w.lastAsked});
        }
        db.sql.exec(kLogUpdate, {code(input.originalCertainty), optionalId(input.wrongItemId), input.logRowId});
        // The swapped memory state is not kept in the input, so it is computed again to serve as
        // the expected value. It must use the same arguments as the swap did, or the row would not
        // match and would stay swapped.
        if (k && input.memoryAfter)
            replaceMemoryStateIfUnchanged(
                db.sql, input.correctItemId, *k,
                afterReview(input.memoryBefore, ratingOf(swappedCertainty(input.originalCertainty)),
                            input.memoryAfter->lastReview),
                input.memoryAfter);
    }
    transaction.commit();
}

}  // namespace sorimo
