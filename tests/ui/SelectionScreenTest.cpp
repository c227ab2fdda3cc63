/*
 * Drives the selection screens for kanji, words and hiragana through the running UI and compares
 * the model, the controls on show and the database with each other. A fixture test calls start(),
 * opens a section through its menu and then works on the SelectionScreenModel taken from the page.
 * Tab choices, searches and toggles finish on the write queue, so wait(m) has to come between an
 * action and a check of what was stored. Expected counts are mostly read by SQL, so the model is
 * not measured against itself. The outcome of a released swipe is checked apart, without any UI.
 */
#include <QQuickItem>
#include <functional>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QThreadPool>

#include "tasks/Background.h"
#include "dictionary/Dictionary.h"
#include "ui/selection/SelectionScreenModel.h"
#include "tests/ui/UiTestSupport.h"

using namespace sorimo;

namespace {

// Keeps no state of its own: the model that open() returns is handed to each helper, so a test has
// to open a screen before it uses them.
class SelectionScreens : public test::UiTest {
protected:
    // Takes the user's way in: "kanji" clicks "menu_kanji", then the selection row of the section
    // menu. The first load is over on return, so tests can count rows right away. The steps use
    // EXPECT because an ASSERT cannot leave a function that returns a value; after a failed step
    // the code therefore runs on. The model is read from the page's property, and tests must not
    // delete it.
    SelectionScreenModel* open(const char* section) {
        EXPECT_TRUE(ui->click(QString("menu_") + section));
        EXPECT_TRUE(ui->waitForItem("sectionMenu"));
        ui->settle(250);
        EXPECT_TRUE(ui->click("selectionRow"));
        EXPECT_TRUE(ui->waitForItem("selectionScreen"));
        auto* m = ui->currentPage()->property("selection").value<SelectionScreenModel*>();
        wait(m);
        return m;
    }
    // Until every piece of work the screen asked for has come back.
    void wait(SelectionScreenModel* m) {
        // An empty queue alone does not mean the work is over: handling a result in the event loop
        // can queue more, such as the reload after a write. Each pass therefore drains the queue,
        // lets events run and drains again, and stops only when the model is not loading and no
        // thread is active.
        ui->waitFor([&] {
            writeQueue().waitForDone();
            QTest::qWait(20);
            writeQueue().waitForDone();
            QCoreApplication::processEvents();
            return !m->loading() && writeQueue().activeThreadCount() == 0;
        });
        ui->settle(50);
    }
    // The cast is unchecked, so itemsModel() really has to be a SelectionListModel.
    SelectionListModel* rows(SelectionScreenModel* m) { return static_cast<SelectionListModel*>(m->itemsModel()); }
    // Every row on show against the file.
    void expectRowsAsStored(SelectionScreenModel* m, const char* table) {
        // Call it after wait(m): a toggle shows in the list before it is written, and the
        // comparison would fail in between. The table name is joined into the SQL because a name
        // cannot be a bound parameter.
        for (const SelectionItem& it : rows(m)->items())
            EXPECT_EQ(count(std::string("SELECT enabled FROM ") + table + " WHERE id = " + std::to_string(it.id)),
                      it.enabled ? 1 : 0)
                << it.text;
    }
    // Returns a copy in the order shown, so it outlives a reload, and comparing two results
    // compares their order too.
    std::vector<std::int64_t> listed(SelectionScreenModel* m) {
        std::vector<std::int64_t> ids;
        for (auto& it : static_cast<SelectionListModel*>(m->itemsModel())->items()) ids.push_back(it.id);
        return ids;
    }
};

// One continuous story: each part starts from the state the part before it left, and n5, read at
// the start, stays the measure up to the undo.
TEST_F(SelectionScreens, KanjiTabsCountsTabChoiceAndSelectNone) {
    start();
    auto* m = open("kanji");
    auto tabs = m->classifiers();
    // "All levels", the five JLPT levels and "Additional kanji" make 1 + 5 + 1 = 7. It is an
    // ASSERT because the fixed indexes below would otherwise run past the end.
    ASSERT_EQ(tabs.size(), 7);
    EXPECT_EQ(tabs[0].value<ClassifierRow>().label, "All levels");  // chosen at first: the whole table
    EXPECT_EQ(m->selectedClassifierId(), "all");
    // A tab's enabledCount is only its switched-on items, while itemCount() below is every row
    // listed, on or off. Both leave out the rows marked as radicals.
    EXPECT_EQ(tabs[0].value<ClassifierRow>().enabledCount, count("SELECT COUNT(*) FROM kanjis WHERE radical = 0 AND enabled = 1"));
    EXPECT_EQ(tabs[1].value<ClassifierRow>().label, "JLPT level N5");
    EXPECT_EQ(tabs[6].value<ClassifierRow>().label, "Additional kanji");
    std::int64_t n5 = tabs[1].value<ClassifierRow>().enabledCount;
    EXPECT_EQ(n5, count("SELECT COUNT(*) FROM kanjis WHERE radical = 0 AND jlpt_level = 5 AND enabled = 1"));
    EXPECT_EQ(m->itemCount(), count("SELECT COUNT(*) FROM kanjis WHERE radical = 0"));  // no tab: the whole table
    m->chooseTab("jlpt:4");
    wait(m);
    EXPECT_EQ(m->itemCount(), count("SELECT COUNT(*) FROM kanjis WHERE radical = 0 AND jlpt_level = 4"));
    m->chooseTab("jlpt:5");
    wait(m);
    // More than 50 rows: it asks first; cancelled, nothing changes.
    ASSERT_GT(n5, SelectionScreenModel::kConfirmAbove);
    ui->click("selectNoneButton");
    ASSERT_TRUE(ui->waitForItem("confirmBulkButton"));
    // The question names the rows that would change, which are the n5 enabled ones, and not the
    // size of the tab.
    EXPECT_EQ(m->confirmText(), QString("Deselect %1 kanji? You can undo it right after.").arg(n5));
    m->cancelSetAll();
    wait(m);
    // This count does not filter on radical, yet has to equal n5, so it relies on no enabled level
    // 5 row being a radical.
    EXPECT_EQ(count("SELECT COUNT(*) FROM kanjis WHERE jlpt_level = 5 AND enabled = 1"), n5);
    ui->click("selectNoneButton");
    ASSERT_TRUE(ui->waitForItem("confirmBulkButton"));
    ui->settle(300);
    ui->click("confirmBulkButton");
    wait(m);
    EXPECT_EQ(count("SELECT COUNT(*) FROM kanjis WHERE jlpt_level = 5 AND enabled = 1"), 0);
    // 142 is the number of enabled kana in the test data and has to follow if that data changes.
    EXPECT_EQ(count("SELECT COUNT(*) FROM kanas WHERE enabled = 1"), 142);  // other tables untouched
    EXPECT_EQ(m->classifiers()[1].value<ClassifierRow>().enabledCount, 0);
    // The three bar sections together cover enabled items only: 0 here, n5 after the undo and 1
    // after the single tap further down.
    EXPECT_EQ(m->stats().bad + m->stats().meh + m->stats().good, 0);
    // Undo puts those rows back, and only those.
    EXPECT_EQ(m->undoText(), QString("%1 kanji deselected").arg(n5));
    ASSERT_TRUE(ui->waitForItem("undoButton"));
    ui->click("undoButton");
    wait(m);
    EXPECT_EQ(count("SELECT COUNT(*) FROM kanjis WHERE jlpt_level = 5 AND enabled = 1"), n5);
    EXPECT_EQ(m->stats().bad + m->stats().meh + m->stats().good, n5);
    EXPECT_TRUE(m->undoText().isEmpty());
    // Called on the model, this skips the question the button asks. It leaves the whole tab off,
    // so the tap on row_0 is sure to switch a row on, and it leaves an undo for that tap to end.
    m->setAll(false);
    wait(m);
    // Tapping a row flips it at once; the bar and the tab's count follow the write.
    ui->click("row_0");
    // No wait(m) before this on purpose: the box has to change before the write is done.
    EXPECT_TRUE(static_cast<SelectionListModel*>(m->itemsModel())->items()[0].enabled);
    EXPECT_TRUE(m->undoText().isEmpty());  // a change by hand ends what Undo would restore
    wait(m);
    EXPECT_EQ(count("SELECT COUNT(*) FROM kanjis WHERE jlpt_level = 5 AND enabled = 1"), 1);
    EXPECT_EQ(m->stats().bad + m->stats().meh + m->stats().good, 1);
    EXPECT_EQ(m->classifiers()[1].value<ClassifierRow>().enabledCount, 1);
    // Back to every level: the whole table again.
    m->chooseTab("all");
    wait(m);
    EXPECT_EQ(m->itemCount(), count("SELECT COUNT(*) FROM kanjis WHERE radical = 0"));
}

TEST_F(SelectionScreens, SearchInsideATabAndOddCharactersBreakNothing) {
    start();
    auto* m = open("kanji");
    m->chooseTab("jlpt:5");
    wait(m);
    m->setSearchText("sun");
    wait(m);
    auto found = listed(m);
    ASSERT_FALSE(found.empty());
    // The level is looked up in the dictionary by id, so a search that ignored the tab would show
    // here.
    for (auto id : found) EXPECT_EQ(Dictionary::of(*db).getKanjiData(id, DictLocale::en).kanji()->jlptLevel, 5);
    std::int64_t enabledBefore = count("SELECT SUM(enabled) FROM kanjis");
    // % and _ are wildcards in LIKE, quotes end an SQL string, and the last two texts carry SQL of
    // their own. What they find is not checked, only that the table keeps its rows and its enabled
    // flags.
    for (const char* odd : {"%", "_", "'", "\"", "%' OR 1=1 --", "'); DROP TABLE kanjis; --"}) {
        m->setSearchText(odd);
        wait(m);
    }
    EXPECT_GT(count("SELECT COUNT(*) FROM kanjis WHERE radical = 0"), 3000);
    EXPECT_EQ(count("SELECT SUM(enabled) FROM kanjis"), enabledBefore);
    m->setSearchText("");
    wait(m);
    EXPECT_EQ(m->itemCount(), count("SELECT COUNT(*) FROM kanjis WHERE radical = 0 AND jlpt_level = 5"));
}

// The loop must not wait between the texts, or each search would finish in turn and nothing would
// overlap. A result left over from "t" or "to" would show as words without "town".
TEST_F(SelectionScreens, NewestSearchWinsOverAnOlderOneThatFinishesLater) {
    start();
    auto* m = open("word");
    // Keystrokes faster than the searches: only the last text's result stays.
    for (QString text : {QStringLiteral("t"), QStringLiteral("to"), QStringLiteral("tow"), QStringLiteral("town")})
        m->setSearchText(text);
    wait(m);
    auto found = listed(m);
    ASSERT_FALSE(found.empty());
    for (auto id : found) {
        auto w = Dictionary::of(*db).getWordData(id, DictLocale::en);
        // A hit may lie in the word, its reading or one of its meanings, so all are joined before
        // looking, and case is dropped so that "Town" counts too.
        std::string all = w.word()->word + w.word()->reading;
        for (auto& s : w.word()->meanings) all += s;
        std::transform(all.begin(), all.end(), all.begin(), ::tolower);
        EXPECT_NE(all.find("town"), std::string::npos) << w.word()->word;
    }
}

TEST_F(SelectionScreens, SavedSelectionsFromTheScreen) {
    start();
    auto* m = open("word");
    m->setShowSaved(true);
    wait(m);
    EXPECT_TRUE(m->savedSelections().isEmpty());
    m->setShowSaved(false);
    m->setSaveName("   ");
    m->save();  // a name of spaces saves nothing and clears the field
    wait(m);
    EXPECT_EQ(count("SELECT COUNT(*) FROM word_selection"), 0);
    EXPECT_EQ(m->saveName(), "");
    // The spaces around the name are trimmed before it is stored, as the query for 'N5 words'
    // shows.
    m->setSaveName("  N5 words  ");
    m->save();
    wait(m);
    EXPECT_EQ(count("SELECT COUNT(*) FROM word_selection WHERE name = 'N5 words'"), 1);
    std::int64_t members = count("SELECT COUNT(*) FROM word_item_selection");
    // A selection stores one member row for each enabled word, not for each word listed.
    EXPECT_EQ(members, count("SELECT COUNT(*) FROM words WHERE enabled = 1"));
    // Everything is switched on first so that loading has something to switch off: a load replaces
    // the current choice and does not add to it.
    m->requestSetAll(true);
    m->confirmSetAll();
    wait(m);
    EXPECT_EQ(count("SELECT COUNT(*) FROM words WHERE enabled = 0"), 0);
    // Id 1 is the first row of the table, which holds because the save with a blank name inserted
    // nothing.
    m->loadSaved(1);
    wait(m);
    EXPECT_EQ(count("SELECT COUNT(*) FROM words WHERE enabled = 1"), members);
    m->deleteSaved(1);
    wait(m);
    EXPECT_EQ(count("SELECT COUNT(*) FROM word_selection"), 0);
    // Deleting a selection has to take its member rows along, or they would stay behind without an
    // owner.
    EXPECT_EQ(count("SELECT COUNT(*) FROM word_item_selection"), 0);
}

TEST_F(SelectionScreens, KanaScreenSearchesRomajiAndHasNoSaving) {
    start();
    auto* m = open("hiragana");
    EXPECT_FALSE(m->hasClassifiers());
    EXPECT_FALSE(ui->findOnTop("saveButton"));
    EXPECT_EQ(m->itemCount(), 81);
    m->setSearchText("k");
    wait(m);
    auto found = listed(m);
    ASSERT_EQ(found.size(), 5u);  // ka ki ku ke ko
    // Kana ids are Unicode code points: 0x304B is か, and 0x3057 below is し. The search takes
    // romaji as well as the kana itself.
    EXPECT_EQ(found[0], 0x304B);
    m->setSearchText("し");
    wait(m);
    EXPECT_EQ(listed(m), std::vector<std::int64_t>{0x3057});
    m->setShowSaved(true);
    wait(m);
    EXPECT_TRUE(m->savedSelections().isEmpty());
}

// Toggles, tab choices, searches and "Select all" fired back to back, faster
// than the database answers: afterwards every box shows what the file holds.
TEST_F(SelectionScreens, TogglesAndReloadsBackToBackLeaveTheBoxesAsTheFile) {
    start();
    auto* m = open("kanji");
    // Watches this one list object and aborts the run at the first change it announces wrongly. It
    // only sees the reloads because they refill the same object.
    QAbstractItemModelTester tester(rows(m), QAbstractItemModelTester::FailureReportingMode::Fatal);
    m->chooseTab("jlpt:5");
    wait(m);
    // Nothing waits inside a round until its end. Which item an index such as 0 means depends on
    // the reloads that have arrived by then, so no final state is predicted; the boxes only have
    // to agree with the file.
    for (int round = 0; round < 3; ++round) {
        m->toggle(0);
        m->toggle(0);
        m->toggle(1);
        m->chooseTab("jlpt:5");  // a reload queued between toggles
        m->toggle(2);
        m->toggle(0);
        m->setSearchText("water");
        m->toggle(0);
        m->setSearchText("");
        m->toggle(3);
        m->chooseTab("jlpt:5");
        m->toggle(3);
        m->toggle(4);
        // Only the middle round mixes in a bulk change, so the others cover toggles and reloads
        // alone.
        if (round == 1) m->setAll(true);
        m->toggle(1);
        wait(m);
        SCOPED_TRACE(round);
        expectRowsAsStored(m, "kanjis");
    }
}

TEST_F(SelectionScreens, AFailedToggleShowsWhyAndTheBoxKeepsTheStoredState) {
    start();
    auto* m = open("hiragana");
    const bool before = rows(m)->items()[0].enabled;
    // Makes each update of a kana row fail inside SQLite. The text given to RAISE comes back at
    // the end of errorText().
    db->sql.exec("CREATE TRIGGER refuse BEFORE UPDATE ON kanas BEGIN SELECT RAISE(ABORT, 'read-only file'); END");
    m->toggle(0);
    EXPECT_NE(rows(m)->items()[0].enabled, before);  // at once, as a tap shows
    wait(m);
    EXPECT_EQ(rows(m)->items()[0].enabled, before);  // back to what the file holds
    EXPECT_EQ(m->errorText(), "The change was not saved. SQLite step failed: read-only file");
    EXPECT_TRUE(ui->findOnTop("errorRetryButton"));
    expectRowsAsStored(m, "kanas");
    // The cause has to be gone before retry(), or the same error would come straight back.
    db->sql.exec("DROP TRIGGER refuse");
    m->retry();
    wait(m);
    EXPECT_EQ(m->errorText(), "");
}

// The list always reflects the search field, and the two buttons then act on
// the rows found (and say so).
TEST_F(SelectionScreens, ReloadsKeepTheSearchAndDeselectFoundTurnsOffOnlyThose) {
    start();
    auto* m = open("word");
    m->chooseTab("jlpt:5");
    wait(m);
    EXPECT_EQ(m->selectNoneLabel(), "Select none");
    m->setSearchText("water");
    wait(m);
    auto found = listed(m);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(m->selectAllLabel(), "Select found");
    EXPECT_EQ(m->selectNoneLabel(), "Deselect found");
    // Reads the button itself, since a right label in the model does not prove that the screen
    // shows it.
    EXPECT_EQ(ui->findOnTop("selectNoneButton")->property("text").toString(), "Deselect found");
    m->chooseTab("jlpt:5");  // a tab load, and the end of a grouping load, keep the search
    wait(m);
    EXPECT_EQ(listed(m), found);
    // All enabled words less the enabled ones among those found: with 500 enabled, 4 of them
    // found, it is 496, and that must be the total after "Deselect found". The list in IN (...) is
    // never empty, as found was asserted to hold something.
    const std::int64_t enabledElsewhere =
        count("SELECT COUNT(*) FROM words WHERE enabled = 1") - count("SELECT COUNT(*) FROM words WHERE enabled = 1 AND id IN (" +
                                                                        [&] {
                                                                            std::string ids;
                                                                            for (auto id : found) ids += (ids.empty() ? "" : ",") + std::to_string(id);
                                                                            return ids;
                                                                        }() + ")");
    // No question is answered here, so the search must leave no more rows to change than
    // kConfirmAbove; otherwise the click would only open the confirmation.
    ui->click("selectNoneButton");
    wait(m);
    EXPECT_EQ(listed(m), found);  // still the search
    for (auto id : found) EXPECT_EQ(count("SELECT enabled FROM words WHERE id = " + std::to_string(id)), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM words WHERE enabled = 1"), enabledElsewhere);
    m->setSearchText("");
    wait(m);
    EXPECT_EQ(m->selectNoneLabel(), "Select none");
    EXPECT_EQ(m->itemCount(), count("SELECT COUNT(*) FROM words WHERE jlpt_level = 5"));
}

TEST_F(SelectionScreens, ChoosingTheGroupingAlreadyChosenKeepsTheTab) {
    start();
    auto* m = open("kanji");
    m->chooseTab("jlpt:4");
    wait(m);
    // The grouping is already Jlpt, so this must not fall back to "all". The change to Rtk below
    // does, since a "jlpt:4" tab does not exist there.
    m->setClassification(Choices::Classification::Jlpt);
    wait(m);
    EXPECT_EQ(m->selectedClassifierId(), "jlpt:4");
    EXPECT_EQ(m->itemCount(), count("SELECT COUNT(*) FROM kanjis WHERE radical = 0 AND jlpt_level = 4"));
    m->setClassification(Choices::Classification::Rtk);
    wait(m);
    EXPECT_EQ(m->selectedClassifierId(), "all");
    EXPECT_EQ(m->classifiers()[0].value<ClassifierRow>().label, "All");
    EXPECT_EQ(m->classifiers()[1].value<ClassifierRow>().label, "RTK 0\u20131" "99");
}

TEST_F(SelectionScreens, KanjiScreenOpensOnTheDefaultClassification) {
    // Saved before start(), so that the setting is already there when the UI comes up and the
    // screen opens.
    AppSettings s;
    s.classification = Classification::rtk6;
    s.save();
    start();
    auto* m = open("kanji");
    EXPECT_EQ(m->classification(), Choices::Classification::Rtk6);
    EXPECT_EQ(m->classifiers().size(), 17);
    EXPECT_EQ(m->classifiers()[1].value<ClassifierRow>().label, "RTK6 0\u20131" "99");
}

// A partial swipe shows the button and changes nothing until it is tapped; a
// full swipe toggles at once.
TEST_F(SelectionScreens, SwipeRevealsTheButtonAndAFullSwipeToggles) {
    start();
    auto* m = open("hiragana");
    QQuickItem* row = ui->findOnTop("row_0");
    ASSERT_TRUE(row);
    const bool before = rows(m)->items()[0].enabled;
    // 70 units is past the 48 that reveal the button and, on a row wider than about 117, short of
    // the 60% that toggles.
    ui->drag(row, -70);
    ui->settle(300);
    wait(m);
    EXPECT_EQ(rows(m)->items()[0].enabled, before);
    EXPECT_TRUE(row->property("revealed").toBool());
    QQuickItem* action = ui->findOnTop("swipeAction");
    ASSERT_TRUE(action);
    ui->click(action);
    wait(m);
    EXPECT_NE(rows(m)->items()[0].enabled, before);
    EXPECT_FALSE(row->property("revealed").toBool());
    const bool second = rows(m)->items()[1].enabled;
    // 80% of the width is past the toggle limit. A second row is used so that the first swipe has
    // no part in the result.
    ui->drag(ui->findOnTop("row_1"), -row->width() * 0.8);
    ui->settle(300);
    wait(m);
    EXPECT_NE(rows(m)->items()[1].enabled, second);
    expectRowsAsStored(m, "kanas");
}

TEST(SelectionSwipe, OutcomeOfAReleasedSwipe) {
    using M = SelectionScreenModel;
    struct Case {
        double offset, width;
        M::SwipeOutcome outcome;
    };
    // Negative offsets are swipes to the left. At width 390 the button appears from 48 on and the
    // row toggles from 0.6 * 390 = 234 on; both limits count as reached, so -47 and -233 fall just
    // short. A swipe to the right closes.
    const Case cases[] = {{0, 390, M::CloseSwipe},    {-47, 390, M::CloseSwipe},  {-48, 390, M::RevealButton},
                          {-96, 390, M::RevealButton}, {-233, 390, M::RevealButton}, {-234, 390, M::ToggleRow},
                          {-390, 390, M::ToggleRow},  {30, 390, M::CloseSwipe}};
    for (const Case& c : cases) EXPECT_EQ(M::swipeOutcome(c.offset, c.width), c.outcome) << c.offset;
}

// "Select all" and "Load selection" that fail say so, and the reload queued
// behind them (which succeeds) does not clear the message; the next action does.
TEST_F(SelectionScreens, AFailedBulkChangeOrLoadKeepsItsErrorThroughTheReloadBehindIt) {
    start();
    auto* m = open("kanji");
    db->sql.exec("INSERT INTO kanjis_selection (name) VALUES ('mine')");
    // The row was inserted by SQL, so its id is read back for loadSaved(). The selection has no
    // members, yet loading it still has to update kanjis and so meets the trigger.
    const std::int64_t saved = count("SELECT id_selection FROM kanjis_selection WHERE name = 'mine'");
    db->sql.exec("CREATE TRIGGER refuse BEFORE UPDATE ON kanjis BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    const std::int64_t before = count("SELECT COUNT(*) FROM kanjis WHERE enabled = 1");
    // error is the whole message: a sentence for the action that failed, then SQLite's own text.
    // The actions capture by reference and so must run inside this test.
    struct Case {
        const char* name;
        std::function<void()> act;
        QString error;
    };
    const Case cases[] = {
        {"select all", [&] { m->setAll(true); }, "The items were not changed. SQLite step failed: disk is full"},
        {"load a saved selection", [&] { m->loadSaved(saved); },
         "The saved selection was not loaded. SQLite step failed: disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        wait(m);
        EXPECT_EQ(m->errorText(), c.error) << "the reload behind it cleared it";
        EXPECT_TRUE(ui->findOnTop("errorRetryButton"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM kanjis WHERE enabled = 1"), before);
        expectRowsAsStored(m, "kanjis");
    }
    db->sql.exec("DROP TRIGGER refuse");
    // Dropping the trigger does not clear the message by itself; a new action has to start and
    // succeed.
    m->setAll(true);  // the next action, which works
    wait(m);
    EXPECT_EQ(m->errorText(), "");
}

}  // namespace
