/*
 * Runs a quiz as pairs of steps: a public method copies what it needs into a task for a one-worker
 * queue, and a matching apply method takes the outcome, updates the members and emits the signals.
 * loadNext leads to applyQuestion, submitAnswer to applyAnswer and swapLast to applySwap. The
 * session id from one question is handed to the preparation of the next. doExit queues the closing
 * work behind whatever is still waiting.
 */
#include "TestRunner.h"

#include <QCoreApplication>
#include <QThreadPool>

#include "Background.h"
#include "Sessions.h"

namespace sorimo {

QThreadPool& TestRunner::queue() {
    // One worker: the quiz's statements run in the order they were asked for.
    static QThreadPool* pool = [] {
        // The application object owns the pool, so it must exist before the first call, and the
        // pool must not be used after it is gone.
        auto* p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(1);
        // A negative timeout keeps the worker thread from expiring when idle.
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

TestRunner::TestRunner(std::vector<TestType> testTypes, AppSettings settings, std::function<void()> onExit,
                       SorimoDatabase& db, QObject* parent)
    : QObject(parent), testTypes_(std::move(testTypes)), settings_(settings), onExit_(std::move(onExit)), db_(db) {}

TestRunner::~TestRunner() = default;

void TestRunner::start() { loadNext(); }

void TestRunner::setError(const QString& message) {
    error_ = message;
    emit errorChanged();
}

void TestRunner::loadNext() {
    // Members are copied here because the task runs on another thread and must not read the
    // runner, which may change or be destroyed meanwhile. The database is passed by address and
    // has to outlive the task.
    auto types = testTypes_;
    bool kanaWords = settings_.kanaWords;
    DictLocale locale = settings_.locale;
    auto avoid = avoidIds_;
    auto session = sessionId_;
    SorimoDatabase* db = &db_;
    runInBackground(
        queue(), this, [=] { return prepareQuestion(*db, types, kanaWords, locale, avoid, session); },
        [](TestRunner& self, Outcome<PreparedQuestion> r) { self.applyQuestion(std::move(r.value), r.error); });
}

void TestRunner::applyQuestion(std::optional<PreparedQuestion> prepared, const QString& failure) {
    // On failure the earlier question stays on show with its serial, so an answer already given to
    // it still counts as given.
    if (!prepared) {
        setError(failure);
        return;
    }
    sessionId_ = prepared->sessionId;
    question_ = std::move(*prepared);
    // Moved on before questionChanged, so a listener that asks questionAnswered() already gets
    // false for the new question.
    ++questionSerial_;
    emit questionChanged();
    stats_ = question_->stats;
    emit statsChanged();
    avoidIds_.push_back(question_->item.id());
    // Drops from the front, where the oldest ids are, so the latest kAvoidRecent remain.
    if (avoidIds_.size() > kAvoidRecent) avoidIds_.erase(avoidIds_.begin(), avoidIds_.end() - kAvoidRecent);
    if (error_) {
        error_.reset();
        emit errorChanged();
    }
}

void TestRunner::submitAnswer(Certainty certainty, const std::optional<ItemData>& wrongItem) {
    if (!question_) return;
    if (questionAnswered()) return;  // one answer per question, whatever a view asks
    // Set before the task is queued, so a second call is refused while the first is still being
    // written. A failed write does not clear it.
    answeredSerial_ = questionSerial_;
    // A copy, since loadNext may replace question_ before the result arrives; the history entry
    // must describe the question that was answered.
    PreparedQuestion q = *question_;
    bool kanaWords = settings_.kanaWords;
    std::optional<std::int64_t> wrongId;
    if (wrongItem) wrongId = wrongItem->id();
    SorimoDatabase* db = &db_;
    runInBackground(
        queue(), this,
        [=] { return markAnswer(*db, q.testType, kanaWords, q.sessionId, q.item.id(), certainty, wrongId); },
        [q, certainty, wrongItem, wrongId](TestRunner& self, Outcome<MarkAnswerResult> r) {
            self.applyAnswer(q, certainty, wrongItem, wrongId, std::move(r.value), r.error);
        });
}

void TestRunner::applyAnswer(const PreparedQuestion& q, Certainty certainty, const std::optional<ItemData>& wrongItem,
                             std::optional<std::int64_t> wrongId, std::optional<MarkAnswerResult> result,
                             const QString& failure) {
    // A failed write leaves the stats, history and counts as they were; only the error changes.
    if (!result) {
        setError(failure);
        return;
    }
    const MarkAnswerResult& m = *result;
    stats_ = m.stats;
    emit statsChanged();
    HistoryEntry e;
    // A fresh id lets applySwap find this entry later, even if more answers have been added behind
    // it.
    e.id = QUuid::createUuid();
    e.item = q.item;
    e.wrongItem = wrongItem;
    e.originalCertainty = certainty;
    e.swapped = false;
    // The values are given by position, so their order must follow SwapInput's. The pre-answer
    // scores and original updates are kept here for a later swap.
    e.swapInfo = SwapInput{q.testType,           m.logRowId,           certainty,
                           false,                q.item.id(),          wrongId,
                           m.answeredAt,         m.minLastAsked,       m.correctItemPreScores,
                           m.originalCorrectUpdate, m.originalWrongUpdate, m.wrongItemPreScores};
    pushHistory(std::move(e));
    ++questionCount_;
    // Both maybe and sure count as correct, the same rule as countsAsCorrect().
    if (certainty != Certainty::dontKnow) ++correctCount_;
    emit countsChanged();
}

void TestRunner::pushHistory(HistoryEntry entry) {
    history_.push_back(std::move(entry));
    // The 41st entry pushes out the first. The counts are not reduced, so they cover the whole
    // quiz.
    if (history_.size() > kHistoryCap) history_.erase(history_.begin(), history_.end() - kHistoryCap);
    emit historyChanged();
}

void TestRunner::swapLast() {
    if (history_.empty()) return;
    // One swap at a time: a second request while one runs is refused, so the
    // entry's flag, the count and the stored scores always agree.
    if (swapRunning_) return;
    const HistoryEntry& e = history_.back();
    // The task and its callback carry the id rather than the reference, which pushHistory can
    // invalidate while the swap runs.
    QUuid id = e.id;
    // Each call flips the state, so swapping the same entry twice brings back its original
    // certainty.
    bool newState = !e.swapped;
    SwapInput input = e.swapInfo;
    input.swapped = newState;
    swapRunning_ = true;
    SorimoDatabase* db = &db_;
    runInBackground(
        queue(), this,
        [=] {
            swapLastAnswer(*db, input);
            // The value itself means nothing; its presence in the outcome is what tells applySwap
            // that the call did not throw.
            return true;
        },
        [id, newState](TestRunner& self, Outcome<bool> r) { self.applySwap(id, newState, r.value.has_value()); });
}

void TestRunner::applySwap(const QUuid& id, bool newState, bool succeeded) {
    // Cleared before the success check, so a failed swap does not block later ones.
    swapRunning_ = false;
    if (!succeeded) return;  // a failed swap changes nothing and shows nothing
    for (HistoryEntry& h : history_) {
        if (h.id != id) continue;
        // The count moves only when the entry crosses between correct and incorrect. An entry that
        // went from dontKnow to a correct certainty adds one, and swapping it back takes that one
        // away.
        bool before = h.countsAsCorrect();
        h.swapped = newState;
        bool after = h.countsAsCorrect();
        if (before && !after) --correctCount_;
        if (!before && after) ++correctCount_;
        emit historyChanged();
        if (before != after) emit countsChanged();
        break;
    }
}

void TestRunner::doExit() {
    auto types = testTypes_;
    SorimoDatabase* db = &db_;
    // The background part runs whether or not the runner is still there; a
    // failure is not shown and the quiz closes all the same.
    runInBackground(
        queue(), this,
        [=] {
            // Runs after the answers queued earlier, so the snapshots are taken with those writes
            // done.
            takeSnapshotsForTestTypes(*db, types);
            commitAllSessions(*db);
            return true;
        },
        [](TestRunner& self, Outcome<bool>) {
            // An empty callback is allowed. When set, it runs before exited is emitted.
            if (self.onExit_) self.onExit_();
            emit self.exited();
        });
}

}  // namespace sorimo
