/*
 * Defines the controller a quiz screen binds to: methods ask for work, getters and properties show
 * the current state, and signals tell when to read it again. A quiz begins with start(), goes on
 * with submitAnswer() and loadNext() in turn, may call swapLast() after an answer, and ends with
 * doExit(). The requests return before their database work is done, so results must be awaited
 * through the signals.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

#include "Answers.h"
#include "AppSettings.h"
#include "Question.h"

class QThreadPool;

namespace sorimo {

// The controller of one quiz: the question on show, the counts, the quiz's
// answer history and the last error. Database work runs on a background queue;
// results are applied on the GUI thread, and dropped when the runner is gone.
class TestRunner : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasQuestion READ hasQuestion NOTIFY questionChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(qint64 correctCount READ correctCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 questionCount READ questionCount NOTIFY countsChanged)
    Q_PROPERTY(int historySize READ historySize NOTIFY historyChanged)

public:
    // One recorded answer. The original certainty is never overwritten; the swap is a flag on top
    // of it, and what counts is derived from both.
    struct HistoryEntry {
        QUuid id;
        ItemData item;
        std::optional<ItemData> wrongItem;
        Certainty originalCertainty = Certainty::dontKnow;
        bool swapped = false;
        // What swapLastAnswer needs. swapLast sets the new state in a copy, so this one's own flag
        // stays false; the entry's `swapped` holds the current state.
        SwapInput swapInfo;

        Certainty effectiveCertainty() const { return swapped ? swappedCertainty(originalCertainty) : originalCertainty; }
        bool countsAsCorrect() const { return effectiveCertainty() != Certainty::dontKnow; }
    };

    // Bounds only the list kept in memory; questionCount() can go beyond it.
    static constexpr size_t kHistoryCap = 40;

    TestRunner(std::vector<TestType> testTypes, AppSettings settings, std::function<void()> onExit,
               SorimoDatabase& db, QObject* parent = nullptr);
    ~TestRunner() override;

    const std::vector<TestType>& testTypes() const { return testTypes_; }
    const AppSettings& settings() const { return settings_; }
    // Empty until the first question has been prepared. Afterwards it keeps the last one, even
    // when loading the next fails.
    const std::optional<PreparedQuestion>& question() const { return question_; }
    const std::optional<QString>& error() const { return error_; }
    const ViewStats& stats() const { return stats_; }
    const std::vector<HistoryEntry>& history() const { return history_; }
    std::int64_t correctCount() const { return correctCount_; }
    std::int64_t questionCount() const { return questionCount_; }
    // Empty until the first question arrives, and replaced by the id each later question brings.
    std::optional<std::int64_t> sessionId() const { return sessionId_; }
    const std::vector<std::int64_t>& avoidIds() const { return avoidIds_; }

    bool hasQuestion() const { return question_.has_value(); }
    bool hasError() const { return error_.has_value(); }
    QString errorText() const { return error_.value_or(QString()); }
    int historySize() const { return static_cast<int>(history_.size()); }
    // True once an answer was submitted for the question on show: a second
    // one is refused, so no question is ever recorded twice.
    bool questionAnswered() const { return answeredSerial_ == questionSerial_ && question_.has_value(); }
    bool swapRunning() const { return swapRunning_; }

    Q_INVOKABLE void start();
    Q_INVOKABLE void loadNext();
    // Does nothing without a question or when the one on show already has an answer. `wrongItem`
    // may be empty.
    void submitAnswer(Certainty certainty, const std::optional<ItemData>& wrongItem);
    // Acts on the newest history entry only, and silently does nothing when there is none or a
    // swap is running.
    Q_INVOKABLE void swapLast();
    Q_INVOKABLE void doExit();

    // The queue all runners' database work goes through, in order.
    static QThreadPool& queue();

signals:
    void questionChanged();
    // Also emitted when an error is cleared, so listeners should check hasError().
    void errorChanged();
    void statsChanged();
    // Also emitted when a swap changes an entry in place, so historySize may be unchanged.
    void historyChanged();
    void countsChanged();
    void exited();

private:
    void pushHistory(HistoryEntry entry);
    void applyQuestion(std::optional<PreparedQuestion> prepared, const QString& failure);
    void applyAnswer(const PreparedQuestion& q, Certainty certainty, const std::optional<ItemData>& wrongItem,
                     std::optional<std::int64_t> wrongId, std::optional<MarkAnswerResult> result,
                     const QString& failure);
    void applySwap(const QUuid& id, bool newState, bool succeeded);
    void setError(const QString& message);

    std::vector<TestType> testTypes_;
    AppSettings settings_;
    std::function<void()> onExit_;
    // Queued tasks keep its address, so the database must outlive them as well as the runner.
    SorimoDatabase& db_;

    std::optional<PreparedQuestion> question_;
    // Cleared by the next question that loads successfully, not by a successful answer.
    std::optional<QString> error_;
    ViewStats stats_;
    std::vector<HistoryEntry> history_;
    // Kept as a running number because it cannot be recomputed from the history once old entries
    // are dropped.
    std::int64_t correctCount_ = 0;
    std::int64_t questionCount_ = 0;

    std::optional<std::int64_t> sessionId_;
    // Oldest first; handed to prepareQuestion with each request.
    std::vector<std::int64_t> avoidIds_;
    std::uint64_t questionSerial_ = 0;
    // Starts at the largest value so that it differs from questionSerial_, which starts at 0 and
    // is 1 for the first question. The two are equal once that question is answered.
    std::uint64_t answeredSerial_ = ~std::uint64_t{0};
    // Touched only by swapLast and applySwap, never by the background task, so it needs no lock.
    bool swapRunning_ = false;
};

}  // namespace sorimo
