#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Answers.h"
#include "engine/SessionSummary.h"
#include "settings/AppSettings.h"
#include "tasks/Background.h"
#include "engine/Question.h"

class QThreadPool;

namespace sorimo {

// The controller of one quiz: the question on show, the counts, the quiz's
// answer history and the last error.
// Order: every database step runs on the one write queue in the order asked;
// the next question is prepared only after the answer before it is recorded;
// results arrive on the GUI thread in that order and are dropped when the
// runner is gone. A recording's result completes only its own answer (each
// carries a serial); ending the quiz treats an answer still recording like
// one whose recording failed: it is recorded before the quiz closes, and if
// that fails the quiz stays open and says so.
class TestRunner : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasQuestion READ hasQuestion NOTIFY questionChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(qint64 correctCount READ correctCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 questionCount READ questionCount NOTIFY countsChanged)
    Q_PROPERTY(int historySize READ historySize NOTIFY historyChanged)
    Q_PROPERTY(bool ending READ ending NOTIFY endingChanged)

public:
    struct HistoryEntry {
        QUuid id;
        ItemData item;
        std::optional<ItemData> wrongItem;
        Certainty originalCertainty = Certainty::dontKnow;
        bool swapped = false;
        SwapInput swapInfo;

        Certainty effectiveCertainty() const { return swapped ? swappedCertainty(originalCertainty) : originalCertainty; }
        bool countsAsCorrect() const { return effectiveCertainty() != Certainty::dontKnow; }
    };

    static constexpr size_t kHistoryCap = 40;

    TestRunner(std::vector<TestType> testTypes, AppSettings settings, std::function<void()> onExit,
               SorimoDatabase& db, QObject* parent = nullptr);
    ~TestRunner() override;

    const std::vector<TestType>& testTypes() const { return testTypes_; }
    const AppSettings& settings() const { return settings_; }
    const std::optional<PreparedQuestion>& question() const { return question_; }
    const std::optional<QString>& error() const { return error_; }
    const ViewStats& stats() const { return stats_; }
    const std::vector<HistoryEntry>& history() const { return history_; }
    std::int64_t correctCount() const { return correctCount_; }
    std::int64_t questionCount() const { return questionCount_; }
    std::optional<std::int64_t> sessionId() const { return sessionId_; }
    // After exited: what the session came to (none without an answer).
    const std::optional<SessionSummary>& summary() const { return summary_; }
    const std::vector<std::int64_t>& avoidIds() const { return avoidIds_; }

    bool hasQuestion() const { return question_.has_value(); }
    bool hasError() const { return error_.has_value(); }
    QString errorText() const { return error_.value_or(QString()); }
    int historySize() const { return static_cast<int>(history_.size()); }
    // Counts the questions put on show: the view of a question is keyed on it,
    // so two loads that draw the same item are still two questions.
    std::uint64_t questionSerial() const { return questionSerial_; }
    // True once an answer was submitted for the question on show: a second
    // one is refused, so no question is ever recorded twice.
    bool questionAnswered() const { return answeredSerial_ == questionSerial_ && question_.has_value(); }
    bool loading() const { return loading_; }
    bool recording() const { return recording_; }
    // An answer whose recording failed, kept until a retry records it.
    bool hasUnrecordedAnswer() const { return pending_.has_value() && !recording_; }
    bool swapRunning() const { return swapRunning_; }
    // Why the last swap failed (its rows rolled back; the quiz goes on).
    const QString& swapError() const { return swapError_; }
    bool ending() const { return ending_; }

    // Begins the quiz; a quiz starts once, whoever asks again.
    Q_INVOKABLE void start();
    // Prepares the next question. Refused while one is being prepared; while
    // an answer is being recorded (or its recording failed) it waits for it.
    Q_INVOKABLE void loadNext();
    // The error view's "Retry": records a failed answer again (and then
    // prepares the next question if one was asked for), else prepares one.
    Q_INVOKABLE void retry();
    void submitAnswer(Certainty certainty, const std::optional<ItemData>& wrongItem);
    Q_INVOKABLE void swapLast();
    // The error bar's "Retry" after a failed swap: the same entry again (a
    // newer answer clears that error, so it is always the one on show).
    Q_INVOKABLE void retrySwap();
    // Ends the quiz once: records an answer not yet in the file one last
    // time, takes the snapshots, closes the sessions, then calls onExit.
    // From here on the quiz accepts no input. If that answer still cannot be
    // recorded the quiz stays open with the reason (exitRefused); ending
    // again leaves without it.
    Q_INVOKABLE void doExit();

    // Spaced review: nothing is due and the day's new items are met ("All
    // caught up"); when the next item falls due, if any will.
    bool caughtUp() const { return caughtUp_; }
    std::optional<double> nextDue() const { return nextDue_; }
    // Spaced review: the question on show is a new item, shown on a card
    // before it is asked ("Got it" moves on).
    bool introducing() const { return question_ && question_->newItem() && !cardSeen_; }
    // "Keep practising": the rest of this quiz chooses with the adaptive weighting.
    Q_INVOKABLE void keepPractising();
    // The new item's card was read: it is asked a few questions later.
    Q_INVOKABLE void gotIt();
    // The questions between a new item's card and its question.
    static constexpr std::uint64_t kAskAfterCard = 3;

    // The queue all runners' database work goes through, in order.
    static QThreadPool& queue();
    // After a quiz: the memory model fitted again to the learner's log of the
    // quiz's knowledge types when enough new reviews came (see refitIfDue).
    static void fitInBackground(SorimoDatabase& db, const std::vector<TestType>& types);

signals:
    void questionChanged();
    void errorChanged();
    void statsChanged();
    void historyChanged();
    void countsChanged();
    void endingChanged();
    void swapErrorChanged();
    void caughtUpChanged();
    void exited();
    // The quiz did not close: its last answer could not be recorded.
    void exitRefused();

private:
    struct PendingAnswer {
        PreparedQuestion question;
        Certainty certainty = Certainty::dontKnow;
        std::optional<ItemData> wrongItem;
        std::uint64_t serial = 0;
        // Set on the write queue once the answer is in the file: ending the
        // quiz, queued behind the recording, reads it there.
        std::shared_ptr<std::atomic<bool>> recorded = std::make_shared<std::atomic<bool>>(false);
    };

    void startLoad();
    void record();
    void pushHistory(HistoryEntry entry);
    void applyQuestion(std::optional<PreparedQuestion> prepared, const QString& failure);
    void applyAnswer(std::uint64_t serial, std::optional<MarkAnswerResult> result, const QString& failure);
    void startSwap(const HistoryEntry& entry);
    void applySwap(const QUuid& id, bool newState, const Outcome<bool>& result);
    void setSwapError(const QString& message, const QUuid& entry);
    void setError(const QString& message);
    void clearError();

    std::vector<TestType> testTypes_;
    AppSettings settings_;
    std::function<void()> onExit_;
    SorimoDatabase& db_;

    std::optional<PreparedQuestion> question_;
    std::optional<QString> error_;
    ViewStats stats_;
    std::vector<HistoryEntry> history_;
    std::int64_t correctCount_ = 0;
    std::int64_t questionCount_ = 0;

    std::optional<std::int64_t> sessionId_;
    std::optional<SessionSummary> summary_;
    std::vector<std::int64_t> avoidIds_;
    std::uint64_t questionSerial_ = 0;
    std::uint64_t answeredSerial_ = ~std::uint64_t{0};
    std::optional<PendingAnswer> pending_;
    bool started_ = false;
    bool loading_ = false;
    bool recording_ = false;
    bool loadAfterAnswer_ = false;
    std::uint64_t answerSerial_ = 0;
    QuestionPolicy policy_;
    bool caughtUp_ = false;
    std::optional<double> nextDue_;
    bool cardSeen_ = false;
    bool askShownNow_ = false;
    // New items shown on their card, each asked once the question count passes its mark.
    struct Introduction {
        std::int64_t item;
        std::uint64_t askAfter;
    };
    std::vector<Introduction> introductions_;
    bool swapRunning_ = false;
    QString swapError_;
    QUuid swapErrorEntry_;
    bool ending_ = false;
    bool exitRefused_ = false;
};

}  // namespace sorimo
