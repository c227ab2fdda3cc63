#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThreadPool>

#include "tasks/Background.h"
#include "tests/support/Fixture.h"
#include "tests/support/TimeZone.h"
#include "ui/shell/Palette.h"
#include "ui/shell/StatsBarSections.h"
#include "ui/shell/Services.h"
#include "engine/Clock.h"
#include "engine/Sessions.h"
#include "ui/stats/ChartGeometry.h"
#include "ui/shell/ItemHandle.h"
#include "ui/stats/LearnedLine.h"
#include "ui/stats/StatsScreenModel.h"

using namespace sorimo;

namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kBase = 1'700'006'400;  // a UTC midnight

class StatsScreen : public ::testing::Test {
protected:
    test::FixtureDb f;
    void SetUp() override { setUiDatabase(&f.db()); }
    void TearDown() override {
        writeQueue().waitForDone();
        QCoreApplication::processEvents();
        setUiDatabase(nullptr);
    }
    // A closed session with `asked` answers of which `correct` are right.
    void session(std::int64_t start, int asked, int correct) {
        f.sql().exec("INSERT INTO sessions (item_type, test_types, start_time) VALUES (3, '9', ?)", {start});
        std::int64_t id = f.sql().lastInsertRowId();
        for (int i = 0; i < asked; ++i)
            f.sql().exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) VALUES "
                         "(?, 9, ?, ?, ?)",
                         {id, 100 + i, i < correct ? 2 : 0, start + i});
    }
    void load(StatsScreenModel& m) {
        QSignalSpy done(&m, &StatsScreenModel::reloaded);
        m.reload();
        ASSERT_TRUE(done.wait(10000));
    }
};

TEST_F(StatsScreen, FreshDatabaseShowsNineEmptyRowsAndNoSessions) {
    StatsScreenModel m;
    EXPECT_TRUE(m.loading());
    load(m);
    EXPECT_FALSE(m.loading());
    auto rows = m.typeStats();
    ASSERT_EQ(rows.size(), 9);
    QStringList titles;
    for (auto& r : rows) titles << r.value<TypeStatRow>().title;
    EXPECT_EQ(titles, (QStringList{"Hiragana reading", "Hiragana writing", "Katakana reading", "Katakana writing",
                                   "Kanji reading", "Kanji meaning", "Kanji writing", "Word reading", "Word meaning"}));
    for (auto& r : rows) EXPECT_EQ(r.value<TypeStatRow>().learnedText, "0/0 learned");
    EXPECT_EQ(m.dayStats().count(), 0);
    EXPECT_TRUE(m.sessions().isEmpty());
}

TEST_F(StatsScreen, SessionsOfOneDayMakeOneBarAndTheNewestThirtyDaysStay) {
    test::ScopedTimeZone zone("UTC");  // days are the learner's local days; these are UTC ones
    session(kBase + 100, 10, 8);
    session(kBase + 5000, 5, 5);
    StatsScreenModel m;
    load(m);
    ASSERT_EQ(m.data().dayStats.size(), 1u);
    EXPECT_EQ(m.data().dayStats[0], (DayBar{kBase / kDay, 15, 13}));

    std::vector<DayStatistics> forty;
    for (int d = 0; d < 40; ++d) forty.push_back({static_cast<double>(kBase + d * kDay), d + 1, 1, 1, 1});
    auto kept = groupByDay(forty);
    ASSERT_EQ(kept.size(), 30u);
    EXPECT_EQ(kept.front().day, kBase / kDay + 10);
    EXPECT_EQ(kept.back().asked, 40);
}

// A session a second before midnight and one at midnight are two days (local midnight; here UTC).
TEST(StatsGrouping, SessionsOnBothSidesOfMidnight) {
    test::ScopedTimeZone zone("UTC");
    auto days = groupByDay({{static_cast<double>(kBase - 1), 3, 2, 1, 1},
                            {static_cast<double>(kBase), 4, 4, 1, 1},
                            {static_cast<double>(kBase + kDay - 1), 1, 0, 1, 0}});
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0], (DayBar{kBase / kDay - 1, 3, 2}));
    EXPECT_EQ(days[1], (DayBar{kBase / kDay, 5, 4}));
}

TEST(StatsChart, ScaleLabelsAndBars) {
    auto one = chartGeometry(300, 150, {{1, 1, 1}});
    EXPECT_EQ(one.maxY, 1);
    ASSERT_EQ(one.labels.size(), 2u);
    EXPECT_EQ(one.labels[0].text, "1");
    EXPECT_EQ(one.labels[1].text, "1");
    auto two = chartGeometry(300, 150, {{1, 7, 3}, {2, 3, 3}});
    EXPECT_EQ(two.maxY, 7);
    EXPECT_EQ(two.labels[0].text, "7");
    EXPECT_EQ(two.labels[1].text, "4");
    EXPECT_DOUBLE_EQ(two.labels[0].y, 6);   // pushed down into the chart
    EXPECT_DOUBLE_EQ(two.labels[1].y, 67);  // just above the middle line
    // Every label's box lies inside the chart, however small the chart.
    for (double h : {150.0, 40.0, 14.0})
        for (const auto& l : chartGeometry(300, h, {{1, 7, 3}, {2, 3, 3}}, 13).labels) {
            EXPECT_GE(l.y - 6.5, 0) << h;
            EXPECT_LE(l.y + 6.5, h) << h;
        }
    ASSERT_EQ(two.bars.size(), 2u);
    // Two days: slots at their widest, at the right (newest) end.
    EXPECT_DOUBLE_EQ(two.bars[1].x, 300 - 36 + 5.4);  // slot 36, gap 5.4
    EXPECT_DOUBLE_EQ(two.bars[0].x, 300 - 72 + 5.4);
    EXPECT_DOUBLE_EQ(two.bars[0].width, 36 * 0.7);
    EXPECT_DOUBLE_EQ(two.bars[0].radius, 3);
    EXPECT_DOUBLE_EQ(two.bars[0].askedTop, 0);
    EXPECT_DOUBLE_EQ(two.bars[0].correctTop, 150 - 150.0 * 3 / 7);
    EXPECT_TRUE(chartGeometry(300, 150, {}).bars.empty());
    // Thirty days share the width; every bar lies inside the chart.
    std::vector<DayBar> thirty;
    for (int d = 0; d < 30; ++d) thirty.push_back({d, d + 1, d});
    auto many = chartGeometry(300, 150, thirty);
    EXPECT_DOUBLE_EQ(many.bars[0].width, 10 * 0.7);
    EXPECT_GE(many.bars.front().x, 0);
    EXPECT_LE(many.bars.back().x + many.bars.back().width, 300);
}

// A row counts what its quizzes can ask, and says how many chosen items they cannot.
TEST_F(StatsScreen, RowsCountWhatTheQuizzesCanAsk) {
    f.sql().exec("INSERT INTO words (id, item, reading, meanings_en, kana_alone, expr, enabled) VALUES "
                 "(2000001, '日', 'ひ', 'day', 0, 'n', 1), (2000002, '沢山', 'たくさん', 'many', 1, 'n', 1), "
                 "(2000003, '又', 'また', 'again', 1, 'n', 1)");
    auto rowOf = [](StatsScreenModel& m, const QString& key) {
        for (const QVariant& v : m.typeStats())
            if (v.value<TypeStatRow>().key == key) return v.value<TypeStatRow>();
        return TypeStatRow{};
    };
    {
        StatsScreenModel m;
        load(m);
        const TypeStatRow reading = rowOf(m, "word_reading");
        EXPECT_EQ(reading.learnedText, "0/1 learned");
        EXPECT_EQ(reading.askableText, "Of 1 you can be asked; 2 more chosen are not (words written in kana alone).");
        EXPECT_EQ(rowOf(m, "word_meaning").learnedText, "0/3 learned");
        EXPECT_EQ(rowOf(m, "word_meaning").askableText, "");
    }
    // With kana-only words asked in kana, every chosen word counts.
    AppModel app;
    AppSettings s = app.settings();
    s.kanaWords = false;
    app.setSettings(s);
    StatsScreenModel m;
    m.setApp(&app);
    load(m);
    EXPECT_EQ(rowOf(m, "word_reading").learnedText, "0/3 learned");
    EXPECT_EQ(rowOf(m, "word_reading").askableText, "");
}

TEST_F(StatsScreen, SessionCardsAndTheirLimits) {
    session(kBase, 12, 9);
    StatsScreenModel m;
    load(m);
    auto cards = m.sessions();
    ASSERT_EQ(cards.size(), 1);
    auto card = cards[0].value<SessionStatRow>();
    EXPECT_EQ(card.correctText, "9/12 correct");
    EXPECT_EQ(card.name, QString::fromUtf8("Kanji to reading (日→ひ)"));  // the quiz it was
    auto bar = card.sections;
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar[0].value<StatsSection>().count, 3);
    EXPECT_EQ(bar[0].value<StatsSection>().color, Palette::itemBad());
    EXPECT_EQ(bar[1].value<StatsSection>().count, 9);

    for (int i = 1; i < 60; ++i) session(kBase + i * 600, 1, 1);
    load(m);
    EXPECT_EQ(m.data().sessions.size(), 50u);
    EXPECT_EQ(m.sessions().size(), 20);
    EXPECT_EQ(m.data().sessions.front().startTime, static_cast<double>(kBase + 59 * 600));  // newest first
}

TEST_F(StatsScreen, AnExpandedRowStaysExpandedAcrossAReloadAndShowsItsFigures) {
    f.kanji(10, "a", "", "x");
    f.score(10, KnowledgeType::meaning, 1.0, 0.46, 1.0);
    StatsScreenModel m;
    load(m);
    m.toggleExpanded("kanji_meaning");
    load(m);
    auto row = m.typeStats()[5].value<TypeStatRow>();
    EXPECT_TRUE(row.expanded);
    EXPECT_FALSE(m.typeStats()[4].value<TypeStatRow>().expanded);
    EXPECT_EQ(row.learnedText, "1/1 learned");
    EXPECT_EQ(row.longScore, "0.5");
    EXPECT_EQ(row.disabled, 0);
}

TEST_F(StatsScreen, ATapTellsOnlyItsOwnSectionAndALoadTellsThemAll) {
    session(kBase, 12, 9);
    StatsScreenModel m;
    QSignalSpy all(&m, &StatsScreenModel::changed), calendar(&m, &StatsScreenModel::calendarChanged),
        hard(&m, &StatsScreenModel::hardChanged), rows(&m, &StatsScreenModel::typeRowsChanged);
    auto counts = [&] { return std::vector<int>{int(all.count()), int(calendar.count()), int(hard.count()), int(rows.count())}; };
    load(m);
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1}));
    m.selectCell(0);
    EXPECT_EQ(counts(), (std::vector<int>{1, 2, 1, 1}));
    m.toggleExpanded("kanji_meaning");
    EXPECT_EQ(counts(), (std::vector<int>{1, 2, 1, 2}));
    m.setHardTab(3);
    EXPECT_EQ(counts(), (std::vector<int>{1, 2, 2, 2}));
    const bool back = m.canGoBack();  // a year turned (when there is one) is the calendar's alone
    m.showEarlierYear();
    EXPECT_EQ(counts(), (std::vector<int>{1, back ? 3 : 2, 2, 2}));
}

// Wrong answers in the window count, most first, ties by the lowest long
// score then id; old answers, right answers, other kinds of item and items
// gone from the dictionary do not.
TEST_F(StatsScreen, HardestItemsCountRecentWrongAnswersPerItemType) {
    const double now = static_cast<double>(kBase + 100 * kDay);
    setTimeSource([now] { return now; });
    const std::int64_t w = 0x110000;
    for (std::int64_t i = 0; i < 6; ++i) f.word(w + i, "w" + std::to_string(i), "r", "m");
    f.kanji(0x4E00, "ichi", "", "one");
    f.sql().exec("INSERT INTO sessions (id, item_type, test_types, start_time) VALUES (1, 4, '15', ?)", {kBase});
    auto answer = [&](std::int64_t test, std::int64_t id, int certainty, double daysAgo) {
        f.sql().exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) VALUES "
                     "(1, ?, ?, ?, ?)",
                     {test, id, std::int64_t(certainty), static_cast<std::int64_t>(now - daysAgo * kDay)});
    };
    struct Case {
        std::int64_t id;
        int wrongRecent, wrongOld, right;
    };
    // w+0 and w+1 tie on 3; w+1 has the lower long score. w+2 has one. w+3
    // was wrong only 31 days ago, w+4 only right; w+9 is not in the dictionary.
    for (Case c : {Case{w, 3, 0, 5}, Case{w + 1, 3, 4, 0}, Case{w + 2, 1, 0, 0}, Case{w + 3, 0, 6, 0},
                   Case{w + 4, 0, 0, 7}, Case{w + 9, 9, 0, 0}}) {
        for (int i = 0; i < c.wrongRecent; ++i) answer(15, c.id, 0, 29.5);
        for (int i = 0; i < c.wrongOld; ++i) answer(13, c.id, 0, 31);
        for (int i = 0; i < c.right; ++i) answer(15, c.id, i % 2 ? 2 : 1, 1);
    }
    f.score(w, KnowledgeType::meaning, 0.5, 0.8, now);
    f.score(w + 1, KnowledgeType::meaning, 0.5, 0.9, now);
    f.score(w + 1, KnowledgeType::reading, 0.5, -0.4, now);
    answer(9, 0x4E00, 0, 1);  // a kanji: its own tab

    const double since = now - kHardestWindow;
    using Rows = std::vector<HardRow>;
    EXPECT_EQ(hardestItems(f.db(), ItemType::word, since),
              (Rows{{w + 1, 3, -0.4}, {w, 3, 0.8}, {w + 2, 1, 0.0}}));
    EXPECT_EQ(hardestItems(f.db(), ItemType::word, since, 2), (Rows{{w + 1, 3, -0.4}, {w, 3, 0.8}}));
    EXPECT_EQ(hardestItems(f.db(), ItemType::kanji, since), (Rows{{0x4E00, 1, 0.0}}));
    EXPECT_TRUE(hardestItems(f.db(), ItemType::hiragana, since).empty());

    // The screen: opens on the first type with items (kanji), a tab shows its
    // rows, a row opens its item, the detail closes.
    StatsScreenModel m;
    load(m);
    EXPECT_EQ(m.hardTab(), 2);
    ASSERT_EQ(m.hardItems().size(), 1);
    EXPECT_EQ(m.hardItems()[0].value<HardItemRow>().wrongText, "1 wrong");
    m.setHardTab(3);
    auto rows = m.hardItems();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value<HardItemRow>().glyph, "w1");
    EXPECT_EQ(rows[0].value<HardItemRow>().wrongText, "3 wrong");
    EXPECT_FALSE(m.detailTarget().isValid());
    m.openHardItem(2);
    EXPECT_EQ(handleOf(m.detailTarget()).itemId(), w + 2);
    m.openHardItem(7);  // no such row: nothing changes
    EXPECT_EQ(handleOf(m.detailTarget()).itemId(), w + 2);
    m.closeDetail();
    EXPECT_FALSE(m.detailTarget().isValid());
    // A reload keeps the tab the user picked.
    load(m);
    EXPECT_EQ(m.hardTab(), 3);
    setTimeSource(nullptr);
}

TEST_F(StatsScreen, LearnedOverTimeComesFromTheSnapshotsOfEachRow) {
    auto snapshot = [&](std::int64_t item, std::int64_t knowledge, std::int64_t day, std::int64_t good) {
        f.sql().exec("INSERT INTO stats_snapshots (item_type, knowledge_type, time, good_count, meh_count, bad_count, "
                     "long_score_partition, long_score_sum) VALUES (?, ?, ?, ?, 0, 0, '0,0,0,0,0', 0)",
                     {item, knowledge, day * kDay, good});
    };
    snapshot(3, 2, 19'700, 12);  // kanji meaning, stored out of order
    snapshot(3, 2, 19'690, 4);
    snapshot(3, 1, 19'695, 7);   // kanji reading
    StatsScreenModel m;
    load(m);
    using Points = std::vector<LearnedPoint>;
    EXPECT_EQ(m.data().typeStats[5].learnedOverTime, (Points{{19'690, 4}, {19'700, 12}}));
    EXPECT_EQ(m.data().typeStats[4].learnedOverTime, (Points{{19'695, 7}}));
    EXPECT_TRUE(m.data().typeStats[0].learnedOverTime.empty());
    auto row = m.typeStats()[5].value<TypeStatRow>();
    EXPECT_EQ(row.line.count(), 2);
    EXPECT_TRUE(row.lineText.startsWith("Learned: 4 on ")) << row.lineText.toStdString();
    EXPECT_TRUE(m.typeStats()[0].value<TypeStatRow>().lineText.contains("after your first quiz"));
}

TEST(LearnedLineGeometry, PointsSpanTheBoxByDayAndCount) {
    struct Case {
        const char* name;
        std::vector<LearnedPoint> points;
        std::vector<QPointF> expected;
    };
    // A 104 x 54 box with a 2-unit margin: x in 2..102, y in 2..52.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one snapshot sits at the right end", {{10, 5}}, {{102, 2}}},
        {"zero learned is the bottom", {{10, 0}, {20, 0}}, {{2, 52}, {102, 52}}},
        {"x by day, y by count",
         {{10, 0}, {15, 50}, {30, 100}},
         {{2, 52}, {27, 27}, {102, 2}}},
    };
    for (const Case& c : cases) {
        auto got = learnedLinePoints(104, 54, c.points);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x(), c.expected[i].x(), 1e-9) << c.name;
            EXPECT_NEAR(got[i].y(), c.expected[i].y(), 1e-9) << c.name;
        }
    }
    EXPECT_TRUE(learnedLinePoints(3, 3, {{1, 1}}).empty()) << "no room inside the margin";
}

// A day's new items are the items met for the first time that day, once each:
// one kanji asked in two quizzes (once "Don't know") is one new item.
TEST_F(StatsScreen, ANewItemCountsOnceOnTheDayItWasMet) {
    test::ScopedTimeZone utc("UTC");
    f.sql().exec("INSERT INTO sessions (id, item_type, test_types, start_time) VALUES (1, 3, '9,11', ?)", {kBase});
    auto answerAt = [&](std::int64_t item, int test, int certainty, std::int64_t t) {
        f.sql().exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) VALUES "
                     "(1, ?, ?, ?, ?)",
                     {std::int64_t(test), item, std::int64_t(certainty), t});
    };
    answerAt(26085, 9, 2, kBase + 100);
    answerAt(26085, 11, 0, kBase + 200);  // the same kanji, another quiz, "Don't know"
    answerAt(26085, 9, 2, kBase + kDay + 100);
    answerAt(26376, 11, 1, kBase + kDay + 200);
    const auto days = answersByLocalDay(f.db());
    const std::int64_t first = kBase / kDay;
    EXPECT_EQ(days.at(first).learned, 1);
    EXPECT_EQ(days.at(first).answers, 2);
    EXPECT_EQ(days.at(first + 1).learned, 1);
}

// "Learned over time" is dated by the user's own day, as every other figure:
// an answer at 05:00 in Tokyo (20:00 UTC the day before) counts on the Tokyo day.
TEST_F(StatsScreen, LearnedOverTimeIsDatedByTheLocalDayOfTheLatestAnswer) {
    test::ScopedTimeZone tokyo("Asia/Tokyo");
    const std::int64_t answered = kBase + 20 * 3600;  // 20:00 UTC, 05:00 the next day in Tokyo
    f.kanji(26085, "nichi", "hi", "day");
    f.score(26085, KnowledgeType::reading, 1.0, 0.5, static_cast<double>(answered));
    f.sql().exec("INSERT INTO sessions (id, item_type, test_types, start_time) VALUES (1, 3, '9', ?)", {answered});
    f.sql().exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) VALUES "
                 "(1, 9, 26085, 2, ?)",
                 {answered});
    takeSnapshotsForTestTypes(f.db(), {TestType::kanjiToReading});
    const auto points = learnedOverTime(f.db(), ItemType::kanji, KnowledgeType::reading);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].day, localDayOf(static_cast<double>(answered)));
    EXPECT_EQ(points[0].day, kBase / kDay + 1);
    EXPECT_EQ(points[0].learned, 1);
}

}  // namespace

namespace {

// Years of daily snapshots reach the screen as a line of a few hundred
// points that keeps the first and the newest value and the shape between.
TEST(LearnedLineThinning, KeepsTheEndsAndTheLastPointOfEachSpan) {
    std::vector<LearnedPoint> daily;
    for (std::int64_t d = 0; d < 3650; ++d) daily.push_back({20000 + d, d / 3});
    const auto thin = thinLearnedLine(daily);
    EXPECT_LE(thin.size(), kLearnedPointsShown);
    EXPECT_GE(thin.size(), kLearnedPointsShown - 1);
    EXPECT_EQ(thin.front(), daily.front());
    EXPECT_EQ(thin.back(), daily.back());
    for (size_t i = 1; i < thin.size(); ++i) {
        EXPECT_LT(thin[i - 1].day, thin[i].day);
        EXPECT_LE(thin[i - 1].learned, thin[i].learned);
    }
    // A short line, and one with gaps of months, pass unchanged when they fit.
    const std::vector<LearnedPoint> few{{100, 1}, {101, 3}, {400, 9}};
    EXPECT_EQ(thinLearnedLine(few), few);
    // Two points a decade apart with a burst of days in between: the burst is thinned, the ends stay.
    std::vector<LearnedPoint> burst{{0, 0}};
    for (std::int64_t d = 1000; d < 1400; ++d) burst.push_back({d, d});
    burst.push_back({3650, 5000});
    const auto thinBurst = thinLearnedLine(burst, 20);
    EXPECT_LE(thinBurst.size(), 20u);
    EXPECT_EQ(thinBurst.front(), burst.front());
    EXPECT_EQ(thinBurst.back(), burst.back());
}

// A quarter hour never straddles a local midnight, also in zones half or
// three quarters of an hour off UTC: the day's counts are the same as
// counting each answer by its own local day.
TEST(AnswerDays, AnswersJustBeforeAndAfterLocalMidnightCountOnTheirOwnDay) {
    for (const char* zone : {"UTC", "Asia/Kolkata", "Asia/Kathmandu", "America/St_Johns"}) {
        test::ScopedTimeZone tz(zone);
        test::FixtureDb f;
        f.sql().exec("INSERT INTO sessions (id, item_type, test_types, start_time) VALUES (1, 1, '1', 0)");
        const double midnight = localDayStart(1'700'000'000.0 + 86400);
        const std::int64_t times[] = {std::int64_t(midnight) - 1, std::int64_t(midnight), std::int64_t(midnight) + 899};
        for (size_t i = 0; i < 3; ++i)
            f.sql().exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) "
                         "VALUES (1, 1, ?, 2, ?)",
                         {std::int64_t(12354 + i), times[i]});
        const auto days = answersByLocalDay(f.db());
        const std::int64_t before = localDayOf(static_cast<double>(times[0]));
        ASSERT_EQ(days.size(), 2u) << zone;
        EXPECT_EQ(days.at(before).answers, 1) << zone;
        EXPECT_EQ(days.at(before + 1).answers, 2) << zone;
        EXPECT_EQ(days.at(before + 1).learned, 2) << zone;
    }
}

}  // namespace
