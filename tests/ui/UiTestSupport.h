#pragma once

#include <gtest/gtest.h>

#include <QSettings>
#include <QThreadPool>
#include <cstdlib>
#include <memory>

#include "settings/AppSettings.h"
#include "tests/support/Fixture.h"
#include "ui/shell/Services.h"
#include "runner/TestRunner.h"
#include "ui/quiz/TestScreenModel.h"
#include "ui/shell/Route.h"
#include "tests/support/UiDriver.h"
#include "tests/support/Settle.h"

namespace sorimo::test {

// A menu's quiz of one test type, by the name it has in the language on show.
inline Route menuQuiz(SectionKind section, TestType type) {
    for (const TestEntry& e : testEntries(section))
        if (e.testTypes == std::vector<TestType>{type}) return Route::toTest(e.label, e.testTypes);
    return {};
}

// A copy of the real dictionary installed as the screens' database, a clean
// settings record, and the app's window.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings("Sorimo", "Sorimo").remove(kSettingsKey);
        auto path = realDictionary();
        if (!path) {
            if (std::getenv("SORIMO_REQUIRE_DICTIONARY")) FAIL() << "the built dictionary is missing";
            GTEST_SKIP() << "no built dictionary (scripts/build-dictionary.sh)";
        }
        std::filesystem::copy_file(*path, dir.path() / "sorimo.sqlite");
        // The shipped dictionary a restored backup is carried into.
        SorimoDatabase::setLocations(dir.path() / "support", *path);
        db = std::make_unique<SorimoDatabase>(std::make_unique<SQLiteDatabase>((dir.path() / "sorimo.sqlite").string()));
        setUiDatabase(db.get());
    }
    void TearDown() override {
        ui.reset();
        settle();
        setUiDatabase(nullptr);
        db.reset();
    }
    UiDriver& start() {
        ui = std::make_unique<UiDriver>();
        return *ui;
    }
    // Lets database work finish and its results reach the screens.
    void settle() {
        settleWork();
        QTest::qWait(20);  // and one frame for the screens to show it
        settleWork();
    }
    std::int64_t count(const std::string& sql) { return db->sql.scalarInt(sql).value_or(-1); }
    TestScreenModel* quizScreen() {
        QObject* page = ui->currentPage();
        return page ? page->property("screen").value<TestScreenModel*>() : nullptr;
    }
    template <typename T>
    T* viewModel(const QString& view) {
        QQuickItem* v = ui->findOnTop(view);
        return v ? qobject_cast<T*>(v->property("viewModel").value<QObject*>()) : nullptr;
    }
    // Opens a test of a section from the main menu.
    void openTest(const char* section, int entry, const QString& view) {
        ASSERT_TRUE(ui->click(QString("menu_") + section));
        ASSERT_TRUE(ui->waitForItem("sectionMenu"));
        ui->settle(250);
        ASSERT_TRUE(ui->click("entry_" + QString::number(entry)));
        ASSERT_TRUE(ui->waitForItem(view)) << view.toStdString();
        ui->settle(250);
        settle();
    }

    TempDir dir;
    std::unique_ptr<SorimoDatabase> db;
    std::unique_ptr<UiDriver> ui;
};

}  // namespace sorimo::test
