// Every routed screen in each interface language, under a pseudo-translation:
// each translated text comes wrapped in markers, so a visible text without
// them is interface text that no translation reaches (a literal in QML, a
// text assembled in C++, a translation missing from a file). The
// dictionary's Japanese, romaji and meanings are data, and so are numbers,
// dates in the locale's own words, addresses and names that stay as they are.
#include <QLibraryInfo>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTranslator>
#include <fstream>

#include "engine/Clock.h"
#include "settings/Translations.h"
#include "tests/support/TimeZone.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/quiz/TextTestModel.h"
#include "ui/selection/SelectionScreenModel.h"
#include "ui/shell/Route.h"
#include "ui/shell/Router.h"
#include "ui/shell/StartupModel.h"
#include "engine/Backups.h"
#include "tests/support/Settle.h"

using namespace sorimo;

namespace {

const QString kOpen = QString::fromUtf8("⟦"), kClose = QString::fromUtf8("⟧");

// Wraps what the language's own files say (Sorimo's and Qt's) in markers;
// English, the source language, wraps the source itself.
class MarkingTranslator : public QTranslator {
public:
    explicit MarkingTranslator(const QString& language) : english_(language == "en") {
        auto add = [this](const QString& file, const QString& dir = {}) {
            auto t = std::make_unique<QTranslator>();
            if (t->load(file, dir)) inner_.push_back(std::move(t));
        };
        add(":/i18n/sorimo_" + language + ".qm");
        for (const char* module : {"qtbase", "qtdeclarative"})
            add(QString("%1_%2").arg(module, language), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        QString text;
        for (const auto& t : inner_)
            if (text = t->translate(context, source, disambiguation, n); !text.isEmpty()) break;
        if (text.isEmpty() && english_) text = QString::fromUtf8(source);
        return text.isEmpty() ? text : kOpen + text + kClose;
    }

private:
    bool english_;
    std::vector<std::unique_ptr<QTranslator>> inner_;
};

// (language, part): the screens and the quizzes apart, so that each run stays short.
class TranslatedScreens : public test::UiTest,
                          public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    Router* router() { return ui->window()->property("router").value<Router*>(); }
    static constexpr double kNow = 1'797'382'800.0;  // 2026-12-16, 10:00 in Tokyo

    void TearDown() override {
        test::UiTest::TearDown();
        if (marker_) QCoreApplication::removeTranslator(marker_.get());
        Translations::instance().applyLanguage("en");
        setTimeSource(nullptr);
    }

    // The language installed as the app does it, then the markers over it.
    void speak(const QString& language) {
        Translations::instance().applyLanguage(language);
        marker_ = std::make_unique<MarkingTranslator>(language);
        QCoreApplication::installTranslator(marker_.get());
        locale_ = QLocale();
        QStringList words{QRegularExpression::escape(locale_.amText()), QRegularExpression::escape(locale_.pmText())};
        for (int i = 1; i <= 12; ++i)
            for (auto f : {QLocale::LongFormat, QLocale::ShortFormat})
                words << QRegularExpression::escape(locale_.monthName(i, f))
                      << QRegularExpression::escape(locale_.standaloneMonthName(i, f));
        for (int i = 1; i <= 7; ++i)
            for (auto f : {QLocale::LongFormat, QLocale::ShortFormat})
                words << QRegularExpression::escape(locale_.dayName(i, f))
                      << QRegularExpression::escape(locale_.standaloneDayName(i, f));
        words.removeAll(QString());
        localeWords_ = QRegularExpression("(?<!\\w)(?:" + words.join('|') + ")(?!\\w)");
    }

    // The dictionary's words that screens show as they are: romaji and
    // meanings in every language (a missing one shows in English).
    void readData() {
        // A kana asked for by its romaji, told from its twin: "ji (di)".
        for (const SqlRow& r : db->sql.rows("SELECT romaji, unique_romaji FROM kanas"))
            if (r.size() == 2 && r[0].isText() && r[1].isText())
                data_.insert(QString::fromStdString(r[0].textValue() + " (" + r[1].textValue() + ")"));
        for (const char* sql : {"SELECT romaji FROM kanas", "SELECT unique_romaji FROM kanas",
                                "SELECT meanings_en FROM kanjis", "SELECT meanings_fr FROM kanjis",
                                "SELECT meanings_es FROM kanjis", "SELECT meanings_de FROM kanjis",
                                "SELECT meanings_en FROM words", "SELECT meanings_fr FROM words",
                                "SELECT meanings_es FROM words", "SELECT meanings_de FROM words"})
            for (const SqlRow& r : db->sql.rows(sql))
                if (!r.empty() && r[0].isText())
                    for (const QString& piece : QString::fromStdString(r[0].textValue()).split('_', Qt::SkipEmptyParts))
                        data_.insert(piece.trimmed());
    }

    // A session of hiragana answers `daysAgo` days before now: the progress
    // screen's calendar, sessions and hardest items have something to say.
    void answerOnDay(int daysAgo, int answers) {
        const std::int64_t t = static_cast<std::int64_t>(kNow) - daysAgo * 86'400;
        const std::int64_t s = db->sql.insert(
            "INSERT INTO sessions (item_type, test_types, start_time, end_time, item_count, correct_count, "
            "unique_item_count, unique_correct_count) VALUES (1, '1', ?, ?, ?, 0, 0, 0)",
            {t - 600, t - 500, std::int64_t(answers)});
        for (int i = 0; i < answers; ++i)
            db->sql.exec("INSERT INTO session_items (id_session, test_type, id_item_question, id_item_wrong, certainty, "
                         "time) VALUES (?, 1, (SELECT id FROM kanas ORDER BY id LIMIT 1 OFFSET ?), "
                         "(SELECT id FROM kanas ORDER BY id LIMIT 1 OFFSET ?), ?, ?)",
                         {s, std::int64_t(i % 40), std::int64_t((i + 1) % 40), std::int64_t(i % 3), t - 600 + i});
    }

    static bool hasLatinLetter(const QString& s) {
        for (QChar c : s)
            if (c.isLetter() && c.script() == QChar::Script_Latin) return true;
        return false;
    }

    // Text the interface does not translate: what is left after numbers,
    // the locale's month and day names, addresses, the names that stay as
    // they are and the dictionary's own words has no Latin letter.
    bool isData(QString text) const {
        static const QStringList names{"Sorimo", "JLPT", "RTK6", "RTK", "English", "Français", "Español", "Deutsch"};
        if (text.size() <= 1) return true;  // an icon's letter ("i")
        text.remove(QRegularExpression("<[^>]*>"));  // a link's markup; its address follows
        text.remove(QRegularExpression("https?://\\S+"));
        text.remove(QRegularExpression("\\d[\\d.,]*E[+-]\\d+"));  // a number in the debug figures: 2.08E+04
        for (const QString& n : names) text.remove(QRegularExpression("(?<!\\w)" + QRegularExpression::escape(n) + "(?!\\w)"));
        if (!hasLatinLetter(text)) return true;
        // The dictionary's words, line by line, each line a list of them:
        // "one, one radical (no.1)", "ka · water".
        bool allData = true;
        for (const QString& line : text.split(QRegularExpression("\\n|\\s·\\s"), Qt::SkipEmptyParts))
            if (hasLatinLetter(line) && !isListOfData(line.trimmed())) allData = false;
        if (allData) return true;
        // Dates and times in the locale's own words ("16 déc. 2026").
        text.remove(localeWords_);
        return !hasLatinLetter(text);
    }

    // Whether the line is entries of the dictionary joined by ", " (an entry
    // may hold a comma itself).
    bool isListOfData(const QString& line) const {
        const QStringList pieces = line.split(", ");
        std::vector<bool> reached(pieces.size() + 1, false);
        reached[0] = true;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (!reached[i]) continue;
            QString entry;
            for (qsizetype j = i; j < pieces.size(); ++j) {
                entry = j == i ? pieces[j] : entry + ", " + pieces[j];
                if (data_.contains(entry.trimmed())) reached[j + 1] = true;
            }
        }
        return reached.back();
    }

    // Every visible text of the window (pages, sheets and dialogs) that is
    // interface text without the markers.
    QStringList unmarked() const {
        QStringList out;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible() || item->opacity() == 0) return;
            if (item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
                const QString text = item->property("text").toString();
                if (!text.isEmpty() && !text.contains(kOpen) && !isData(text))
                    out << QString("%1 \"%2\"").arg(QString::fromLatin1(item->metaObject()->className()), text);
            }
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(ui->window()->contentItem());
        return out;
    }

    void check(const std::string& screen) {
        SCOPED_TRACE(screen);
        ui->settle(500);
        settle();
        const QStringList found = unmarked();
        EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
        ++screens_;
    }


    std::unique_ptr<MarkingTranslator> marker_;
    QLocale locale_;
    QRegularExpression localeWords_;
    QSet<QString> data_;
    int screens_ = 0;
};

TEST_P(TranslatedScreens, EveryRoutedScreenShowsOnlyTranslatedTextsAndData) {
    const QString language = std::get<0>(GetParam());
    const bool quizzes = std::string(std::get<1>(GetParam())) == "quizzes";
    test::ScopedTimeZone zone("Asia/Tokyo");
    setTimeSource([] { return kNow; });
    for (int day = 0; day < 7; ++day) answerOnDay(day, 12 + 3 * day);
    AppSettings s;
    s.interfaceLanguage = *interfaceLanguageFromText(language.toStdString());
    s.locale = *dictLocaleFromText(language.toStdString());
    s.hideAnswers = false;
    s.lastQuiz = {TestType::kanjiToMeaning};
    ASSERT_TRUE(s.save().isEmpty());
    readData();
    speak(language);
    auto& ui = start();
    ASSERT_EQ(ui.app().language(), language);
    ui.window()->resize(390, 844);
    check("main menu");

    std::vector<Route> routes;
    if (quizzes)
        routes = {test::menuQuiz(SectionKind::kanji, TestType::kanjiToMeaning), test::menuQuiz(SectionKind::hiragana, TestType::hiraganaToRomajiText),
                  test::menuQuiz(SectionKind::hiragana, TestType::romajiToHiragana), test::menuQuiz(SectionKind::kanji, TestType::kanjiComposition),
                  test::menuQuiz(SectionKind::kanji, TestType::kanjiDrawing)};
    else
        routes = {Route::toSection(SectionKind::kanji), Route::toSelection(SelectionTable::kanji),
                  Route::toSelection(SelectionTable::word), Route::toStats(), Route::toSettings(), Route::toAbout(),
                  Route::toBackups()};
    for (const Route& r : routes) {
        const std::string name = r.kindText().toStdString() + " " + r.title.toStdString();
        ASSERT_FALSE(r.kind == Route::Kind::test && r.testTypes.empty()) << name;
        QObject* before = ui.currentPage();
        router()->push(r);
        ASSERT_TRUE(ui.waitFor([&] { return ui.currentPage() != before; })) << name;
        check(name);
        if (r.kind == Route::Kind::selection) {
            ui.currentPage()->property("selection").value<SelectionScreenModel*>()->openDetail(0);
            ASSERT_TRUE(ui.waitFor([&] { return ui.find("itemDetailView") != nullptr; }));
            check("item detail of " + name);
        }
        if (r.kind == Route::Kind::test) {
            // Its question, the answer given, how it was chosen, the session's history.
            TestScreenModel* quiz = quizScreen();
            const QString view = r.testTypes[0] == TestType::kanjiComposition      ? "compositionTestView"
                                 : r.testTypes[0] == TestType::kanjiDrawing        ? "drawingTestView"
                                 : r.testTypes[0] == TestType::hiraganaToRomajiText ? "textTestView"
                                                                                    : "quizTestView";
            ASSERT_TRUE(ui.waitForItem(view)) << name;
            check("question of " + name);
            QObject* vm = viewModel<QObject>(view);
            ASSERT_TRUE(vm) << name;
            if (view == "drawingTestView") {
                ASSERT_TRUE(ui.waitFor([&] { return vm->property("strokeCount").toInt() > 0; }));
                QMetaObject::invokeMethod(vm, "showHint");
                check("hint in " + name);
                QMetaObject::invokeMethod(vm, "giveUp");
            } else if (view == "textTestView") {
                qobject_cast<TextTestModel*>(vm)->submit(TextTestModel::DontKnow);
            } else {
                QMetaObject::invokeMethod(vm, "dontKnow");
            }
            ASSERT_TRUE(ui.waitForItem("lastAnswerRow")) << name;
            // Not knowing leaves every part of the kanji missed: each says so, in words of the language.
            if (view == "compositionTestView") EXPECT_TRUE(ui.waitForItem("missedTag")) << name;
            check("answered " + name);
            quiz->requestDebug();
            ASSERT_TRUE(ui.waitFor([&] { return quiz->showDebug(); }));
            check("how the question of " + name + " was chosen");
            quiz->closeDebug();
            quiz->setShowHistory(true);
            check("history of " + name);
            quiz->setShowHistory(false);
            quiz->setShowStopDialog(true);
            check("end dialog of " + name);
            quiz->endSession();
        } else {
            router()->pop();
        }
        ASSERT_TRUE(ui.waitFor([&] { return router()->depth() == 0; })) << name;
        ui.settle(300);
    }
    check("main menu, back from the screens");
    if (!quizzes) {
        EXPECT_EQ(screens_, 2 + 7 + 2);
        return;
    }

    // Spaced review: the menu's due notes, and a new item's card in a quiz.
    ui.app().setQuestionChoice(Choices::QuestionChoice::Spaced);
    check("main menu with spaced review");
    router()->push(Route::toSection(SectionKind::hiragana));
    ASSERT_TRUE(ui.waitForItem("sectionMenu"));
    router()->push(test::menuQuiz(SectionKind::hiragana, TestType::hiraganaToRomaji));
    ASSERT_TRUE(ui.waitFor([&] { return quizScreen() && quizScreen()->phase() == TestScreenModel::Introducing; }));
    check("a new item's card");
    quizScreen()->endSession();
    ASSERT_TRUE(ui.waitForItem("sectionMenu"));
    check("section menu after a quiz, with its summary");
    EXPECT_EQ(screens_, 2 + 5 * 6 + 1 + 3);
}

// Every text visible in an item, in reading order.
QStringList textsIn(QQuickItem* root) {
    QStringList out;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        if (item->inherits("QQuickText")) out << item->property("text").toString();
        for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(root);
    return out;
}

class LanguageSwitch : public test::UiTest {
protected:
    Router* router() { return ui->window()->property("router").value<Router*>(); }
    void TearDown() override {
        test::UiTest::TearDown();
        Translations::instance().applyLanguage("en");
    }
};

// The language picked in the settings applies at once to the screen on show
// and to the screens beneath it, which stay the same screens: a quiz under
// the settings goes on, it is not started again.
TEST_F(LanguageSwitch, PickingALanguageRetranslatesTheOpenScreensWithoutMakingThemAgain) {
    auto& ui = start();
    ASSERT_TRUE(ui.waitForItem("todayCard"));
    ASSERT_TRUE(ui.click("menu_kanji"));
    ASSERT_TRUE(ui.waitForItem("sectionMenu"));
    ui.settle(250);
    ASSERT_TRUE(ui.click("entry_2"));  // kanji to meaning
    ASSERT_TRUE(ui.waitForItem("quizTestView"));
    settle();
    TestScreenModel* quiz = quizScreen();
    ASSERT_TRUE(quiz);
    QPointer<QObject> quizPage = ui.currentPage();
    const auto asked = quiz->runner()->avoidIds().size();
    router()->push(Route::toSettings());
    ASSERT_TRUE(ui.waitForItem("settingsScreen"));
    ui.settle(300);
    QPointer<QObject> settingsPage = ui.currentPage();
    EXPECT_TRUE(textsIn(qobject_cast<QQuickItem*>(settingsPage.data())).contains("Interface language"));

    // As the picker's menu does it.
    QQuickItem* picker = ui.findOnTop("interfaceLanguagePicker");
    ASSERT_TRUE(picker);
    ASSERT_TRUE(QMetaObject::invokeMethod(picker, "picked", Q_ARG(int, int(Choices::InterfaceLanguage::GermanInterface))));
    ui.settle(200);
    EXPECT_EQ(Translations::instance().language(), "de");
    EXPECT_EQ(AppSettings::load().interfaceLanguage, InterfaceLanguage::de);
    ASSERT_EQ(ui.currentPage(), settingsPage.data());  // the same page, in German
    const QStringList settingsTexts = textsIn(qobject_cast<QQuickItem*>(settingsPage.data()));
    EXPECT_TRUE(settingsTexts.contains(QString::fromUtf8("Sprache der Oberfläche"))) << settingsTexts.join(" | ").toStdString();
    EXPECT_TRUE(settingsTexts.contains("Einstellungen"));
    EXPECT_TRUE(settingsTexts.contains("Deutsch"));
    EXPECT_FALSE(settingsTexts.contains("Interface language"));
    EXPECT_EQ(ui.window()->title(), QString::fromUtf8("Einstellungen – Sorimo"));

    // Beneath: the quiz, the same one, with its German name and score.
    router()->pop();
    ASSERT_TRUE(ui.waitFor([&] { return ui.currentPage() == quizPage.data(); }));
    ui.settle(300);
    EXPECT_TRUE(settingsPage.isNull());  // the popped page is gone
    EXPECT_EQ(quiz->property("title").toString(), QString::fromUtf8("Kanji zu Bedeutung (日→Tag)"));
    EXPECT_TRUE(quiz->sessionScore().startsWith("Sitzung: "));
    EXPECT_EQ(quiz->runner()->avoidIds().size(), asked);  // not prepared again
    const QStringList quizTexts = textsIn(qobject_cast<QQuickItem*>(quizPage.data()));
    EXPECT_TRUE(quizTexts.contains("ANTWORTEN ZEIGEN")) << quizTexts.join(" | ").toStdString();  // the button's capitals
    quiz->endSession();
    ASSERT_TRUE(ui.waitForItem("sectionMenu"));
    ui.settle(300);
    const QStringList sectionTexts = textsIn(qobject_cast<QQuickItem*>(ui.currentPage()));
    EXPECT_TRUE(sectionTexts.contains(QString::fromUtf8("Kanji zu Lesung (日→ひ)"))) << sectionTexts.join(" | ").toStdString();
    EXPECT_TRUE(sectionTexts.contains("Kanji-Auswahl"));
    router()->pop();
    ASSERT_TRUE(ui.waitForItem("mainMenu"));
    ui.settle(300);
    const QStringList menuTexts = textsIn(qobject_cast<QQuickItem*>(ui.currentPage()));
    EXPECT_TRUE(menuTexts.contains("WORTSCHATZ")) << menuTexts.join(" | ").toStdString();
    EXPECT_TRUE(menuTexts.contains("EINSTELLUNGEN"));
}

// The start window, before any screen: a damaged progress file and the way
// out of it, said in the interface language (the data folder's path aside).
TEST(StartWindowTexts, ADamagedFileAndItsBackupAreOfferedInEachLanguage) {
    namespace fs = std::filesystem;
    auto shipped = test::realDictionary();
    if (!shipped) {
        if (std::getenv("SORIMO_REQUIRE_DICTIONARY")) FAIL() << "the built dictionary is missing";
        GTEST_SKIP() << "no built dictionary";
    }
    for (const char* language : {"en", "fr", "es", "de"}) {
        SCOPED_TRACE(language);
        test::TempDir dir;
        const fs::path data = dir.path() / "Sorimo" / "sorimo.sqlite";
        fs::create_directories(data.parent_path());
        fs::copy_file(*shipped, data);
        writeBackup(data, backupsFolder(data), 1'700'000'000);
        {
            std::fstream f(data, std::ios::in | std::ios::out | std::ios::binary);
            f << "garbage, not a database header";
        }
        Translations::instance().applyLanguage(language);
        MarkingTranslator marker(language);
        QCoreApplication::installTranslator(&marker);
        {
            StartupModel startup(data, *shipped);
            startup.start();
            QElapsedTimer t;
            t.start();
            while (startup.phase() != StartupModel::Damaged && t.elapsed() < 20000) {
                test::settleWork();
                QTest::qWait(5);
            }
            ASSERT_EQ(startup.phase(), StartupModel::Damaged);
            QQmlApplicationEngine engine;
            engine.addImportPath("qrc:/qt/qml");
            engine.setInitialProperties({{"startup", QVariant::fromValue(&startup)}});
            engine.load(QUrl("qrc:/qt/qml/Sorimo/shell/StartWindow.qml"));
            ASSERT_FALSE(engine.rootObjects().isEmpty());
            auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
            ASSERT_TRUE(window);
            QTest::qWait(100);
            QStringList seen, unmarked;
            std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
                if (!item->isVisible()) return;
                if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
                    const QString text = item->property("text").toString();
                    seen << text;
                    if (!text.contains(kOpen)) unmarked << text;
                }
                for (QQuickItem* child : item->childItems()) walk(child);
            };
            walk(window->contentItem());
            EXPECT_GE(seen.size(), 4) << seen.join(" | ").toStdString();  // title, message, two choices
            EXPECT_TRUE(unmarked.isEmpty()) << unmarked.join("\n").toStdString();
        }
        QCoreApplication::removeTranslator(&marker);
    }
    Translations::instance().applyLanguage("en");
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, TranslatedScreens,
                         ::testing::Combine(::testing::Values("en", "fr", "es", "de"), ::testing::Values("screens", "quizzes")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

}  // namespace
