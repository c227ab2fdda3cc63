#include <QQuickItem>
#include <QSignalSpy>
#include <QThreadPool>

#include "SelectionScreenModel.h"
#include "UiTestSupport.h"

using namespace sorimo;

namespace {

class SelectionScreens : public test::UiTest {
protected:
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
    void wait(SelectionScreenModel* m) {
        ui->waitFor([&] {
            QThreadPool::globalInstance()->waitForDone();
            QTest::qWait(20);
            QThreadPool::globalInstance()->waitForDone();
            return !m->loading();
        });
        ui->settle(50);
    }
    std::vector<std::int64_t> listed(SelectionScreenModel* m) {
        std::vector<std::int64_t> ids;
        for (auto& it : static_cast<SelectionListModel*>(m->itemsModel())->items()) ids.push_back(it.id);
        return ids;
    }
};

TEST_F(SelectionScreens, KanjiTabsCountsTabChoiceAndSelectNone) {
    start();
    auto* m = open("kanji");
    auto tabs = m->classifiers();
    ASSERT_EQ(tabs.size(), 6);
    EXPECT_EQ(tabs[0].toMap()["label"].toString(), "JLPT level N5");
    EXPECT_EQ(tabs[5].toMap()["label"].toString(), "Additional kanji");
    std::int64_t n5 = tabs[0].toMap()["enabledCount"].toLongLong();
    EXPECT_EQ(n5, count("SELECT COUNT(*) FROM kanjis WHERE radical = 0 AND jlpt_level = 5 AND enabled = 1"));
    EXPECT_EQ(m->itemCount(), count("SELECT COUNT(*) FROM kanjis WHERE radical = 0"));  // no tab: the whole table
    m->chooseTab("jlpt:4");
    wait(m);
    EXPECT_EQ(m->itemCount(), count("SELECT COUNT(*) FROM kanjis WHERE radical = 0 AND jlpt_level = 4"));
    m->chooseTab("jlpt:5");
    wait(m);
    ui->click("selectNoneButton");
    wait(m);
    EXPECT_EQ(count("SELECT COUNT(*) FROM kanjis WHERE jlpt_level = 5 AND enabled = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM kanas WHERE enabled = 1"), 142);  // other tables untouched
    EXPECT_EQ(m->classifiers()[0].toMap()["enabledCount"].toLongLong(), 0);
    EXPECT_EQ(m->stats().bad + m->stats().meh + m->stats().good, 0);
    // Tapping a row flips it at once; the counts catch up at the next load.
    ui->click("row_0");
    EXPECT_TRUE(static_cast<SelectionListModel*>(m->itemsModel())->items()[0].enabled);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(count("SELECT COUNT(*) FROM kanjis WHERE jlpt_level = 5 AND enabled = 1"), 1);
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
    for (auto id : found) EXPECT_EQ(db->getKanjiData(id, DictLocale::en).kanji()->jlptLevel, 5);
    std::int64_t enabledBefore = count("SELECT SUM(enabled) FROM kanjis");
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
        auto w = db->getWordData(id, DictLocale::en);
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
    m->setSaveName("  N5 words  ");
    m->save();
    wait(m);
    EXPECT_EQ(count("SELECT COUNT(*) FROM word_selection WHERE name = 'N5 words'"), 1);
    std::int64_t members = count("SELECT COUNT(*) FROM word_item_selection");
    EXPECT_EQ(members, count("SELECT COUNT(*) FROM words WHERE enabled = 1"));
    ui->click("selectAllButton");
    wait(m);
    EXPECT_EQ(count("SELECT COUNT(*) FROM words WHERE enabled = 0"), 0);
    m->loadSaved(1);
    wait(m);
    EXPECT_EQ(count("SELECT COUNT(*) FROM words WHERE enabled = 1"), members);
    m->deleteSaved(1);
    wait(m);
    EXPECT_EQ(count("SELECT COUNT(*) FROM word_selection"), 0);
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
    EXPECT_EQ(found[0], 0x304B);
    m->setSearchText("し");
    wait(m);
    EXPECT_EQ(listed(m), std::vector<std::int64_t>{0x3057});
    m->setShowSaved(true);
    wait(m);
    EXPECT_TRUE(m->savedSelections().isEmpty());
}

}  // namespace
