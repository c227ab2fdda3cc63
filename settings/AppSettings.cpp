/*
 * Turns the preferences into one compact JSON record and back, and keeps that record under a
 * single QSettings key. The choice types defined here have a function giving their stored text and
 * one finding the value for a text, and the record uses both. Loading goes through fromJson and
 * falls back to firstStart when there is no valid record; saving writes what toJson gives. A new
 * setting needs a line in both toJson and fromJson, or it is lost at the next start.
 */
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <cmath>

#include "settings/Languages.h"

namespace sorimo {

std::string_view text(FontType f) { return f == FontType::gothic ? "gothic" : "mincho"; }

std::optional<FontType> fontTypeFromText(std::string_view t) {
    if (t == "mincho") return FontType::mincho;
    if (t == "gothic") return FontType::gothic;
    return std::nullopt;
}

// The default leaves the switch by break, so a number outside the enum also gets the text "system"
// and the function always returns a value.
std::string_view text(Appearance a) {
    switch (a) {
    case Appearance::light: return "light";
    case Appearance::dark: return "dark";
    case Appearance::system: break;
    }
    return "system";
}

std::optional<Appearance> appearanceFromText(std::string_view t) {
    // Searches through text(), so each spelling is written only once. A new value must join this
    // list as well: otherwise it could be saved but not read back.
    for (Appearance a : {Appearance::system, Appearance::light, Appearance::dark})
        if (text(a) == t) return a;
    // Unknown text gives nullopt, not the default, so that fromJson can tell a bad value from a
    // good one.
    return std::nullopt;
}

std::string_view text(TextSize t) {
    switch (t) {
    case TextSize::small: return "small";
    case TextSize::large: return "large";
    case TextSize::larger: return "larger";
    case TextSize::normal: break;
    }
    return "normal";
}

std::optional<TextSize> textSizeFromText(std::string_view t) {
    for (TextSize s : {TextSize::small, TextSize::normal, TextSize::large, TextSize::larger})
        if (text(s) == t) return s;
    return std::nullopt;
}

// A factor relative to normal: a size of 20 becomes 18 at small, 23 at large and 26 at larger.
double textScale(TextSize t) {
    switch (t) {
    case TextSize::small: return 0.9;
    case TextSize::large: return 1.15;
    case TextSize::larger: return 1.3;
    case TextSize::normal: break;
    }
    return 1.0;
}

std::string_view text(InterfaceLanguage l) {
    switch (l) {
    case InterfaceLanguage::en: return "en";
    case InterfaceLanguage::fr: return "fr";
    case InterfaceLanguage::es: return "es";
    case InterfaceLanguage::de: return "de";
    case InterfaceLanguage::system: break;
    }
    return "system";
}

std::optional<InterfaceLanguage> interfaceLanguageFromText(std::string_view t) {
    // A language left out of this list would still be written by toJson, and fromJson would then
    // reject the whole record at the next start.
    for (InterfaceLanguage l : {InterfaceLanguage::system, InterfaceLanguage::en, InterfaceLanguage::fr,
                                InterfaceLanguage::es, InterfaceLanguage::de})
        if (text(l) == t) return l;
    return std::nullopt;
}

namespace {
// Reading and writing must use the same two names to reach the same store. QSettings cannot be
// copied; returning it works because the object is built directly in the caller.
QSettings store() { return QSettings(QStringLiteral("Sorimo"), QStringLiteral("Sorimo")); }
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

QByteArray AppSettings::toJson() const {
    QJsonObject o;
    o.insert("locale", q(text(locale)));
    o.insert("hideAnswers", hideAnswers);
    o.insert("singleButtonMode", singleButtonMode);
    o.insert("kanaWords", kanaWords);
    o.insert("fontType", q(text(fontType)));
    o.insert("classification", q(text(classification)));
    o.insert("strokeChecking", q(text(strokeChecking)));
    o.insert("questionChoice", q(text(questionChoice)));
    o.insert("targetRecall", spacedReview.targetRecall);
    // No fixed number is written as the word "auto", so the key is present in either case.
    if (spacedReview.newItemsPerDay) o.insert("newItemsPerDay", *spacedReview.newItemsPerDay);
    else o.insert("newItemsPerDay", QStringLiteral("auto"));
    o.insert("appearance", q(text(appearance)));
    o.insert("textSize", q(text(textSize)));
    o.insert("speakAfterAnswer", speakAfterAnswer);
    o.insert("speechSpeed", q(text(speechSpeed)));
    o.insert("interfaceLanguage", q(text(interfaceLanguage)));
    // An empty quiz leaves the key out, and fromJson then keeps its empty default.
    if (!lastQuiz.empty()) {
        QJsonArray tests;
        for (TestType t : lastQuiz) tests.append(q(name(t)));
        o.insert("lastQuiz", tests);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Accepts a record whole or not at all, apart from the remembered quiz: one bad value gives
// nullopt instead of a half-filled record. Keys it does not know are ignored.
std::optional<AppSettings> AppSettings::fromJson(const QByteArray& bytes) {
    QJsonParseError err;
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    QJsonObject o = doc.object();
    // A missing key yields an undefined value, which is not a string, so absence and a wrong type
    // both come back as nullopt. `flag` works the same way for booleans.
    auto str = [&](const char* key) -> std::optional<std::string> {
        QJsonValue v = o.value(key);
        if (!v.isString()) return std::nullopt;
        return v.toString().toStdString();
    };
    auto flag = [&](const char* key) -> std::optional<bool> {
        QJsonValue v = o.value(key);
        if (!v.isBool()) return std::nullopt;
        return v.toBool();
    };
    auto locale = str("locale");
    auto font = str("fontType");
    auto cls = str("classification");
    auto hide = flag("hideAnswers");
    auto single = flag("singleButtonMode");
    auto kana = flag("kanaWords");
    // These six keys have no fallback: a record lacking one of them is invalid.
    if (!locale || !font || !cls || !hide || !single || !kana) return std::nullopt;
    auto l = dictLocaleFromText(*locale);
    auto f = fontTypeFromText(*font);
    auto c = classificationFromText(*cls);
    if (!l || !f || !c) return std::nullopt;
    // An optional choice key: absent keeps the default, a value no choice has
    // makes the record invalid, as any other key does.
    bool valid = true;
    // `field` is changed only by a value that parses; a failure is noted in `valid`, which is
    // tested once after the optional keys read this way.
    auto choice = [&](const char* key, auto parse, auto& field) {
        if (!o.contains(key)) return;
        auto t = str(key);
        auto v = t ? parse(*t) : std::nullopt;
        if (v) field = *v;
        else valid = false;
    };
    StrokeStrictness strictness = StrokeStrictness::standard;
    choice("strokeChecking", strokeStrictnessFromText, strictness);
    // The values are matched by position to the first seven members of AppSettings. Reordering the
    // three booleans there would still compile but swap their meanings.
    AppSettings out{*l, *hide, *single, *kana, *f, *c, strictness};
    choice("questionChoice", questionChoiceFromText, out.questionChoice);
    choice("appearance", appearanceFromText, out.appearance);
    choice("textSize", textSizeFromText, out.textSize);
    choice("speechSpeed", speechSpeedFromText, out.speechSpeed);
    choice("interfaceLanguage", interfaceLanguageFromText, out.interfaceLanguage);
    if (o.contains("speakAfterAnswer")) {
        if (auto v = flag("speakAfterAnswer")) out.speakAfterAnswer = *v;
        else valid = false;
    }
    if (!valid) return std::nullopt;
    // Spaced review's numbers, each optional; out of range is invalid.
    if (o.contains("targetRecall")) {
        const QJsonValue v = o.value("targetRecall");
        // The bounds are inclusive, with the same tolerance as AppModel::setTargetRecall, so a
        // value accepted there can be loaded again.
        if (!v.isDouble() || v.toDouble() < kMinTargetRecall - 1e-9 || v.toDouble() > kMaxTargetRecall + 1e-9)
            return std::nullopt;
        out.spacedReview.targetRecall = v.toDouble();
    }
    if (o.contains("newItemsPerDay")) {
        const QJsonValue v = o.value("newItemsPerDay");
        // JSON numbers arrive as doubles, so whole numbers are checked by hand: 20 is accepted,
        // 20.5 and 0 are refused. Auto has to be the word, not 0.
        if (v.isString() && v.toString() == "auto") out.spacedReview.newItemsPerDay.reset();
        else if (v.isDouble() && v.toDouble() == std::floor(v.toDouble()) && v.toDouble() >= 1 && v.toDouble() <= 500)
            out.spacedReview.newItemsPerDay = static_cast<int>(v.toDouble());
        else return std::nullopt;
    }
    if (o.contains("lastQuiz")) {
        // A remembered quiz is a convenience: one it cannot name is forgotten,
        // not a reason to drop every other setting.
        const QJsonValue v = o.value("lastQuiz");
        // A value that is not an array converts to an empty one, so the loop does not run and no
        // quiz is remembered.
        for (const QJsonValue& t : v.toArray()) {
            auto type = testTypeFromName(t.toString().toStdString());
            if (!type) {
                // Types read before the unknown one go too: if the second of three names fails,
                // the list ends empty, not as a shortened quiz.
                out.lastQuiz.clear();
                break;
            }
            out.lastQuiz.push_back(*type);
        }
    }
    return out;
}

AppSettings AppSettings::firstStart(const QString& systemLanguage) {
    AppSettings s;
    // The interface starts as System: the desktop's language, if Sorimo speaks it.
    const QString language = systemLanguage.isEmpty() ? languages::ofSystem() : systemLanguage;
    // A desktop language without a dictionary locale gets English meanings.
    s.locale = dictLocaleFromText(language.toStdString()).value_or(DictLocale::en);
    return s;
}

AppSettings AppSettings::load() {
    QVariant stored = store().value(kSettingsKey);
    if (!stored.isValid()) return firstStart();
    // Invalid bytes are treated like a missing record; nothing is written here, so they stay until
    // the next save.
    if (auto s = fromJson(stored.toByteArray())) return *s;
    return firstStart();
}

QString AppSettings::save() const {
    QSettings s = store();
    s.setValue(kSettingsKey, toJson());
    // setValue may only change the value in memory. sync() forces the write, so the status read
    // next reflects it.
    s.sync();
    if (s.status() == QSettings::NoError) return {};
    // AppSettings is not a QObject and has no tr(), so the translation context is named
    // explicitly.
    return QCoreApplication::translate("AppSettings",
                                       "the settings file %1 could not be written (the disk may be full, or its "
                                       "folder read-only).")
        .arg(s.fileName());
}

}  // namespace sorimo
