// The interface language: the setting, the first start's meanings, the
// language switched as one (Sorimo's texts, the core's, numbers and dates),
// and the plural forms of every translation.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QXmlStreamReader>

#include "settings/AppModel.h"
#include "settings/AppSettings.h"
#include "settings/Translations.h"
#include "storage/SqlError.h"

using namespace sorimo;

namespace {

// Tests the interface language from the stored word to the text on screen. One path runs from a
// saved setting through JSON and back, with wrong words refused; another turns the desktop's
// language list into a spoken language and first meanings. The rest apply a language to the
// process-wide Translations instance and read texts through QCoreApplication::translate and
// numbers through the default QLocale. Since the stored record and that instance outlive a single
// test, the fixture clears the record before each test and returns to English after it.
class TranslationsTest : public ::testing::Test {
protected:
    // Without this, a language saved by an earlier test would be loaded here, and the checks of a
    // start without a record would fail.
    void SetUp() override { QSettings("Sorimo", "Sorimo").remove(kSettingsKey); }
    void TearDown() override { Translations::instance().applyLanguage("en"); }
};

TEST_F(TranslationsTest, TheLanguageIsStoredAsAWordAndAWrongWordKeepsTheDefaults) {
    AppSettings s;
    // A language other than the default, so that a load which fell back to the defaults could not
    // pass.
    s.interfaceLanguage = InterfaceLanguage::de;
    ASSERT_TRUE(s.save().isEmpty());
    EXPECT_EQ(AppSettings::load().interfaceLanguage, InterfaceLanguage::de);
    EXPECT_TRUE(s.toJson().contains("\"interfaceLanguage\":\"de\""));
    // A record from before the key follows the desktop; a word no language has
    // makes the record invalid, as any other key does.
    QByteArray old = R"({"locale":"fr","hideAnswers":true,"singleButtonMode":false,"kanaWords":true,)"
                     R"("fontType":"mincho","classification":"jlpt"})";
    EXPECT_EQ(AppSettings::fromJson(old)->interfaceLanguage, InterfaceLanguage::system);
    // Cuts the closing brace, so each line below can append one more key and close the object
    // again. The record was accepted just above, so the added key alone causes the refusal.
    old.chop(1);
    EXPECT_FALSE(AppSettings::fromJson(old + R"(,"interfaceLanguage":"klingon"})"));
    // The word is matched by case: "de" is stored, "DE" is refused.
    EXPECT_FALSE(AppSettings::fromJson(old + R"(,"interfaceLanguage":"DE"})"));
    EXPECT_FALSE(AppSettings::fromJson(old + R"(,"interfaceLanguage":3})"));
}

TEST_F(TranslationsTest, SystemIsTheFirstLanguageOfTheDesktopSorimoSpeaksAndTheFirstStartsMeaningsFollowIt) {
    const struct {
        // In order of preference. For it-IT, de-AT, en the Italian is passed over and de-AT
        // matches by its language part, so German wins over the later English.
        QStringList desktop;
        const char* spoken;
        DictLocale meanings;
    } cases[] = {
        {{"fr-CA", "en-US"}, "fr", DictLocale::fr},
        {{"it-IT", "de-AT", "en"}, "de", DictLocale::de},
        {{"es-MX"}, "es", DictLocale::es},
        {{"ja-JP"}, "en", DictLocale::en},
        {{"C"}, "en", DictLocale::en},
        {{}, "en", DictLocale::en},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop.join(",").toStdString());
        EXPECT_EQ(languages::firstSpoken(c.desktop), c.spoken);
        // firstStart takes the language already resolved, yet the setting stays on system: only
        // the meanings are fixed to it, and the interface goes on following the desktop.
        const AppSettings first = AppSettings::firstStart(c.spoken);
        EXPECT_EQ(first.locale, c.meanings);
        EXPECT_EQ(first.interfaceLanguage, InterfaceLanguage::system);
    }
    // The tests' own desktop speaks C: English, and English meanings without a record.
    EXPECT_EQ(AppSettings::load().locale, DictLocale::en);
}

TEST_F(TranslationsTest, ChangingTheLanguageSwitchesEveryTextBeforeTheScreensHearOfIt) {
    AppModel model;
    EXPECT_EQ(model.language(), "en");
    QString seen, core;
    // A start value that no switch produces, so the check for German below fails if the signal
    // never comes.
    QLocale::Language locale = QLocale::AnyLanguage;
    // The slot runs directly inside the emit and copies what a screen would read at that moment.
    // Reading the texts only after the setter returned would not show whether the switch came
    // before the signal.
    QObject::connect(&model, &AppModel::settingsChanged, [&] {
        seen = QCoreApplication::translate("SettingsScreen", "Interface language");
        core = QString::fromStdString(SqlError::stepFailed("disk I/O error").errorDescription());
        locale = QLocale().language();
    });
    model.setInterfaceLanguage(Choices::InterfaceLanguage::GermanInterface);
    EXPECT_EQ(seen, QString::fromUtf8("Sprache der Oberfläche"));
    // Only the sentence around it is translated; SQLite's own detail passes through as it came.
    EXPECT_EQ(core, "SQLite-Schritt fehlgeschlagen: disk I/O error");
    EXPECT_EQ(locale, QLocale::German);
    EXPECT_EQ(model.language(), "de");
    // A default-constructed QLocale takes the application's default, so the German grouping dots
    // show that this default was switched along with the texts.
    EXPECT_EQ(QLocale().toString(1234567), QString::fromUtf8("1.234.567"));
    model.setInterfaceLanguage(Choices::InterfaceLanguage::FrenchInterface);
    EXPECT_EQ(QCoreApplication::translate("SettingsScreen", "Interface language"), QString::fromUtf8("Langue de l’interface"));
    model.setInterfaceLanguage(Choices::InterfaceLanguage::EnglishInterface);
    EXPECT_EQ(QCoreApplication::translate("SettingsScreen", "Interface language"), "Interface language");
    EXPECT_EQ(AppSettings::load().interfaceLanguage, InterfaceLanguage::en);
    // A later start speaks the stored language from the first text on.
    model.setInterfaceLanguage(Choices::InterfaceLanguage::SpanishInterface);
    // Puts the process back to English while the record still says Spanish. Otherwise the texts
    // left over from the line above would let the next check pass without the new model loading
    // anything.
    Translations::instance().applyLanguage("en");
    AppModel next;
    EXPECT_EQ(next.language(), "es");
    EXPECT_EQ(QCoreApplication::translate("TestScreen", "Keep practising"), "Seguir practicando");
}

// French takes the singular for 0 as well as 1, the other three for 1 only; 21 is plural in all
// four, unlike in languages that go by the last digit.
TEST_F(TranslationsTest, PluralFormsFor0125And21InEachLanguage) {
    const int counts[] = {0, 1, 2, 5, 21};
    const struct {
        const char* language;
        const char* context;
        const char* source;
        // Paired by position with counts: expected[3] is the text for 5.
        std::array<const char*, 5> expected;
    } cases[] = {
        {"en", "sorimo::TodayModel", "%Ln answer(s) today",
         {"0 answers today", "1 answer today", "2 answers today", "5 answers today", "21 answers today"}},
        {"fr", "sorimo::TodayModel", "%Ln answer(s) today",
         {"0 réponse aujourd’hui", "1 réponse aujourd’hui", "2 réponses aujourd’hui", "5 réponses aujourd’hui",
          "21 réponses aujourd’hui"}},
        {"es", "sorimo::TodayModel", "%Ln answer(s) today",
         {"0 respuestas hoy", "1 respuesta hoy", "2 respuestas hoy", "5 respuestas hoy", "21 respuestas hoy"}},
        {"de", "sorimo::TodayModel", "%Ln answer(s) today",
         {"0 Antworten heute", "1 Antwort heute", "2 Antworten heute", "5 Antworten heute", "21 Antworten heute"}},
        {"en", "sorimo::SelectionScreenModel", "%Ln word(s) selected",
         {"0 words selected", "1 word selected", "2 words selected", "5 words selected", "21 words selected"}},
        {"fr", "sorimo::SelectionScreenModel", "%Ln word(s) selected",
         {"0 mot choisi", "1 mot choisi", "2 mots choisis", "5 mots choisis", "21 mots choisis"}},
        {"es", "sorimo::SelectionScreenModel", "%Ln word(s) selected",
         {"0 palabras elegidas", "1 palabra elegida", "2 palabras elegidas", "5 palabras elegidas", "21 palabras elegidas"}},
        {"de", "sorimo::SelectionScreenModel", "%Ln word(s) selected",
         {"0 Wörter gewählt", "1 Wort gewählt", "2 Wörter gewählt", "5 Wörter gewählt", "21 Wörter gewählt"}},
        {"de", "QuizSummary", "in %Ln day(s)", {"in 0 Tagen", "in 1 Tag", "in 2 Tagen", "in 5 Tagen", "in 21 Tagen"}},
        {"fr", "sorimo::TodayModel", "%Ln day(s)", {"0 jour", "1 jour", "2 jours", "5 jours", "21 jours"}},
    };
    for (const auto& c : cases) {
        Translations::instance().applyLanguage(c.language);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(QCoreApplication::translate(c.context, c.source, nullptr, counts[i]), QString::fromUtf8(c.expected[i]))
                << c.language << " " << c.source << " " << counts[i];
    }
}

// Every plural message of every language, read from its file: each count
// gives a whole text with the count in the language's digits (a missing form
// would show the source's "(s)").
TEST_F(TranslationsTest, EveryPluralMessageGivesATextWithItsCountInEveryLanguage) {
    for (const char* language : {"en", "fr", "es", "de"}) {
        QFile file(QString(SORIMO_SOURCE_DIR "/i18n/sorimo_%1.ts").arg(language));
        // Ends the whole test, so the languages after a file that can't be opened are not checked.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << language;
        Translations::instance().applyLanguage(language);
        QXmlStreamReader xml(&file);
        // These carry over between loop steps: a context's name is read once and holds for the
        // messages that follow it.
        QString context, source, comment;
        bool numerus = false;
        int plurals = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                // readElementText also consumes the closing tag, so the loop goes on after the
                // element.
                if (xml.name() == u"name") context = xml.readElementText();
                else if (xml.name() == u"source") source = xml.readElementText();
                else if (xml.name() == u"comment") comment = xml.readElementText();
                else if (xml.name() == u"message") {
                    numerus = xml.attributes().value("numerus") == u"yes";
                    // The comment is optional. One kept from the previous message would be passed
                    // as the disambiguation and make the lookup miss.
                    comment.clear();
                }
                continue;
            }
            // The lookup waits for the message's end tag, because source and comment are its
            // children and are known only by then.
            if (!xml.isEndElement() || xml.name() != u"message" || !numerus) continue;
            ++plurals;
            // 1234 adds a number for which the locale's digit grouping can matter.
            for (int n : {0, 1, 2, 5, 21, 1234}) {
                // The toUtf8 temporaries live until the end of this full expression, so their
                // constData pointers hold during the call. Without a comment the disambiguation
                // must be null.
                const QString text = QCoreApplication::translate(
                    context.toUtf8().constData(), source.toUtf8().constData(),
                    comment.isEmpty() ? nullptr : comment.toUtf8().constData(), n);
                EXPECT_FALSE(text.contains("(s)")) << language << " " << source.toStdString() << " " << n;
                EXPECT_FALSE(text.contains("%n") || text.contains("%Ln")) << language << " " << text.toStdString();
                // English's singular may say "an" for 1; any other form says its count.
                if (n != 1 || QString(language) != "en")
                    EXPECT_TRUE(text.contains(QLocale().toString(n))) << language << " " << n << " " << text.toStdString();
            }
        }
        // atEnd is also true after a parse error, so a broken file would end the loop early and
        // look finished.
        EXPECT_FALSE(xml.hasError()) << language << ": " << xml.errorString().toStdString();
        // Guards against passing on nothing: if no plural message were recognised, the checks in
        // the loop would never run.
        EXPECT_GE(plurals, 40) << language;
    }
}

}  // namespace
