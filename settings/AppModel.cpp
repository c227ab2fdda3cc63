#include "settings/AppModel.h"

namespace sorimo {

namespace {
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

AppModel::AppModel(QObject* parent) : QObject(parent), settings_(AppSettings::load()) {}

void AppModel::setSettings(const AppSettings& s) {
    settings_ = s;
    const QString why = settings_.save();
    saveError_ = why.isEmpty() ? QString() : "Your settings were not saved: " + why +
                                                 " They apply until Sorimo closes; free some space, then tap Retry.";
    emit settingsChanged();
}

void AppModel::retrySave() { setSettings(settings_); }

QString AppModel::locale() const { return q(text(settings_.locale)); }
QString AppModel::fontType() const { return q(text(settings_.fontType)); }
QString AppModel::classification() const { return q(text(settings_.classification)); }
QString AppModel::strokeChecking() const { return q(text(settings_.strokeChecking)); }

void AppModel::setLocale(const QString& v) {
    if (auto l = dictLocaleFromText(v.toStdString())) {
        AppSettings s = settings_;
        s.locale = *l;
        setSettings(s);
    }
}
void AppModel::setHideAnswers(bool v) {
    AppSettings s = settings_;
    s.hideAnswers = v;
    setSettings(s);
}
void AppModel::setSingleButtonMode(bool v) {
    AppSettings s = settings_;
    s.singleButtonMode = v;
    setSettings(s);
}
void AppModel::setKanaWords(bool v) {
    AppSettings s = settings_;
    s.kanaWords = v;
    setSettings(s);
}
void AppModel::setFontType(const QString& v) {
    if (auto f = fontTypeFromText(v.toStdString())) {
        AppSettings s = settings_;
        s.fontType = *f;
        setSettings(s);
    }
}
void AppModel::setClassification(const QString& v) {
    if (auto c = classificationFromText(v.toStdString())) {
        AppSettings s = settings_;
        s.classification = *c;
        setSettings(s);
    }
}

void AppModel::setStrokeChecking(const QString& v) {
    if (auto level = strokeStrictnessFromText(v.toStdString())) {
        AppSettings s = settings_;
        s.strokeChecking = *level;
        setSettings(s);
    }
}

}  // namespace sorimo
