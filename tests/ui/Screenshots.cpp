// Plays through the real app on the real dictionary and saves screenshots.
//   scripts/screenshots.sh [out-dir]
#include <QDateTime>
#include <QDir>
#include <QThreadPool>
#include <cmath>
#include <QGuiApplication>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>
#include <QSettings>
#include <cstdio>

#include "engine/Clock.h"
#include "ui/quiz/DrawingCanvas.h"
#include "ui/selection/SelectionScreenModel.h"
#include "runner/TestRunner.h"
#include "ui/shell/Palette.h"
#include "ui/strokes/StrokeOrderView.h"
#include "ui/quiz/TestScreenModel.h"
#include "tests/support/QtTestEnv.h"
#include "storage/SorimoDatabase.h"
#include "tests/support/UiDriver.h"

// One UiDriver walks the running interface through menus, quizzes, detail views, selection
// screens, progress and settings, and writes a PNG at each stop. The order of the sections
// matters: each one starts at the main menu and has to return there, and later ones see the
// answers and saved selections that earlier ones left behind. Steps wait for a named item before
// they go on, because screens change asynchronously. A step that fails is printed and counted
// while the run continues, and the final count decides the exit code. Importing the plugin here
// keeps a statically linked QML module in the program.
Q_IMPORT_QML_PLUGIN(SorimoPlugin)

using sorimo::test::UiDriver;

namespace {

// Set once in main before the first shot; shot() puts it in front of each file name.
QString outDir;
// Raised by both shot() and expect(); anything above zero makes the program return 1.
int failures = 0;

// Settles first so that the effect of the preceding click or key is on screen when the window is
// captured. The name carries no extension, and its number prefix sets the order of the files in
// the folder.
void shot(UiDriver& ui, const QString& name) {
    ui.settle(350);
    QString path = outDir + "/" + name + ".png";
    if (ui.save(path)) std::printf("saved %s\n", qPrintable(path));
    else {
        std::printf("could not save %s\n", qPrintable(path));
        ++failures;
    }
}

// Does not stop the run, so code after a failed expectation can still meet a missing item or a
// null model and has to test for it.
void expect(bool ok, const char* what) {
    if (!ok) {
        std::printf("step failed: %s\n", what);
        ++failures;
    }
}

// Returns null both when the view is not on top and when its property holds no object, so callers
// test the result before invoking anything on it.
QObject* viewModel(UiDriver& ui, const QString& view) {
    QQuickItem* v = ui.findOnTop(view);
    return v ? v->property("viewModel").value<QObject*>() : nullptr;
}

// Leaves a quiz by way of its confirmation dialog and lands on the section menu, not the main
// menu, which is why callers often follow it with back(). A sheet or detail lying over the quiz
// must be closed first, because the Escape sent here is meant to open the end dialog.
void endQuiz(UiDriver& ui) {
    ui.key(Qt::Key_Escape);
    expect(ui.waitForItem("endSessionButton"), "end dialog");
    ui.click("endSessionButton");
    expect(ui.waitForItem("sectionMenu"), "back at the section menu");
    ui.settle(300);
}

// Pops one page from the window's router, so a page two levels deep needs two calls to reach the
// main menu.
void back(UiDriver& ui) {
    QMetaObject::invokeMethod(ui.window()->property("router").value<QObject*>(), "pop");
    ui.settle(300);
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before the application object is created and before XDG_DATA_HOME is read for the
    // database location below.
    sorimo::test::isolateUserFolders();
    QGuiApplication app(argc, argv);
    QGuiApplication::setFont(QFont(QString::fromLatin1(sorimo::kUiFontFamily), 13));
    // Qt Quick Controls takes its style when the QML is first loaded, so this has to precede the
    // UiDriver.
    QQuickStyle::setStyle("Basic");
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(outDir);
    QString shipped = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(SORIMO_SHIPPED_DB_PATH);
    sorimo::SorimoDatabase::setLocations(qEnvironmentVariable("XDG_DATA_HOME").toStdString(), shipped.toStdString());

    UiDriver ui;
    expect(ui.window(), "main window");
    shot(ui, "01-main-menu-mincho");
    // Switched for a single shot, then set back so that the following screens are taken in Mincho.
    ui.app().setFontType(sorimo::Choices::Font::Gothic);
    shot(ui, "02-main-menu-gothic");
    ui.app().setFontType(sorimo::Choices::Font::Mincho);

    ui.click("menu_stats");
    expect(ui.waitForItem("statsScreen"), "stats screen");
    ui.settle(600);
    shot(ui, "03a-progress-fresh");
    back(ui);

    ui.click("menu_hiragana");
    expect(ui.waitForItem("sectionMenu"), "section menu");
    shot(ui, "03-section-menu-hiragana");

    // Multiple choice, answers hidden first.
    ui.click("entry_0");
    expect(ui.waitForItem("quizTestView"), "quiz view");
    ui.settle(400);
    shot(ui, "04-multiple-choice-hidden");
    ui.click("showAnswersButton");
    shot(ui, "05-multiple-choice-before");
    if (QObject* vm = viewModel(ui, "quizTestView")) {
        // Looks for the first wrong answer, since the position of the right one varies. If answer
        // 0 is right, the loop passes over it and clicks "sure" in cell 1, then stops so that only
        // one answer is given.
        for (int i = 0; i < 6; ++i) {
            bool correct = false;
            QMetaObject::invokeMethod(vm, "isCorrectAnswer", Q_RETURN_ARG(bool, correct), Q_ARG(int, i));
            if (!correct) {
                ui.click(ui.findOnTop("answerCell_" + QString::number(i))->findChild<QQuickItem*>("sureButton"));
                break;
            }
        }
    }
    ui.waitFor([&] { return ui.findOnTop("lastAnswerRow") != nullptr; });
    shot(ui, "06-multiple-choice-after-wrong");
    ui.click("sessionScoreButton");
    expect(ui.waitForItem("historyList"), "history sheet");
    shot(ui, "07-history-sheet");
    // This Escape closes the history sheet; the one inside endQuiz() then reaches the quiz itself.
    ui.key(Qt::Key_Escape);
    ui.settle(300);
    endQuiz(ui);

    // Typed answer, wrong.
    ui.click("entry_1");
    expect(ui.waitForItem("romajiField"), "text view");
    ui.settle(400);
    // No kana is romanised as "qq", so the answer is wrong whichever question comes up.
    ui.type("qq");
    ui.key(Qt::Key_Return);
    expect(ui.waitForItem("resultBox"), "result box");
    shot(ui, "08-typed-answer-wrong");
    endQuiz(ui);
    back(ui);

    // Composition, graded.
    ui.click("menu_kanji");
    expect(ui.waitForItem("sectionMenu"), "kanji menu");
    shot(ui, "09-section-menu-kanji");
    ui.click("entry_4");
    expect(ui.waitForItem("compositionTestView"), "composition view");
    ui.settle(400);
    ui.click("candidate_0");
    ui.click("candidate_3");
    shot(ui, "10-composition-selecting");
    ui.click("doneButton");
    shot(ui, "11-composition-graded");
    endQuiz(ui);
    back(ui);

    // Drawing: half the strokes of a kanji drawn through the canvas, a hint, then give up.
    ui.click("menu_kanji");
    expect(ui.waitForItem("sectionMenu"), "kanji menu again");
    ui.settle(300);
    ui.click("entry_5");
    expect(ui.waitForItem("drawingCanvas"), "drawing view");
    ui.settle(600);
    auto* canvas = qobject_cast<sorimo::DrawingCanvas*>(ui.findOnTop("drawingCanvas"));
    auto* drawing = canvas ? qobject_cast<sorimo::DrawingTestModel*>(canvas->model()) : nullptr;
    expect(drawing && drawing->strokeCount() > 0, "strokes loaded");
    if (drawing) {
        // Stroke points are in units of kStrokeBox and the canvas expects item coordinates. The
        // width scales both x and y, which presumes a square canvas.
        double scale = canvas->width() / sorimo::kStrokeBox;
        // Integer division: seven strokes give three, leaving some for the hint and for giving up.
        int half = drawing->strokeCount() / 2;
        for (int i = 0; i < half; ++i) {
            for (const auto& line : drawing->parsedStrokes()[static_cast<size_t>(i)])
                for (auto p : sorimo::samplePoints(line, 2.0)) canvas->strokeMoved(QPointF(p.x * scale, p.y * scale));
            // One stroke may consist of several lines, so it is ended only after all of them have
            // been fed in; ending it per line would split it.
            canvas->strokeEnded();
        }
        shot(ui, "13-drawing-half-done");
        ui.click("hintButton");
        ui.settle(150);
        shot(ui, "14-drawing-hint");
        ui.click("giveUpButton");
        shot(ui, "15-drawing-gave-up");
    }
    // Details: the kanji just asked, opened from the last answer.
    ui.click("lastItemChip");
    expect(ui.waitForItem("itemDetailView"), "kanji detail");
    ui.settle(500);
    shot(ui, "16-detail-kanji");
    if (QQuickItem* detail = ui.findOnTop("itemDetailView")) {
        QQuickItem* scroller = ui.find("detailScroller", detail);
        QQuickItem* section = ui.find("strokesSection", detail);
        // Mapping to the content item gives the section's place in the scrolled content, whatever
        // the current scroll position. A section at y 500 sets contentY to 492, leaving a margin
        // of 8 above it.
        if (scroller && section)
            scroller->setProperty("contentY", section->mapToItem(scroller->property("contentItem").value<QQuickItem*>(),
                                                                 QPointF(0, 0)).y() - 8);
    }
    if (auto* order = qobject_cast<sorimo::StrokeOrderView*>(ui.findOnTop("strokeOrder"))) {
        // Two moments near the start and one shortly before the end of the cycle. A cycle of 6
        // gives 5.5, saved as "19-stroke-order-5.50s".
        const double moments[] = {0.15, 0.9, order->cycleLength() - 0.5};
        int n = 17;
        for (double t : moments) {
            order->setFixedTime(t);
            order->update();
            shot(ui, QString("%1-stroke-order-%2s").arg(n++).arg(t, 0, 'f', 2));
        }
        // Unpins the time, so the view no longer stays on the last captured moment.
        order->setFixedTime(std::nullopt);
    }
    ui.key(Qt::Key_Escape);
    ui.settle(300);
    endQuiz(ui);
    back(ui);

    // The detail of an item just asked: answer "Don't know", then tap its chip.
    auto detailFrom = [&](const char* section, int entry, const QString& name) {
        // The section name serves as the menu item's suffix and as the label of a failed step. The
        // lambda expects the main menu on entry and returns to it, so calls can follow one
        // another.
        ui.click(QString("menu_") + section);
        expect(ui.waitForItem("sectionMenu"), section);
        ui.settle(300);
        ui.click("entry_" + QString::number(entry));
        expect(ui.waitForItem("quizTestView"), "quiz for a detail");
        ui.settle(400);
        // A key acts on a fresh press, not within a moment of the screen changing.
        ui.key(Qt::Key_Space);
        ui.settle(400);
        ui.key(Qt::Key_Space);
        ui.waitFor([&] { return ui.findOnTop("lastItemChip") != nullptr; });
        ui.click("lastItemChip");
        expect(ui.waitForItem("itemDetailView"), "detail");
        ui.settle(500);
        shot(ui, name);
        ui.key(Qt::Key_Escape);
        ui.settle(300);
        endQuiz(ui);
        back(ui);
    };
    detailFrom("word", 2, "20-detail-word");
    detailFrom("hiragana", 2, "21-detail-kana");

    // Selection screens.
    auto waitSelection = [&](sorimo::SelectionScreenModel* m) {
        ui.waitFor([&] {
            // The order matters: background work is finished first, then the event loop runs
            // briefly so that queued results can reach the model, and only then is loading()
            // asked.
            QThreadPool::globalInstance()->waitForDone();
            QTest::qWait(20);
            return m && !m->loading();
        });
        ui.settle(300);
    };
    ui.click("menu_kanji");
    expect(ui.waitForItem("sectionMenu"), "kanji menu for selection");
    ui.settle(300);
    ui.click("selectionRow");
    expect(ui.waitForItem("selectionScreen"), "kanji selection");
    // The pointer is used only while its page is open; nothing touches it after the back() calls
    // below.
    auto* kanjiSel = ui.currentPage()->property("selection").value<sorimo::SelectionScreenModel*>();
    waitSelection(kanjiSel);
    if (kanjiSel) kanjiSel->chooseTab("jlpt:5");
    waitSelection(kanjiSel);
    shot(ui, "22-selection-kanji-n5");
    if (kanjiSel) kanjiSel->setShowSaveDialog(true);
    ui.settle(200);
    ui.type("My N5");
    shot(ui, "23-selection-save-dialog");
    ui.click("confirmSaveButton");
    waitSelection(kanjiSel);
    if (kanjiSel) kanjiSel->setShowSaved(true);
    waitSelection(kanjiSel);
    shot(ui, "24-selection-saved-sheet");
    ui.key(Qt::Key_Escape);
    ui.settle(300);
    back(ui);
    back(ui);

    ui.click("menu_word");
    expect(ui.waitForItem("sectionMenu"), "word menu for selection");
    ui.settle(300);
    ui.click("selectionRow");
    expect(ui.waitForItem("selectionScreen"), "word selection");
    auto* wordSel = ui.currentPage()->property("selection").value<sorimo::SelectionScreenModel*>();
    waitSelection(wordSel);
    shot(ui, "25-selection-word");
    ui.click("searchField");
    ui.type("water");
    waitSelection(wordSel);
    shot(ui, "26-selection-word-search");
    back(ui);
    back(ui);

    // A few days of practice through the runner, then the progress screen.
    {
        // Midnight UTC six days before today. The loop covers days 0 to 5, so the last quiz day is
        // yesterday and no answer lies in the future.
        double day0 = std::floor(QDateTime::currentSecsSinceEpoch() / 86400.0) * 86400.0 - 6 * 86400.0;
        // Never reset between quizzes. The 16 quizzes of 12 answers bring it to 192, or 1344
        // seconds at 7 each, which stays below the hour between two starts, so quizzes keep their
        // order in time.
        int step = 0;
        auto& db = sorimo::SorimoDatabase::shared();
        const std::vector<std::vector<sorimo::TestType>> quizzes = {
            {sorimo::TestType::hiraganaToRomaji}, {sorimo::TestType::kanjiToReading, sorimo::TestType::kanjiToMeaning},
            {sorimo::TestType::wordToMeaning}, {sorimo::TestType::katakanaToRomaji}};
        for (int day = 0; day < 6; ++day) {
            for (size_t q = 0; q < quizzes.size(); ++q) {
                // Makes the days uneven: day 0 leaves out quiz 2, day 1 quiz 1, and day 2 both
                // quiz 0 and quiz 3.
                if ((day + static_cast<int>(q)) % 3 == 2) continue;
                double start = day0 + day * 86400.0 + 3600.0 * (8 + q);
                // The start is copied but step is held by reference, so the clock advances with
                // each answer.
                sorimo::setTimeSource([&step, start] { return start + 7.0 * step; });
                sorimo::TestRunner runner(quizzes[q], sorimo::AppSettings{}, nullptr, db);
                runner.start();
                for (int i = 0; i < 12; ++i) {
                    // The question is prepared on the runner's queue and its result delivered
                    // through the event loop, so both are drained before an answer is submitted.
                    sorimo::TestRunner::queue().waitForDone();
                    QCoreApplication::processEvents();
                    ++step;
                    // A fixed mix that shifts with the day: on day 0 answers 0, 5 and 10 are
                    // "don't know", on day 1 answers 2 and 7. Of the rest, every index divisible
                    // by four is "maybe".
                    sorimo::Certainty c = (i * 7 + day) % 5 == 0 ? sorimo::Certainty::dontKnow
                                         : (i % 4 == 0) ? sorimo::Certainty::maybe : sorimo::Certainty::sure;
                    runner.submitAnswer(c, std::nullopt);
                    runner.loadNext();
                }
                sorimo::TestRunner::queue().waitForDone();
                QCoreApplication::processEvents();
                runner.doExit();
                // Drained again after the exit, so its queued work is done before the runner is
                // destroyed and the next quiz moves the clock.
                sorimo::TestRunner::queue().waitForDone();
                QCoreApplication::processEvents();
            }
        }
        // Must happen before step goes out of scope, because the installed time source refers to
        // it.
        sorimo::setTimeSource(nullptr);
    }
    ui.click("menu_stats");
    expect(ui.waitForItem("statsScreen"), "stats screen again");
    ui.settle(800);
    shot(ui, "27-progress-after-quizzes");
    if (QObject* stats = ui.currentPage()->property("stats").value<QObject*>())
        QMetaObject::invokeMethod(stats, "toggleExpanded", Q_ARG(QString, "kanji_reading"));
    if (QQuickItem* scroller = ui.findOnTop("statsScroller")) scroller->setProperty("contentY", 330);
    shot(ui, "28-progress-scrolled");
    back(ui);

    ui.click("menu_settings");
    expect(ui.waitForItem("settingsScreen"), "settings");
    shot(ui, "12-settings");
    back(ui);

    // Each interface language in a phone-sized window: the main menu, a quiz
    // after an answer, the settings and the progress screen.
    const QSize desktop = ui.window()->size();
    ui.window()->resize(390, 844);
    for (auto [language, code] : {std::pair{sorimo::Choices::InterfaceLanguage::EnglishInterface, "en"},
                                  std::pair{sorimo::Choices::InterfaceLanguage::FrenchInterface, "fr"},
                                  std::pair{sorimo::Choices::InterfaceLanguage::SpanishInterface, "es"},
                                  std::pair{sorimo::Choices::InterfaceLanguage::GermanInterface, "de"}}) {
        ui.app().setInterfaceLanguage(language);
        // Relies on both enums listing the languages in the same order, with the interface values
        // one higher: interface value 2 becomes meanings value 1. Adding a language to only one of
        // them would break the pairing.
        ui.app().setMeaningsLanguage(sorimo::Choices::MeaningsLanguage(int(language) - 1));
        const QString prefix = QString("lang-%1-").arg(code);
        ui.settle(400);
        // The menu from its top, as it opens (the taps before scrolled it).
        for (QQuickItem* f : qobject_cast<QQuickItem*>(ui.currentPage())->findChildren<QQuickItem*>())
            if (f->inherits("QQuickFlickable")) f->setProperty("contentY", 0);
        shot(ui, prefix + "1-main-menu");
        ui.click("menu_kanji");
        expect(ui.waitForItem("sectionMenu"), "kanji menu in a language");
        ui.settle(300);
        shot(ui, prefix + "2-section-menu");
        ui.click("entry_2");
        expect(ui.waitForItem("quizTestView"), "quiz in a language");
        ui.settle(400);
        ui.key(Qt::Key_Space);
        ui.settle(400);
        ui.key(Qt::Key_Space);
        ui.waitFor([&] { return ui.findOnTop("lastAnswerRow") != nullptr; });
        shot(ui, prefix + "3-quiz");
        endQuiz(ui);
        back(ui);
        ui.click("menu_settings");
        expect(ui.waitForItem("settingsScreen"), "settings in a language");
        shot(ui, prefix + "4-settings");
        back(ui);
        ui.click("menu_stats");
        expect(ui.waitForItem("statsScreen"), "progress in a language");
        ui.settle(800);
        shot(ui, prefix + "5-progress");
        back(ui);
    }
    // Undoes the last pass of the loop, as the resize below restores the size saved before it.
    ui.app().setInterfaceLanguage(sorimo::Choices::InterfaceLanguage::SystemLanguage);
    ui.window()->resize(desktop);

    std::printf("%s\n", failures ? "some steps failed" : "all screenshots saved");
    return failures ? 1 : 0;
}
