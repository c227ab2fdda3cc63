#include "runner/TestRunner.h"

#include <ctime>
#include <set>

#include "runner/AppLifecycle.h"
#include "engine/MemoryFit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include "tasks/Background.h"
#include "engine/Sessions.h"

namespace sorimo {

QThreadPool& TestRunner::queue() { return writeQueue(); }

TestRunner::TestRunner(std::vector<TestType> testTypes, AppSettings settings, std::function<void()> onExit,
                       SorimoDatabase& db, QObject* parent)
    : QObject(parent), testTypes_(std::move(testTypes)), settings_(settings), onExit_(std::move(onExit)), db_(db) {
    policy_.choice = settings_.questionChoice;
    policy_.spaced = settings_.spacedReview;
}

TestRunner::~TestRunner() = default;

void TestRunner::start() {
    if (started_) return;
    started_ = true;
    loadNext();
}

void TestRunner::setError(const QString& message) {
    error_ = message;
    emit errorChanged();
}

void TestRunner::clearError() {
    if (!error_) return;
    error_.reset();
    emit errorChanged();
}

void TestRunner::loadNext() {
    if (ending_) return;
    if (pending_) {
        // The answer on show is not recorded yet: the next question waits for
        // it, and never comes if the recording fails.
        loadAfterAnswer_ = true;
        return;
    }
    if (loading_) return;  // one preparation at a time: a double "Next" loads once
    startLoad();
}

void TestRunner::retry() {
    if (ending_) return;
    if (hasUnrecordedAnswer()) {
        record();
        return;
    }
    loadNext();
}

void TestRunner::startLoad() {
    loading_ = true;
    auto types = testTypes_;
    bool kanaWords = settings_.kanaWords;
    DictLocale locale = settings_.locale;
    auto avoid = avoidIds_;
    auto session = sessionId_;
    SorimoDatabase* db = &db_;
    QuestionPolicy policy = policy_;
    // A new item shown a few questions ago is asked now (at once when
    // nothing else is left to ask).
    if (!introductions_.empty() && (introductions_.front().askAfter <= questionSerial_ || askShownNow_)) {
        policy.forcedItem = introductions_.front().item;
        introductions_.erase(introductions_.begin());
    }
    askShownNow_ = false;
    policy.shownNotAsked = static_cast<std::int64_t>(introductions_.size());
    runInBackground(
        queue(), this, [=] { return prepareQuestion(*db, types, kanaWords, locale, avoid, session, policy); },
        [](TestRunner& self, Outcome<PreparedQuestion> r) { self.applyQuestion(std::move(r.value), r.error); });
}

void TestRunner::applyQuestion(std::optional<PreparedQuestion> prepared, const QString& failure) {
    loading_ = false;
    if (!prepared) {
        setError(failure);
        return;
    }
    sessionId_ = prepared->sessionId;
    if (prepared->caughtUp() && !introductions_.empty()) {
        // Not caught up while a card's item waits to be asked: ask it now.
        askShownNow_ = true;
        startLoad();
        return;
    }
    if (prepared->caughtUp()) {
        // Nothing to ask now: the screen says so and offers "Keep practising".
        caughtUp_ = true;
        nextDue_ = prepared->spaced->nextDue;
        stats_ = prepared->stats;
        question_.reset();
        ++questionSerial_;
        emit statsChanged();
        emit questionChanged();
        emit caughtUpChanged();
        if (!pending_) clearError();
        return;
    }
    if (caughtUp_) {
        caughtUp_ = false;
        emit caughtUpChanged();
    }
    cardSeen_ = false;
    question_ = std::move(*prepared);
    ++questionSerial_;
    emit questionChanged();
    stats_ = question_->stats;
    emit statsChanged();
    avoidIds_.push_back(question_->item.id());
    if (avoidIds_.size() > kAvoidRecent) avoidIds_.erase(avoidIds_.begin(), avoidIds_.end() - kAvoidRecent);
    // An answer that failed to record keeps its error until it is recorded.
    if (!pending_) clearError();
}

void TestRunner::keepPractising() {
    if (ending_ || !caughtUp_) return;
    policy_.choice = QuestionChoice::adaptive;
    loadNext();
}

void TestRunner::gotIt() {
    if (ending_ || !introducing()) return;
    cardSeen_ = true;
    introductions_.push_back({question_->item.id(), questionSerial_ + kAskAfterCard});
    loadNext();
}

void TestRunner::submitAnswer(Certainty certainty, const std::optional<ItemData>& wrongItem) {
    if (!question_ || ending_) return;
    if (introducing()) return;  // a card is read, not answered
    if (questionAnswered()) return;  // one answer per question, whatever a view asks
    answeredSerial_ = questionSerial_;
    pending_ = PendingAnswer{*question_, certainty, wrongItem, ++answerSerial_};
    record();
}

void TestRunner::record() {
    recording_ = true;
    const PendingAnswer& p = *pending_;
    TestType testType = p.question.testType;
    std::int64_t session = p.question.sessionId;
    std::int64_t item = p.question.item.id();
    Certainty certainty = p.certainty;
    std::optional<std::int64_t> wrongId;
    if (p.wrongItem) wrongId = p.wrongItem->id();
    bool kanaWords = settings_.kanaWords;
    SorimoDatabase* db = &db_;
    const std::uint64_t serial = p.serial;
    auto recorded = p.recorded;
    runInBackground(
        queue(), this,
        [=] {
            MarkAnswerResult r = markAnswer(*db, testType, kanaWords, session, item, certainty, wrongId);
            recorded->store(true);
            return r;
        },
        [serial](TestRunner& self, Outcome<MarkAnswerResult> r) {
            self.applyAnswer(serial, std::move(r.value), r.error);
        });
}

void TestRunner::applyAnswer(std::uint64_t serial, std::optional<MarkAnswerResult> result, const QString& failure) {
    // Only the answer this recording was for: after the quiz ended (or a
    // later answer took its place) a late result changes nothing.
    if (!pending_ || pending_->serial != serial) return;
    recording_ = false;
    if (!result) {
        // Nothing was written (one transaction); the answer stays pending for "Retry".
        setError(tr("Your answer was not saved: %1").arg(failure));
        return;
    }
    PendingAnswer p = std::move(*pending_);
    pending_.reset();
    const MarkAnswerResult& m = *result;
    stats_ = m.stats;
    emit statsChanged();
    std::optional<std::int64_t> wrongId;
    if (p.wrongItem) wrongId = p.wrongItem->id();
    HistoryEntry e;
    e.id = QUuid::createUuid();
    e.item = p.question.item;
    e.wrongItem = p.wrongItem;
    e.originalCertainty = p.certainty;
    e.swapped = false;
    e.swapInfo = swapInputFor(p.question.testType, p.certainty, p.question.item.id(), wrongId, m, false);
    pushHistory(std::move(e));
    // A swap that failed on the answer before is no longer the one on show.
    setSwapError({}, {});
    ++questionCount_;
    if (p.certainty != Certainty::dontKnow) ++correctCount_;
    emit countsChanged();
    clearError();  // a retried recording succeeded
    exitRefused_ = false;
    if (loadAfterAnswer_ && !ending_) {
        loadAfterAnswer_ = false;
        loadNext();
    }
}

void TestRunner::pushHistory(HistoryEntry entry) {
    history_.push_back(std::move(entry));
    if (history_.size() > kHistoryCap) history_.erase(history_.begin(), history_.end() - kHistoryCap);
    emit historyChanged();
}

void TestRunner::swapLast() {
    if (history_.empty() || ending_) return;
    startSwap(history_.back());
}

void TestRunner::retrySwap() {
    if (history_.empty() || ending_ || swapErrorEntry_.isNull()) return;
    // Keyed on the entry whose swap failed, never simply the newest.
    if (history_.back().id != swapErrorEntry_) {
        setSwapError({}, {});
        return;
    }
    startSwap(history_.back());
}

void TestRunner::setSwapError(const QString& message, const QUuid& entry) {
    swapErrorEntry_ = entry;
    if (message == swapError_) return;
    swapError_ = message;
    emit swapErrorChanged();
}

void TestRunner::startSwap(const HistoryEntry& e) {
    // One swap at a time: a second request while one runs is refused, so the
    // entry's flag, the count and the stored scores always agree.
    if (swapRunning_) return;
    // Queued after every earlier write (an answer still recording included);
    // it rewrites only rows that still hold its own values.
    QUuid id = e.id;
    bool newState = !e.swapped;
    SwapInput input = e.swapInfo;
    input.swapped = newState;
    swapRunning_ = true;
    SorimoDatabase* db = &db_;
    runInBackground(
        queue(), this,
        [=] {
            swapLastAnswer(*db, input);
            return true;
        },
        [id, newState](TestRunner& self, Outcome<bool> r) { self.applySwap(id, newState, r); });
}

void TestRunner::applySwap(const QUuid& id, bool newState, const Outcome<bool>& result) {
    swapRunning_ = false;
    // A failed swap rolled back: the entry, the counts and the quiz's error stay
    // as they were; the screen says why, beside the question.
    if (!result.value) {
        setSwapError(tr("The answer was not re-graded: %1").arg(result.error), id);
        return;
    }
    setSwapError({}, {});
    for (HistoryEntry& h : history_) {
        if (h.id != id) continue;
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
    if (ending_) return;
    ending_ = true;
    emit endingChanged();
    auto types = testTypes_;
    SorimoDatabase* db = &db_;
    // An answer still recording or whose recording failed: the queue runs
    // this after that recording, and `recorded` says whether it landed.
    std::optional<PendingAnswer> unrecorded = pending_;
    const bool leaveAnyway = exitRefused_;
    bool kanaWords = settings_.kanaWords;
    struct Closed {
        QString lostAnswer;  // why the last answer could not be recorded, if it could not
        std::optional<SessionSummary> summary;  // what the session came to, when it could be read
    };
    const std::optional<std::int64_t> session = sessionId_;
    const double target = settings_.spacedReview.targetRecall;
    runInBackground(
        queue(), this,
        [=] {
            Closed closed;
            if (unrecorded && !unrecorded->recorded->load()) {
                const PendingAnswer& p = *unrecorded;
                std::optional<std::int64_t> wrongId;
                if (p.wrongItem) wrongId = p.wrongItem->id();
                try {
                    markAnswer(*db, p.question.testType, kanaWords, p.question.sessionId, p.question.item.id(),
                               p.certainty, wrongId);
                    p.recorded->store(true);
                } catch (const std::exception& e) {
                    closed.lostAnswer = describeError(e);
                    // The user hears of it first; leaving again leaves without it.
                    if (!leaveAnyway) return closed;
                }
            }
            // The figures and the sessions' totals; a failure here loses no
            // answer (the next quiz's end or the next start closes them).
            try {
                AppLifecycle::closeQuiz(*db, types);
            } catch (const std::exception&) {
            }
            if (session) {
                try {
                    closed.summary = sessionSummary(*db, *session, target);
                } catch (const std::exception&) {
                    // The summary is a courtesy: leaving goes on without it.
                }
            }
            AppLifecycle::quizEnded(db->sql.fileName());
            return closed;
        },
        [leaveAnyway, types, db](TestRunner& self, Outcome<Closed> r) {
            const QString lost = r.value ? r.value->lostAnswer : r.error;
            if (!lost.isEmpty() && !leaveAnyway) {
                self.ending_ = false;
                self.exitRefused_ = true;
                self.recording_ = false;
                self.setError(tr("Your last answer was not saved: %1 Tap Retry to save it, or end the quiz again "
                                 "to leave without it.")
                                  .arg(lost));
                emit self.endingChanged();
                emit self.exitRefused();
                return;
            }
            fitInBackground(*db, types);
            if (r.value && r.value->summary && r.value->summary->answers > 0) self.summary_ = r.value->summary;
            if (self.onExit_) self.onExit_();
            emit self.exited();
        });
}

void TestRunner::fitInBackground(SorimoDatabase& database, const std::vector<TestType>& types) {
    std::set<KnowledgeType> kinds;
    for (TestType t : types) kinds.insert(knowledgeTypeOf(t));
    SorimoDatabase* db = &database;
    // The log is read and the model fitted on the read pool (seconds on a large
    // log, holding no write); only keeping the fit goes through the write
    // queue. A fit that fails is tried again at the next quiz's end.
    QPointer<QThreadPool> writes(&writeQueue());  // gone once the app is closing: the fit is then dropped
    readPool().start([db, kinds, writes] {
        for (KnowledgeType k : kinds) {
            try {
                auto due = reviewLogIfFitDue(db->sql, k);
                if (!due) continue;
                std::optional<FitReport> report = fitMemoryParameters(due->first);
                if (!report || !writes || QCoreApplication::closingDown()) continue;
                writes->start([db, k, report = *report, reviews = due->second] {
                    try {
                        keepFit(db->sql, k, report, reviews);
                    } catch (const std::exception&) {
                    }
                });
            } catch (const std::exception&) {
            }
        }
    });
}

}  // namespace sorimo
