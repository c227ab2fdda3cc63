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
    static QSettings store() { return QSettings("Sorimo", "Sorimo"); }
    static void storeBytes(const QByteArray& b) {
        QSettings s = store();
        s.setValue(kSettingsKey, b);
        s.sync();
    }
    static QByteArray storedBytes() { return store().value(kSettingsKey).toByteArray(); }
};

const QByteArray kFrench =
    R"({"locale":"fr","hideAnswers":false,"singleButtonMode":true,"kanaWords":false,"fontType":"gothic","classification":"rtk6"})";

TEST_F(AppSettingsTest, FirstStartGivesTheDefaults) {
    AppSettings s = AppSettings::load();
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
    EXPECT_EQ(storedBytes(), kFrench);
    QByteArray strict = kFrench;
    strict.replace("\"rtk6\"", "\"rtk6\",\"strokeChecking\":\"strict\"");
    storeBytes(strict);
    EXPECT_EQ(AppSettings::load().strokeChecking, StrokeStrictness::strict);
    EXPECT_EQ(AppSettings::load().locale, DictLocale::fr);
}

TEST_F(AppSettingsTest, AnyFaultGivesAllDefaultsAndKeepsTheStoredBytes) {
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

TEST_F(AppSettingsTest, ModelSavesEveryChangeAndIgnoresUnknownTexts) {
    AppModel model;
    QSignalSpy changed(&model, &AppModel::settingsChanged);
    model.setLocale("de");
    EXPECT_EQ(AppSettings::load().locale, DictLocale::de);
    model.setLocale("en");
    EXPECT_EQ(AppSettings::load().locale, DictLocale::en);
    EXPECT_TRUE(storedBytes().contains("\"locale\":\"en\""));
    model.setSingleButtonMode(true);
    EXPECT_TRUE(AppSettings::load().singleButtonMode);
    model.setFontType("Gothic");  // not a value: nothing changes
    EXPECT_EQ(model.fontType(), "mincho");
    EXPECT_EQ(changed.count(), 3);
    model.setStrokeChecking("strict");
    EXPECT_EQ(AppSettings::load().strokeChecking, StrokeStrictness::strict);
    model.setStrokeChecking("very strict");  // not a value
    EXPECT_EQ(model.strokeChecking(), "strict");
    EXPECT_EQ(changed.count(), 4);
    AppSettings whole{DictLocale::es, false, false, false, FontType::gothic, Classification::rtk6};
    model.setSettings(whole);
    EXPECT_EQ(AppSettings::load(), whole);
    EXPECT_EQ(model.classification(), "rtk6");
}

}  // namespace
