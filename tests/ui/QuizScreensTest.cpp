/*
 * Plays quizzes as a user does, with clicks, drags, long presses and keys, then checks three
 * things against each other: the view model, the rows written to the test database and, in places,
 * the pixels drawn. A typical test saves its settings, starts the app, opens a quiz from a section
 * menu, acts, settles and reads the result. Moving on gives the next question a new view model, so
 * tests look it up again and take ids from the old question before they answer it. Further down,
 * tests without a window check the logic of widths, presses and drags, and the speech tests
 * replace process-wide hooks that must be put back afterwards.
 */
#include <QQuickItem>
#include <set>
#include <QThreadPool>

#include "ui/shell/ItemHandle.h"
#include "dictionary/Dictionary.h"
#include "ui/shell/Router.h"
#include "ui/selection/SelectionScreenModel.h"
#include "ui/stats/StatsScreenModel.h"
#include <QSignalSpy>

#include "ui/shell/Palette.h"
#include "ui/quiz/AnswerPress.h"
#include "ui/quiz/QuestionStyle.h"
#include "ui/shell/StatsBarSections.h"
#include "ui/quiz/QuizTestModel.h"
#include "ui/quiz/TextTestModel.h"
#include "dictionary/Romaji.h"
#include "ui/shell/MeaningsLanguages.h"
#include "ui/quiz/CompositionTestModel.h"
#include "dictionary/ItemText.h"
#include "dictionary/Pitch.h"
#include "ui/shell/Speaker.h"
#include <fstream>
#include <mutex>
#include <thread>
#include <QTest>
#include "engine/Clock.h"
#include "tests/ui/UiTestSupport.h"

using namespace sorimo;
using sorimo::test::UiTest;

namespace {

// Returns the first answer whose correctness equals the flag, so passing false finds a wrong
// answer to pick. The result is -1 when no answer fits, and the model must already hold a question
// because it is dereferenced without a check.
int correctIndex(QuizTestModel* vm, bool correct = true) {
    for (int i = 0; i < static_cast<int>(vm->question()->answers.size()); ++i)
        if (vm->isCorrectAnswer(i) == correct) return i;
    return -1;
}

// Every answer cell has buttons of the same names, so the search starts from the numbered cell and
// not from the window. Gives null when the cell is not shown, for example while the answers are
// still hidden.
QQuickItem* cellButton(test::UiDriver& ui, int index, const char* button) {
    QQuickItem* cell = ui.findOnTop("answerCell_" + QString::number(index));
    return cell ? cell->findChild<QQuickItem*>(button) : nullptr;
}

// Fixture for tests that need a running app. The keyboard tests call calm() before a key that
// should count, and leave it out where the key should be ignored.
class QuizScreens : public UiTest {
protected:
    // Keys that grade or move on act only on a view that has been shown for a moment.
    void calm() { ui->settle(TestViewModel::kKeyCalmMs + 40); }
};

// Relies on the default settings, under which a question opens with its answers hidden. The right
// pick needs no "Next": the following question comes by itself.
TEST_F(QuizScreens, MenuToQuestionAndACorrectPickMovesOn) {
    auto& ui = start();
    openTest("hiragana", 0, "quizTestView");
    auto* vm = viewModel<QuizTestModel>("quizTestView");
    ASSERT_TRUE(vm && vm->question());
    EXPECT_FALSE(vm->questionText().isEmpty());
    // Answers are hidden at first: only "Show answers".
    EXPECT_FALSE(ui.findOnTop("answerCell_0"));
    EXPECT_FALSE(ui.findOnTop("bottomButton"));
    ASSERT_TRUE(ui.click("showAnswersButton"));
    ASSERT_TRUE(ui.waitForItem("answerCell_0"));
    // Read before the click, because a right answer replaces the question and its model. The id is
    // what later proves that a different item is being asked.
    std::int64_t asked = vm->question()->item.id();
    ui.click(cellButton(ui, correctIndex(vm), "sureButton"));
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_items WHERE certainty = 2"), 1);
    auto* next = viewModel<QuizTestModel>("quizTestView");
    ASSERT_TRUE(next && next->question());
    EXPECT_NE(next->question()->item.id(), asked);
    EXPECT_EQ(quizScreen()->sessionScore(), "Session score: 1/1");
}

// Answers are shown from the start here, so the first click can already be a pick. Unlike a right
// pick, a wrong one keeps its question on the screen with the cells marked until the user moves
// on.
TEST_F(QuizScreens, WrongPickRecordsTheWrongItemAndMarksTheCells) {
    AppSettings s;
    s.hideAnswers = false;
    s.save();
    auto& ui = start();
    openTest("hiragana", 0, "quizTestView");
    auto* vm = viewModel<QuizTestModel>("quizTestView");
    int wrong = correctIndex(vm, false);
    int right = correctIndex(vm, true);
    // The id of the answer picked by mistake, kept to compare with id_item_wrong. The asked item
    // goes into its own column, id_item_question.
    std::int64_t wrongId = vm->question()->answers[static_cast<size_t>(wrong)].id();
    ui.click(cellButton(ui, wrong, "notSureButton"));
    settle();
    // Certainty is 0 although "Not sure" was pressed: a wrong pick is stored as 0 whichever button
    // made it. Only a right pick tells the two buttons apart, with 2 for sure and 1 for not sure.
    EXPECT_EQ(count("SELECT certainty FROM session_items"), 0);
    EXPECT_EQ(count("SELECT id_item_wrong FROM session_items"), wrongId);
    // The same model can still be read here because the wrong answer has not moved on. The picked
    // cell and the right cell get different marks, so the user sees both the mistake and the
    // solution.
    EXPECT_EQ(vm->mark(wrong), QuizTestModel::WrongPicked);
    EXPECT_EQ(vm->mark(right), QuizTestModel::Correct);
    EXPECT_EQ(vm->bottomLabel(), "Next");
    EXPECT_TRUE(ui.findOnTop("lastAnswerRow"));
    // A tap on any cell of the answered question moves on and records nothing.
    ui.click(cellButton(ui, wrong, "sureButton"));
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_items"), 1);
    EXPECT_NE(viewModel<QuizTestModel>("quizTestView"), vm);
}

// With one button per cell, the length of the press takes the place of the two buttons. The
// release that ends a long press must not count as a tap too, hence the check for exactly one row.
TEST_F(QuizScreens, SingleButtonLongPressRecordsNotSureOnce) {
    AppSettings s;
    s.hideAnswers = false;
    s.singleButtonMode = true;
    s.save();
    auto& ui = start();
    openTest("hiragana", 0, "quizTestView");
    auto* vm = viewModel<QuizTestModel>("quizTestView");
    // Passes when the cell has no such button and also when it has one that is hidden. What
    // matters is that the user is not offered it in this mode.
    EXPECT_FALSE(cellButton(ui, 0, "sureButton") && cellButton(ui, 0, "sureButton")->isVisible());
    ui.longPress(ui.findOnTop("answerCell_" + QString::number(correctIndex(vm))), 650);
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_items"), 1);
    EXPECT_EQ(count("SELECT certainty FROM session_items"), 1);
}

// Goes through a whole session by keyboard: reveal, wrong pick, next, reveal, unsure right pick,
// end. The calm() calls matter, since a key sent too soon after a view changes is ignored and the
// following checks would fail.
TEST_F(QuizScreens, KeyboardPicksAnswersAndEscapeOpensTheEndDialog) {
    AppSettings s;
    s.hideAnswers = true;
    s.save();
    auto& ui = start();
    openTest("katakana", 0, "quizTestView");
    auto* vm = viewModel<QuizTestModel>("quizTestView");
    calm();
    ui.key(Qt::Key_Space);  // "Show answers"
    EXPECT_TRUE(vm->answersVisible());
    int wrong = correctIndex(vm, false);
    calm();
    // Qt numbers the digit keys in sequence, so adding the index gives the key for that cell:
    // index 0 is key 1 and index 2 is key 3. This works for the first nine answers. Shift means
    // "Not sure", which makes no difference to a wrong pick.
    ui.key(Qt::Key_1 + wrong, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(count("SELECT certainty FROM session_items"), 0);
    calm();
    ui.key(Qt::Key_Return);  // "Next"
    settle();
    auto* next = viewModel<QuizTestModel>("quizTestView");
    // The wrong answer needed Return to move on, so a new model here shows that the key acted as
    // "Next". The rest of the test works on that new model.
    ASSERT_NE(next, vm);
    calm();
    ui.key(Qt::Key_Space);
    calm();
    ui.key(Qt::Key_1 + correctIndex(next), Qt::ShiftModifier);  // "Not sure"
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_items WHERE certainty = 1"), 1);
    ui.key(Qt::Key_Escape);
    EXPECT_TRUE(ui.waitForItem("endSessionButton"));
    EXPECT_TRUE(quizScreen()->showStopDialog());
    // Return answers the dialog: the session ends and the section menu shows.
    ui.settle(200);
    ui.key(Qt::Key_Return);
    settle();
    EXPECT_TRUE(ui.waitForItem("sectionMenu"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sessions WHERE end_time IS NOT NULL"), 1);
}

// A mixed quiz says above each question what it asks; a quiz of one kind does not.
TEST_F(QuizScreens, AMixedQuizSaysWhatEachQuestionAsks) {
    // The kind of the first question is drawn at random, so no particular quiz view can be
    // awaited. The test opens on the common body and then waits until a question key is set.
    auto& ui = start();
    openTest("kanji", 6, "testBody");  // "Custom test (mixed)"
    auto* screen = quizScreen();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(ui.waitFor([&] { return !screen->questionKey().isEmpty(); }));
    QQuickItem* label = ui.findOnTop("askLabel");
    ASSERT_TRUE(label);
    const std::optional<PreparedQuestion>& q = screen->runner()->question();
    ASSERT_TRUE(q);
    // The expected text comes from the kind of the question that was drawn, so the check holds for
    // any kind. The next line rules out that both sides are merely empty.
    EXPECT_EQ(label->property("text").toString(), askLabel(q->testType));
    EXPECT_FALSE(label->property("text").toString().isEmpty());
    EXPECT_TRUE(label->isVisible());
}

// The counterpart of the mixed quiz: the model's text must be empty and the label must not be
// seen. A label that exists but is hidden is accepted as well as one that cannot be found.
TEST_F(QuizScreens, ASingleKindQuizHasNoAskLabel) {
    auto& ui = start();
    openTest("kanji", 0, "quizTestView");
    EXPECT_TRUE(quizScreen()->askLabel().isEmpty());
    QQuickItem* label = ui.findOnTop("askLabel");  // found only when shown
    EXPECT_TRUE(!label || !label->isVisible());
}

TEST_F(QuizScreens, EndDialogContinueChangesNothingAndEndSessionReturns) {
    auto& ui = start();
    openTest("hiragana", 2, "quizTestView");
    auto* screen = quizScreen();
    // The key identifies the question on screen. Comparing it after "Continue" shows that closing
    // the dialog neither skipped nor reloaded the question.
    QString key = screen->questionKey();
    screen->setShowStopDialog(true);
    ASSERT_TRUE(ui.waitForItem("continueButton"));
    ui.click("continueButton");
    ui.settle(200);
    EXPECT_FALSE(screen->showStopDialog());
    EXPECT_EQ(screen->questionKey(), key);
    // Opening the dialog must not end the session in advance. The end time may be written only
    // once the user confirms.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sessions WHERE end_time IS NOT NULL"), 0);
    screen->setShowStopDialog(true);
    ASSERT_TRUE(ui.waitForItem("endSessionButton"));
    ui.click("endSessionButton");
    settle();
    EXPECT_TRUE(ui.waitForItem("sectionMenu"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sessions"), 0);  // no answer: the empty session is gone
}

// Covers three questions in turn: ignored blanks and a padded right answer, a wrong answer with
// its wait before "Next", and an alternative spelling. Each part depends on the state left by the
// one before, so their order matters.
TEST_F(QuizScreens, TypedAnswerIsTrimmedAndCaseBlindAndEmptyIsIgnored) {
    auto& ui = start();
    openTest("hiragana", 1, "textTestView");
    auto* vm = viewModel<TextTestModel>("textTestView");
    ASSERT_TRUE(vm && vm->question());
    ui.click("sureButton");  // empty field: nothing happens
    // Spaces alone are trimmed to nothing and then treated like the empty field, so Return neither
    // grades the question nor writes a row.
    vm->setInput("   ");
    ui.key(Qt::Key_Return);
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_items"), 0);
    EXPECT_FALSE(vm->answered());
    // Upper case and a space on both sides at once: for an expected "shi" the field holds " SHI ".
    // It must be graded as right and as sure.
    vm->setInput(" " + vm->expected().toUpper() + " ");
    ui.click("sureButton");
    settle();
    EXPECT_EQ(count("SELECT certainty FROM session_items"), 2);
    auto* next = viewModel<TextTestModel>("textTestView");
    ASSERT_NE(next, vm);
    // Typed from the keyboard, wrong: the expected romaji is shown until "Next".
    calm();
    ui.type("qqq");
    ui.key(Qt::Key_Return);
    settle();
    EXPECT_TRUE(next->answered());
    EXPECT_TRUE(ui.findOnTop("resultBox"));
    // A typed mistake points to no other item, so id_item_wrong stays NULL. A wrong pick among
    // shown answers does store an id there.
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_items WHERE certainty = 0 AND id_item_wrong IS NULL"), 1);
    ui.key(Qt::Key_Return);  // at once: a double press does not move on
    settle();
    EXPECT_EQ(viewModel<TextTestModel>("textTestView"), next);
    calm();
    ui.key(Qt::Key_Return);
    settle();
    auto* third = viewModel<TextTestModel>("textTestView");
    ASSERT_NE(third, next);
    // The kana record is needed for its spellings, so the test stops here if the question has
    // none. The comparison below uses the model's item, not the text on screen.
    ASSERT_TRUE(third->question() && third->question()->item.kana());
    // Any standard spelling is right, not only the stored one: the last one listed (si for し).
    const KanaData& kana = *third->question()->item.kana();
    const std::string other = acceptedRomaji(kana.romaji, kana.uniqueRomaji).back();
    third->setInput(QString::fromStdString(other));
    ui.click("sureButton");
    settle();
    // Two rows by now: the padded upper-case answer and this one. The "qqq" in between was stored
    // with certainty 0 and is not counted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_items WHERE certainty = 2"), 2) << kana.kana << " as " << other;
}

// The answer to a composition is a set of parts, so clicks only select and Return grades. The test
// selects exactly the parts, toggles one wrong candidate on and off, and expects full marks.
TEST_F(QuizScreens, CompositionGradingColours) {
    auto& ui = start();
    openTest("kanji", 4, "compositionTestView");
    auto* vm = viewModel<CompositionTestModel>("compositionTestView");
    ASSERT_TRUE(vm && vm->question());
    const auto& q = *vm->question();
    const auto& parts = *q.compositionParts;
    // Index of the first candidate that is not a part. The toggling below needs one, so this test
    // counts on the question offering at least one wrong candidate.
    int extra = -1;
    for (int i = 0; i < static_cast<int>(q.answers.size()); ++i) {
        // Parts are matched by id, since candidates stand in an order of their own and say nothing
        // themselves about belonging to the answer.
        bool isPart = std::find(parts.begin(), parts.end(), q.answers[static_cast<size_t>(i)].id()) != parts.end();
        if (isPart) ui.click("candidate_" + QString::number(i));
        else if (extra < 0) extra = i;
    }
    // One candidate that is not a part: toggled twice stays unselected.
    ui.click("candidate_" + QString::number(extra));
    // The row is taken from candidates() again after each click, because value() hands out a copy
    // that would not follow a later change.
    EXPECT_TRUE(vm->candidates()[extra].value<CandidateRow>().selected);
    ui.click("candidate_" + QString::number(extra));
    EXPECT_FALSE(vm->candidates()[extra].value<CandidateRow>().selected);
    ui.key(Qt::Key_Space);  // Space never grades a composition
    EXPECT_FALSE(vm->validated());
    calm();
    ui.key(Qt::Key_Return);  // DONE
    settle();
    EXPECT_TRUE(vm->validated());
    EXPECT_EQ(count("SELECT certainty FROM session_items"), 2);
    for (int i = 0; i < static_cast<int>(q.answers.size()); ++i) {
        bool isPart = std::find(parts.begin(), parts.end(), q.answers[static_cast<size_t>(i)].id()) != parts.end();
        // A candidate that is no part and was left alone is Neutral, not wrong. The one toggled
        // twice must end up here too, which shows that deselecting leaves no trace in the grading.
        EXPECT_EQ(vm->validationStateAt(i), isPart ? CompositionTestModel::SelectedRight : CompositionTestModel::Neutral);
        EXPECT_EQ(vm->backgroundColor(q.answers[static_cast<size_t>(i)]),
                  isPart ? Palette::itemGood() : Palette::backgroundDontKnow());
    }
}

// 友 is its unnamed top-left strokes and 又: both are among the candidates and
// graded as parts; the first, with no character of its own, is drawn from its
// strokes (its cell has ink where a blank cell has none).
TEST_F(QuizScreens, FriendsCompositionShowsBothPartsAndDrawsTheOneWithoutACharacter) {
    // Leaves only nine kanji enabled, so the wanted one comes up after a few questions instead of
    // somewhere among all of them.
    db->sql.exec("UPDATE kanjis SET enabled = 0");
    // The id of a kanji is its Unicode code point, so the character literal is the id: 友 is
    // U+53CB, or 21451, the number used in the last query of this test.
    const std::int64_t yuu = U'友', mata = U'又';
    for (char32_t c : std::u32string(U"友右名国学語話読金"))
        db->sql.exec("UPDATE kanjis SET enabled = 1 WHERE id = ?", {static_cast<std::int64_t>(c)});
    // A fixed sequence: the draws are the same on every run.
    setRandomSource([state = std::uint64_t{42}]() mutable {
        // This is the SplitMix64 generator. Its state lives in the mutable lambda and moves on
        // with each draw, so the sequence depends only on the starting value and the number of
        // draws made before.
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    });
    // The random source is shared by the whole process. A destructor puts it back even when an
    // ASSERT leaves the test early, so later tests do not inherit the fixed sequence.
    struct Restore { ~Restore() { setRandomSource({}); } } restore;

    auto& ui = start();
    openTest("kanji", 4, "compositionTestView");
    auto* vm = viewModel<CompositionTestModel>("compositionTestView");
    ASSERT_TRUE(vm && vm->question());
    // Questions are skipped with "Don't know" until 友 is asked.
    // (Each question gets a view of its own: the model is looked up again.)
    for (int n = 0; n < 40 && vm->question()->item.id() != yuu; ++n) {
        // Skipping takes two steps: dontKnow() answers the question but leaves it on screen, and
        // next() brings the following one. Each needs its own settle, or the lookup below could
        // still find the old model.
        vm->dontKnow();
        settle();
        vm->next();
        settle();
        ui.settle(50);
        vm = viewModel<CompositionTestModel>("compositionTestView");
        ASSERT_TRUE(vm && vm->question());
    }
    const auto& q = *vm->question();
    // The loop also ends when its 40 skips are used up, so the question is checked before anything
    // is read from it.
    ASSERT_EQ(q.item.id(), yuu);
    const auto& parts = *q.compositionParts;
    ASSERT_EQ(parts.size(), 2u);
    // The parts may come in either order, so the unnamed one is whichever is not 又. If 又 were
    // missing altogether, this would take the first part and the next check would report it.
    const std::int64_t hand = parts[0] == mata ? parts[1] : parts[0];
    EXPECT_TRUE(std::find(parts.begin(), parts.end(), mata) != parts.end());
    // Code points from U+F0000 up are a private use area of Unicode, so an id there cannot clash
    // with that of a real character.
    EXPECT_GE(hand, 0xF0000) << "the unnamed strokes are a component row of their own";
    int handIndex = -1, mataIndex = -1;
    for (int i = 0; i < static_cast<int>(q.answers.size()); ++i) {
        if (q.answers[static_cast<size_t>(i)].id() == hand) handIndex = i;
        if (q.answers[static_cast<size_t>(i)].id() == mata) mataIndex = i;
    }
    ASSERT_GE(handIndex, 0);
    ASSERT_GE(mataIndex, 0);
    // Candidates and answers share their order, so an index found in the answers also picks the
    // row in the model and the cell on screen.
    const auto handRow = vm->candidates()[handIndex].value<CandidateRow>();
    EXPECT_EQ(handRow.strokes.size(), 2) << "drawn from its two strokes";
    EXPECT_TRUE(vm->candidates()[mataIndex].value<CandidateRow>().strokes.isEmpty()) << "又 is text";

    // Ink in the middle of the cell: the drawn glyph's, not a blank cell's.
    ui.settle(100);
    // Counts the points in the middle of a cell whose lightness differs from the cell's own colour
    // by more than 60 on a scale of 0 to 255. It covers half the height and 40 % of the width,
    // which keeps borders and corners out. For a cell of 60 by 60 that is 30 rows of 24 points,
    // 720 in all.
    auto inkInCentre = [&](int index) {
        QQuickItem* cell = ui.findOnTop("candidate_" + QString::number(index));
        QImage shot = ui.window()->grabWindow();
        // The grabbed image is in device pixels while items are placed in logical ones. At a ratio
        // of 2, the scene point (100, 50) is the image pixel (200, 100); without the factor the
        // samples would come from elsewhere in the window.
        const qreal dpr = shot.devicePixelRatio();
        const QColor background = cell->property("color").value<QColor>();
        int n = 0;
        for (qreal y = cell->height() * 0.25; y < cell->height() * 0.75; y += 1)
            for (qreal x = cell->width() * 0.3; x < cell->width() * 0.7; x += 1) {
                QColor c(shot.pixel((cell->mapToScene({x, y}) * dpr).toPoint()));
                // The comparison adds 1 or 0. The absolute difference makes it work for dark
                // strokes on a light cell and for light strokes on a dark one.
                n += std::abs(c.lightness() - background.lightness()) > 60;
            }
        return n;
    };
    EXPECT_GT(inkInCentre(handIndex), 40);
    QQuickItem* handCell = ui.findOnTop("candidate_" + QString::number(handIndex));
    auto* drawnItem = handCell->findChild<QQuickItem*>("strokeGlyph");
    ASSERT_TRUE(drawnItem);
    EXPECT_TRUE(drawnItem->isVisible());
    // Hiding only the glyph turns the same cell into its own blank reference. The count must fall
    // to zero, which proves that the ink measured before came from the strokes and not from the
    // cell around them.
    drawnItem->setVisible(false);  // the same cell blank
    ui.settle(50);
    EXPECT_EQ(inkInCentre(handIndex), 0);
    drawnItem->setVisible(true);

    ui.click("candidate_" + QString::number(handIndex));
    ui.click("candidate_" + QString::number(mataIndex));
    ui.click("doneButton");
    settle();
    ASSERT_TRUE(vm->validated());
    EXPECT_EQ(vm->validationStateAt(handIndex), CompositionTestModel::SelectedRight);
    EXPECT_EQ(vm->validationStateAt(mataIndex), CompositionTestModel::SelectedRight);
    // Skipped questions left rows of their own, so the query filters by this kanji and takes its
    // newest row.
    EXPECT_EQ(count("SELECT certainty FROM session_items WHERE id_item_question = 21451 ORDER BY id DESC LIMIT 1"),
              2);
}

// Swapping turns the verdict on the last answer round, for a user who judges it differently. The
// test follows one stored answer from wrong to right and back, then checks that opening a detail
// leaves it alone.
TEST_F(QuizScreens, LastAnswerRowSwapsOnTapAndLongDrags) {
    AppSettings s;
    s.hideAnswers = false;
    s.save();
    auto& ui = start();
    openTest("hiragana", 0, "quizTestView");
    auto* vm = viewModel<QuizTestModel>("quizTestView");
    // A wrong pick made as "sure". The button is lost in the first record, which says 0, but a
    // swap turns that into 2.
    ui.click(cellButton(ui, correctIndex(vm, false), "sureButton"));
    settle();
    auto* screen = quizScreen();
    QQuickItem* row = ui.findOnTop("lastAnswerRow");
    ASSERT_TRUE(row);
    // Looks up the newest history entry on each call, so it reports the present state after every
    // gesture and not a copy taken at the start.
    auto swapped = [&] { return screen->runner()->history().back().swapped; };
    // A short drag of 30 stays under the limit of 56 that the drag threshold test sets out, so it
    // must do nothing. The drag of -140 is well past it, and its direction does not matter.
    ui.drag(row, 30);
    settle();
    EXPECT_FALSE(swapped());
    ui.drag(row, -140);
    settle();
    EXPECT_TRUE(swapped());
    EXPECT_EQ(count("SELECT certainty FROM session_items"), 2);
    ui.click(row->findChild<QQuickItem*>("lastAnswerTapArea"), QPointF(row->width() - 20, 28));
    settle();
    EXPECT_FALSE(swapped());
    // The second swap undoes the first, and the stored certainty goes back to 0 with it. The
    // screen and the database must not drift apart here.
    EXPECT_EQ(count("SELECT certainty FROM session_items"), 0);
    // Tapping a chip opens the item's detail instead of swapping.
    ui.click(row->findChild<QQuickItem*>("lastItemChip"));
    settle();
    EXPECT_FALSE(swapped());
    EXPECT_TRUE(screen->detailTarget().isValid());
}

// Changes settings through the screen and reads them back with AppSettings::load(), so the checks
// see what was stored and not just what the switch shows.
TEST_F(QuizScreens, SettingsScreenWritesTheStoredRecord) {
    auto& ui = start();
    ASSERT_TRUE(ui.click("menu_settings"));
    ASSERT_TRUE(ui.waitForItem("settingsScreen"));
    ui.settle(250);
    QQuickItem* row = ui.findOnTop("singleButtonSwitch");
    ASSERT_TRUE(row);
    ui.click(row->findChild<QQuickItem*>("switch"));
    EXPECT_TRUE(AppSettings::load().singleButtonMode);
    // The language picker says, from the dictionary, what shows in English.
    QQuickItem* languages = ui.findOnTop("localePicker");
    ASSERT_TRUE(languages);
    // Reads the picker's options afresh on each call, since their texts change once the dictionary
    // has been consulted. An index past the end gives an empty text instead of failing.
    auto optionText = [&](int i) {
        return languages->property("options").toList().value(i).value<sorimo::PickerOption>().text;
    };
    // The language name stands alone at first and the note in brackets is added later, so the test
    // waits for the text to change before it compares the full wording.
    EXPECT_TRUE(ui.waitFor([&] { return optionText(3) != "Deutsch"; }));
    EXPECT_EQ(optionText(3), "Deutsch (kanji meanings in English)");
    EXPECT_EQ(optionText(2), "Español (word and some kanji meanings in English)");  // 75 % of kanji
    EXPECT_EQ(optionText(0), "English");
    // Goes to German and back, so the second call is a real change. The stored record must follow
    // the last choice.
    ui.app().setMeaningsLanguage(sorimo::Choices::MeaningsLanguage::German);
    ui.app().setMeaningsLanguage(sorimo::Choices::MeaningsLanguage::English);
    EXPECT_EQ(AppSettings::load().locale, DictLocale::en);
}

// Guards two things that could happen twice: preparing a question when a quiz opens, and leaving
// the page when it ends. A second preparation would raise the serial, and a second leave would
// also pop the section menu.
TEST_F(QuizScreens, OpeningPreparesOneQuestionAndEndingLeavesOnce) {
    auto& ui = start();
    openTest("hiragana", 0, "quizTestView");
    ui.settle(500);  // a second start would have replaced the question by now
    settle();
    TestRunner* runner = quizScreen()->runner();
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->questionSerial(), 1u);  // one preparation per opening
    EXPECT_EQ(runner->avoidIds().size(), 1u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sessions"), 1);
    // QPointer turns null when its object is destroyed, which is how the test sees that the page
    // and runner are really gone. It also makes it possible to ask whether the screen is still
    // there before the third confirm.
    QPointer<QObject> page = ui.currentPage();
    QPointer<TestRunner> runnerAlive(runner);
    QPointer<TestScreenModel> screen = quizScreen();
    auto* router = ui.window()->property("router").value<Router*>();
    // The section menu and the quiz above it. The depth must come down to 1, so only one level may
    // be popped however often the end is confirmed.
    ASSERT_EQ(router->depth(), 2);
    ui.key(Qt::Key_Escape);
    ASSERT_TRUE(ui.waitForItem("endSessionButton"));
    // Found once and clicked twice: a second search might no longer find the button while the
    // dialog closes, and then the double tap would not be tested.
    QQuickItem* end = ui.findOnTop("endSessionButton");
    ui.click(end);
    ui.click(end);  // the second tap lands while the first closes
    if (screen) screen->endSession();  // and a third confirm, however it comes
    EXPECT_TRUE(ui.waitFor([&] { return page.isNull(); }));  // the popped page is gone
    EXPECT_TRUE(runnerAlive.isNull());                       // and its runner with it
    EXPECT_TRUE(ui.waitForItem("sectionMenu"));               // one level left, not two
    ui.settle(300);
    EXPECT_EQ(router->depth(), 1);
    EXPECT_TRUE(ui.findOnTop("sectionMenu"));
}

TEST_F(QuizScreens, FailedRecordingShowsTheErrorWithRetryAndRecordsNothing) {
    AppSettings s;
    s.hideAnswers = false;
    s.save();
    auto& ui = start();
    openTest("hiragana", 0, "quizTestView");
    // The trigger makes SQLite refuse every new answer row, so the failure arises in the database
    // itself, at the point where a full disk would show. It is created after the quiz has opened,
    // so only the recording of the answer fails.
    db->sql.exec("CREATE TRIGGER refuse BEFORE INSERT ON session_items BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    auto* vm = viewModel<QuizTestModel>("quizTestView");
    const std::int64_t asked = vm->question()->item.id();
    ui.click(cellButton(ui, correctIndex(vm), "sureButton"));
    settle();
    ASSERT_TRUE(ui.waitForItem("retryButton"));
    EXPECT_EQ(ui.findOnTop("errorText")->property("text").toString(),
              "Your answer was not saved: SQLite step failed: disk is full");
    ui.settle(500);
    settle();
    EXPECT_TRUE(ui.findOnTop("retryButton"));  // the load after the answer did not clear it
    // A failed recording must leave nothing half done: no answer, no changed item score, and a
    // session score that does not count the attempt.
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_items"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM item_scores"), 0);
    EXPECT_EQ(quizScreen()->sessionScore(), "Session score: 0/0");

    db->sql.exec("DROP TRIGGER refuse");
    ASSERT_TRUE(ui.click("retryButton"));
    settle();
    ASSERT_TRUE(ui.waitForItem("quizTestView"));
    // The retry stores the answer the user already gave, with the same item and the same
    // certainty, and does not ask again.
    EXPECT_EQ(count("SELECT id_item_question FROM session_items WHERE certainty = 2"), asked);
    EXPECT_EQ(quizScreen()->sessionScore(), "Session score: 1/1");
    EXPECT_FALSE(ui.findOnTop("retryButton"));
    // Two preparations in all, one for the first question and one for the next. The failure and
    // the retry must not use up a further question.
    EXPECT_EQ(quizScreen()->runner()->questionSerial(), 2u);
}

// The short press that goes with the long press test above: in this mode a plain tap on the cell
// itself counts as sure. Here too the press must leave exactly one row.
TEST_F(QuizScreens, SingleButtonTapRecordsSure) {
    AppSettings s;
    s.hideAnswers = false;
    s.singleButtonMode = true;
    s.save();
    auto& ui = start();
    openTest("hiragana", 0, "quizTestView");
    auto* vm = viewModel<QuizTestModel>("quizTestView");
    ui.click(ui.findOnTop("answerCell_" + QString::number(correctIndex(vm))));
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_items"), 1);
    EXPECT_EQ(count("SELECT certainty FROM session_items"), 2);
}

// A double Space on a hidden-answers question reveals the answers and nothing
// more; held keys repeat nothing; a Space after a moment is the bottom button.
TEST_F(QuizScreens, KeysActOnlyOnAViewTheUserHasSeen) {
    auto& ui = start();
    openTest("hiragana", 0, "quizTestView");
    auto* vm = viewModel<QuizTestModel>("quizTestView");
    calm();
    ui.key(Qt::Key_Space);
    // Sent without a pause, so it falls into the moment in which the newly shown answers do not
    // take keys yet. Otherwise this Space would mean "Don't know" and record a wrong answer.
    ui.key(Qt::Key_Space);
    settle();
    EXPECT_TRUE(vm->answersVisible());
    EXPECT_FALSE(vm->answered());
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_items"), 0);
    calm();
    // By now the view accepts keys, so only the repeat flag can stop this one. The result is true
    // because the key counts as handled even though nothing happens.
    EXPECT_TRUE(vm->keyPressed(Qt::Key_Space, false, /*autoRepeat=*/true));
    settle();
    EXPECT_FALSE(vm->answered());
    ui.key(Qt::Key_Space);  // "Don't know"
    settle();
    EXPECT_TRUE(vm->answered());
    EXPECT_EQ(count("SELECT certainty FROM session_items"), 0);
}

// Rounding is visible only in the drawn picture, so the test compares pixels of the window. Points
// are given relative to the bar and then converted to image pixels.
TEST_F(QuizScreens, StatsBarEndsAreRounded) {
    auto& ui = start();
    openTest("hiragana", 0, "quizTestView");
    QQuickItem* bar = ui.findOnTop("statsBar");
    ASSERT_TRUE(bar);
    ui.settle(100);
    QImage shot = ui.window()->grabWindow();
    const qreal dpr = shot.devicePixelRatio();
    auto pixel = [&](QPointF local) {
        QPointF p = bar->mapToScene(local) * dpr;
        return QColor(shot.pixel(p.toPoint()));
    };
    const QColor first = quizScreen()->statsSections()[0].value<StatsSection>().color;
    EXPECT_EQ(pixel({bar->width() / 8, bar->height() / 2}), first);  // inside the first segment
    EXPECT_NE(pixel({0, 0}), first);                                   // its outer corner is cut
    // The colour of the last segment is not looked up. The corner is compared with a point 8
    // pixels in from the same end, and the two must differ if the corner is cut.
    EXPECT_NE(pixel({bar->width() - 1, bar->height() - 1}).rgb(), pixel({bar->width() - 8, bar->height() / 2}).rgb());
}

// The progress and selection screens load once per opening and are gone once popped.
TEST_F(QuizScreens, ProgressAndSelectionScreensLoadOnceAndGoWhenPopped) {
    auto& ui = start();
    auto* router = ui.window()->property("router").value<Router*>();
    ASSERT_TRUE(ui.click("menu_stats"));
    ASSERT_TRUE(ui.waitForItem("statsScreen"));
    QPointer<QObject> stats = ui.currentPage();
    auto* model = stats->property("stats").value<StatsScreenModel*>();
    ASSERT_TRUE(model);
    QSignalSpy loads(model, &StatsScreenModel::reloaded);
    // The first load may have finished before the spy was attached, in which case its signal was
    // missed and is counted here. A load still running will reach the spy. Either way the sum is
    // 1, and a second load would make it 2.
    const int loadedBefore = model->loading() ? 0 : 1;
    ui.settle(600);
    settle();
    ui.settle(100);
    EXPECT_EQ(loads.count() + loadedBefore, 1);
    router->pop();
    EXPECT_TRUE(ui.waitFor([&] { return stats.isNull(); }));

    ASSERT_TRUE(ui.click("menu_kanji"));
    ASSERT_TRUE(ui.waitForItem("sectionMenu"));
    ui.settle(250);
    ASSERT_TRUE(ui.click("selectionRow"));
    ASSERT_TRUE(ui.waitForItem("selectionScreen"));
    // Held in a QPointer so that the check after pop() can see the page destroyed. Its model is
    // first given time to finish loading.
    QPointer<QObject> selection = ui.currentPage();
    auto* sel = selection->property("selection").value<SelectionScreenModel*>();
    ASSERT_TRUE(sel);
    EXPECT_TRUE(ui.waitFor([&] { return !sel->loading(); }));
    router->pop();
    EXPECT_TRUE(ui.waitFor([&] { return selection.isNull(); }));
    EXPECT_EQ(router->depth(), 1);
}

// Covers how the counts become segment widths. In order, the first three counts are unknown,
// learning and learned, as the accessible text at the end shows; the fourth has no segment.
TEST(QuizWidgetsLogic, StatsBarWidths) {
    auto widths = [](ViewStats s) {
        std::vector<double> w;
        for (auto& section : statsSections(s)) w.push_back(section.width);
        return w;
    };
    EXPECT_EQ(widths({0, 0, 500, 0}), std::vector<double>{1.0});
    // One in a hundred would be too thin to see, so its share of 0.01 is raised to 0.10. The
    // shares then add up to 0.10 + 0.99 = 1.09, and dividing by that makes the widths fill the bar
    // again: about 0.092 and 0.908. The empty middle count gets no segment at all, not a minimum
    // one.
    auto two = widths({1, 0, 99, 0});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NEAR(two[0], 0.10 / 1.09, 1e-12);
    EXPECT_NEAR(two[1], 0.99 / 1.09, 1e-12);
    // The same rule with three segments: 5 of 4505 is about 0.001 and becomes 0.10, the others
    // keep their shares, and the sum is about 1.099. The widths come out near 0.091, 0.303 and
    // 0.606.
    auto three = widths({5, 1500, 3000, 0});
    double sum = 0.10 + 1500.0 / 4505 + 3000.0 / 4505;
    EXPECT_NEAR(three[0], 0.10 / sum, 1e-12);
    EXPECT_NEAR(three[1], (1500.0 / 4505) / sum, 1e-12);
    // Only the fourth count is set, so there is nothing to draw and the list is empty. The total
    // of the drawn counts is 0 here, and no width may be computed from it.
    EXPECT_TRUE(widths({0, 0, 0, 7}).empty());
    EXPECT_EQ(statsAccessibleText({1, 2, 3, 4}), "3 learned, 2 learning, 1 unknown");
}

TEST(QuizWidgetsLogic, APressOnAOneButtonCellIsATapAHoldOrAScroll) {
    // Each case: the pointer's events in order, and what the cell answers.
    struct Case {
        const char* name;
        std::vector<std::string> events;  // "press", "move:<dx>", "hold", "release", "click", "cancel"
        std::vector<AnswerPress::Outcome> answers;
    };
    // A button sends a click after the release even when the press was long, so the table includes
    // that click and expects no second answer from it. Movement of 8 is still a tap that can
    // become a hold, while 11 rules the hold out. A cancel must also clear the hold, or the next
    // tap would be taken for it.
    const std::vector<Case> cases = {
        {"tap", {"press", "release", "click"}, {AnswerPress::Sure}},
        {"small wobble, tap", {"press", "move:8", "release", "click"}, {AnswerPress::Sure}},
        {"hold", {"press", "hold", "release", "click"}, {AnswerPress::NotSure}},
        {"moved, then held: a scroll", {"press", "move:11", "hold", "release", "click"}, {AnswerPress::Sure}},
        {"hold cancelled by the list", {"press", "hold", "cancel"}, {}},
        {"after a cancelled hold, a tap", {"press", "hold", "cancel", "press", "release", "click"}, {AnswerPress::Sure}},
        {"hold, then a tap", {"press", "hold", "release", "click", "press", "release", "click"},
         {AnswerPress::NotSure, AnswerPress::Sure}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerPress p;
        std::vector<AnswerPress::Outcome> answers;
        // Most events decide nothing. Leaving those out means the list can be compared directly
        // with the expected answers, in number and in order.
        auto keep = [&](AnswerPress::Outcome o) {
            if (o != AnswerPress::Nothing) answers.push_back(o);
        };
        for (const std::string& e : c.events) {
            // Each press starts at x = 100 and a move gives the distance from there, so "move:11"
            // puts the pointer at 111.
            if (e == "press") p.press(100, 20);
            else if (e.rfind("move:", 0) == 0) p.move(100 + std::stod(e.substr(5)), 20);
            else if (e == "hold") p.hold();
            else if (e == "release") keep(p.release());
            else if (e == "click") keep(p.click());
            else if (e == "cancel") p.cancel();
        }
        EXPECT_EQ(answers, c.answers);
    }
}

// The limit itself does not swap: 56 is still too short and 57 is enough, equally to the left and
// to the right.
TEST(QuizWidgetsLogic, DragThreshold) {
    EXPECT_FALSE(dragSwaps(56));
    EXPECT_FALSE(dragSwaps(-56));
    EXPECT_TRUE(dragSwaps(57));
    EXPECT_TRUE(dragSwaps(-57));
}


using sorimo::test::UiTest;

class DetailScreens : public UiTest {};

// Opens the detail of 休, follows the chip of its first part and checks that a second detail view
// lies over the first, with the part's own glyph and title.
TEST_F(DetailScreens, PartChipOpensASheetTitledKanjiWithTheAnimationRunning) {
    auto& ui = start();
    openTest("kanji", 0, "quizTestView");
    auto* screen = quizScreen();
    screen->openDetail(QVariant::fromValue(ItemHandle(Dictionary::of(*db).getKanjiData(0x4F11, DictLocale::en))));  // 休
    ASSERT_TRUE(ui.waitForItem("itemDetailView"));
    settle();
    // waitForDone() blocks without running the event loop, so results that worker threads post to
    // the interface can arrive only during the settle that follows. Both steps are needed before
    // the sections are looked for.
    QThreadPool::globalInstance()->waitForDone();
    ui.settle(300);
    QQuickItem* detail = ui.findOnTop("itemDetailView");
    QQuickItem* parts = ui.find("partsSection", detail);
    ASSERT_TRUE(parts);
    QQuickItem* order = ui.find("strokeOrder", detail);
    ASSERT_TRUE(order);
    QString before = order->property("counter").toString();
    // 休 has six strokes, so the counter must end in "/6". The number before the slash depends on
    // how far the animation has got and is left open.
    EXPECT_TRUE(before.endsWith("/6"));
    // Scroll the parts into view, as a user would.
    QQuickItem* scroller = ui.find("detailScroller", detail);
    // The position is taken relative to the scrolled content, so it does not depend on how far the
    // view is scrolled already. With the parts at 600 the view scrolls to 580, which leaves them
    // 20 below its top edge.
    scroller->setProperty("contentY", parts->mapToItem(scroller->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() - 20);
    ui.settle(100);
    ui.click(ui.find("chip_0", parts));
    ui.settle(500);
    QThreadPool::globalInstance()->waitForDone();
    ui.settle(200);
    // The sheet on top shows the part, titled Kanji.
    QList<QQuickItem*> views;
    // Walks the visible items depth first and gathers every detail view, because a search that
    // returns one match could not show that there are two. A hidden item ends its branch, so views
    // inside it are not counted.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* i) {
        if (!i || !i->isVisible()) return;
        if (i->objectName() == "itemDetailView") views.append(i);
        for (QQuickItem* c : i->childItems()) collect(c);
    };
    collect(ui.window()->contentItem());
    ASSERT_EQ(views.size(), 2);
    // The walk meets the sheet opened later after the one beneath it, so the last entry is the
    // view of the part.
    QQuickItem* top = views.last();
    auto* glyph = ui.find("detailGlyph", top);
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->property("text").toString(), QString::fromUtf8("亻"));
    EXPECT_EQ(top->property("detail").value<QObject*>()->property("title").toString(), "Kanji");
}

// Settings that choose questions by spaced review, answers shown at once.
void saveSpacedReview(std::optional<int> newItemsPerDay) {
    // Must be saved before the app starts, as the callers do. Without an explicit choice of spaced
    // review the quiz would pick by its normal weighting and show no cards.
    AppSettings s;
    s.hideAnswers = false;
    s.questionChoice = QuestionChoice::spaced;
    s.spacedReview.newItemsPerDay = newItemsPerDay;
    s.save();
}

// Spaced review on a fresh file, one new item a day: the item is shown on a
// card, asked once its card is read, and then nothing is due: "All caught
// up" with "Keep practising", which goes on with the adaptive weighting.
TEST_F(QuizScreens, SpacedReviewShowsACardAsksItThenIsCaughtUpAndKeepsPractising) {
    // With a limit of one new item, the quiz runs through its phases quickly: introducing, asking,
    // caught up, then asking again. It remains one quiz on one screen, so the same screen model is
    // used throughout.
    saveSpacedReview(1);
    auto& ui = start();
    openTest("hiragana", 0, "newItemCard");
    TestScreenModel* quiz = quizScreen();
    EXPECT_EQ(quiz->phase(), TestScreenModel::Introducing);
    // Kept to compare with the question that follows, which must be about the item on the card
    // just read.
    const QString glyph = quiz->cardText();
    EXPECT_FALSE(glyph.isEmpty());
    EXPECT_FALSE(quiz->cardDetails().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_items"), 0) << "a card is not an answer";

    ASSERT_TRUE(ui.click("gotItButton"));
    // Nothing else may be asked today: the card's item comes at once.
    ASSERT_TRUE(ui.waitForItem("quizTestView"));
    settle();
    auto* vm = viewModel<QuizTestModel>("quizTestView");
    ASSERT_TRUE(vm && vm->question());
    EXPECT_EQ(QString::fromStdString(chipText(vm->question()->item)), glyph);
    calm();
    ui.click(cellButton(ui, correctIndex(vm), "sureButton"));
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM session_items"), 1);
    // The first answer to an item creates its memory state, from which its next review is timed.
    // Reading the card alone did not count as an answer.
    EXPECT_EQ(count("SELECT COUNT(*) FROM memory_states"), 1);

    ASSERT_TRUE(ui.waitForItem("caughtUpView"));
    EXPECT_EQ(quiz->phase(), TestScreenModel::CaughtUp);
    EXPECT_TRUE(quiz->caughtUpText().startsWith("Nothing is due now.")) << quiz->caughtUpText().toStdString();
    ASSERT_TRUE(ui.click("keepPractisingButton"));
    ASSERT_TRUE(ui.waitForItem("quizTestView"));
    settle();
    EXPECT_EQ(quiz->phase(), TestScreenModel::Asking);
    auto* more = viewModel<QuizTestModel>("quizTestView");
    ASSERT_TRUE(more && more->question());
    EXPECT_FALSE(more->question()->spaced) << "chosen by the adaptive weighting";
}


// Each new item of a drawing quiz is met on its own card, one after another.
TEST_F(QuizScreens, SpacedReviewDrawingShowsEachNewItemOnce) {
    // The limit of five leaves room for the four cards met here, so the quiz has no reason to stop
    // introducing items or to report that nothing is due.
    saveSpacedReview(5);
    auto& ui = start();
    openTest("hiragana", 3, "newItemCard");
    TestScreenModel* quiz = quizScreen();
    std::vector<QString> cards{quiz->cardText()};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ui.click("gotItButton"));
        settle();
        ui.settle(100);
        settle();
        // After each "Got it" the quiz must be showing another card. If it asked a question
        // instead, the text read next would not be that of a new card.
        ASSERT_EQ(quiz->phase(), TestScreenModel::Introducing) << i;
        cards.push_back(quiz->cardText());
    }
    // A set drops duplicates, so equal sizes mean that no card came twice. If the fourth repeated
    // the first, the set would hold 3 texts against 4 cards.
    EXPECT_EQ(std::set<QString>(cards.begin(), cards.end()).size(), cards.size())
        << cards[0].toStdString() << cards[1].toStdString() << cards[2].toStdString() << cards[3].toStdString();
}


// In spaced review the menus say how many reviews are due now in each section.
TEST_F(QuizScreens, SpacedReviewMenusShowTheReviewsDueNow) {
    const double now = currentTime();
    // あ reviewed a month ago with a day's stability (due); い an hour ago (not due).
    for (auto [id, last] : {std::pair<std::int64_t, double>{0x3042, now - 30 * 86400.0}, {0x3044, now - 3600.0}})
        db->sql.exec("INSERT INTO memory_states VALUES (?, 1, 1.0, 5.0, ?, 2, ?)", {id, last, last - 86400.0});
    // Saved after the reviews are in the database and before the app starts. No daily number of
    // new items is given, as only reviews are counted here.
    saveSpacedReview(std::nullopt);
    auto& ui = start();
    // Gives an empty text when the badge is missing or hidden, so the wait below can keep asking
    // until the count has been worked out.
    auto badgeText = [&] {
        QQuickItem* b = ui.find("menuBadge");
        return b && b->isVisible() ? b->property("text").toString() : QString();
    };
    // Exactly one: the review from a month ago is far beyond its stability of one day, while the
    // one from an hour ago is well within it. Counting every stored state would give 2.
    ASSERT_TRUE(ui.waitFor([&] { return badgeText() == "1 due"; }, 5000)) << badgeText().toStdString();
    ASSERT_TRUE(ui.click("menu_hiragana"));
    ASSERT_TRUE(ui.waitForItem("sectionMenu"));
    ASSERT_TRUE(ui.waitFor([&] {
        QQuickItem* line = ui.findOnTop("sectionDue");
        return line && line->isVisible() && line->property("text").toString() == "1 due";
    }, 5000));
}

}  // namespace

namespace {
// Both spelling and reading are needed to pick out one word, since either alone can belong to
// several. Gives 0 when there is no such word, and callers that depend on the word check for that.
std::int64_t wordId(SorimoDatabase& db, const char* item, const char* reading) {
    return db.sql.scalarInt("SELECT id FROM words WHERE item = ? AND reading = ?", {std::string(item), std::string(reading)})
        .value_or(0);
}
}  // namespace

// The pitch of a word: in its detail, in the row after an answer, in the word selection.
TEST_F(QuizScreens, WordsShowTheirPitchWhereTheirReadingIs) {
    // Checks the pitch in three places in turn: the detail view, the row after an answer and the
    // selection list. The answers are shown from the start so that one click is enough for the
    // second part.
    AppSettings s;
    s.hideAnswers = false;
    s.save();
    auto& ui = start();
    openTest("word", 0, "quizTestView");
    auto* screen = quizScreen();
    // 箸, 橋 and 端 differ only in pitch; 端's particle stays high.
    struct Case {
        const char* item;
        const char* description;
    } cases[] = {{"箸", "はし: high low, then low"}, {"橋", "はし: low high, then low"}, {"端", "はし: low high, then high"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const std::int64_t id = wordId(*db, c.item, "はし");
        ASSERT_NE(id, 0);
        screen->openDetail(QVariant::fromValue(ItemHandle(Dictionary::of(*db).getWordData(id, DictLocale::en))));
        QQuickItem* pitch = nullptr;
        // The view is searched again on each try, because the sheet appears first and its reading
        // is filled in later. A pointer kept from an earlier try could belong to a sheet that has
        // since gone.
        ASSERT_TRUE(ui.waitFor([&] {
            QQuickItem* detail = ui.findOnTop("itemDetailView");
            pitch = detail ? ui.find("detailPitch", detail) : nullptr;
            return pitch && pitch->property("reading").toString() == QString::fromUtf8("はし");
        }));
        EXPECT_TRUE(pitch->isVisible());
        EXPECT_TRUE(pitch->property("hasPattern").toBool());
        EXPECT_EQ(pitch->property("description").toString(), QString::fromUtf8(c.description));
        EXPECT_GT(pitch->height(), 20);
        screen->closeDetail();
        // All three words read はし, so the wait above cannot tell one sheet from the next. The old
        // one must be gone first, or its pitch would be checked for the wrong word.
        ASSERT_TRUE(ui.waitFor([&] { return !ui.findOnTop("itemDetailView"); }));
    }
    // After an answer the row below shows the asked word's reading with its pitch.
    auto* vm = viewModel<QuizTestModel>("quizTestView");
    ASSERT_TRUE(vm && vm->question());
    // A copy, because the click below moves on to another question while the reading and accent
    // are still needed.
    const WordData asked = *vm->question()->item.word();
    ui.settle(TestViewModel::kKeyCalmMs + 40);
    ui.click(cellButton(ui, correctIndex(vm), "sureButton"));
    settle();
    ASSERT_TRUE(ui.waitFor([&] { return screen->hasLastAnswer(); }));
    // The asked word is drawn at random and may have no usable accent. The test works out which
    // case applies: with a pattern the row must draw it, and without one the accent must be empty.
    const bool pitched = pitchPattern(asked.reading, asked.accent).has_value();
    EXPECT_EQ(screen->lastAnswer().accent.isEmpty(), !pitched) << asked.word;
    if (pitched) {
        ui.settle(100);
        QQuickItem* row = ui.find("lastAnswerPitch");
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->isVisible());
        EXPECT_EQ(row->property("reading").toString(), QString::fromStdString(asked.reading));
    }
    screen->endSession();
    ASSERT_TRUE(ui.waitForItem("sectionMenu"));
    // The word selection draws the pitch of each row that has one.
    ui.window()->property("router").value<Router*>()->push(Route::toSelection(SelectionTable::word));
    ASSERT_TRUE(ui.waitForItem("selectionList"));
    ui.settle(400);
    settle();
    int shown = 0;
    // Counts only rows that are visible and have a pattern. Hidden branches are skipped, so the
    // result reflects what the user sees in the list.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
        if (!i->isVisible()) return;
        if (i->objectName() == "rowPitch" && i->property("hasPattern").toBool()) ++shown;
        for (QQuickItem* c : i->childItems()) walk(c);
    };
    walk(ui.findOnTop("selectionList"));
    EXPECT_GE(shown, 5);
}

// A tap says the item: the sound is made off the interface thread and played
// on it; an answer says the asked word when chosen; without a voice the
// speaker buttons go and Settings says what to install.
TEST_F(QuizScreens, ATapSaysTheItemOffTheInterfaceThreadAndNoVoiceHidesTheButtons) {
    // Three parts on one app: the speaker button in a detail, speech after an answer, and the loss
    // of the voice. The first two need a fake engine that counts as installed, and the last swaps
    // in one that does not.
    AppSettings s;
    s.hideAnswers = false;
    s.speakAfterAnswer = true;
    s.save();
    // An engine whose files exist (the stub below makes the sound).
    SpeechEngine stubEngine;
    stubEngine.program = "/bin/true";
    stubEngine.dictionary = dir.path();
    stubEngine.voice = dir.path() / "voice.htsvoice";
    // The stream is a temporary that closes at the end of the statement, so the voice file is on
    // disk before the engine is set and looked for.
    std::ofstream(stubEngine.voice) << "x";
    Speaker::setEngine(stubEngine);
    // The sound is made on a worker thread while the test reads the list on its own, so every
    // access to it takes this lock. The list of playing threads has none, because playing belongs
    // on the interface thread, as checked below.
    std::mutex lock;
    std::vector<std::pair<std::string, QThread*>> made;
    Speaker::setFetch([&](const SpeechEngine&, const std::string& text, double) {
        std::lock_guard g(lock);
        made.push_back({text, QThread::currentThread()});
        return dir.path() / "said.wav";
    });
    std::vector<QThread*> playedOn;
    Speaker::setPlayer({[] { return true; }, [&](const QString&) { playedOn.push_back(QThread::currentThread()); }});
    // The hooks are static and refer to local variables of this test. This object is declared
    // after those variables and so is destroyed before them, which takes the hooks out while what
    // they refer to still exists, even when an ASSERT ends the test early.
    struct Restore {
        ~Restore() {
            Speaker::setFetch(nullptr);
            Speaker::setPlayer(Speaker::systemPlayer());
            Speaker::setEngine(SpeechEngine::installed());
        }
    } restore;

    auto& ui = start();
    openTest("word", 0, "quizTestView");
    auto* screen = quizScreen();
    screen->openDetail(QVariant::fromValue(ItemHandle(Dictionary::of(*db).getWordData(wordId(*db, "橋", "はし"), DictLocale::en))));
    QQuickItem* speak = nullptr;
    ASSERT_TRUE(ui.waitFor([&] {
        QQuickItem* detail = ui.findOnTop("itemDetailView");
        speak = detail ? ui.find("detailSpeak", detail) : nullptr;
        return speak && speak->isVisible();
    }));
    ui.settle(300);
    ui.click(speak);
    // Playing is the last step, so once it has happened the sound has also been made and both
    // lists can be read.
    ASSERT_TRUE(ui.waitFor([&] { return playedOn.size() == 1; }));
    {
        std::lock_guard g(lock);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].first, "橋");  // its accent is known: said from its written form
        // Making the sound may take a while and would freeze the screen on the interface thread.
        // The check on playing below asks for the opposite.
        EXPECT_NE(made[0].second, qApp->thread());
    }
    EXPECT_EQ(playedOn[0], qApp->thread());
    screen->closeDetail();
    ASSERT_TRUE(ui.waitFor([&] { return !ui.findOnTop("itemDetailView"); }));

    // An answer says the asked word (the setting is on).
    auto* vm = viewModel<QuizTestModel>("quizTestView");
    ASSERT_TRUE(vm && vm->question());
    // Worked out before the click, since the right answer moves on and the model would then no
    // longer hold the asked word.
    const std::string expected = speechText(vm->question()->item);
    ui.settle(TestViewModel::kKeyCalmMs + 40);
    ui.click(cellButton(ui, correctIndex(vm), "sureButton"));
    // The second sound of the test: the first came from the speaker button, and this one comes
    // from the answer without any tap on a speaker.
    ASSERT_TRUE(ui.waitFor([&] { return playedOn.size() == 2; }));
    {
        std::lock_guard g(lock);
        EXPECT_EQ(made.back().first, expected);
    }
    ui.settle(100);
    QQuickItem* again = ui.find("lastAnswerSpeak");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isVisible());

    // No voice: the buttons go, Settings says how to add it.
    SpeechEngine noVoice = SpeechEngine::installed();
    // This file is never created, which is enough to make the engine count as missing, whatever is
    // installed on the machine that runs the test.
    noVoice.voice = dir.path() / "missing.htsvoice";
    Speaker::setEngine(noVoice);
    ui.settle(50);
    // The button was visible a moment ago and nothing was reopened, so it must react to the change
    // of engine by itself.
    EXPECT_FALSE(again->isVisible());
    screen->endSession();
    ASSERT_TRUE(ui.waitForItem("sectionMenu"));
    ui.window()->property("router").value<Router*>()->push(Route::toSettings());
    QQuickItem* missing = nullptr;
    // The assignment inside the condition keeps the item found by the last try, so the checks
    // below can use it without another search.
    ASSERT_TRUE(ui.waitFor([&] { return (missing = ui.findOnTop("speechMissing")) && missing->isVisible(); }));
    EXPECT_TRUE(missing->property("text").toString().contains("hts-voice-nitech-jp-atr503-m001"));
    // The setting was saved as on, yet the switch cannot be used while there is no voice to speak
    // with.
    EXPECT_FALSE(ui.findOnTop("speakAfterAnswerSwitch")->isEnabled());
}

// A failure to speak shows once, in words, and the next request is not held up by it.
TEST(SpeakerOrder, AFailureShowsOnceAndOnlyTheNewestRequestPlays) {
    // Works on a Speaker without any window. The replaced fetch decides by the text what happens:
    // "broken" fails, "first" is slow, and any other text gives a file named after it.
    test::TempDir dir;
    SpeechEngine stubEngine;
    stubEngine.program = "/bin/true";
    stubEngine.dictionary = dir.path();
    stubEngine.voice = dir.path() / "voice.htsvoice";
    std::ofstream(stubEngine.voice) << "x";
    Speaker::setEngine(stubEngine);
    std::vector<QString> played;
    Speaker::setPlayer({[] { return true; }, [&](const QString& wav) { played.push_back(wav); }});
    Speaker::setFetch([&](const SpeechEngine&, const std::string& text, double) -> std::filesystem::path {
        if (text == "broken") throw std::runtime_error("the speech engine failed: no sound");
        // The first request is slow: a newer one overtakes it.
        if (text == "first") std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return dir.path() / (text + ".wav");
    });
    Speaker speaker;
    QSignalSpy errors(&speaker, &Speaker::errorChanged);
    speaker.say("broken");
    // The failure happens on a worker thread and is reported later, so the wait has to keep the
    // event loop running. The exception's text appears after a short introduction.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !speaker.errorText().isEmpty(); }));
    EXPECT_EQ(speaker.errorText(), "Could not say it: the speech engine failed: no sound");
    speaker.dismissError();
    speaker.say("broken");
    // Showing that nothing appears needs patience: time for the request to start, an end to all
    // worker threads, then time for their results to be delivered. Checking sooner would pass even
    // if the error were still on its way.
    QTest::qWait(200);
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(50);
    EXPECT_TRUE(speaker.errorText().isEmpty());  // shown once
    speaker.say("first");
    speaker.say("second");
    // Waits for the slow request as well, which ends about 200 ms after it began. Only then does a
    // single played sound prove that the overtaken result was dropped and is not merely late.
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !played.empty(); }));
    QTest::qWait(50);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_TRUE(played[0].endsWith("second.wav"));
    // Fetch and player refer to local variables of this test, so they are replaced before those go
    // out of scope. The engine is reset too, as its voice file lives in the temporary folder.
    Speaker::setFetch(nullptr);
    Speaker::setPlayer(Speaker::systemPlayer());
    Speaker::setEngine(SpeechEngine::installed());
}
