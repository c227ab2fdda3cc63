#include <gtest/gtest.h>

#include <QSignalSpy>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QThreadPool>
#include <algorithm>

#include "ui/quiz/DrawingCanvas.h"
#include "dictionary/Dictionary.h"
#include "tests/support/Fixture.h"
#include "ui/detail/ItemDetailModel.h"
#include "ui/shell/Services.h"
#include "ui/strokes/StrokeOrderView.h"
#include "runner/TestRunner.h"
#include "tests/support/Settle.h"

using namespace sorimo;

namespace {

void settle() { test::settleWork(); }

// Two strokes of 60 units: 0.25 s each.
const std::vector<std::string> kTwo = {"M0,0 L60,0", "M0,10 L60,10"};

TEST(StrokeOrder, DurationsCycleAndPhases) {
    auto g = StrokeOrderGeometry::fromPaths({"M0,0 L120,0", "M0,0 L24,0", "M0,0 L60,0"});
    EXPECT_DOUBLE_EQ(g.strokes[0].drawDuration, 0.5);
    EXPECT_DOUBLE_EQ(g.strokes[1].drawDuration, 0.16);
    EXPECT_DOUBLE_EQ(g.strokes[2].drawDuration, 0.25);

    auto two = StrokeOrderGeometry::fromPaths(kTwo);
    EXPECT_NEAR(two.cycleLength, 2.54, 1e-12);
    auto p = two.phase(0.1);
    EXPECT_EQ(p.activeIndex, 0);
    EXPECT_NEAR(p.progress, 0.4, 1e-12);
    p = two.phase(0.3);
    EXPECT_EQ(p.completed, 1);
    EXPECT_EQ(p.activeIndex, 1);
    EXPECT_LT(p.progress, 0.0);  // nothing of stroke two shows yet
    EXPECT_EQ(two.counterText(p), "2/2");
    p = two.phase(0.5);
    EXPECT_NEAR(p.progress, 0.52, 1e-12);
    p = two.phase(1.0);
    EXPECT_EQ(p.completed, 2);
    EXPECT_FALSE(p.activeIndex);
    EXPECT_EQ(two.counterText(p), "2/2");
    p = two.phaseAfter(2.6);  // the cycle restarted: 2.6 mod 2.54 = 0.06
    EXPECT_EQ(p.activeIndex, 0);
    EXPECT_NEAR(p.progress, 0.06 / 0.25, 1e-9);
    EXPECT_EQ(two.phaseAfter(-3).activeIndex, 0);

    auto none = StrokeOrderGeometry::fromPaths({});
    EXPECT_DOUBLE_EQ(none.cycleLength, 1.8);
    EXPECT_EQ(none.counterText(none.phase(0.5)), "0/0");
}

bool painted(const QImage& img, int x, int y) { return qAlpha(img.pixel(x, y)) > 0; }

TEST(StrokeOrder, DrawsCentredAndNothingWithoutStrokes) {
    QImage img(300, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter painter(&img);
        auto g = StrokeOrderGeometry::fromPaths({"M0,54.5 L109,54.5"});
        g.draw(painter, QSizeF(300, 200), g.phase(10), Qt::black, Qt::blue);
    }
    // The box is 200 wide (s = 200/109) and starts 50 from the left edge.
    EXPECT_FALSE(painted(img, 44, 100));
    EXPECT_TRUE(painted(img, 56, 100));
    EXPECT_TRUE(painted(img, 244, 100));
    EXPECT_FALSE(painted(img, 256, 100));

    QImage empty(300, 200, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    {
        QPainter painter(&empty);
        auto g = StrokeOrderGeometry::fromPaths({});
        g.draw(painter, QSizeF(300, 200), g.phase(0), Qt::black, Qt::blue);
    }
    for (int x = 0; x < 300; x += 10)
        for (int y = 0; y < 200; y += 10) ASSERT_FALSE(painted(empty, x, y));
}

TEST(StrokeOrder, ActiveStrokeShowsItsDrawnPartAndThePenTip) {
    QImage img(109, 109, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    auto g = StrokeOrderGeometry::fromPaths({"M10,50 L100,50"});
    QPainter painter(&img);
    g.draw(painter, QSizeF(109, 109), g.phase(g.strokes[0].drawDuration / 2), Qt::black, QColor(63, 81, 181));
    painter.end();
    EXPECT_EQ(QColor(img.pixel(30, 50)).blue(), 181);   // drawn part in the accent colour
    EXPECT_NE(QColor(img.pixel(90, 50)).blue(), 181);   // not reached yet: only the ghost
}

// The still layer (ghost and completed strokes) is cached between frames and
// must be drawn again when a stroke completes.
TEST(StrokeOrder, StillLayerIsRedrawnWhenAStrokeCompletes) {
    StrokeOrderView view;
    view.setSize(QSizeF(109, 109));
    view.setStrokes({"M10,30 L100,30", "M10,70 L100,70"});  // 0.375 s each, then a 0.12 s pause
    auto frameAt = [&](double t) {
        view.setFixedTime(t);
        QImage img(109, 109, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter painter(&img);
        view.paint(&painter);
        return img;
    };
    const int ghost = qAlpha(frameAt(0.05).pixel(90, 30));  // stroke one not reached there yet
    const int done = qAlpha(frameAt(0.45).pixel(90, 30));   // stroke one complete, two not begun
    EXPECT_LT(ghost, 80);
    EXPECT_GT(done, 200);
    EXPECT_LT(qAlpha(frameAt(0.45).pixel(90, 70)), 80);    // stroke two still a ghost
    EXPECT_LT(qAlpha(frameAt(0.05).pixel(90, 30)), 80);    // and back again when the cycle restarts
}

TEST(StrokeOrder, RestartGoesBackToTheFirstStroke) {
    StrokeOrderView view;
    view.setStrokes({"M10,30 L100,30", "M10,70 L100,70"});
    view.tick();
    QTest::qWait(600);
    EXPECT_EQ(view.counter(), "2/2");
    QSignalSpy frames(&view, &StrokeOrderView::frameChanged);
    view.restart();
    EXPECT_EQ(view.counter(), "1/2");
    EXPECT_EQ(frames.count(), 1);
}

class DrawingTest : public ::testing::Test {
protected:
    test::FixtureDb f;
    std::vector<std::string> nichi;  // 日's strokes from the built dictionary
    std::unique_ptr<TestRunner> runner;
    DrawingTestModel model;
    void SetUp() override {
        auto real = test::realDictionary();
        if (real) {
            // A copy: opening the built file itself would switch it to WAL and
            // contend with the other test processes reading it.
            test::TempDir copyDir;
            std::filesystem::copy_file(*real, copyDir.path() / "copy.sqlite");
            SQLiteDatabase d((copyDir.path() / "copy.sqlite").string());
            for (auto& r : d.rows("SELECT path FROM item_strokes WHERE id_item = 26085 ORDER BY ordinal"))
                nichi.push_back(r[0].textValue());
        }
        if (nichi.empty()) nichi = {"M31,21L31,90", "M33,22L78,22L78,88", "M33,55L77,55", "M32,87L77,87"};
        // Six kanji that share 日's strokes: whichever is asked, it is drawn the same.
        for (int i = 0; i < 6; ++i) {
            f.kanji(0x65E5 + i, "ニチ", "ひ", "day");
            for (size_t k = 0; k < nichi.size(); ++k) f.stroke(0x65E5 + i, static_cast<std::int64_t>(k + 1), nichi[k]);
        }
        setUiDatabase(&f.db());
        runner = std::make_unique<TestRunner>(std::vector<TestType>{TestType::kanjiDrawing}, AppSettings{}, nullptr,
                                              f.db());
        runner->start();
        settle();
        model.bind(runner.get());
        settle();
    }
    void TearDown() override {
        settle();
        setUiDatabase(nullptr);
    }
    Polyline traced(size_t stroke) {
        Polyline out;
        for (auto& line : parseSvgPath(nichi[stroke]))
            for (Point p : samplePoints(line, 2.0)) out.push_back(p);
        return out;
    }
    std::int64_t answers() { return f.sql().scalarInt("SELECT COUNT(*) FROM session_items").value_or(-1); }
};

// Drawn to the end once, graded by the help it took: hints on two of 日's four
// strokes (and a rejected stroke) make it "Don't know".
TEST_F(DrawingTest, CompletingTheGlyphSubmitsOnceGradedByTheHelpItTook) {
    ASSERT_EQ(model.strokeCount(), static_cast<int>(nichi.size()));
    EXPECT_TRUE(model.canvasEnabled());
    model.onStrokeFinished({{50, 50}});  // a tap
    EXPECT_EQ(model.currentStroke(), 0);
    model.onStrokeFinished(traced(2));  // the wrong stroke
    EXPECT_EQ(model.currentStroke(), 0);
    model.showHint();
    model.onStrokeFinished(traced(0));
    EXPECT_EQ(model.currentStroke(), 1);
    EXPECT_EQ(model.hintOpacity(), 0.0);
    model.showHint();
    QTest::qWait(120);  // the fade runs
    EXPECT_LT(model.hintOpacity(), 1.0);
    model.showHint();  // asked again: full opacity, counted twice more
    EXPECT_EQ(model.hintOpacity(), 1.0);
    EXPECT_EQ(model.missCount(), 3);
    for (size_t k = 1; k < nichi.size(); ++k) model.onStrokeFinished(traced(k));
    EXPECT_TRUE(model.isFinished());
    EXPECT_FALSE(model.canvasEnabled());
    model.onStrokeFinished(traced(0));
    settle();
    EXPECT_EQ(answers(), 1);
    EXPECT_EQ(f.sql().scalarInt("SELECT certainty FROM session_items"), 0);
}

TEST(DrawingGrade, HelpLowersTheGrade) {
    struct Case {
        int strokes, hinted, rejected;
        Certainty grade;
    };
    const Case cases[] = {
        {4, 0, 0, Certainty::sure},     {4, 0, 2, Certainty::maybe},    {4, 1, 0, Certainty::maybe},
        {4, 2, 0, Certainty::dontKnow}, {3, 2, 1, Certainty::dontKnow}, {1, 1, 0, Certainty::dontKnow},
        {9, 4, 3, Certainty::maybe},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawingTestModel::gradeOf(c.strokes, c.hinted, c.rejected), c.grade)
            << c.strokes << " strokes, " << c.hinted << " hinted, " << c.rejected << " rejected";
}

TEST_F(DrawingTest, HintFadesOutAndItsTimerStops) {
    model.showHint();
    EXPECT_TRUE(model.hintFading());
    QSignalSpy changes(&model, &DrawingTestModel::hintChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.hintOpacity() == 0.0; }, 3000));
    EXPECT_FALSE(model.hintFading());
    const int seen = changes.count();
    QTest::qWait(200);
    EXPECT_EQ(changes.count(), seen);  // no more ticks once faded
}

TEST_F(DrawingTest, GivingUpAfterTwoStrokesSubmitsDontKnow) {
    model.onStrokeFinished(traced(0));
    model.onStrokeFinished(traced(1));
    model.giveUp();
    model.giveUp();
    settle();
    EXPECT_TRUE(model.gaveUp());
    EXPECT_TRUE(model.isFinished());
    EXPECT_EQ(answers(), 1);
    EXPECT_EQ(f.sql().scalarInt("SELECT certainty FROM session_items"), 0);
}

// A rejected stroke says why, shows its expected course on the canvas and
// fades; the next stroke is taken at once and an accepted one clears it.
TEST_F(DrawingTest, RejectedStrokeShowsItsReasonFadesAndNeverBlocksTheNext) {
    EXPECT_EQ(model.strictness(), StrokeStrictness::standard) << "the quiz's settings";
    DrawingCanvas canvas;
    canvas.setSize(QSizeF(218, 218));
    canvas.setModel(&model);
    auto orange = [&] {
        QImage image(218, 218, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        canvas.paint(&painter);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 200 && c.green() > 80 && c.green() < 200 && c.blue() < 120;
            }
        return n;
    };
    EXPECT_EQ(orange(), 0);
    Polyline backwards = traced(0);
    std::reverse(backwards.begin(), backwards.end());
    model.onStrokeFinished(backwards);
    EXPECT_EQ(model.currentStroke(), 0);
    EXPECT_EQ(model.rejectionText(), "wrong direction");
    EXPECT_EQ(model.rejectionOpacity(), 1.0);
    EXPECT_TRUE(model.rejectionFading());
    EXPECT_GT(orange(), 200) << "the expected course and the reason are drawn";
    QTest::qWait(120);
    EXPECT_LT(model.rejectionOpacity(), 1.0);
    // Drawn right while the rejection fades: taken, and the rejection goes.
    model.onStrokeFinished(traced(0));
    EXPECT_EQ(model.currentStroke(), 1);
    EXPECT_EQ(model.rejectionText(), "");
    EXPECT_EQ(model.rejectionOpacity(), 0.0);
    EXPECT_FALSE(model.rejectionFading());
    EXPECT_EQ(orange(), 0);

    // The same stroke a little off its place (14 units down and left):
    // standard takes it, strict says where.
    Polyline lower;
    for (Point p : traced(1)) lower.push_back({p.x - 10, p.y + 10});
    model.setStrictness(StrokeStrictness::strict);
    model.onStrokeFinished(lower);
    EXPECT_EQ(model.currentStroke(), 1);
    EXPECT_EQ(model.rejectionText(), "wrong place");
    // Left to fade: it ends, and its timer stops.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rejectionOpacity() == 0.0; }, 4000));
    EXPECT_FALSE(model.rejectionFading());
    EXPECT_EQ(model.rejectionText(), "");
    model.setStrictness(StrokeStrictness::standard);
    model.onStrokeFinished(lower);
    EXPECT_EQ(model.currentStroke(), 2);
}

TEST(DrawingSettings, TheQuizsStrokeCheckingLevelIsUsed) {
    test::FixtureDb f;
    setUiDatabase(&f.db());
    // Six kanji of one stroke: whichever is asked, it is drawn the same.
    for (int i = 0; i < 6; ++i) {
        f.kanji(0x4E00 + i, "イチ", "ひと", "one");
        f.stroke(0x4E00 + i, 1, "M20,50 L90,50");
    }
    AppSettings strict;
    strict.strokeChecking = StrokeStrictness::strict;
    TestRunner runner({TestType::kanjiDrawing}, strict, nullptr, f.db());
    runner.start();
    test::settleWork();
    DrawingTestModel model;
    model.bind(&runner);
    test::settleWork();
    QTest::qWait(20);
    test::settleWork();
    EXPECT_EQ(model.strictness(), StrokeStrictness::strict);
    ASSERT_EQ(model.strokeCount(), 1);
    model.onStrokeFinished({{20, 62}, {55, 62}, {90, 62}});  // 12 below: inside the standard band
    EXPECT_EQ(model.currentStroke(), 0);
    EXPECT_EQ(model.rejectionText(), "wrong place");
    model.onStrokeFinished({{20, 51}, {55, 50}, {90, 49}});
    EXPECT_TRUE(model.isFinished());
    test::settleWork();
    setUiDatabase(nullptr);
}

TEST_F(DrawingTest, CanvasClampsPointsAndScalesToTheBox) {
    DrawingCanvas canvas;
    canvas.setSize(QSizeF(327, 327));
    canvas.setModel(&model);
    canvas.strokeMoved(QPointF(-40, 10));
    canvas.strokeMoved(QPointF(500, 400));
    ASSERT_EQ(canvas.inProgressPoints().size(), 2);
    EXPECT_EQ(canvas.inProgressPoints()[0], QPointF(0, 10));
    EXPECT_EQ(canvas.inProgressPoints()[1], QPointF(327, 327));
    canvas.strokeEnded();
    EXPECT_TRUE(canvas.inProgressPoints().isEmpty());
    EXPECT_EQ(model.currentStroke(), 0);
    // 日's first stroke drawn at three times the size is accepted.
    for (Point p : traced(0)) canvas.strokeMoved(QPointF(p.x * 3, p.y * 3));
    canvas.strokeEnded();
    EXPECT_EQ(model.currentStroke(), 1);
}

// While the strokes load nothing answers the question and nothing skips it;
// a glyph whose stroke list came back empty can still be given up on.
TEST(DrawingBeforeItsStrokes, NothingAnswersOrSkipsUntilTheyAreThere) {
    DrawingTestModel m;
    EXPECT_FALSE(m.isFinished()) << "loading is not finished: Next stays away";
    EXPECT_FALSE(m.canvasEnabled());
    m.giveUp();
    m.showHint();
    EXPECT_FALSE(m.gaveUp());
    EXPECT_EQ(m.missCount(), 0);
    EXPECT_FALSE(m.keyPressed(Qt::Key_Return) && m.isFinished());

    m.setStrokes({});
    EXPECT_FALSE(m.isFinished());
    EXPECT_FALSE(m.canvasEnabled());
    m.giveUp();
    EXPECT_TRUE(m.gaveUp());
    EXPECT_TRUE(m.isFinished());
}

// A malformed stroke text never accepts a stroke and says so; the next
// stroke waits, and the one after it is never reached by mistake.
TEST(DrawingMalformedStroke, IsRejectedAsTheWrongShapeAtEveryLevel) {
    for (auto level : {StrokeStrictness::lenient, StrokeStrictness::standard, StrokeStrictness::strict}) {
        DrawingTestModel m;
        m.setStrictness(level);
        m.setStrokes({"not a path", "M10,50 L90,50"});
        ASSERT_TRUE(m.canvasEnabled());
        m.onStrokeFinished({{10, 50}, {50, 50}, {90, 50}});
        EXPECT_EQ(m.currentStroke(), 0);
        EXPECT_EQ(m.rejectionText(), "wrong shape");
    }
}

class Detail : public ::testing::Test {
protected:
    test::FixtureDb f;
};

TEST_F(Detail, KanaWithNothingLoadedShowsOnlyTheHeader) {
    f.kana(0x3042, "a");
    auto loaded = loadItemDetail(f.db(), Dictionary::of(f.db()).getKanaData(0x3042), DictLocale::en);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->strokes.empty() && loaded->history.empty() && loaded->similar.empty() &&
                loaded->parts.empty() && loaded->containingWords.empty() && loaded->wordKanji.empty());
    ItemDetailModel m;
    m.setItem(QVariant::fromValue(ItemHandle(Dictionary::of(f.db()).getKanaData(0x3042))));
    m.apply(*loaded);
    EXPECT_EQ(m.title(), "Kana");
    EXPECT_EQ(m.metaLine(), "");
}

TEST_F(Detail, KanjiHeaderWordsAndHistoryLimits) {
    f.kanji(0x65E5, "ニチ", "ひ", "day", 0);
    for (int i = 0; i < 35; ++i) f.word(0x110000 + i, "日" + std::to_string(i), "ひ", "x");
    f.sql().exec("INSERT INTO sessions (id, item_type, test_types, start_time) VALUES (1, 3, '9', 0)");
    for (int i = 0; i < 45; ++i)
        f.sql().exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) VALUES "
                     "(1, 9, 26085, ?, ?)",
                     {i % 3, 1'700'000'000 + i});
    ItemData nichi = Dictionary::of(f.db()).getKanjiData(0x65E5, DictLocale::en);
    auto loaded = loadItemDetail(f.db(), nichi, DictLocale::en);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->containingWords.size(), 30u);
    ItemDetailModel m;
    m.setItem(QVariant::fromValue(ItemHandle(nichi)));
    m.apply(*loaded);
    EXPECT_EQ(m.metaLine(), QString::fromUtf8("JLPT N0 \u00B7 "));  // no strokes yet: the separator stays
    EXPECT_EQ(m.history().size(), 30);
    auto first = m.history()[0].value<AnswerHistoryRow>();
    EXPECT_EQ(first.label, "Correct");  // the newest answer, certainty 44 % 3 = 2
    f.stroke(0x65E5, 1, "M0,0 L10,0");
    m.apply(*loadItemDetail(f.db(), nichi, DictLocale::en));
    EXPECT_EQ(m.metaLine(), QString::fromUtf8("JLPT N0 \u00B7 1 stroke"));
}

TEST_F(Detail, WordWithoutClassHasNoSimilarAndAFailedIdQueryShowsNothing) {
    f.kanji(0x65E5, "ニチ", "ひ", "day");
    f.word(0x110000, "日", "ひ", "day", 1, true, "noun", false, 5, std::nullopt);
    f.word(0x110001, "たくさん", "たくさん", "many", 2, true, "adverb", true, 5, 4);
    ItemData w = Dictionary::of(f.db()).getWordData(0x110000, DictLocale::en);
    auto loaded = loadItemDetail(f.db(), w, DictLocale::en);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->similar.empty());
    ASSERT_EQ(loaded->wordKanji.size(), 1u);
    EXPECT_EQ(ItemHandle(Dictionary::of(f.db()).getWordData(0x110001, DictLocale::en)).glyph(), QString::fromUtf8("たくさん"));
    f.sql().exec("DROP TABLE similar_items");
    f.kana(0x3042, "a");
    EXPECT_FALSE(loadItemDetail(f.db(), Dictionary::of(f.db()).getKanaData(0x3042), DictLocale::en));
}

}  // namespace
