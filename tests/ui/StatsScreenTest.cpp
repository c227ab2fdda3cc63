#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThreadPool>

#include "tasks/Background.h"
#include "tests/support/Fixture.h"
#include "tests/support/TimeZone.h"
#include "ui/shell/Palette.h"
#include "ui/shell/StatsBarSections.h"
#include "ui/shell/Services.h"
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

TEST_F(StatsScreen, FreshDatabaseShowsSevenEmptyRowsAndNoSessions) {
    StatsScreenModel m;
    EXPECT_TRUE(m.loading());
    load(m);
    EXPECT_FALSE(m.loading());
    auto rows = m.typeStats();
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0].toMap()["title"].toString(), "Hiragana reading");
    EXPECT_EQ(rows[4].toMap()["title"].toString(), "Kanji writing");
    for (auto& r : rows) EXPECT_EQ(r.toMap()["learnedText"].toString(), "0/0 learned");
    EXPECT_TRUE(m.dayStats().isEmpty());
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

TEST_F(StatsScreen, SessionCardsAndTheirLimits) {
    session(kBase, 12, 9);
    StatsScreenModel m;
    load(m);
    auto cards = m.sessions();
    ASSERT_EQ(cards.size(), 1);
    auto card = cards[0].toMap();
    EXPECT_EQ(card["correctText"].toString(), "9/12 correct");
    auto bar = card["sections"].toList();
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
    auto row = m.typeStats()[3].toMap();
    EXPECT_TRUE(row["expanded"].toBool());
    EXPECT_FALSE(m.typeStats()[2].toMap()["expanded"].toBool());
    EXPECT_EQ(row["learnedText"].toString(), "1/1 learned");
    EXPECT_EQ(row["longScore"].toString(), "0.5");
    EXPECT_EQ(row["disabled"].toLongLong(), 0);
}

}  // namespace
