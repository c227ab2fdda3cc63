#include "Answers.h"

namespace sorimo {

namespace {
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

SqlValue optionalId(const std::optional<std::int64_t>& id) { return id ? SqlValue(*id) : SqlValue::null(); }
}  // namespace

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
    double minLastAsked = view.getMinLastAsked();
    ItemScoreState pre = view.getItemScore(itemId);
    ScoreUpdate update = getScoreUpdate(minLastAsked, pre, certainty);
    if (view.knowledgeType)
        upsert(db, update.itemId, *view.knowledgeType, update.shortScore, update.longScore, update.lastAsked);

    std::int64_t seconds = 0;
    truncateToInt64(update.lastAsked, seconds);
    db.sql.exec(kLogInsert,
                {sessionId, code(testType), itemId, optionalId(wrongItemId), code(certainty), seconds});
    std::int64_t logRowId = db.sql.lastInsertRowId();

    std::optional<ItemScoreState> wrongPre;
    std::optional<ScoreUpdate> wrongUpdate;
    if (wrongItemId) {
        wrongPre = view.getItemScore(*wrongItemId);
        wrongUpdate = getScoreUpdate(minLastAsked, *wrongPre, Certainty::dontKnow);
        if (view.knowledgeType)
            upsert(db, wrongUpdate->itemId, *view.knowledgeType, wrongUpdate->shortScore, wrongUpdate->longScore,
                   wrongUpdate->lastAsked);
    }

    ViewStats stats = view.getViewStats(std::nullopt);
    return {logRowId, update, wrongUpdate, pre, wrongPre, minLastAsked, update.lastAsked, stats};
}

void swapLastAnswer(SorimoDatabase& db, const SwapInput& input) {
    LearningDbView view = getViewForTestType(db, input.testType, true);
    std::optional<KnowledgeType> k = view.knowledgeType;
    if (input.swapped) {
        Certainty c = swappedCertainty(input.originalCertainty);
        ScoreUpdate redo = getScoreUpdate(input.minLastAsked, input.correctItemPreScores, c);
        double longScore = redo.longScore;
        if (input.originalCertainty == Certainty::dontKnow) {
            double preLong = input.correctItemPreScores.longScore;
            longScore = redo.shortScore < 1.0 ? preLong : (preLong <= 0.01 ? 0.01 : preLong);
        }
        if (k) upsert(db, redo.itemId, *k, redo.shortScore, longScore, input.answeredAt);
        if (input.wrongItemId && input.wrongItemPreScores && k) {
            const ItemScoreState& w = *input.wrongItemPreScores;
            upsert(db, *input.wrongItemId, *k, w.shortScore, w.longScore, w.lastAsked);
        }
        SqlValue wrong = input.originalCertainty == Certainty::dontKnow ? SqlValue::null() : optionalId(input.wrongItemId);
        db.sql.exec(kLogUpdate, {code(c), wrong, input.logRowId});
    } else {
        const ScoreUpdate& u = input.originalCorrectUpdate;
        if (k) upsert(db, u.itemId, *k, u.shortScore, u.longScore, u.lastAsked);
        if (input.originalWrongUpdate && k) {
            const ScoreUpdate& w = *input.originalWrongUpdate;
            upsert(db, w.itemId, *k, w.shortScore, w.longScore, w.lastAsked);
        }
        db.sql.exec(kLogUpdate, {code(input.originalCertainty), optionalId(input.wrongItemId), input.logRowId});
    }
}

}  // namespace sorimo
