// The app at home on a desktop: the start page's Today card, the appearance
// (theme, text size, contrast of every colour pair the screens use), the item
// detail as a side panel on a wide window, the keyboard and the names a
// screen reader reads.
#include <QAccessible>
#include <QQuickItem>
#include <QSignalSpy>
#include <QQuickWindow>
#include <QTextStream>

#include "engine/Clock.h"
#include "tests/support/TimeZone.h"
#include "engine/TodaySummary.h"
#include "settings/AppModel.h"
#include "settings/Translations.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/quiz/QuizTestModel.h"
#include "ui/selection/SelectionScreenModel.h"
#include "ui/shell/Palette.h"
#include "ui/shell/QuizSummary.h"
#include "ui/shell/Router.h"
#include "ui/shell/Theme.h"
#include "ui/shell/TodayModel.h"
#include "ui/shell/WindowLayout.h"

using namespace sorimo;

namespace {

// ---- contrast ---------------------------------------------------------------

// The text/background pairs the screens draw, by palette name.
struct TextPair {
    const char* what;
    QColor Colours::*text;
    QColor Colours::*background;
    double minimum = 4.5;
};

TEST(Contrast, EveryTextColourPairMeetsAAInBothSchemes) {
    using C = Colours;
    const TextPair pairs[] = {
        {"label on background", &C::label, &C::background},
        {"label on grouped background", &C::label, &C::groupedBackground},
        {"label on cards", &C::label, &C::secondaryBackground},
        {"secondary label on background", &C::secondaryLabel, &C::background},
        {"secondary label on grouped background", &C::secondaryLabel, &C::groupedBackground},
        {"secondary label on cards", &C::secondaryLabel, &C::secondaryBackground},
        {"tint on background (links, pickers, bar buttons)", &C::tint, &C::background},
        {"tint on grouped background", &C::tint, &C::groupedBackground},
        {"tint on cards (due chips)", &C::tint, &C::secondaryBackground},
        {"strong tint on background (selection rows)", &C::tintStrong, &C::background},
        {"white on primary (filled buttons)", &C::onPrimary, &C::primary},
        {"label on a wrong answer", &C::label, &C::wrongAnswerBg},
        {"label on a right answer", &C::label, &C::correctAnswerBg},
        {"label on Sure", &C::label, &C::backgroundSure},
        {"label on Not sure", &C::label, &C::backgroundMaybe},
        {"label on Don't know", &C::label, &C::backgroundDontKnow},
        {"label on bad items", &C::label, &C::itemBad},
        {"label on missed parts", &C::label, &C::itemBad2},
        {"label on so-so items", &C::label, &C::itemMeh},
        {"label on good items", &C::label, &C::itemGood},
        {"green text on background (streak)", &C::greenText, &C::background},
        {"green text on cards", &C::greenText, &C::secondaryBackground},
        {"red text on background (errors, hardest)", &C::redText, &C::background},
        {"red text on cards", &C::redText, &C::secondaryBackground},
        {"ink on the drawing canvas", &C::ink, &C::canvas, 7.0},
    };
    for (const auto& [name, scheme] : {std::pair{"light", &Palette::light()}, std::pair{"dark", &Palette::dark()}}) {
        for (const TextPair& p : pairs) {
            const double ratio = contrastRatio(scheme->*p.text, scheme->*p.background, scheme->background);
            EXPECT_GE(ratio, p.minimum) << name << ": " << p.what;
        }
    }
    // The ratio itself: black on white is 21, a colour on itself 1.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white, Qt::white), 21.0, 1e-6);
    EXPECT_NEAR(contrastRatio(QColor(63, 81, 181), QColor(63, 81, 181), Qt::white), 1.0, 1e-6);
}

// Right and wrong never differ by colour alone: each scheme keeps their
// lightness apart too (for red-green colour blindness) and each carries an icon.
TEST(Contrast, RightAndWrongDifferInLightnessNotOnlyInHue) {
    for (const Colours* c : {&Palette::light(), &Palette::dark()}) {
        EXPECT_GE(contrastRatio(c->backgroundSure, c->itemBad2, c->background), 1.1);
        EXPECT_NE(c->itemGood.lightness(), c->itemBad.lightness());
    }
}

// ---- settings ---------------------------------------------------------------

TEST(AppearanceSettings, StoredAsWordsAndAWrongWordKeepsTheDefaults) {
    AppSettings s;
    s.appearance = Appearance::dark;
    s.textSize = TextSize::larger;
    s.lastQuiz = {TestType::kanjiToReading, TestType::kanjiDrawing};
    const QByteArray json = s.toJson();
    EXPECT_TRUE(json.contains("\"appearance\":\"dark\"")) << json.toStdString();
    EXPECT_TRUE(json.contains("\"textSize\":\"larger\""));
    EXPECT_TRUE(json.contains("\"lastQuiz\":[\"kanjiToReading\",\"kanjiDrawing\"]"));
    EXPECT_EQ(AppSettings::fromJson(json), s);
    // A record from before these keys loads with System, Normal and no quiz.
    QByteArray old = R"({"locale":"en","hideAnswers":true,"singleButtonMode":false,"kanaWords":true,)"
                     R"("fontType":"mincho","classification":"jlpt"})";
    auto loaded = AppSettings::fromJson(old);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->appearance, Appearance::system);
    EXPECT_EQ(loaded->textSize, TextSize::normal);
    EXPECT_TRUE(loaded->lastQuiz.empty());
    // A word no choice has makes the record invalid, as any other key does;
    // a quiz no longer known is only forgotten.
    QByteArray base = old;
    base.chop(1);
    EXPECT_FALSE(AppSettings::fromJson(base + R"(,"appearance":"sepia"})"));
    EXPECT_FALSE(AppSettings::fromJson(base + R"(,"textSize":3})"));
    auto forgotten = AppSettings::fromJson(base + R"(,"lastQuiz":["kanjiToReading","noSuchQuiz"]})");
    ASSERT_TRUE(forgotten);
    EXPECT_TRUE(forgotten->lastQuiz.empty());
}

// ---- screens ----------------------------------------------------------------

class DesktopUse : public test::UiTest {
protected:
    Router* router() { return ui->window()->property("router").value<Router*>(); }
    void activate() {
        ui->window()->requestActivate();  // shortcuts act in the active window
        ASSERT_TRUE(QTest::qWaitForWindowActive(ui->window()));
    }
    // Today: 2026-12-16, 10:00 in Tokyo, whatever the machine's clock.
    static constexpr double kNow = 1'797'382'800.0;
    void fixTime() { setTimeSource([] { return kNow; }); }
    void TearDown() override {
        test::UiTest::TearDown();
        setTimeSource(nullptr);
    }
    // A session of hiragana answers `daysAgo` days before now.
    void answerOnDay(int daysAgo, int answers) {
        const std::int64_t t = static_cast<std::int64_t>(kNow) - daysAgo * 86'400;
        const std::int64_t s = db->sql.insert(
            "INSERT INTO sessions (item_type, test_types, start_time, end_time, item_count, correct_count, "
            "unique_item_count, unique_correct_count) VALUES (1, '1', ?, ?, ?, 0, 0, 0)",
            {t - 600, t - 500, std::int64_t(answers)});
        for (int i = 0; i < answers; ++i)
            db->sql.exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) "
                         "VALUES (?, 1, (SELECT id FROM kanas ORDER BY id LIMIT 1 OFFSET ?), 2, ?)",
                         {s, std::int64_t(i % 40), t - 600 + i});
    }
};

TEST_F(DesktopUse, TheStartPageWelcomesFirstThenSaysWhatIsNext) {
    test::ScopedTimeZone zone("Asia/Tokyo");
    fixTime();
    auto& ui = start();
    ASSERT_TRUE(ui.waitForItem("todayCard"));
    auto* today = ui.window()->findChild<TodayModel*>();
    ASSERT_TRUE(today);
    ASSERT_TRUE(ui.waitFor([&] { return today->loaded(); }));
    EXPECT_TRUE(today->firstStart());
    EXPECT_FALSE(today->hasContinue());
    // The welcome points at Hiragana.
    ASSERT_TRUE(ui.click("startHiragana"));
    ASSERT_TRUE(ui.waitForItem("sectionMenu"));
    EXPECT_EQ(router()->path().back(), Route::toSection(SectionKind::hiragana));
    router()->pop();
    ui.settle(300);

    // A week of practice, today included, and a quiz started: the card says so.
    for (int day = 0; day < 7; ++day) answerOnDay(day, 5 + day);
    auto* app = ui.window()->property("app").value<AppModel*>();
    ASSERT_TRUE(app);
    QSignalSpy settingsSpy(app, &AppModel::settingsChanged);
    QSignalSpy lastSpy(app, &AppModel::lastQuizChanged);
    openTest("kanji", 2, "quizTestView");
    // Remembering the quiz is saved quietly: no settings-wide notice that would
    // make every menu count again.
    EXPECT_EQ(settingsSpy.count(), 0);
    EXPECT_EQ(lastSpy.count(), 1);
    EXPECT_EQ(AppSettings::load().lastQuiz, std::vector<TestType>{TestType::kanjiToMeaning});
    quizScreen()->endSession();
    ASSERT_TRUE(ui.waitForItem("sectionMenu"));
    router()->pop();
    ASSERT_TRUE(ui.waitFor([&] { return !today->firstStart() && today->streakDays() == 7; }));
    EXPECT_EQ(today->streakText(), "7 days");
    EXPECT_TRUE(today->practisedToday());
    EXPECT_EQ(today->streakNote(), QString::fromUtf8("✓ Practised today"));
    EXPECT_EQ(today->answersText(), "5 answers today");
    EXPECT_TRUE(today->dueRows().isEmpty());  // adaptive: no due counts, and a word on where they are
    EXPECT_FALSE(today->dueNote().isEmpty());
    ASSERT_TRUE(today->hasContinue());
    EXPECT_EQ(today->continueLabel(), QString::fromUtf8("Kanji to meaning (日→day)"));
    ui.settle(400);  // the menu has slid back in
    // Continue opens that quiz over its section, so that ending it lands there.
    ASSERT_TRUE(ui.click("continueQuiz"));
    ASSERT_TRUE(ui.waitForItem("quizTestView"));
    ASSERT_EQ(router()->path().size(), 2u);
    EXPECT_EQ(router()->path()[0], Route::toSection(SectionKind::kanji));
    EXPECT_EQ(router()->path()[1].testTypes, std::vector<TestType>{TestType::kanjiToMeaning});
}

TEST(TodayCardText, StreakAndContinueRead) {
    struct Case {
        int current;
        bool today;
        const char* text;
        const char* note;
    } cases[] = {{0, false, "0 days", "Practise today to start a streak"},
                 {1, true, "1 day", "✓ Practised today"},
                 {12, false, "12 days", "Practise today to keep your streak"}};
    for (const Case& c : cases) {
        TodayModel m;
        TodaySummary s;
        s.everPractised = true;
        s.streak.current = c.current;
        s.streak.practisedToday = c.today;
        m.apply(s, true);
        EXPECT_EQ(m.streakText(), c.text);
        EXPECT_EQ(m.streakNote(), QString::fromUtf8(c.note));
        EXPECT_EQ(m.dueNote(), "Nothing due now: all caught up");
    }
    TodayModel m;
    TodaySummary s;
    s.everPractised = true;
    s.due = {12, 0, 1500, 3};
    m.apply(s, true);
    QStringList chips;
    for (const QVariant& v : m.dueRows()) chips << v.value<DueRow>().title + " " + v.value<DueRow>().count;
    EXPECT_EQ(chips, (QStringList{"Hiragana 12 due", "Kanji 1,500 due", "Vocabulary 3 due"}));
    // Only an exact entry continues: a mixed quiz's types in their order.
    EXPECT_EQ(entryFor({TestType::wordToReading, TestType::readingToWord, TestType::wordToMeaning,
                                    TestType::meaningToWord})->second.label, "Custom test (mixed)");
    EXPECT_FALSE(entryFor({TestType::readingToWord, TestType::wordToReading}));
    EXPECT_FALSE(entryFor({}));
}

TEST_F(DesktopUse, ThemeAndTextSizeApplyAtOnceToEveryScreen) {
    auto& ui = start();
    QObject* theme = ui.window()->property("themeObject").value<QObject*>();
    ASSERT_TRUE(theme);
    EXPECT_FALSE(Palette::isDark());
    ui.app().setAppearance(Choices::Appearance::Dark);
    ASSERT_TRUE(ui.waitFor([] { return Palette::isDark(); }));
    ui.settle(50);
    EXPECT_TRUE(ui.window()->color() == Palette::dark().background || ui.window()->color() == Palette::dark().gray6);
    // System follows the desktop's preference.
    ui.app().setAppearance(Choices::Appearance::System);
    ASSERT_TRUE(ui.waitFor([] { return !Palette::isDark(); }));
    Theme::setSystemPrefersDark(true);
    EXPECT_TRUE(Palette::isDark());
    Theme::setSystemPrefersDark(false);
    EXPECT_FALSE(Palette::isDark());
    // Text size: the menu's labels grow by the scale.
    QQuickItem* streak = ui.find("startHiragana");
    ASSERT_TRUE(streak);
    const double before = streak->height();
    ui.app().setTextSize(Choices::TextSize::Larger);
    ASSERT_TRUE(ui.waitFor([&] { return theme->property("textScale").toDouble() == 1.3; }));
    ui.settle(50);
    EXPECT_GT(streak->height(), before);
}

// Larger text in a phone-sized window, in each interface language (German's
// words are long): no text of a screen runs out of its screen's width (a
// clipped or cut-off label), on each routed screen.
class DesktopUseInLanguage : public DesktopUse, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        DesktopUse::TearDown();
        Translations::instance().applyLanguage("en");
    }
};

TEST_P(DesktopUseInLanguage, LargerTextFitsA390PixelWindow) {
    // A week of practice: the progress screen's texts are at their longest.
    test::ScopedTimeZone zone("Asia/Tokyo");
    fixTime();
    for (int day = 0; day < 7; ++day) answerOnDay(day, 20 + 9 * day);
    AppSettings s;
    s.textSize = TextSize::larger;
    s.hideAnswers = false;
    s.interfaceLanguage = *interfaceLanguageFromText(GetParam());
    s.locale = *dictLocaleFromText(GetParam());
    s.save();
    auto& ui = start();
    ui.window()->resize(390, 844);
    ui.settle(100);
    // Every text of a page lies within the window, shows whole (no elision) and
    // overlaps no other text: each measured by where its glyphs are painted.
    auto checkPage = [&] {
        auto* page = qobject_cast<QQuickItem*>(ui.currentPage());
        struct Painted {
            QString text;
            QRectF box;
        };
        std::vector<Painted> painted;
        // Texts in a sideways-scrolling strip (the selection's tabs) may lie beyond the edge.
        // `shown` is the scene's rectangle left by the clipping items above.
        std::function<void(QQuickItem*, QRectF)> walk = [&](QQuickItem* item, QRectF shown) {
            if (!item->isVisible() || item->opacity() == 0) return;
            if (item->clip()) shown &= item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (item->inherits("QQuickFlickable") &&
                item->property("contentWidth").toDouble() > item->width() + 1) return;
            if (item->inherits("QQuickText")) {
                const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
                const bool elided = item->property("truncated").toBool();
                const QString text = item->property("text").toString();
                if (!text.isEmpty() && box.width() > 0) {
                    // A text wider than its item paints past it, unless clipped.
                    const double overflow = item->clip() ? 0.0
                        : std::max(0.0, item->property("paintedWidth").toDouble() - item->width());
                    EXPECT_LE(box.right() + overflow, 390.5) << text.toStdString();
                    EXPECT_GE(box.left(), -0.5) << text.toStdString();
                    // The question and a meaning answer shrink to their style's smallest size
                    // and line count, then give way: a kanji with eighteen readings is cut
                    // there by design, at every text size.
                    if (item->objectName() != "questionText" && item->objectName() != "answerText") {
                        EXPECT_FALSE(elided) << text.toStdString();
                    }
                    const double pw = std::min(item->property("paintedWidth").toDouble(), item->width());
                    const double ph = std::min(item->property("paintedHeight").toDouble(), item->height());
                    const int h = item->property("horizontalAlignment").toInt();
                    const int v = item->property("verticalAlignment").toInt();
                    const double x = h & Qt::AlignRight ? item->width() - pw
                                     : h & Qt::AlignHCenter ? (item->width() - pw) / 2 : 0;
                    const double y = v & Qt::AlignBottom ? item->height() - ph
                                     : v & Qt::AlignVCenter ? (item->height() - ph) / 2 : 0;
                    const QRectF glyphs = item->mapRectToScene(QRectF(x, y, pw, ph)) & shown;
                    if (!glyphs.isEmpty()) painted.push_back({text, glyphs});
                }
            }
            for (QQuickItem* child : item->childItems()) walk(child, shown);
        };
        walk(page, QRectF(-1e6, -1e6, 2e6, 2e6));
        for (size_t i = 0; i < painted.size(); ++i)
            for (size_t j = i + 1; j < painted.size(); ++j) {
                const QRectF both = painted[i].box.intersected(painted[j].box);
                EXPECT_FALSE(both.width() > 2 && both.height() > 2)
                    << painted[i].text.toStdString() << " overlaps " << painted[j].text.toStdString() << " by "
                    << both.width() << " x " << both.height();
            }
    };
    ui.settle(400);
    settle();
    {
        SCOPED_TRACE("main menu");
        checkPage();
    }
    const Route routes[] = {Route::toSection(SectionKind::kanji),
                            test::menuQuiz(SectionKind::kanji, TestType::kanjiToMeaning),
                            test::menuQuiz(SectionKind::hiragana, TestType::hiraganaToRomajiText),
                            test::menuQuiz(SectionKind::kanji, TestType::kanjiComposition),
                            test::menuQuiz(SectionKind::kanji, TestType::kanjiDrawing),
                            Route::toSelection(SelectionTable::kanji), Route::toSelection(SelectionTable::word),
                            Route::toStats(), Route::toSettings(), Route::toAbout(), Route::toBackups()};
    for (const Route& r : routes) {
        SCOPED_TRACE(r.kindText().toStdString() + " " + r.title.toStdString());
        QObject* before = ui.currentPage();
        router()->push(r);
        ASSERT_TRUE(ui.waitFor([&] { return ui.currentPage() != before; }));
        ui.settle(600);
        settle();
        checkPage();
        if (r.kind == Route::Kind::test) {
            quizScreen()->endSession();
            ASSERT_TRUE(ui.waitFor([&] { return router()->depth() == 0; }));
        } else {
            router()->pop();
        }
        ASSERT_TRUE(ui.waitFor([&] { return router()->depth() == 0; }));
        ui.settle(300);
    }
}

TEST_F(DesktopUse, AWideWindowShowsTheDetailBesideTheScreenANarrowOneAsASheet) {
    auto& ui = start();
    ui.window()->resize(1400, 950);
    ui.settle(100);
    auto* layout = ui.window()->property("layoutObject").value<WindowLayout*>();
    ASSERT_TRUE(layout);
    router()->push(Route::toSelection(SelectionTable::kanji));
    ASSERT_TRUE(ui.waitForItem("selectionList"));
    ui.settle(400);
    settle();
    auto* selection = ui.currentPage()->property("selection").value<SelectionScreenModel*>();
    selection->openDetail(0);
    settle();
    QQuickItem* detail = nullptr;
    ASSERT_TRUE(ui.waitFor([&] { return (detail = ui.find("itemDetailView")) != nullptr; }));
    ui.settle(300);
    QObject* sheet = ui.window()->findChild<QObject*>("selectionDetailSheet");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->property("side").toBool());
    EXPECT_FALSE(sheet->property("modal").toBool());  // the list stays in use
    EXPECT_EQ(layout->openPanels(), 1);
    // The panel takes the right edge, full height; the list keeps the rest.
    const QRectF panel = detail->mapRectToScene(QRectF(0, 0, detail->width(), detail->height()));
    EXPECT_NEAR(panel.right(), 1400, 1);
    EXPECT_GE(panel.height(), 900);
    QQuickItem* list = ui.findOnTop("selectionList");
    EXPECT_LE(list->mapRectToScene(QRectF(0, 0, list->width(), 1)).right(), panel.left() + 0.5);
    // Another row replaces the detail; popping the screen with the panel open
    // gives its width back.
    selection->openDetail(1);
    settle();
    ui.settle(100);
    EXPECT_EQ(layout->openPanels(), 1);
    router()->pop();
    ASSERT_TRUE(ui.waitFor([&] { return layout->openPanels() == 0; }));

    // Narrow: the sheet, modal, from the bottom.
    ui.window()->resize(700, 900);
    ui.settle(100);
    router()->push(Route::toSelection(SelectionTable::kanji));
    ASSERT_TRUE(ui.waitForItem("selectionList"));
    ui.settle(400);
    settle();
    ui.currentPage()->property("selection").value<SelectionScreenModel*>()->openDetail(0);
    settle();
    ASSERT_TRUE(ui.waitFor([&] { return ui.find("itemDetailView") != nullptr; }));
    QObject* narrow = ui.window()->findChild<QObject*>("selectionDetailSheet");
    EXPECT_FALSE(narrow->property("side").toBool());
    EXPECT_TRUE(narrow->property("modal").toBool());
}

TEST_F(DesktopUse, KeysGoBackOpenSettingsAndSearchButNotInsideATextField) {
    auto& ui = start();
    activate();
    // Ctrl+, opens the settings once, however often it is pressed.
    ui.key(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(ui.waitForItem("settingsScreen"));
    ui.key(Qt::Key_Comma, Qt::ControlModifier);
    ui.settle(300);
    EXPECT_EQ(router()->depth(), 1);
    // Alt+Left and Backspace go back.
    ui.key(Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(ui.waitFor([&] { return router()->depth() == 0; }));
    router()->push(Route::toSelection(SelectionTable::kanji));
    ASSERT_TRUE(ui.waitForItem("searchField"));
    ui.settle(400);
    // Ctrl+F puts the typing in the search; Backspace there deletes, not leaves.
    ui.key(Qt::Key_F, Qt::ControlModifier);
    QQuickItem* search = ui.findOnTop("searchField");
    ASSERT_TRUE(ui.waitFor([&] { return search->hasActiveFocus(); }));
    ui.type("wat");
    ui.key(Qt::Key_Backspace);
    ui.settle(100);
    EXPECT_EQ(search->property("text").toString(), "wa");
    EXPECT_EQ(router()->depth(), 1);
    // Out of the field, Backspace goes back.
    ui.key(Qt::Key_Escape);
    ui.settle(50);
    ui.key(Qt::Key_Backspace);
    ASSERT_TRUE(ui.waitFor([&] { return router()->depth() == 0; }));
    ui.settle(400);
    // In a quiz, back asks first.
    openTest("hiragana", 0, "quizTestView");
    ui.key(Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(ui.waitFor([&] { return quizScreen()->showStopDialog(); }));
    EXPECT_EQ(router()->depth(), 2);
}

TEST_F(DesktopUse, TabMovesAVisibleFocusAndReturnOpens) {
    auto& ui = start();
    activate();
    ASSERT_TRUE(ui.waitForItem("menu_hiragana"));
    ui.settle(300);
    // From nothing focused: Tab reaches the menu's rows in order.
    QStringList reached;
    for (int i = 0; i < 8; ++i) {
        ui.key(Qt::Key_Tab);
        QQuickItem* f = ui.window()->activeFocusItem();
        reached << (f ? f->objectName() : QString());
    }
    const qsizetype hiragana = reached.indexOf("menu_hiragana");
    ASSERT_GE(hiragana, 0) << reached.join(",").toStdString();
    EXPECT_EQ(reached.mid(hiragana, 3), (QStringList{"menu_hiragana", "menu_katakana", "menu_kanji"}));
    // The focused row shows its ring.
    while (ui.window()->activeFocusItem()->objectName() != "menu_kanji") ui.key(Qt::Key_Up);
    QQuickItem* kanji = ui.window()->activeFocusItem();
    bool ringShown = false;
    for (QQuickItem* c : kanji->childItems())
        if (c->inherits("QQuickRectangle") && c->isVisible() && c->property("border").value<QObject*>() &&
            c->property("border").value<QObject*>()->property("width").toDouble() == 2 &&
            c->property("color").value<QColor>().alpha() == 0)
            ringShown = true;
    EXPECT_TRUE(ringShown);
    ui.key(Qt::Key_Down);
    EXPECT_EQ(ui.window()->activeFocusItem()->objectName(), "menu_word");
    ui.key(Qt::Key_Return);
    ASSERT_TRUE(ui.waitForItem("sectionMenu"));
    EXPECT_EQ(router()->path().back(), Route::toSection(SectionKind::word));
}

// ---- screen readers ---------------------------------------------------------

// The accessible role and name an item declares (its Accessible attached object).
struct Declared {
    int role = -1;
    QString name;
};
Declared declared(QQuickItem* item) {
    for (QObject* c : item->children())
        if (QByteArray(c->metaObject()->className()) == "QQuickAccessibleAttached")
            return {c->property("role").toInt(), c->property("name").toString()};
    return {};
}

bool interactiveRole(int role) {
    switch (QAccessible::Role(role)) {
    case QAccessible::Button: case QAccessible::CheckBox: case QAccessible::ComboBox: case QAccessible::RadioButton:
    case QAccessible::EditableText: case QAccessible::Slider: case QAccessible::SpinBox: case QAccessible::PageTab:
    case QAccessible::Link: case QAccessible::MenuItem: case QAccessible::List: case QAccessible::ButtonMenu:
        return true;
    default: return false;
    }
}

// Every interactive item in view under `root` without a name: a control by
// its role, a focusable item, a Qt Quick control (which names itself by its
// text) or a text field (by its placeholder).
QStringList unnamedControls(QQuickItem* root, int& seen) {
    QStringList out;
    seen = 0;
    std::function<void(QQuickItem*, QString)> walk = [&](QQuickItem* item, QString path) {
        if (!item->isVisible() || item->opacity() == 0) return;
        path += "/" + (item->objectName().isEmpty() ? QString(item->metaObject()->className()) : item->objectName());
        const Declared d = declared(item);
        const bool control = item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput") ||
                             item->inherits("QQuickTextField");
        // Anything that takes a tap is a control too, named or inside a named one.
        bool taps = item->inherits("QQuickMouseArea") && item->isEnabled();
        for (QObject* c : item->children())
            if (c->inherits("QQuickTapHandler") && c->property("enabled").toBool() && item->isEnabled()) taps = true;
        const bool interactive = interactiveRole(d.role) || item->activeFocusOnTab() || control || taps;
        if (interactive) {
            ++seen;
            QString name = d.name;
            if (name.isEmpty() && item->inherits("QQuickAbstractButton")) name = item->property("text").toString();
            if (name.isEmpty() && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextField")))
                name = item->property("placeholderText").toString();
            // A tap area inside a named control is read as part of it; anything
            // that takes focus or declares a control's role is read on its own.
            QQuickItem* up = item->parentItem();
            bool insideNamed = false;
            const bool ownStop = interactiveRole(d.role) || item->activeFocusOnTab() || control;
            for (int i = 0; up && !ownStop && i < 5; ++i, up = up->parentItem())
                if (interactiveRole(declared(up).role) && !declared(up).name.isEmpty()) insideNamed = true;
            if (name.trimmed().isEmpty() && !insideNamed) out << path;
        }
        for (QQuickItem* child : item->childItems()) walk(child, path);
    };
    walk(root, "");
    return out;
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, DesktopUseInLanguage, ::testing::Values("en", "fr", "es", "de"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(DesktopUse, EveryControlOnEveryScreenHasAnAccessibleName) {
    AppSettings s;
    s.hideAnswers = false;
    s.save();
    auto& ui = start();
    ui.settle(300);
    auto check = [&](const char* screen) {
        SCOPED_TRACE(screen);
        ui.settle(400);
        settle();
        int seen = 0;
        const QStringList unnamed = unnamedControls(ui.window()->contentItem(), seen);
        EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join("\n").toStdString();
        EXPECT_GE(seen, 1);  // the walk reached the screen's controls
    };
    check("main menu");
    const Route routes[] = {Route::toSection(SectionKind::kanji),
                            Route::toTest("Kanji to meaning", {TestType::kanjiToMeaning}),
                            Route::toTest("Hiragana writing", {TestType::hiraganaToRomajiText}),
                            Route::toTest("Kanji composition", {TestType::kanjiComposition}),
                            Route::toTest("Kanji drawing", {TestType::kanjiDrawing}),
                            Route::toSelection(SelectionTable::kanji), Route::toStats(), Route::toSettings(),
                            Route::toAbout(), Route::toBackups()};
    for (const Route& r : routes) {
        QObject* before = ui.currentPage();
        router()->push(r);
        ASSERT_TRUE(ui.waitFor([&] { return ui.currentPage() != before; }));
        check((r.kindText() + " " + r.title).toUtf8().constData());
        if (r.kind == Route::Kind::selection) {
            ui.currentPage()->property("selection").value<SelectionScreenModel*>()->openDetail(0);
            ASSERT_TRUE(ui.waitFor([&] { return ui.find("itemDetailView") != nullptr; }));
            check("item detail");
        }
        if (r.kind == Route::Kind::test) {
            quizScreen()->endSession();
        } else {
            router()->pop();
        }
        ASSERT_TRUE(ui.waitFor([&] { return router()->depth() == 0; }));
        ui.settle(300);
    }
}

}  // namespace

namespace {

TEST(QuizSummaryText, SaysWhatTheSessionCameToAndWhenItIsDue) {
    test::ScopedTimeZone zone("Asia/Tokyo");
    const double now = 1'797'382'800.0;  // 2026-12-16, 10:00 in Tokyo
    struct Case {
        SessionSummary s;
        QStringList lines;
    } cases[] = {
        {{12, 9, 3, 10, now + 86'400, 4}, {"12 answers, 9 right", "3 new items met", "Due again tomorrow: 4 items"}},
        {{1, 0, 0, 1, now + 3'600, 1}, {"1 answer, 0 right", "Due again today: it"}},
        {{5, 5, 1, 2, now + 3 * 86'400, 2}, {"5 answers, 5 right", "1 new item met", "Due again in 3 days: all 2"}},
        {{3, 2, 0, 3, now + 20 * 86'400, 1}, {"3 answers, 2 right", "Due again on 5 Jan: 1 item"}},
        {{4, 4, 0, 2, std::nullopt, 0}, {"4 answers, 4 right"}},
    };
    for (const Case& c : cases) {
        const QuizSummary q = describeSummary("Hiragana drawing", c.s, now);
        EXPECT_EQ(q.title, "Hiragana drawing ended");
        EXPECT_EQ(q.lines, c.lines);
    }
    EXPECT_FALSE(describeSummary("Hiragana drawing", {}, now).valid());  // no answer, no word
}

TEST_F(DesktopUse, EndingAQuizShowsItsSummaryOnTheSectionMenu) {
    AppSettings s;
    s.hideAnswers = false;
    s.save();
    auto& ui = start();
    activate();
    openTest("hiragana", 0, "quizTestView");
    TestScreenModel* screen = quizScreen();
    for (int i = 0; i < 2; ++i) {
        const auto serial = screen->runner()->questionSerial();
        QPointer<QuizTestModel> vm = viewModel<QuizTestModel>("quizTestView");
        ASSERT_TRUE(vm);
        vm->submit(0, QuizTestModel::Sure);
        settle();
        // A right answer may move on by itself; otherwise Next.
        if (vm && screen->runner()->questionSerial() == serial) vm->bottomTap();
        ASSERT_TRUE(ui.waitFor([&] { return screen->runner()->questionSerial() > serial; }));
        ui.settle(300);
        settle();
    }
    screen->endSession();
    ASSERT_TRUE(ui.waitForItem("quizSummary"));
    const QuizSummary summary = router()->summary();
    ASSERT_TRUE(summary.valid());
    EXPECT_EQ(summary.title, QString::fromUtf8("Hiragana to romaji quiz (ひ→hi) ended"));
    // As the log has them (a key may land as "Don't know" too: count what was recorded).
    const std::int64_t answers = count("SELECT COUNT(*) FROM session_items");
    const std::int64_t right = count("SELECT COUNT(*) FROM session_items WHERE certainty > 0");
    const std::int64_t met = count("SELECT COUNT(DISTINCT id_item_question) FROM session_items");
    ASSERT_GE(answers, 2);
    EXPECT_EQ(summary.lines[0], QString("%1 answers, %2 right").arg(answers).arg(right));
    EXPECT_EQ(summary.lines[1], QString("%1 new items met").arg(met));
    EXPECT_TRUE(summary.lines.last().startsWith("Due again ")) << summary.lines.last().toStdString();
    // Dismissed, or the next quiz started, it goes.
    ui.settle(400);  // the menu has slid back in
    ASSERT_TRUE(ui.click("dismissSummary"));
    EXPECT_TRUE(ui.waitFor([&] { return !router()->summary().valid(); }));
}

}  // namespace
