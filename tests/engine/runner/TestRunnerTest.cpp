/*
 * Drives a TestRunner against a fixture database and checks both what it shows (question, error,
 * history, counts) and what it leaves in the tables. The runner hands its work to a shared queue
 * and the results come back through the Qt event loop, so a test calls settle() before it reads an
 * outcome. A usual round is start(), settle(), then submitAnswer() and loadNext() with a settle()
 * after each. Failures are provoked from inside the database, by disabling the items or by a
 * trigger that aborts a write.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThreadPool>

#include "Fixture.h"
#include "TestRunner.h"

using namespace sorimo;
using sorimo::test::FixtureDb;

namespace {

// Lets the runner's queue finish and its results reach the GUI thread.
void settle() {
    // One round is not enough when a delivered result queues more work: the wait empties the
    // queue, the event loop delivers, and the next round picks up what that delivery started.
    for (int i = 0; i < 5; ++i) {
        TestRunner::queue().waitForDone();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

class TestRunnerTest : public ::testing::Test {
protected:
    FixtureDb f;
    int exits = 0;
    // The exit callback counts in the fixture's own member, so runners made in one test add to the
    // same counter, and the fixture must outlive them.
    std::unique_ptr<TestRunner> make(std::vector<TestType> types = {TestType::hiraganaToRomaji}) {
        return std::make_unique<TestRunner>(types, AppSettings{}, [this] { ++exits; }, f.db());
    }
    // Twelve items leave room above the minimum of six that a test needs, which
    // FailedFirstLoadShowsTheErrorAndRetryClearsIt undercuts on purpose.
    void SetUp() override { f.basicHiragana(12); }
    // Records one answer and moves on. The recording is settled before loadNext(), and the next
    // question is in place on return, because the runner takes one answer per question and would
    // refuse a second call otherwise.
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
    // Seven loads with room for five: the first two have dropped out, so the list equals loads
    // three to seven, oldest first.
    EXPECT_EQ(r->avoidIds(), std::vector<std::int64_t>(loaded.begin() + 2, loaded.end()));
    // Loading without answering opens no further sessions: seven loads share one row.
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM sessions"), 1);
}

TEST_F(TestRunnerTest, HistoryKeepsFortyAndCountsEveryAnswer) {
    auto r = make();
    r->start();
    settle();
    std::vector<QUuid> ids;
    for (int i = 0; i < 41; ++i) {
        // Even rounds answer maybe and odd ones sure. Both count as correct, which is why the
        // correct count below equals the question count until dontKnow is given.
        answer(*r, i % 2 ? Certainty::sure : Certainty::maybe);
        ids.push_back(r->history().back().id);
    }
    EXPECT_EQ(r->history().size(), 40u);
    // After 41 answers ids[0] has been pushed out, so the oldest entry kept is ids[1]. The two
    // counters are not derived from the history's length.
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
    // Takes an answer that is surely wrong: index 1 when the correct one is at 0, otherwise index
    // 0.
    ItemData wrong = r->question()->answers[r->question()->correctAnswerIndex == 0 ? 1 : 0];
    answer(*r, Certainty::dontKnow, wrong);
    auto scores = [&] { return f.sql().rows("SELECT id, short_score, long_score, last_correct FROM item_scores ORDER BY id"); };
    // Taken after the wrong answer was recorded, since a double swap must lead back to these
    // scores and not to those before the answer.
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
    // A swapped sure answer counts as maybe, which is still correct, so the count stays at 1.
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

TEST_F(TestRunnerTest, FailedRecordingShowsTheErrorAndKeepsTheQuestion) {
    auto r = make();
    r->start();
    settle();
    // Only inserts of answers abort; the session already exists, so the failure falls on the
    // recording itself.
    f.sql().exec("CREATE TRIGGER refuse BEFORE INSERT ON session_items BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    auto shown = r->question()->item;
    r->submitAnswer(Certainty::sure, std::nullopt);
    settle();
    ASSERT_TRUE(r->error());
    EXPECT_EQ(r->error()->toStdString(), "SQLite step failed: disk is full");
    ASSERT_TRUE(r->question());
    EXPECT_EQ(r->question()->item, shown);
    EXPECT_TRUE(r->history().empty());
    EXPECT_EQ(r->questionCount(), 0);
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
    // Created after the answer is stored, so that the update which closes the session is the first
    // one to hit it.
    f.sql().exec("CREATE TRIGGER refuse BEFORE UPDATE ON sessions BEGIN SELECT RAISE(ABORT, 'no'); END");
    failing->doExit();
    settle();
    EXPECT_EQ(exits, 2);
}

TEST_F(TestRunnerTest, RunnerGoneWhileWorkRunsChangesNothingVisible) {
    auto r = make();
    bool loaded = false;
    QObject::connect(r.get(), &TestRunner::questionChanged, [&] { loaded = true; });
    // No settle() between start, exit and reset: nothing has been delivered to this thread yet
    // when the runner is destroyed.
    r->start();
    r->doExit();
    r.reset();  // the screen went away before the results came back
    settle();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(exits, 0);
    // The exit's background part still ran: the empty session is gone.
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM sessions"), 0);
}

}  // namespace
