// The app as a desktop window: its place and size, a readable content width
// on a wide window, the title naming the screen, the key overview, the about
// screen crediting every source of NOTICE.
#include <QFile>
#include <QQuickItem>
#include <QSettings>
#include <QTemporaryDir>

#include "ui/shell/AboutScreenModel.h"
#include "ui/shell/Router.h"
#include "ui/quiz/QuizTestModel.h"
#include "ui/quiz/TextTestModel.h"
#include "ui/quiz/CompositionTestModel.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/shell/WindowPlacement.h"

using namespace sorimo;

namespace {

class DesktopShell : public test::UiTest {};

TEST_F(DesktopShell, AWideWindowKeepsQuizCellsToAReadableWidth) {
    AppSettings s;
    s.hideAnswers = false;
    s.save();
    auto& ui = start();
    ui.window()->resize(1600, 1000);
    ui.settle(100);
    openTest("hiragana", 0, "quizTestView");
    QQuickItem* cell = ui.findOnTop("answerCell_0");
    ASSERT_TRUE(cell);
    EXPECT_LE(cell->width(), (720 - 32 - 8) / 2.0 + 0.5);
    // The column is centred.
    const double left = cell->mapToScene(QPointF(0, 0)).x();
    EXPECT_GE(left, (1600 - 720) / 2.0);
    QQuickItem* right = ui.findOnTop("answerCell_1");
    EXPECT_LE(right->mapToScene(QPointF(right->width(), 0)).x(), (1600 + 720) / 2.0);
}

TEST_F(DesktopShell, TheTitleNamesTheScreenAndF1ListsTheKeys) {
    auto& ui = start();
    EXPECT_EQ(ui.window()->title(), "Sorimo");
    openTest("kanji", 0, "quizTestView");
    EXPECT_EQ(ui.window()->title(), QString::fromUtf8("Kanji to reading (日→ひ) \u2013 Sorimo"));
    ui.window()->requestActivate();  // shortcuts act in the active window
    ASSERT_TRUE(QTest::qWaitForWindowActive(ui.window()));
    QObject* keys = ui.window()->property("keysSheet").value<QObject*>();
    ASSERT_TRUE(keys);
    EXPECT_FALSE(keys->property("visible").toBool());
    ui.key(Qt::Key_F1);
    EXPECT_TRUE(ui.waitFor([&] { return keys->property("visible").toBool(); }));
    // Ctrl+Q closes the window as its close button does, a sheet open or not.
    ui.key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(ui.waitFor([&] { return !ui.window()->isVisible(); }));
}

TEST_F(DesktopShell, AboutListsEverySourceOfNoticeWithItsLicence) {
    auto& ui = start();
    ASSERT_TRUE(ui.click("menu_settings"));
    ASSERT_TRUE(ui.waitForItem("settingsScreen"));
    ui.settle(250);
    ASSERT_TRUE(ui.click("aboutRow"));
    ASSERT_TRUE(ui.waitForItem("aboutScreen"));
    auto* about = ui.currentPage()->property("about").value<AboutScreenModel*>();
    ASSERT_TRUE(about);
    ASSERT_TRUE(ui.waitFor([&] { return !about->dictionaryText().isEmpty(); }));
    EXPECT_EQ(ui.window()->title(), QString::fromUtf8("About Sorimo \u2013 Sorimo"));
    // NOTICE, as committed, against what the screen shows.
    QFile notice(SORIMO_SOURCE_DIR "/NOTICE");
    ASSERT_TRUE(notice.open(QIODevice::ReadOnly));
    auto sources = parseNoticeSources(QString::fromUtf8(notice.readAll()));
    ASSERT_GE(sources.size(), 5u);
    QStringList names;
    for (const DataSource& s : sources) names << s.name;
    for (const char* expected : {"KANJIDIC2", "JMdict/EDICT", "KanjiVG", "JLPT levels (community lists)",
                                 "Open JTalk with the NAIST Japanese Dictionary", "HTS voice \"NIT ATR503 M001\""})
        EXPECT_TRUE(names.contains(expected)) << expected;
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QString& n) { return n.startsWith("FreeDict"); }));
    QQuickItem* page = qobject_cast<QQuickItem*>(ui.currentPage());
    for (size_t i = 0; i < sources.size(); ++i) {
        QQuickItem* row = ui.find("source_" + QString::number(i), page);
        ASSERT_TRUE(row) << sources[i].name.toStdString();
        EXPECT_EQ(ui.find("sourceName", row)->property("text").toString(), sources[i].name);
        EXPECT_FALSE(sources[i].licence.isEmpty()) << sources[i].name.toStdString();
        EXPECT_TRUE(sources[i].link.startsWith("http")) << sources[i].name.toStdString();
    }
    EXPECT_FALSE(ui.find("source_" + QString::number(sources.size()), page));
}

// Every routed screen: made once when its route is pushed, destroyed when popped.
TEST_F(DesktopShell, EveryRoutedScreenIsMadeOnceAndDestroyedWhenPopped) {
    auto& ui = start();
    auto* router = ui.window()->property("router").value<Router*>();
    const Route routes[] = {Route::toSection(SectionKind::kanji), Route::toTest("Kanji to reading", {TestType::kanjiToReading}),
                            Route::toSelection(SelectionTable::word), Route::toStats(), Route::toSettings(), Route::toAbout(),
                            Route::toBackups()};
    for (const Route& r : routes) {
        SCOPED_TRACE(r.kindText().toStdString());
        QObject* before = ui.currentPage();
        router->push(r);
        ASSERT_TRUE(ui.waitFor([&] { return ui.currentPage() != before; }));
        QPointer<QObject> page = ui.currentPage();
        ui.settle(400);
        EXPECT_EQ(ui.currentPage(), page.data());  // no second page for one push
        if (r.kind == Route::Kind::test) {
            ASSERT_TRUE(ui.waitFor([&] { return page->property("screen").value<TestScreenModel*>()->runner()->questionSerial() == 1; }));
            page->property("screen").value<TestScreenModel*>()->endSession();  // a quiz leaves through its end
        } else {
            router->pop();
        }
        EXPECT_TRUE(ui.waitFor([&] { return page.isNull(); }));
        EXPECT_EQ(router->depth(), 0);
    }
}

// The window opens where it was left, at the size it had; the first start
// opens a desktop size, centred; a place off every screen falls back to that.
TEST(WindowPlacementTest, GeometryRoundTripsAndTheFirstStartIsCentred) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath("w.conf"), QSettings::IniFormat);
    QWindow first;
    EXPECT_FALSE(WindowPlacement::restore(first, settings));
    const QRect screen = first.screen()->availableGeometry();
    EXPECT_EQ(first.geometry(), WindowPlacement::firstGeometry(screen));
    EXPECT_EQ(WindowPlacement::firstGeometry(QRect(0, 0, 1920, 1080)), QRect(460, 160, 1000, 760));
    EXPECT_EQ(WindowPlacement::firstGeometry(QRect(0, 0, 800, 600)).size(), QSize(800, 600));

    QWindow used;
    used.setGeometry(QRect(40, 30, 700, 900));
    WindowPlacement::save(used, settings);
    QWindow next;
    EXPECT_FALSE(WindowPlacement::restore(next, settings));
    EXPECT_EQ(next.geometry(), QRect(40, 30, 700, 900));

    settings.setValue("window/geometry", QRect(50000, 50000, 700, 900));
    QWindow lost;
    WindowPlacement::restore(lost, settings);
    EXPECT_EQ(lost.geometry(), WindowPlacement::firstGeometry(screen));
}

}  // namespace
