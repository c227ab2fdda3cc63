// The progress screen on 400 days of history: the streak, the year's cells,
// and what a tapped day says.
#include <QPointer>
#include <ctime>

#include "engine/Clock.h"
#include "tests/support/TimeZone.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/shell/ItemHandle.h"
#include "ui/shell/Router.h"
#include "ui/stats/HeatmapView.h"
#include "ui/stats/StatsScreenModel.h"

using namespace sorimo;

namespace {

class ProgressScreen : public test::UiTest {};

TEST_F(ProgressScreen, FourHundredDaysShowTheStreakTheYearsCellsAndATappedDay) {
    test::ScopedTimeZone zone("Asia/Tokyo");
    // Today: 2026-12-16 (a Wednesday), 10:00 in Tokyo.
    const double now = 1'797'382'800.0;  // 2026-12-16T01:00:00Z
    setTimeSource([now] { return now; });
    // Every day for 400 days except 5 days ago; 3 answers on day d, 2 of them right.
    std::vector<std::int64_t> words;
    for (const SqlRow& r : db->sql.rows("SELECT id FROM words ORDER BY id LIMIT 50")) words.push_back(r[0].intValue());
    ASSERT_EQ(words.size(), 50u);
    db->sql.exec("BEGIN");
    for (int d = 0; d < 400; ++d) {
        if (d == 5) continue;
        const std::int64_t t = static_cast<std::int64_t>(now) - d * 86'400;
        std::int64_t s = db->sql.insert("INSERT INTO sessions (item_type, test_types, start_time, end_time, item_count, "
                                        "correct_count, unique_item_count, unique_correct_count) VALUES (3, '15', ?, ?, 3, 2, 3, 2)",
                                        {t, t + 60});
        for (int i = 0; i < 3; ++i)
            db->sql.exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) "
                         "VALUES (?, 15, ?, ?, ?)",
                         {s, words[static_cast<size_t>(d % 50)], std::int64_t(i == 0 ? 0 : 2), t + i});
    }
    // Word meanings learned: snapshots of the last 3 days.
    for (int d = 0; d < 3; ++d)
        db->sql.exec("INSERT INTO stats_snapshots (item_type, knowledge_type, time, good_count, meh_count, bad_count, "
                     "long_score_partition, long_score_sum) VALUES (4, 2, ?, ?, 0, 0, '0,0,0,0,0', 0)",
                     {(static_cast<std::int64_t>(now) / 86'400 - d) * 86'400, std::int64_t(30 - d * 5)});
    db->sql.exec("COMMIT");

    auto& u = start();
    u.window()->property("router").value<Router*>()->push(Route::toStats());
    ASSERT_TRUE(u.waitForItem("statsScreen"));
    auto* stats = u.currentPage()->property("stats").value<StatsScreenModel*>();
    ASSERT_TRUE(u.waitFor([&] { return !stats->loading(); }));
    u.settle(400);
    EXPECT_EQ(stats->currentStreak(), 5);
    EXPECT_EQ(stats->longestStreak(), 394);
    EXPECT_TRUE(stats->practisedToday());
    EXPECT_EQ(stats->todayText(), "Today: 3 answers · 3 on an average day of practice");

    // 52 whole weeks and this week up to Wednesday.
    EXPECT_EQ(stats->heatCells().count(), 52 * 7 + 3);
    QQuickItem* page = qobject_cast<QQuickItem*>(u.currentPage());
    auto* heat = qobject_cast<HeatmapView*>(u.find("heatCells", page));
    ASSERT_TRUE(heat);
    EXPECT_EQ(heat->cells().count(), 52 * 7 + 3);
    // Today's cell, tapped: the last drawn, in the last column on Wednesday's row.
    const QRectF todayCell = heat->cellRect(52 * 7 + 2);
    EXPECT_NEAR(todayCell.right(), heat->width() - HeatmapView::kGap, 1e-6);
    EXPECT_EQ(heat->cellAt(todayCell.center().x(), todayCell.center().y()), 52 * 7 + 2);
    EXPECT_EQ(heat->cellAt(todayCell.center().x(), todayCell.center().y() + todayCell.height() + 2), -1)
        << "Thursday has not come yet";
    u.click(heat, todayCell.center());
    ASSERT_TRUE(u.waitFor([&] { return !stats->selectedDayText().isEmpty(); }));
    EXPECT_TRUE(stats->selectedDayText().endsWith(": 3 answers, 2 correct, 0 new items"))
        << stats->selectedDayText().toStdString();
    EXPECT_EQ(heat->selected(), 52 * 7 + 2);
    EXPECT_TRUE(u.find("selectedDayText", page)->property("text").toString().endsWith("2 correct, 0 new items"));
    // The day missed, 5 days ago (a Friday: this week's Monday is 2 days back).
    stats->selectCell(52 * 7 + 2 - 5);
    EXPECT_TRUE(stats->selectedDayText().endsWith(": no answers"));

    // A year back: whole weeks, and no later than the history.
    EXPECT_TRUE(stats->canGoBack());
    stats->showEarlierYear();
    EXPECT_EQ(stats->heatCells().count(), 53 * 7);
    EXPECT_EQ(stats->yearsBack(), 1);
    EXPECT_FALSE(stats->canGoBack()) << "nothing older than 400 days";
    stats->showLaterYear();
    EXPECT_EQ(stats->yearsBack(), 0);

    // Hardest items: words only, so the screen opens on their tab; the 30
    // days held one wrong answer a day over 50 words.
    EXPECT_EQ(stats->hardTab(), 3);
    ASSERT_EQ(stats->hardItems().size(), kHardestShown);
    auto* scroller = u.find("statsScroller", page);
    QQuickItem* row = u.find("hardRow_0", page);
    ASSERT_TRUE(scroller && row);
    scroller->setProperty("contentY", row->mapToItem(scroller->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y() - 40);
    u.settle(100);
    u.click(row);
    ASSERT_TRUE(u.waitForItem("itemDetailView"));
    EXPECT_EQ(handleOf(stats->detailTarget()).itemId(), stats->hardItems()[0].value<HardItemRow>().item.itemId());
    ASSERT_TRUE(u.click("doneButton"));
    EXPECT_TRUE(u.waitFor([&] { return !stats->detailTarget().isValid(); }));

    // The word meaning row expands to its line of learned items.
    stats->toggleExpanded("word_meaning");
    u.settle(100);
    QQuickItem* typeRow = u.find("typeRow_word_meaning", page);
    ASSERT_TRUE(typeRow);
    QQuickItem* line = u.find("learnedLine", typeRow);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->property("points").value<LearnedSeries>().count(), 3);
    EXPECT_GT(line->height(), 0);

    // Popped with a detail open, the page and its model go.
    stats->openHardItem(1);
    ASSERT_TRUE(u.waitForItem("itemDetailView"));
    QPointer<QObject> pageAlive = u.currentPage();
    QPointer<StatsScreenModel> modelAlive = stats;
    u.window()->property("router").value<Router*>()->pop();
    EXPECT_TRUE(u.waitFor([&] { return pageAlive.isNull() && modelAlive.isNull(); }));
    setTimeSource(nullptr);
}

}  // namespace
