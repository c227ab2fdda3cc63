/*
 * Checks how settings travel between memory and the one JSON record kept in QSettings, first
 * through AppSettings::load and save, then through the AppModel setters. The tests plant raw bytes
 * or call a setter, then load afresh and compare both the parsed values and the bytes left in the
 * store. All of them use the same stored key, so the fixture removes it before each test and no
 * result depends on test order.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

#include "settings/AppModel.h"
#include "settings/AppSettings.h"

using namespace sorimo;

namespace {

class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { store().remove(kSettingsKey); }
    // Returning by value works only through C++17 guaranteed elision, since a QSettings cannot be
    // copied or moved.
    static QSettings store() { return QSettings("Sorimo", "Sorimo"); }
    static void storeBytes(const QByteArray& b) {
        QSettings s = store();
        s.setValue(kSettingsKey, b);
        s.sync();
    }
    static QByteArray storedBytes() { return store().value(kSettingsKey).toByteArray(); }
};

// Each value here differs from its default (fr against en, gothic against mincho), so a load that
// quietly fell back to defaults could not pass for a good one.
const QByteArray kFrench =
    R"({"locale":"fr","hideAnswers":false,"singleButtonMode":true,"kanaWords":false,"fontType":"gothic","classification":"rtk6"})";

TEST_F(AppSettingsTest, FirstStartGivesTheDefaults) {
    AppSettings s = AppSettings::load();
    // This equality would hold whatever the defaults were; the lines after it pin the actual
    // values.
    EXPECT_EQ(s, AppSettings{});
    EXPECT_EQ(s.locale, DictLocale::en);
    EXPECT_TRUE(s.hideAnswers);
    EXPECT_FALSE(s.singleButtonMode);
    EXPECT_TRUE(s.kanaWords);
    EXPECT_EQ(s.fontType, FontType::mincho);
    EXPECT_EQ(s.classification, Classification::jlpt);
}

TEST_F(AppSettingsTest, ValidDocumentLoadsEveryField) {
    // A record written before stroke checking existed loads with standard,
    // and its bytes stay as they are until a setting changes.
    storeBytes(kFrench);
    AppSettings s = AppSettings::load();
    EXPECT_EQ(s, (AppSettings{DictLocale::fr, false, true, false, FontType::gothic, Classification::rtk6,
                              StrokeStrictness::standard}));
    // Loading must only read: a load that wrote the record back would add the missing
    // strokeChecking key and fail here.
    EXPECT_EQ(storedBytes(), kFrench);
    QByteArray strict = kFrench;
    strict.replace("\"rtk6\"", "\"rtk6\",\"strokeChecking\":\"strict\"");
    storeBytes(strict);
    EXPECT_EQ(AppSettings::load().strokeChecking, StrokeStrictness::strict);
    EXPECT_EQ(AppSettings::load().locale, DictLocale::fr);
}

TEST_F(AppSettingsTest, AnyFaultGivesAllDefaultsAndKeepsTheStoredBytes) {
    // The first entry lacks kanaWords, which is required, while strokeChecking may be absent but
    // not misspelt or a number. Names match by exact case, so "EN" and "Mincho" fail. The last
    // entry passes its length, 10, because the text constructor would stop at the embedded zero
    // after two bytes.
    const QByteArray faults[] = {
        R"({"locale":"fr","hideAnswers":false,"singleButtonMode":true,"fontType":"gothic","classification":"rtk6"})",
        R"({"locale":"fr","hideAnswers":false,"singleButtonMode":true,"kanaWords":false,"fontType":"Mincho","classification":"rtk6"})",
        R"({"locale":"fr","hideAnswers":"no","singleButtonMode":true,"kanaWords":false,"fontType":"gothic","classification":"rtk6"})",
        R"({"locale":"EN","hideAnswers":false,"singleButtonMode":true,"kanaWords":false,"fontType":"gothic","classification":"rtk6"})",
        R"({"locale":"fr","hideAnswers":false,"singleButtonMode":true,"kanaWords":false,"fontType":"gothic","classification":"rtk6","strokeChecking":"Strict"})",
        R"({"locale":"fr","hideAnswers":false,"singleButtonMode":true,"kanaWords":false,"fontType":"gothic","classification":"rtk6","strokeChecking":2})",
        R"(["not an object"])",
        "not json at all",
        QByteArray("\xff\xfe\x00garbage", 10),
    };
    for (const QByteArray& bad : faults) {
        storeBytes(bad);
        // One bad field discards the good ones too: the valid "fr" beside a faulty fontType still
        // loads as en.
        EXPECT_EQ(AppSettings::load(), AppSettings{}) << bad.toStdString();
        EXPECT_EQ(storedBytes(), bad);
    }
}

TEST_F(AppSettingsTest, SaveWritesEveryKeyAndRoundTrips) {
    AppSettings s{DictLocale::de, false, true, false, FontType::gothic, Classification::rtk, StrokeStrictness::lenient};
    s.save();
    EXPECT_EQ(AppSettings::load(), s);
    QByteArray bytes = storedBytes();
    for (const char* key :
         {"locale", "hideAnswers", "singleButtonMode", "kanaWords", "fontType", "classification", "strokeChecking"})
        EXPECT_TRUE(bytes.contains(key)) << key;
}

TEST_F(AppSettingsTest, ModelSavesEveryChangeAndIgnoresValuesNoChoiceHas) {
    AppModel model;
    QSignalSpy changed(&model, &AppModel::settingsChanged);
    model.setMeaningsLanguage(Choices::MeaningsLanguage::German);
    EXPECT_EQ(AppSettings::load().locale, DictLocale::de);
    EXPECT_EQ(model.locale(), "de");
    model.setMeaningsLanguage(Choices::MeaningsLanguage::English);
    EXPECT_EQ(AppSettings::load().locale, DictLocale::en);
    EXPECT_TRUE(storedBytes().contains("\"locale\":\"en\""));
    model.setSingleButtonMode(true);
    EXPECT_TRUE(AppSettings::load().singleButtonMode);
    model.setSingleButtonMode(true);  // the same value: nothing to save or tell
    // German, English and the first single-button call make three signals; the repeated call adds
    // none.
    EXPECT_EQ(changed.count(), 3);
    // QML may pass any number for an enum: one no choice has changes nothing.
    model.setFontType(Choices::Font(7));
    model.setStrokeChecking(Choices::StrokeChecking(-1));
    // Out-of-range numbers are dropped like unknown enum values, so the count below stays at 3.
    model.setTargetRecall(79);
    model.setNewItemsPerDay(-3);
    EXPECT_EQ(model.fontType(), Choices::Font::Mincho);
    EXPECT_EQ(changed.count(), 3);
    model.setStrokeChecking(Choices::StrokeChecking::Strict);
    EXPECT_EQ(AppSettings::load().strokeChecking, StrokeStrictness::strict);
    model.setQuestionChoice(Choices::QuestionChoice::Spaced);
    model.setTargetRecall(85);
    model.setNewItemsPerDay(20);
    const AppSettings saved = AppSettings::load();
    EXPECT_EQ(saved.questionChoice, QuestionChoice::spaced);
    // The model takes a whole percentage and the settings hold a fraction: 85 becomes 0.85.
    EXPECT_DOUBLE_EQ(saved.spacedReview.targetRecall, 0.85);
    EXPECT_EQ(saved.spacedReview.newItemsPerDay, 20);
    // Zero is a valid choice, unlike -3 above: it replaces the 20 and reads back from the model as
    // 0.
    model.setNewItemsPerDay(0);
    EXPECT_FALSE(AppSettings::load().spacedReview.newItemsPerDay);
    EXPECT_EQ(model.newItemsPerDay(), 0);
    AppSettings whole{DictLocale::es, false, false, false, FontType::gothic, Classification::rtk6};
    model.setSettings(whole);
    // Fields left out of the braces, such as strokeChecking, hold their defaults in whole, so
    // equality requires the earlier Strict to be replaced, not merged.
    EXPECT_EQ(AppSettings::load(), whole);
    EXPECT_EQ(model.classification(), Choices::Classification::Rtk6);
    EXPECT_EQ(model.meaningsLanguage(), Choices::MeaningsLanguage::Spanish);
}

}  // namespace
