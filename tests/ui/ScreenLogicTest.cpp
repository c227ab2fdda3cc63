// View-model decisions that need no window.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThreadPool>
#include <map>
#include <set>

#include "tests/support/Fixture.h"
#include "dictionary/Dictionary.h"
#include "ui/shell/Menus.h"
#include "ui/shell/Router.h"
#include "ui/shell/Palette.h"
#include "ui/detail/ItemDetailModel.h"
#include "ui/shell/ItemHandle.h"
#include "ui/shell/StrokeGlyph.h"
#include <QPainter>
#include "ui/stats/StatsScreenModel.h"
#include "ui/quiz/QuestionStyle.h"
#include "ui/shell/StatsBarSections.h"
#include "ui/shell/Services.h"
#include "ui/quiz/TestScreenModel.h"
#include "ui/quiz/QuizTestModel.h"
#include "ui/quiz/TextTestModel.h"
#include "ui/shell/MeaningsLanguages.h"
#include "ui/quiz/CompositionTestModel.h"
#include "tests/support/Settle.h"

using namespace sorimo;

namespace {

// Lets work queued by the models finish, so that what follows reads its result. The tests call it
// after steps such as start(), an answer or a swap.
void settle() { test::settleWork(); }

TEST(Navigation, RoutesCompareByCaseAndPayloadAndTheStackPops) {
    EXPECT_EQ(Route::toSection(SectionKind::word), Route::toSection(SectionKind::word));
    EXPECT_NE(Route::toSection(SectionKind::word), Route::toSection(SectionKind::kanji));
    EXPECT_EQ(Route::toTest("A", {TestType::wordToReading}), Route::toTest("A", {TestType::wordToReading}));
    EXPECT_NE(Route::toTest("A", {TestType::wordToReading}), Route::toTest("A", {TestType::readingToWord}));
    // Routes that compare equal have to hash equal too, or a hash container would treat them as
    // different keys.
    EXPECT_EQ(qHash(Route::toStats()), qHash(Route::toStats()));
    Router router;
    router.exitTest();  // nothing to leave
    EXPECT_EQ(router.depth(), 0);
    router.push(Route::toSection(SectionKind::word));
    // An equal route is not merged with the one already on top: three pushes less one exit leave
    // the depth of 2 expected below.
    router.push(Route::toSection(SectionKind::word));
    EXPECT_EQ(router.path()[0], router.path()[1]);
    router.push(Route::toTest("Word to reading", {TestType::wordToReading}));
    router.exitTest();
    EXPECT_EQ(router.depth(), 2);
    EXPECT_EQ(title(SectionKind::word), "Vocabulary");
    Menus menus;
    auto entries = menus.sectionEntries("katakana");
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].value<EntryRow>().label, QString::fromUtf8("Katakana to romaji (ヒ→hi)"));
    auto kanji = menus.sectionEntries("kanji");
    // Index 6 is the seventh kanji entry, the mixed test, whose single route carries the types of
    // the six entries before it.
    EXPECT_EQ(kanji[6].value<EntryRow>().route.testTypes.size(), 6u);
    auto selection = menus.selectionEntry("word");
    EXPECT_EQ(selection.label, "Vocabulary selection");
    EXPECT_EQ(selection.route, Route::toSelection(SelectionTable::word));
    EXPECT_EQ(menus.mainRows().size(), 6);
}

TEST(QuestionStyles, ByTestType) {
    EXPECT_EQ(questionStyle(TestType::kanjiToReading).size, 108);
    EXPECT_EQ(questionStyle(TestType::wordToMeaning).lines, 2);
    // This test asks with a meaning, so the question is not in Japanese even though its answers
    // are.
    EXPECT_FALSE(questionStyle(TestType::meaningToWord).japanese);
    EXPECT_EQ(questionStyle(TestType::katakanaDrawing).size, 110);
    EXPECT_EQ(jpFontFamily(FontType::mincho), "Noto Serif CJK JP");
    EXPECT_EQ(jpFontFamily(FontType::gothic), "Noto Sans CJK JP");
    EXPECT_EQ(Palette::primary(), QColor("#3F51B5"));
    EXPECT_EQ(Palette::backgroundDontKnow(), QColor("#E0E0E0"));
}

// Gives a test its own database with twelve hiragana, registered as the one the screen models
// read, and stores settings that leave the answers visible. A test that wants them hidden saves
// other settings before it builds its screen.
class ScreenModels : public ::testing::Test {
protected:
    test::FixtureDb f;
    void SetUp() override {
        f.basicHiragana(12);
        // Only the address is handed over here. The database stays a member of the fixture, so the
        // registration has to be withdrawn before f is destroyed, which TearDown does.
        setUiDatabase(&f.db());
        AppSettings s;
        s.hideAnswers = false;
        s.save();
    }
    void TearDown() override {
        // The order matters: work still in flight may be using the database, so it finishes before
        // the pointer is cleared and before f goes away.
        settle();
        setUiDatabase(nullptr);
    }
};

// The steps build on each other: one wrong answer, its two history lines, the swap that turns it
// into a right one, then the debug rows of the question now being asked. A new step in the middle
// changes the score and the history that later lines expect.
TEST_F(ScreenModels, HistoryLinesDebugRowsAndScore) {
    TestScreenModel screen;
    screen.setTestTypeCodes({1});
    EXPECT_EQ(screen.phase(), TestScreenModel::Loading);
    EXPECT_EQ(screen.sessionScore(), "Session score: 0/0");
    EXPECT_FALSE(screen.hasLastAnswer());
    screen.start();
    settle();
    EXPECT_EQ(screen.phase(), TestScreenModel::Asking);
    EXPECT_EQ(screen.bodyKind(), TestScreenModel::ChoiceBody);
    EXPECT_EQ(screen.bodyView().fileName(), "QuizTestView.qml");

    QuizTestModel quiz;
    quiz.setScreen(&screen);
    // Ends as the highest index that is not a right answer. The starting -1 would survive only if
    // all six choices were right.
    int wrong = -1;
    for (int i = 0; i < 6; ++i)
        if (!quiz.isCorrectAnswer(i)) wrong = i;
    quiz.submit(wrong, QuizTestModel::Sure);
    settle();
    // A wrong answer takes two lines, first the asked item and then the item picked by mistake,
    // each in its own shade. back() is the latest answer.
    auto lines = TestScreenModel::historyLines(screen.runner()->history().back());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].color, Palette::itemBad());
    EXPECT_EQ(lines[1].color, Palette::itemBad2());
    EXPECT_TRUE(lines[1].identity().startsWith("wrong-1-"));
    // The icon and colour announce what a swap would lead to, not the present grade: a wrong
    // answer offers the checkmark in the good colour.
    EXPECT_EQ(screen.lastAnswer().swapIcon, "checkmark");
    EXPECT_EQ(screen.lastAnswer().swapColor, Palette::itemGood());
    // Re-grades the same answer instead of adding one. The wrong item disappears, so two lines
    // become one, and the score goes to 1/1 because the number of answers stays at one.
    screen.swapLast();
    settle();
    // The earlier list was built from the entry before the swap, so it has to be built again.
    lines = TestScreenModel::historyLines(screen.runner()->history().back());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].color, Palette::itemGood());
    EXPECT_FALSE(screen.lastAnswer().hasWrongItem);
    EXPECT_EQ(screen.sessionScore(), "Session score: 1/1");

    screen.requestDebug();
    ASSERT_TRUE(screen.showDebug());
    auto rows = screen.debugRows();
    // Why it was chosen, the memory model's view of the item, then the weights.
    ASSERT_GE(rows.size(), 13);
    EXPECT_EQ(rows[0].value<DebugRow>().label, "chosen");
    EXPECT_EQ(rows[0].value<DebugRow>().value, "adaptive weighting");
    // The memory is optional on a question. Without it the second row is labelled "memory"; with
    // it the memory details start there with "stability".
    const bool met = screen.runner()->question()->memory.has_value();
    EXPECT_EQ(rows[1].value<DebugRow>().label, met ? "stability" : "memory");
    // The number of rows before the weights varies with the memory, so the weights are addressed
    // from the end. At the minimum of 13 rows this is index 13 - 11 = 2, right after "chosen" and
    // the memory row.
    EXPECT_EQ(rows[rows.size() - 11].value<DebugRow>().label, "days since asked");
    EXPECT_EQ(rows.back().value<DebugRow>().label, "total weight");
    EXPECT_EQ(rows.back().value<DebugRow>().value,
              QString::asprintf("%.4g", screen.runner()->question()->debug->totalWeight));
}

TEST_F(ScreenModels, QuizMarksAndVisibility) {
    AppSettings s;
    // A default AppSettings overwrites what SetUp stored, which brings hiding back for this test.
    s.save();  // answers hidden
    TestScreenModel screen;
    screen.setTestTypeCodes({1});
    screen.start();
    settle();
    QuizTestModel quiz;
    quiz.setScreen(&screen);
    EXPECT_FALSE(quiz.answersVisible());
    EXPECT_EQ(quiz.mark(0), QuizTestModel::NoMark);
    quiz.dontKnow();
    // There is deliberately no settle() before this check: the answers show as soon as dontKnow()
    // returns. The stored row is read further down, after settle().
    EXPECT_TRUE(quiz.answersVisible());
    EXPECT_EQ(quiz.bottomLabel(), "Next");
    int correct = 0;
    for (int i = 0; i < 6; ++i)
        if (quiz.isCorrectAnswer(i)) correct = i;
    EXPECT_EQ(quiz.mark(correct), QuizTestModel::Correct);
    auto cells = quiz.cells();
    // Once the question is answered, the right cell is the only one of the six still enabled.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cells[i].value<AnswerCellRow>().enabled, i == correct);
    settle();
    // The database is new and one answer was given, so the table has a single row and the query
    // needs no ordering.
    EXPECT_EQ(f.sql().scalarInt("SELECT certainty FROM session_items"), 0);
    EXPECT_EQ(quiz.columns(), 2);
}

// Every menu text exactly as the user reads it: the six main rows and the
// twenty test entries of the four sections, with their test types.
TEST(Menus, EveryLabelAndItsTestTypes) {
    using T = TestType;
    // One expected menu entry. Within a section the rows must stand in menu order, because the
    // loop below derives the position from the order in this table.
    struct Entry {
        const char* section;
        const char* label;
        std::vector<T> types;
    };
    const Entry entries[] = {
        {"hiragana", "Hiragana to romaji quiz (ひ→hi)", {T::hiraganaToRomaji}},
        {"hiragana", "Hiragana to romaji writing (ひ→hi)", {T::hiraganaToRomajiText}},
        {"hiragana", "Romaji to hiragana (hi→ひ)", {T::romajiToHiragana}},
        {"hiragana", "Hiragana drawing", {T::hiraganaDrawing}},
        {"katakana", "Katakana to romaji (ヒ→hi)", {T::katakanaToRomaji}},
        {"katakana", "Katakana to romaji writing (ヒ→hi)", {T::katakanaToRomajiText}},
        {"katakana", "Romaji to katakana (hi→ヒ)", {T::romajiToKatakana}},
        {"katakana", "Katakana drawing", {T::katakanaDrawing}},
        {"kanji", "Kanji to reading (日→ひ)", {T::kanjiToReading}},
        {"kanji", "Reading to kanji (ひ→日)", {T::readingToKanji}},
        {"kanji", "Kanji to meaning (日→day)", {T::kanjiToMeaning}},
        {"kanji", "Meaning to kanji (day→日)", {T::meaningToKanji}},
        {"kanji", "Kanji composition (休→亻+木)", {T::kanjiComposition}},
        {"kanji", "Kanji drawing", {T::kanjiDrawing}},
        {"kanji", "Custom test (mixed)",
         {T::kanjiToReading, T::readingToKanji, T::kanjiToMeaning, T::meaningToKanji, T::kanjiComposition, T::kanjiDrawing}},
        {"word", "Word to reading (日の出→ひので)", {T::wordToReading}},
        {"word", "Reading to word (ひので→日の出)", {T::readingToWord}},
        {"word", "Word to meaning (日の出→sunrise)", {T::wordToMeaning}},
        {"word", "Meaning to word (sunrise→日の出)", {T::meaningToWord}},
        {"word", "Custom test (mixed)", {T::wordToReading, T::readingToWord, T::wordToMeaning, T::meaningToWord}},
    };
    Menus menus;
    std::map<QString, int> seen;
    for (const Entry& e : entries) {
        // Counts the rows met so far per section, and a section not seen before starts at 0. The
        // third "hiragana" row therefore gets i = 2 and is compared with the third entry of that
        // menu.
        int i = seen[e.section]++;
        auto list = menus.sectionEntries(e.section);
        // Has to stop the test rather than merely report, since the next line indexes the list
        // with i.
        ASSERT_LT(i, list.size()) << e.label;
        auto row = list[i].value<EntryRow>();
        EXPECT_EQ(row.label, QString::fromUtf8(e.label));
        // The label doubles as the title of the test route, so changing one without the other
        // fails here.
        EXPECT_EQ(row.route, Route::toTest(QString::fromUtf8(e.label), e.types)) << e.label;
    }
    // The loop above cannot notice a menu entry that the table lacks. Comparing the totals does:
    // kanji, for example, must have exactly 7 entries.
    for (auto& [section, n] : seen) EXPECT_EQ(menus.sectionEntries(section).size(), n) << section.toStdString();

    const char* main[][3] = {{"ひらがな", "HIRAGANA", "hiragana"}, {"カタカナ", "KATAKANA", "katakana"},
                             {"漢字", "KANJI", "kanji"},          {"語彙", "VOCABULARY", "word"},
                             {"進歩", "PROGRESS", "stats"},        {"設定", "SETTINGS", "settings"}};
    auto rows = menus.mainRows();
    ASSERT_EQ(rows.size(), 6);
    for (int i = 0; i < 6; ++i) {
        auto r = rows[i].value<MenuRow>();
        EXPECT_EQ(r.japanese, QString::fromUtf8(main[i][0]));
        EXPECT_EQ(r.label, main[i][1]);
        // The last two rows, progress and settings, are the minor ones; the four sections before
        // them are not.
        EXPECT_EQ(r.minor, i >= 4);
        EXPECT_EQ(r.key, main[i][2]);
    }
}

TEST(PaletteColours, EveryColourIsItsHexValue) {
    const std::pair<QColor, const char*> colours[] = {
        {Palette::primary(), "#3F51B5"},         {Palette::primaryDark(), "#303F9F"},
        {Palette::itemBad(), "#FFC9C9"},         {Palette::itemBad2(), "#EF9A9A"},
        {Palette::itemMeh(), "#FFE8C4"},         {Palette::itemGood(), "#B5DA8F"},
        {Palette::wrongAnswerBg(), "#FFDDDD"},   {Palette::correctAnswerBg(), "#DEFFD3"},
        {Palette::backgroundSure(), "#9CCC65"},  {Palette::backgroundMaybe(), "#DCEDC8"},
        {Palette::backgroundDontKnow(), "#E0E0E0"},
    };
    for (auto& [colour, hex] : colours) {
        // QColor writes its hex name in lower case and, in this format, without the alpha. Hence
        // the conversion to upper case and the separate check that the colour is opaque.
        EXPECT_EQ(colour.name(QColor::HexRgb).toUpper(), hex);
        EXPECT_EQ(colour.alpha(), 255) << hex;
    }
}

// Which choices count as right: the asked item, one with the same answer text
// (rule 2) or one with the same question text (rule 3).
TEST(QuizLogic, ChoicesThatReadOrAskTheSameCountAsCorrect) {
    // The words are chosen to collide in one respect at a time: bridge and chopsticks share a
    // reading but not their writing or meaning, while river shares nothing with either and serves
    // as the plain wrong choice.
    WordData bridge{100, "橋", "はし", {"bridge"}};
    WordData chopsticks{101, "箸", "はし", {"chopsticks"}};
    WordData river{102, "川", "かわ", {"river"}};
    // Marked as written in kana alone, so what it shows depends on the kanaWords flag: これ when
    // set, which equals thisKana, and 此れ when not, which does not.
    WordData thisKanji{103, "此れ", "これ", {"this"}, /*kanaAlone=*/true};
    WordData thisKana{104, "これ", "これ", {"this one"}};
    // じ and ぢ agree in the third field, "ji", and differ in the fourth, so the match expected
    // below has to come from the third.
    KanaData ji{0x3058, "じ", "ji", "zi"};
    KanaData di{0x3062, "ぢ", "ji", "di"};
    KanaData ka{0x304B, "か", "ka", "ka"};
    KanjiData sun{0x65E5, "日", {"ニチ"}, {"ひ"}, {"day", "sun"}};
    KanjiData sunToo{0x3405, "㐅", {"ゴ"}, {}, {"day", "sun"}};
    KanjiData moon{0x6708, "月", {"ゲツ"}, {"つき"}, {"moon"}};
    // correct holds one flag per choice, in the same order. kanaWords is passed straight to
    // isCorrectAnswer.
    struct Case {
        const char* name;
        TestType type;
        bool kanaWords;
        ItemData asked;
        std::vector<ItemData> choices;
        std::vector<bool> correct;
    };
    // Take the rule 3 case: the question shows はし for 橋. 箸 is a different answer text, but it
    // would have been asked with the same はし, so it counts as right, while 川 (かわ) does not.
    const Case cases[] = {
        {"the asked item", TestType::wordToReading, true, bridge, {river, bridge}, {false, true}},
        {"same reading (rule 2)", TestType::wordToReading, true, bridge, {chopsticks, river, bridge}, {true, false, true}},
        {"same question text (rule 3)", TestType::readingToWord, true, bridge, {chopsticks, river, bridge}, {true, false, true}},
        {"kana form shown (rule 2)", TestType::meaningToWord, true, thisKana, {thisKanji, river, thisKana}, {true, false, true}},
        {"kanji form shown", TestType::meaningToWord, false, thisKana, {thisKanji, river, thisKana}, {false, false, true}},
        {"kana with the same romaji", TestType::hiraganaToRomaji, true, ji, {di, ka, ji}, {true, false, true}},
        {"kanji with the same meanings", TestType::kanjiToMeaning, true, sun, {sunToo, moon, sun}, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreparedQuestion q;
        q.testType = c.type;
        q.item = c.asked;
        q.answers = c.choices;
        for (size_t i = 0; i < c.choices.size(); ++i)
            EXPECT_EQ(isCorrectAnswer(q, static_cast<int>(i), c.kanaWords), c.correct[i]) << i;
        // An index just outside either end, -1 or the number of choices, is an ordinary wrong
        // answer and must not read past the list.
        EXPECT_FALSE(isCorrectAnswer(q, -1, c.kanaWords));
        EXPECT_FALSE(isCorrectAnswer(q, static_cast<int>(c.choices.size()), c.kanaWords));
    }
}

TEST(QuizLogic, ProseTestsTakeOneColumnAndGlyphAnswersTheJapaneseFont) {
    using T = TestType;
    // A type in neither set must be false for both questions.
    const std::set<T> prose{T::kanjiToReading, T::kanjiToMeaning, T::wordToReading, T::wordToMeaning};
    const std::set<T> glyph{T::romajiToHiragana, T::romajiToKatakana, T::readingToKanji, T::meaningToKanji,
                            T::readingToWord,    T::meaningToWord,    T::kanjiComposition};
    // Runs over all the test types rather than over the two sets, so a newly added type is checked
    // as well and needs a place in a set if either function returns true for it.
    for (T t : allTestTypes()) {
        SCOPED_TRACE(std::string(name(t)));
        EXPECT_EQ(isProseTest(t), prose.count(t) == 1);
        EXPECT_EQ(isJapaneseGlyphTest(t), glyph.count(t) == 1);
    }
}

// Composition grading, one fresh question per case: the colours of every
// candidate and the one certainty recorded (no partial credit).
TEST(CompositionGrading, MissedExtraAndDontKnowAreWrongWithTheirColours) {
    test::FixtureDb f;
    // Twelve kanji, each made of the next two: every question has two true parts.
    for (int i = 0; i < 12; ++i) f.kanji(0x4E00 + i, "", "", "k" + std::to_string(i));
    // The indices wrap around at twelve: kanji 10 is made of 11 and 0, and kanji 11 of 0 and 1. No
    // kanji is thus a part of itself.
    for (int i = 0; i < 12; ++i) {
        f.part(0x4E00 + i, 0x4E00 + (i + 1) % 12);
        f.part(0x4E00 + i, 0x4E00 + (i + 2) % 12);
    }
    // This test does not use the ScreenModels fixture, so it registers its database itself and
    // withdraws it at the end, while f is still alive.
    setUiDatabase(&f.db());
    enum class Pick { exact, oneMissed, oneExtra, dontKnow };
    struct Case {
        const char* name;
        Pick pick;
        Certainty recorded;
    };
    const Case cases[] = {{"exact parts", Pick::exact, Certainty::sure},
                          {"a part missed", Pick::oneMissed, Certainty::dontKnow},
                          {"an extra pick", Pick::oneExtra, Certainty::dontKnow},
                          {"don't know", Pick::dontKnow, Certainty::dontKnow}};
    TestScreenModel screen;
    screen.setTestTypeCodes({static_cast<int>(code(TestType::kanjiComposition))});
    screen.start();
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model per case, so that no pick or grade carries over; the screen and its session
        // are shared by the four cases.
        CompositionTestModel vm;
        vm.setScreen(&screen);
        ASSERT_TRUE(vm.question());
        // A copy that belongs to this case. parts and isPart refer into it, so it has to live
        // until the last comparison below.
        const PreparedQuestion q = *vm.question();
        const auto& parts = *q.compositionParts;
        auto isPart = [&](const ItemData& a) { return std::find(parts.begin(), parts.end(), a.id()) != parts.end(); };
        QSet<qint64> pick;
        // At most one item each. They stay empty in the cases that do not need them, and an empty
        // optional equals no id, so the comparisons further down are then simply false.
        std::optional<std::int64_t> missed, extra;
        // Builds the selection from the true parts, leaving out the first one for oneMissed and
        // adding the first foreign candidate for oneExtra. With two parts among the answers that
        // makes 2 ids for exact, 1 for oneMissed and 3 for oneExtra.
        for (const ItemData& a : q.answers) {
            if (isPart(a)) {
                if (c.pick == Pick::oneMissed && !missed) missed = a.id();
                else pick.insert(a.id());
            } else if (c.pick == Pick::oneExtra && !extra) {
                extra = a.id();
                pick.insert(a.id());
            }
        }
        // The selection built above is not used for "don't know", which is a separate call on the
        // model.
        if (c.pick == Pick::dontKnow) vm.dontKnow();
        else vm.validate(pick);
        settle();
        // The cases add their rows to the same session, so the highest id is the answer just
        // given.
        EXPECT_EQ(f.sql().scalarInt("SELECT certainty FROM session_items ORDER BY id DESC LIMIT 1"), code(c.recorded));
        for (const ItemData& a : q.answers) {
            // Grey is the colour of a candidate that is neither a part nor picked. A part is good
            // when picked and in between when missed, and "don't know" counts all the parts as
            // missed.
            QColor want = Palette::backgroundDontKnow();
            if (isPart(a)) want = (c.pick == Pick::dontKnow || a.id() == missed) ? Palette::itemMeh() : Palette::itemGood();
            else if (a.id() == extra) want = Palette::itemBad2();
            EXPECT_EQ(vm.backgroundColor(a), want) << a.id();
        }
        // Each state also has a mark, so that colour never carries it alone.
        const QVariantList rows = vm.candidates();
        // The rows come in the order of the question's answers, so one index serves both lists.
        for (size_t i = 0; i < q.answers.size(); ++i) {
            const ItemData& a = q.answers[i];
            QString want;
            if (isPart(a)) want = (c.pick == Pick::dontKnow || a.id() == missed) ? "missed" : "right";
            else if (a.id() == extra) want = "wrong";
            EXPECT_EQ(rows[static_cast<qsizetype>(i)].value<CandidateRow>().mark, want) << a.id();
        }
        // Moves the shared screen on to a new question. The settle() after it matters, because the
        // next case asserts at once that a question is there.
        screen.runner()->loadNext();
        settle();
    }
    // Four cases, four rows: an answer is stored once, and loading the next question stores
    // nothing.
    EXPECT_EQ(f.sql().scalarInt("SELECT COUNT(*) FROM session_items"), 4);
    setUiDatabase(nullptr);
}

// Every failure reaches the screen: a failed swap (the quiz goes on), a
// detail whose lists cannot be read, a progress load.
TEST_F(ScreenModels, SwapDetailAndProgressFailuresReachTheScreen) {
    TestScreenModel screen;
    screen.setTestTypeCodes({1});
    screen.start();
    settle();
    screen.runner()->submitAnswer(Certainty::sure, std::nullopt);
    settle();
    // Makes SQLite refuse updates of this table while inserts still work. The swap changes an
    // existing row, so it fails with the trigger's own text, which is expected again at the end of
    // the message.
    f.sql().exec("CREATE TRIGGER refuse BEFORE UPDATE ON session_items BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    screen.swapLast();
    settle();
    EXPECT_EQ(screen.phase(), TestScreenModel::Asking);
    EXPECT_EQ(screen.errorText(), "The answer was not re-graded: SQLite step failed: read-only");
    // The history in memory must agree with the database: as long as the write has failed, the
    // answer is not marked as swapped.
    EXPECT_FALSE(screen.runner()->history().back().swapped);
    f.sql().exec("DROP TRIGGER refuse");
    screen.retry();  // the swipe again
    settle();
    EXPECT_TRUE(screen.runner()->history().back().swapped);
    EXPECT_EQ(screen.errorText(), "");

    f.kanji(0x4F11, "", "", "rest");
    // The kanji itself was added before and can still be loaded; only reading its composition
    // fails. That separates a failure of the lists from a missing item.
    f.sql().exec("DROP TABLE kanjis_composition");
    ItemDetailModel detail;
    detail.setItem(QVariant::fromValue(ItemHandle(Dictionary::of(f.db()).getKanjiData(0x4F11, DictLocale::en))));
    // Connected before start(), so that the signal cannot be missed. wait() counts only what
    // arrives while it runs, so it needs the load to finish through the event loop and not inside
    // start().
    QSignalSpy loaded(&detail, &ItemDetailModel::loadedChanged);
    detail.start();
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_TRUE(detail.errorText().startsWith("SQLite prepare failed: no such table")) << detail.errorText().toStdString();

    f.sql().exec("DROP TABLE session_items");
    f.sql().exec("DROP TABLE sessions");
    StatsScreenModel stats;
    QSignalSpy reloaded(&stats, &StatsScreenModel::reloaded);
    stats.reload();
    // The signal is expected after a failed load too; errorText() is what tells the two outcomes
    // apart.
    ASSERT_TRUE(reloaded.wait(5000));
    EXPECT_FALSE(stats.errorText().isEmpty());
}

TEST(TextAnswers, Normalisation) {
    // White space at both ends goes, including tabs and line breaks, and the rest becomes lower
    // case. Input of nothing but spaces ends up empty.
    EXPECT_EQ(TextTestModel::normalised(" Ka \n"), "ka");
    EXPECT_EQ(TextTestModel::normalised("\t SHI"), "shi");
    EXPECT_EQ(TextTestModel::normalised("   "), "");
}

}  // namespace

namespace {

// Every part of every JLPT kanji, and every such kanji (the composition pool),
// is shown by a character the fonts have or by its strokes: never as tofu.
TEST(ComponentGlyphs, NoPartOfAJlptKanjiIsShownAsTofu) {
    auto path = test::realDictionary();
    if (!path) {
        // Setting the variable turns a missing dictionary from a skip into a failure. Its value is
        // not looked at, only whether it exists.
        if (std::getenv("SORIMO_REQUIRE_DICTIONARY")) FAIL() << "the built dictionary is missing";
        GTEST_SKIP() << "no built dictionary (scripts/build-dictionary.sh)";
    }
    // The database is opened on a copy, so the built dictionary stays as it is. dir is declared
    // before db and therefore outlives it.
    test::TempDir dir;
    std::filesystem::copy_file(*path, dir.path() / "sorimo.sqlite");
    SorimoDatabase db(std::make_unique<SQLiteDatabase>((dir.path() / "sorimo.sqlite").string()));
    std::vector<std::int64_t> ids;
    // UNION drops duplicates, so a part that is a JLPT kanji in its own right is checked once.
    for (auto& r : db.sql.rows("SELECT id FROM kanjis WHERE jlpt_level > 0 AND radical = 0 UNION "
                               "SELECT c.id_kanji2 FROM kanjis_composition c JOIN kanjis k ON k.id = c.id_kanji1 "
                               "WHERE k.jlpt_level > 0 AND k.radical = 0"))
        ids.push_back(r[0].intValue());
    // Guards against passing for the wrong reason: with an empty or nearly empty list, the checks
    // below would have nothing to find.
    ASSERT_GT(ids.size(), 2500u);
    int drawn = 0;
    std::vector<std::string> tofu;
    for (const ItemData& item : Dictionary::of(db).getKanjiDataList(ids, DictLocale::en)) {
        // The id of a kanji is used as its Unicode code point, which is why it can be put to the
        // fonts directly.
        const bool hasGlyph = jpFontsHaveGlyph(static_cast<char32_t>(item.id()));
        const QStringList strokes = ItemHandle(item).drawnStrokes();
        if (!hasGlyph && strokes.isEmpty()) tofu.push_back(item.kanji()->kanji + " " + std::to_string(item.id()));
        if (hasGlyph) {
            EXPECT_TRUE(strokes.isEmpty()) << "a character the fonts have is shown as text";
        }
        drawn += !strokes.isEmpty();
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(tofu.empty()) << tofu.size() << " parts without a glyph or strokes, first " << tofu.front();
    // The components made of unnamed strokes (private use ids) are among the drawn ones.
    EXPECT_GE(drawn, db.sql.scalarInt("SELECT COUNT(DISTINCT c.id_kanji2) FROM kanjis_composition c "
                                      "JOIN kanjis k ON k.id = c.id_kanji1 WHERE k.jlpt_level > 0 "
                                      "AND c.id_kanji2 >= 983040").value_or(0));
    EXPECT_FALSE(jpFontsHaveGlyph(0xF0000));
    EXPECT_TRUE(jpFontsHaveGlyph(U'友'));
}

// A drawn glyph fills its square in the given colour; without strokes it draws nothing.
TEST(ComponentGlyphs, StrokeGlyphPaintsItsStrokesCentred) {
    // Paints a glyph on a white 120 x 80 image and counts the dark pixels inside the given area.
    // The loops include the last row and column because QRect's bottom() and right() are
    // themselves inside the rectangle.
    auto inked = [](const QStringList& strokes, QRect area) {
        StrokeGlyph g;
        g.setSize(QSizeF(120, 80));
        g.setStrokes(strokes);
        g.setColor(Qt::black);
        QImage img(120, 80, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        g.paint(&p);
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    const QStringList cross{"M10,54.5 L99,54.5", "M54.5,10 L54.5,99"};
    // The area is 4 rows of 80 pixels around the middle height of 40. A single row gives at most
    // 80, so more than 100 needs a bar at least two rows thick.
    EXPECT_GT(inked(cross, QRect(20, 38, 80, 4)), 100);  // the bar across the 80 x 80 square centred in 120
    EXPECT_EQ(inked(cross, QRect(0, 0, 19, 80)), 0);     // nothing left of the square
    EXPECT_EQ(inked({}, QRect(0, 0, 120, 80)), 0);
    // Text that cannot be read as a path is treated like no stroke at all and leaves the image
    // white.
    EXPECT_EQ(inked({"not a path"}, QRect(0, 0, 120, 80)), 0);
}

// A language's label says what of it falls back to English: nothing under
// 90 % counts as there.
TEST(MeaningsLanguageLabel, SaysWhatFallsBackToEnglish) {
    struct Case {
        DictLocale locale;
        MeaningsCoverage coverage;  // kanji, with meanings, words, with meanings
        const char* label;
    };
    // The two shares are judged separately. 90 of 100 just counts as there, 62 or 75 gives "some",
    // and 0 drops the "some" because the whole group is in English. With 0 kanji and 50 words this
    // becomes "kanji and some word meanings". English has nothing to fall back to, so its zeros
    // add no note.
    const std::vector<Case> cases{
        {DictLocale::en, {100, 0, 100, 0}, "English"},
        {DictLocale::de, {100, 0, 100, 95}, "Deutsch (kanji meanings in English)"},
        {DictLocale::es, {100, 90, 100, 0}, "Español (word meanings in English)"},
        {DictLocale::fr, {100, 62, 100, 43}, "Français (some meanings in English)"},
        {DictLocale::es, {100, 75, 100, 0}, "Español (word and some kanji meanings in English)"},
        {DictLocale::de, {100, 0, 100, 50}, "Deutsch (kanji and some word meanings in English)"},
        {DictLocale::fr, {100, 100, 100, 50}, "Français (some word meanings in English)"},
        {DictLocale::de, {100, 0, 100, 0}, "Deutsch (meanings in English)"},
        {DictLocale::fr, {100, 100, 100, 90}, "Français"},
        {DictLocale::fr, {0, 0, 0, 0}, "Français"},  // nothing to lack
    };
    for (const Case& c : cases) EXPECT_EQ(meaningsLanguageLabel(c.locale, c.coverage), c.label) << c.label;
}

}  // namespace
