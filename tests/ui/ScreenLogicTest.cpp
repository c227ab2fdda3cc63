// View-model decisions that need no window.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThreadPool>

#include "Fixture.h"
#include "Navigation.h"
#include "Palette.h"
#include "QuizWidgets.h"
#include "Services.h"
#include "TestScreenModel.h"
#include "TestViewModels.h"

using namespace sorimo;

namespace {

void settle() {
    for (int i = 0; i < 4; ++i) {
        TestRunner::queue().waitForDone();
        QCoreApplication::processEvents();
    }
}

TEST(Navigation, RoutesCompareByCaseAndPayloadAndTheStackPops) {
    EXPECT_EQ(Route::toSection(SectionKind::word), Route::toSection(SectionKind::word));
    EXPECT_NE(Route::toSection(SectionKind::word), Route::toSection(SectionKind::kanji));
    EXPECT_EQ(Route::toTest("A", {TestType::wordToReading}), Route::toTest("A", {TestType::wordToReading}));
    EXPECT_NE(Route::toTest("A", {TestType::wordToReading}), Route::toTest("A", {TestType::readingToWord}));
    EXPECT_EQ(qHash(Route::toStats()), qHash(Route::toStats()));
    Router router;
    router.exitTest();  // nothing to leave
    EXPECT_EQ(router.depth(), 0);
    router.pushSection("word");
    router.pushSection("word");
    EXPECT_EQ(router.path()[0], router.path()[1]);
    router.pushTest("Word to reading", {13});
    router.exitTest();
    EXPECT_EQ(router.depth(), 2);
    EXPECT_EQ(title(SectionKind::word), "Vocabulary");
    Menus menus;
    auto entries = menus.sectionEntries("katakana");
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].toMap()["label"].toString(), QString::fromUtf8("Katakana to romaji (ヒ→hi)"));
    auto kanji = menus.sectionEntries("kanji");
    EXPECT_EQ(kanji[6].toMap()["testTypes"].toList().size(), 6);
    EXPECT_EQ(menus.mainRows().size(), 6);
}

TEST(QuestionStyles, ByTestType) {
    EXPECT_EQ(questionStyle(TestType::kanjiToReading).size, 108);
    EXPECT_EQ(questionStyle(TestType::wordToMeaning).lines, 2);
    EXPECT_FALSE(questionStyle(TestType::meaningToWord).japanese);
    EXPECT_EQ(questionStyle(TestType::katakanaDrawing).size, 110);
    EXPECT_EQ(jpFontFamily(FontType::mincho), "Noto Serif CJK JP");
    EXPECT_EQ(jpFontFamily(FontType::gothic), "Noto Sans CJK JP");
    EXPECT_EQ(Palette::primary(), QColor("#3F51B5"));
    EXPECT_EQ(Palette::backgroundDontKnow(), QColor("#E0E0E0"));
}

class ScreenModels : public ::testing::Test {
protected:
    test::FixtureDb f;
    void SetUp() override {
        f.basicHiragana(12);
        setUiDatabase(&f.db());
        AppSettings s;
        s.hideAnswers = false;
        s.save();
    }
    void TearDown() override {
        settle();
        setUiDatabase(nullptr);
    }
};

TEST_F(ScreenModels, HistoryLinesDebugRowsAndScore) {
    TestScreenModel screen;
    screen.setTestTypeCodes({1});
    EXPECT_EQ(screen.phase(), TestScreenModel::Loading);
    EXPECT_EQ(screen.sessionScore(), "Session score: 0/0");
    EXPECT_FALSE(screen.hasLastAnswer());
    screen.start();
    settle();
    EXPECT_EQ(screen.phase(), TestScreenModel::Asking);
    EXPECT_EQ(screen.bodyKind(), "quiz");

    QuizModel quiz;
    quiz.setScreen(&screen);
    int wrong = -1;
    for (int i = 0; i < 6; ++i)
        if (!quiz.isCorrectAnswer(i)) wrong = i;
    quiz.submit(wrong, "sure");
    settle();
    auto lines = TestScreenModel::historyLines(screen.runner()->history().back());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].color, Palette::itemBad());
    EXPECT_EQ(lines[1].color, Palette::itemBad2());
    EXPECT_TRUE(lines[1].identity().startsWith("wrong-1-"));
    EXPECT_EQ(screen.lastAnswer()["swapIcon"].toString(), "checkmark");
    EXPECT_EQ(screen.lastAnswer()["swapColor"].value<QColor>(), Palette::itemGood());
    screen.swapLast();
    settle();
    lines = TestScreenModel::historyLines(screen.runner()->history().back());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].color, Palette::itemGood());
    EXPECT_FALSE(screen.lastAnswer()["hasWrongItem"].toBool());
    EXPECT_EQ(screen.sessionScore(), "Session score: 1/1");

    screen.requestDebug();
    ASSERT_TRUE(screen.showDebug());
    auto rows = screen.debugRows();
    ASSERT_EQ(rows.size(), 11);
    EXPECT_EQ(rows[0].toMap()["label"].toString(), "days since asked");
    EXPECT_EQ(rows[10].toMap()["label"].toString(), "total weight");
    EXPECT_EQ(rows[10].toMap()["value"].toString(), QString::asprintf("%.4g", screen.runner()->question()->debug->totalWeight));
}

TEST_F(ScreenModels, QuizMarksAndVisibility) {
    AppSettings s;
    s.save();  // answers hidden
    TestScreenModel screen;
    screen.setTestTypeCodes({1});
    screen.start();
    settle();
    QuizModel quiz;
    quiz.setScreen(&screen);
    EXPECT_FALSE(quiz.answersVisible());
    EXPECT_EQ(quiz.mark(0), "");
    quiz.dontKnow();
    EXPECT_TRUE(quiz.answersVisible());
    EXPECT_EQ(quiz.bottomLabel(), "NEXT");
    int correct = 0;
    for (int i = 0; i < 6; ++i)
        if (quiz.isCorrectAnswer(i)) correct = i;
    EXPECT_EQ(quiz.mark(correct), "correct");
    auto cells = quiz.cells();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cells[i].toMap()["enabled"].toBool(), i == correct);
    settle();
    EXPECT_EQ(f.sql().scalarInt("SELECT certainty FROM session_items"), 0);
    EXPECT_EQ(quiz.columns(), 2);
}

TEST(TextAnswers, Normalisation) {
    EXPECT_EQ(TextTestModel::normalised(" Ka \n"), "ka");
    EXPECT_EQ(TextTestModel::normalised("\t SHI"), "shi");
    EXPECT_EQ(TextTestModel::normalised("   "), "");
}

}  // namespace
