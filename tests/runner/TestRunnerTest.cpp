#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThreadPool>

#include "tests/support/Fixture.h"
#include "runner/AppLifecycle.h"
#include "runner/TestRunner.h"
#include <QElapsedTimer>
#include "engine/Backups.h"

#include <QThread>
#include <atomic>
#include <filesystem>
#include "tests/support/Settle.h"

using namespace sorimo;
using sorimo::test::FixtureDb;

namespace {

// Lets the runner's queue finish and its results reach the GUI thread.
void settle() { sorimo::test::settleWork(); }

class TestRunnerTest : public ::testing::Test {
protected:
    FixtureDb f;
    int exits = 0;
    std::unique_ptr<TestRunner> make(std::vector<TestType> types = {TestType::hiraganaToRomaji}) {
        return std::make_unique<TestRunner>(types, AppSettings{}, [this] { ++exits; }, f.db());
    }
    void SetUp() override { f.basicHiragana(12); }
    void answer(TestRunner& r, Certainty c, std::optional<ItemData> wrong = std::nullopt) {
        r.submitAnswer(c, wrong);
        settle();
        r.loadNext();
        settle();
    }
};

TEST_F(TestRunnerTest, FirstLoadPublishesTheQuestion) {
    auto r = make();
    EXPECT_FALSE(r->question());
    EXPECT_FALSE(r->error());
    EXPECT_EQ(r->stats(), ViewStats{});
    r->start();
    settle();
    ASSERT_TRUE(r->question());
    EXPECT_FALSE(r->error());
    EXPECT_EQ(r->sessionId(), r->question()->sessionId);
    EXPECT_EQ(r->stats(), (ViewStats{12, 0, 0, 34}));
    EXPECT_EQ(r->avoidIds(), std::vector<std::int64_t>{r->question()->item.id()});
}

TEST_F(TestRunnerTest, AvoidsTheLastFiveLoads) {
    auto r = make();
    std::vector<std::int64_t> loaded;
    for (int i = 0; i < 7; ++i) {
        r->loadNext();
        settle();
        loaded.push_back(r->question()->item.id());
    }
    EXPECT_EQ(r->avoidIds(), std::vector<std::int64_t>(loaded.begin() + 2, loaded.end()));
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM sessions"), 1);
}

TEST_F(TestRunnerTest, HistoryKeepsFortyAndCountsEveryAnswer) {
    auto r = make();
    r->start();
    settle();
    std::vector<QUuid> ids;
    for (int i = 0; i < 41; ++i) {
        answer(*r, i % 2 ? Certainty::sure : Certainty::maybe);
        ids.push_back(r->history().back().id);
    }
    EXPECT_EQ(r->history().size(), 40u);
    EXPECT_EQ(r->history().front().id, ids[1]);
    EXPECT_EQ(r->questionCount(), 41);
    EXPECT_EQ(r->correctCount(), 41);
    answer(*r, Certainty::dontKnow);
    EXPECT_EQ(r->questionCount(), 42);
    EXPECT_EQ(r->correctCount(), 41);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM session_items"), 42);
}

TEST_F(TestRunnerTest, OneAnswerPerQuestionWhateverAViewAsks) {
    auto r = make();
    r->start();
    settle();
    r->submitAnswer(Certainty::sure, std::nullopt);
    r->submitAnswer(Certainty::maybe, std::nullopt);  // refused: already answered
    settle();
    r->submitAnswer(Certainty::sure, std::nullopt);   // still the same question
    settle();
    EXPECT_EQ(r->questionCount(), 1);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM session_items"), 1);
    r->loadNext();
    settle();
    r->submitAnswer(Certainty::sure, std::nullopt);
    settle();
    EXPECT_EQ(r->questionCount(), 2);
}

TEST_F(TestRunnerTest, SwapTwiceRestoresFlagCountAndScores) {
    auto r = make();
    r->start();
    settle();
    ItemData asked = r->question()->item;
    ItemData wrong = r->question()->answers[r->question()->correctAnswerIndex == 0 ? 1 : 0];
    answer(*r, Certainty::dontKnow, wrong);
    auto scores = [&] { return f.sql().rows("SELECT id, short_score, long_score, last_correct FROM item_scores ORDER BY id"); };
    auto recorded = scores();
    EXPECT_EQ(r->correctCount(), 0);
    r->swapLast();
    r->swapLast();  // refused while the first runs
    settle();
    EXPECT_TRUE(r->history().back().swapped);
    EXPECT_EQ(r->correctCount(), 1);
    EXPECT_EQ(f.sql().scalarInt("SELECT certainty FROM session_items"), 2);
    r->swapLast();
    settle();
    EXPECT_FALSE(r->history().back().swapped);
    EXPECT_EQ(r->correctCount(), 0);
    EXPECT_EQ(scores(), recorded);
    EXPECT_EQ(f.sql().scalarInt("SELECT id_item_wrong FROM session_items"), wrong.id());
    EXPECT_EQ(r->history().back().item, asked);
}

TEST_F(TestRunnerTest, SwapOfASureAnswerKeepsTheCount) {
    auto r = make();
    r->start();
    settle();
    answer(*r, Certainty::sure);
    r->swapLast();
    settle();
    EXPECT_EQ(r->history().back().effectiveCertainty(), Certainty::maybe);
    EXPECT_EQ(r->correctCount(), 1);
    EXPECT_FALSE(make()->history().size());  // a new runner starts empty
}

TEST_F(TestRunnerTest, FailedFirstLoadShowsTheErrorAndRetryClearsIt) {
    f.sql().exec("UPDATE kanas SET enabled = 0");
    auto r = make();
    r->start();
    settle();
    EXPECT_FALSE(r->question());
    ASSERT_TRUE(r->error());
    EXPECT_EQ(r->error()->toStdString(),
              "SQLite step failed: Too few items selected: 0 enabled, need at least 6 for this test");
    f.sql().exec("UPDATE kanas SET enabled = 1");
    r->loadNext();
    settle();
    EXPECT_TRUE(r->question());
    EXPECT_FALSE(r->error());
}

// A correct pick records and asks for the next question at once. When the
// recording is refused, nothing is written, the error stays on show (the load
// after it does not clear it) and "Retry" records the same answer, then moves on.
TEST_F(TestRunnerTest, FailedRecordingKeepsTheAnswerAndTheErrorUntilRetried) {
    auto r = make();
    r->start();
    settle();
    f.sql().exec("CREATE TRIGGER refuse BEFORE INSERT ON session_items BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    const ItemData shown = r->question()->item;
    const auto serial = r->questionSerial();
    r->submitAnswer(Certainty::sure, std::nullopt);
    r->loadNext();
    settle();
    ASSERT_TRUE(r->error());
    EXPECT_EQ(r->error()->toStdString(), "Your answer was not saved: SQLite step failed: disk is full");
    EXPECT_EQ(r->questionSerial(), serial);  // no next question before the answer is kept
    EXPECT_EQ(r->question()->item, shown);
    EXPECT_TRUE(r->history().empty());
    EXPECT_EQ(r->questionCount(), 0);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM item_scores"), 0);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM session_items"), 0);
    EXPECT_TRUE(r->hasUnrecordedAnswer());

    r->retry();  // still refused: still the error, still nothing written
    settle();
    EXPECT_TRUE(r->error());
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM item_scores"), 0);

    f.sql().exec("DROP TRIGGER refuse");
    r->retry();
    settle();
    EXPECT_FALSE(r->error());
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM session_items WHERE certainty = 2"), 1);
    EXPECT_EQ(f.sql().scalarInt("SELECT id_item_question FROM session_items"), shown.id());
    EXPECT_EQ(r->questionCount(), 1);
    EXPECT_EQ(r->correctCount(), 1);
    EXPECT_EQ(r->questionSerial(), serial + 1);  // the load asked for before now ran
}

// A wrong pick waits for "Next": after a failed recording and a good retry the
// marks stay on show and nothing is loaded until the user moves on.
TEST_F(TestRunnerTest, RetriedWrongPickLoadsNothingByItself) {
    auto r = make();
    r->start();
    settle();
    f.sql().exec("CREATE TRIGGER refuse BEFORE INSERT ON session_items BEGIN SELECT RAISE(ABORT, 'no'); END");
    const auto& q = *r->question();
    r->submitAnswer(Certainty::dontKnow, q.answers[q.correctAnswerIndex == 0 ? 1 : 0]);
    settle();
    ASSERT_TRUE(r->error());
    f.sql().exec("DROP TRIGGER refuse");
    const auto serial = r->questionSerial();
    r->retry();
    settle();
    EXPECT_FALSE(r->error());
    EXPECT_EQ(r->questionSerial(), serial);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM item_scores"), 2);
}

TEST_F(TestRunnerTest, StartsOnceAndLoadsOneQuestionPerNext) {
    auto r = make();
    r->start();
    r->start();  // the screen asked twice
    settle();
    EXPECT_EQ(r->questionSerial(), 1u);
    EXPECT_EQ(r->avoidIds().size(), 1u);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM sessions"), 1);
    r->submitAnswer(Certainty::sure, std::nullopt);
    r->loadNext();
    r->loadNext();  // a double "Next"
    settle();
    EXPECT_EQ(r->questionSerial(), 2u);
    r->loadNext();
    r->loadNext();  // while one load is in flight
    settle();
    EXPECT_EQ(r->questionSerial(), 3u);
    EXPECT_EQ(r->avoidIds().size(), 3u);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM sessions"), 1);
}

// The swipe acts on the entry on show while the next answer is still being
// recorded: it runs after that recording and does not undo its penalty.
TEST_F(TestRunnerTest, SwapQueuedBehindTheNextAnswerKeepsThatAnswersScores) {
    auto r = make();
    r->start();
    settle();
    const auto& q = *r->question();
    ItemData wrong = q.answers[q.correctAnswerIndex == 0 ? 1 : 0];
    answer(*r, Certainty::dontKnow, wrong);
    const QUuid first = r->history().back().id;
    // The next answer picks the same wrong item; the swipe lands before it is recorded.
    r->submitAnswer(Certainty::dontKnow, wrong);
    r->swapLast();
    settle();
    ASSERT_EQ(r->history().size(), 2u);
    EXPECT_EQ(r->history().front().id, first);
    EXPECT_TRUE(r->history().front().swapped);
    EXPECT_FALSE(r->history().back().swapped);
    EXPECT_EQ(r->correctCount(), 1);
    // The wrong item's row is the second answer's penalty.
    auto rows = f.sql().rows("SELECT short_score, long_score, last_correct FROM item_scores WHERE id = ?", {wrong.id()});
    ASSERT_EQ(rows.size(), 1u);
    const ScoreUpdate& penalty = *r->history().back().swapInfo.originalWrongUpdate;
    EXPECT_EQ(rows[0], (SqlRow{SqlValue(penalty.shortScore), SqlValue(penalty.longScore), SqlValue(penalty.lastAsked)}));
}

TEST_F(TestRunnerTest, SwapOfANotSureAnswerLowersTheCountAndAFailedSwapChangesNothing) {
    auto r = make();
    r->start();
    settle();
    answer(*r, Certainty::maybe);
    EXPECT_EQ(r->correctCount(), 1);
    r->swapLast();
    settle();
    EXPECT_EQ(r->correctCount(), 0);
    EXPECT_EQ(r->history().back().effectiveCertainty(), Certainty::dontKnow);

    f.sql().exec("CREATE TRIGGER refuse BEFORE UPDATE ON session_items BEGIN SELECT RAISE(ABORT, 'no'); END");
    auto scores = f.sql().rows("SELECT * FROM item_scores ORDER BY id");
    r->swapLast();
    settle();
    EXPECT_TRUE(r->history().back().swapped);
    EXPECT_EQ(r->correctCount(), 0);
    EXPECT_FALSE(r->error());
    EXPECT_EQ(f.sql().rows("SELECT * FROM item_scores ORDER BY id"), scores);
    EXPECT_FALSE(r->swapRunning());  // and the next swipe may try again
}

// "End session": the close runs once, and from then on nothing is recorded.
TEST_F(TestRunnerTest, EndingRunsOnceAndRefusesEveryLaterInput) {
    auto r = make();
    r->start();
    settle();
    answer(*r, Certainty::sure);
    r->doExit();
    r->doExit();
    EXPECT_TRUE(r->ending());
    r->submitAnswer(Certainty::sure, std::nullopt);
    r->loadNext();
    r->swapLast();
    r->retry();
    settle();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM session_items"), 1);
    EXPECT_EQ(f.sql().scalarInt("SELECT certainty FROM session_items"), 2);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM sessions WHERE end_time IS NULL"), 0);
}

// Leaving with an answer whose recording failed tries it once more on the way out.
TEST_F(TestRunnerTest, EndingRecordsAFailedAnswerWhenItCan) {
    auto r = make();
    r->start();
    settle();
    f.sql().exec("CREATE TRIGGER refuse BEFORE INSERT ON session_items BEGIN SELECT RAISE(ABORT, 'no'); END");
    r->submitAnswer(Certainty::sure, std::nullopt);
    settle();
    ASSERT_TRUE(r->error());
    f.sql().exec("DROP TRIGGER refuse");
    r->doExit();
    settle();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(f.sql().scalarInt("SELECT item_count FROM sessions"), 1);
}

TEST_F(TestRunnerTest, FailedSnapshotsSkipTheCommitAndStillLeave) {
    auto r = make();
    r->start();
    settle();
    answer(*r, Certainty::sure);
    f.sql().exec("CREATE TRIGGER refuse BEFORE INSERT ON stats_snapshots BEGIN SELECT RAISE(ABORT, 'no'); END");
    f.sql().exec("CREATE TRIGGER refuse2 BEFORE UPDATE ON stats_snapshots BEGIN SELECT RAISE(ABORT, 'no'); END");
    r->doExit();
    settle();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM sessions WHERE end_time IS NULL"), 1);
}

TEST_F(TestRunnerTest, ExitClosesTheSessionAndCallsOnExitEvenWhenTheCommitFails) {
    auto r = make();
    r->start();
    settle();
    answer(*r, Certainty::sure);
    r->doExit();
    settle();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM sessions WHERE end_time IS NULL"), 0);

    auto failing = make();
    failing->start();
    settle();
    answer(*failing, Certainty::sure);
    f.sql().exec("CREATE TRIGGER refuse BEFORE UPDATE ON sessions BEGIN SELECT RAISE(ABORT, 'no'); END");
    failing->doExit();
    settle();
    EXPECT_EQ(exits, 2);
}

// The day's backup that ending a quiz starts (the app left open overnight)
// runs beside the writes: the quiz closes and the next write lands while a
// backup is still under way.
TEST_F(TestRunnerTest, EndingAQuizStartsTheDaysBackupWithoutWaitingForIt) {
    namespace fs = std::filesystem;
    const fs::path folder = backupsFolder(f.file());
    auto r = make();
    r->start();
    settle();
    answer(*r, Certainty::sure);
    std::atomic<bool> release{false};
    upkeepQueue().start([&release] {  // a long backup already under way
        while (!release) QThread::msleep(1);
    });
    r->doExit();
    writeQueue().waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(exits, 1) << "the quiz closed without waiting for the backup";
    f.sql().exec("INSERT INTO word_selection (name) VALUES ('a write after the quiz')");
    EXPECT_TRUE(listBackups(folder).empty());
    release = true;
    upkeepQueue().waitForDone();
    const auto backups = listBackups(folder);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].answers, 1);
}

// The app's start closes what a crash left open (the answered session with
// its totals, the empty one gone) before any quiz can open one, and makes the
// day's backup only after its delay, on the upkeep queue.
TEST_F(TestRunnerTest, TheStartClosesSessionsACrashLeftAndBacksUpAfterItsDelay) {
    namespace fs = std::filesystem;
    f.sql().exec("INSERT INTO sessions (id, item_type, test_types, start_time) VALUES (1, 3, '9', 100), (2, 3, '9', 200)");
    for (int i = 0; i < 2; ++i)
        f.sql().exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) VALUES "
                     "(1, 9, ?, 2, ?)",
                     {std::int64_t(0x4E00 + i), std::int64_t(110 + i)});
    AppLifecycle::started(f.db(), f.file(), std::chrono::milliseconds(100));
    writeQueue().waitForDone();
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM sessions"), 1);
    EXPECT_EQ(f.sql().scalarInt("SELECT item_count FROM sessions WHERE id = 1 AND end_time = 111"), 2);
    EXPECT_TRUE(listBackups(backupsFolder(f.file())).empty()) << "the backup waits for its delay";
    QElapsedTimer t;
    t.start();
    while (listBackups(backupsFolder(f.file())).empty() && t.elapsed() < 10000) {
        QCoreApplication::processEvents();
        upkeepQueue().waitForDone(10);
    }
    EXPECT_EQ(listBackups(backupsFolder(f.file())).size(), 1u);
}

TEST_F(TestRunnerTest, RunnerGoneWhileWorkRunsChangesNothingVisible) {
    auto r = make();
    bool loaded = false;
    QObject::connect(r.get(), &TestRunner::questionChanged, [&] { loaded = true; });
    r->start();
    r->doExit();
    r.reset();  // the screen went away before the results came back
    settle();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(exits, 0);
    // The exit's background part still ran: the empty session is gone.
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM sessions"), 0);
}

// A swap that failed is retried on its own entry only: a newer answer clears
// that error, and "Retry" never re-grades the newer answer instead.
TEST_F(TestRunnerTest, AFailedSwapIsRetriedOnItsOwnAnswerOnly) {
    auto r = make();
    r->start();
    settle();
    answer(*r, Certainty::sure);
    f.sql().exec("CREATE TRIGGER refuse BEFORE UPDATE ON session_items BEGIN SELECT RAISE(ABORT, 'no'); END");
    r->swapLast();
    settle();
    ASSERT_FALSE(r->swapError().isEmpty());
    answer(*r, Certainty::sure);  // a newer answer: the old swap's error goes
    EXPECT_TRUE(r->swapError().isEmpty());
    f.sql().exec("DROP TRIGGER refuse");
    r->retrySwap();
    settle();
    ASSERT_EQ(r->history().size(), 2u);
    EXPECT_FALSE(r->history()[0].swapped);
    EXPECT_FALSE(r->history()[1].swapped) << "the newer answer was re-graded by the old swap's retry";
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM session_items WHERE certainty = 2"), 2);

    // The swap of the answer on show, failed and retried: that answer.
    f.sql().exec("CREATE TRIGGER refuse BEFORE UPDATE ON session_items BEGIN SELECT RAISE(ABORT, 'no'); END");
    r->swapLast();
    settle();
    ASSERT_FALSE(r->swapError().isEmpty());
    f.sql().exec("DROP TRIGGER refuse");
    r->retrySwap();
    settle();
    EXPECT_TRUE(r->swapError().isEmpty());
    EXPECT_TRUE(r->history()[1].swapped);
    EXPECT_FALSE(r->history()[0].swapped);
}

// Leaving while the last answer is still recording: it lands once if it can;
// if it cannot, the quiz stays open and says so, and leaving again leaves.
TEST_F(TestRunnerTest, LeavingWhileAnAnswerRecordsKeepsItOrStaysToSayWhy) {
    {
        auto r = make();
        r->start();
        settle();
        r->submitAnswer(Certainty::sure, std::nullopt);
        r->doExit();  // before the recording's result is back
        settle();
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM session_items"), 1) << "recorded once, not twice";
    }
    f.sql().exec("CREATE TRIGGER refuse BEFORE INSERT ON session_items BEGIN SELECT RAISE(ABORT, 'no room'); END");
    auto r = make();
    QSignalSpy refused(r.get(), &TestRunner::exitRefused);
    r->start();
    settle();
    r->submitAnswer(Certainty::sure, std::nullopt);
    r->doExit();
    settle();
    EXPECT_EQ(exits, 1) << "the quiz closed over an answer it could not save";
    EXPECT_EQ(refused.count(), 1);
    EXPECT_FALSE(r->ending());
    ASSERT_TRUE(r->error());
    EXPECT_TRUE(r->error()->startsWith("Your last answer was not saved: ")) << r->error()->toStdString();
    EXPECT_TRUE(r->hasUnrecordedAnswer());
    // The cause gone, "Retry" saves it and the quiz ends as usual.
    f.sql().exec("DROP TRIGGER refuse");
    r->retry();
    settle();
    EXPECT_FALSE(r->error());
    r->doExit();
    settle();
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM session_items"), 2);

    // Still refused: the second "End" leaves without it.
    f.sql().exec("CREATE TRIGGER refuse BEFORE INSERT ON session_items BEGIN SELECT RAISE(ABORT, 'no room'); END");
    auto s = make();
    s->start();
    settle();
    s->submitAnswer(Certainty::sure, std::nullopt);
    s->doExit();
    settle();
    EXPECT_EQ(exits, 2);
    s->doExit();
    settle();
    EXPECT_EQ(exits, 3);
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM session_items"), 2);
}


// Once a knowledge type's log holds enough reviews, ending a quiz of it fits
// the memory model to the learner in the background and keeps the outcome;
// below the threshold nothing is fitted.
TEST_F(TestRunnerTest, EndingAQuizFitsTheMemoryModelOnceTheLogIsLargeEnough) {
    const std::int64_t session =
        f.sql().insert("INSERT INTO sessions (item_type, test_types, start_time, end_time) VALUES (1, '1', 0, 1)", {});
    int day = 0;
    auto logDays = [&](int days) {
        // Twelve kana, each answered once a day (right two times in three).
        for (const int end = day + days; day < end; ++day)
            for (std::int64_t i = 0; i < 12; ++i)
                f.sql().exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) "
                             "VALUES (?, 1, (SELECT id FROM kanas ORDER BY id LIMIT 1 OFFSET ?), ?, ?)",
                             {session, i, std::int64_t((day + i) % 3 ? 2 : 0), std::int64_t(1'600'000'000 + day * 86'400 + i)});
    };
    auto endAQuiz = [&] {
        auto r = make();
        r->start();
        settle();
        answer(*r, Certainty::sure);
        r->doExit();
        settle();
    };
    logDays(40);  // 480 answers: too few
    endAQuiz();
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM memory_parameters"), 0);
    logDays(60);  // 720 more
    endAQuiz();
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM memory_parameters WHERE type = 1"), 1);
    EXPECT_GE(f.sql().scalarInt("SELECT reviews FROM memory_parameters WHERE type = 1"), 1000);
    EXPECT_EQ(exits, 2);
}

}  // namespace
