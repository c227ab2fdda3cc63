// Measures what a user waits for in the real app on the real dictionary:
// start to an interactive main menu, a tap on a test entry to its first
// question, and the word selection screen's list updates while typing.
//   build/bin/ui_timings [dictionary]
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QThreadPool>
#include <cstdio>

#include "ui/shell/Palette.h"
#include "tests/support/QtTestEnv.h"
#include "ui/selection/SelectionScreenModel.h"
#include "storage/SorimoDatabase.h"
#include "ui/quiz/TestScreenModel.h"
#include "tests/support/UiDriver.h"

// Drives one window through a fixed tour with a single timer, printing each wait to stdout. The
// database is opened before timing begins, so its setup stays out of the figures. Each quiz round
// leaves its session and returns to the main menu, where the next round has to begin. A missing
// main menu or entry row ends the run with code 1, while a question that never appears is only
// marked in its line.
Q_IMPORT_QML_PLUGIN(SorimoPlugin)

using sorimo::test::UiDriver;

int main(int argc, char** argv) {
    sorimo::test::isolateUserFolders();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setFont(QFont(QString::fromLatin1(sorimo::kUiFontFamily), 13));
    QQuickStyle::setStyle("Basic");
    QString shipped = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(SORIMO_SHIPPED_DB_PATH);
    sorimo::SorimoDatabase::setLocations(qEnvironmentVariable("XDG_DATA_HOME").toStdString(), shipped.toStdString());
    sorimo::SorimoDatabase::shared();  // the first start's copy is not what a tap waits for

    // Starts after the application and database are set up, so the first figure covers building
    // the driver and waiting for the menu, not process launch.
    QElapsedTimer t;
    t.start();
    UiDriver ui;
    if (!ui.waitForItem("menu_hiragana")) return 1;
    std::printf("main menu shown %lld ms after start\n", static_cast<long long>(t.elapsed()));

    // The fields become object names: {"kanji", 4, "compositionTestView"} clicks menu_kanji, then
    // entry_4, and looks for the question inside compositionTestView.
    struct Entry {
        const char* section;
        int entry;
        const char* view;
    };
    for (Entry e : {Entry{"kanji", 0, "quizTestView"}, Entry{"word", 2, "quizTestView"}, Entry{"hiragana", 1, "textTestView"},
                    Entry{"kanji", 4, "compositionTestView"}, Entry{"kanji", 5, "drawingTestView"}}) {
        ui.click(QString("menu_") + e.section);
        ui.waitForItem("sectionMenu");
        ui.settle(300);
        // Found before the timer restarts, so the lookup is not counted in the tap's time.
        QQuickItem* row = ui.findOnTop("entry_" + QString::number(e.entry));
        if (!row) return 1;
        t.restart();
        ui.click(row);
        bool shown = ui.waitFor([&] {
            // Looked up again on each poll, because the view can be there before its question has
            // any text.
            QQuickItem* v = ui.findOnTop(e.view);
            QQuickItem* q = v ? ui.find("questionText", v) : nullptr;
            return q && !q->property("text").toString().isEmpty();
        });
        std::printf("%-8s entry %d: first question on screen %lld ms after the tap%s\n", e.section, e.entry,
                    static_cast<long long>(t.elapsed()), shown ? "" : " (not shown)");
        if (auto* screen = ui.currentPage()->property("screen").value<sorimo::TestScreenModel*>()) screen->endSession();
        ui.waitForItem("sectionMenu");
        ui.settle(300);
        QMetaObject::invokeMethod(ui.window()->property("router").value<QObject*>(), "pop");
        ui.settle(300);
    }

    ui.click("menu_word");
    ui.waitForItem("sectionMenu");
    ui.settle(300);
    t.restart();
    ui.click("selectionRow");
    ui.waitForItem("selectionScreen");
    auto* selection = ui.currentPage()->property("selection").value<sorimo::SelectionScreenModel*>();
    // An empty list does not count as loaded, so the time runs until rows are there or 20 s pass.
    ui.waitFor([&] { return selection && !selection->loading() && selection->itemCount() > 0; }, 20000);
    std::printf("word selection listed %d rows %lld ms after the tap\n", selection ? selection->itemCount() : 0,
                static_cast<long long>(t.elapsed()));
    for (QString text : {QStringLiteral("w"), QStringLiteral("wa"), QStringLiteral("wat"), QStringLiteral("wate"),
                         QStringLiteral("water"), QStringLiteral("みず"), QStringLiteral("zzzz")}) {
        QSignalSpy changed(selection, &sorimo::SelectionScreenModel::itemsChanged);
        t.restart();
        selection->setSearchText(text);
        // Returns at the first itemsChanged or after 5 s, so a figure near 5000 ms can mean that
        // no signal arrived.
        changed.wait(5000);
        std::printf("search '%s': %d rows in %lld ms\n", qPrintable(text), selection->itemCount(),
                    static_cast<long long>(t.elapsed()));
    }
    // Lets pool work end before the window and the application are destroyed on return.
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
