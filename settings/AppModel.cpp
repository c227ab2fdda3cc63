#include "settings/AppModel.h"

#include <cmath>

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

QString AppModel::questionChoice() const { return q(text(settings_.questionChoice)); }

QString AppModel::targetRecall() const {
    return QString::number(std::lround(settings_.spacedReview.targetRecall * 100));
}

QString AppModel::newItemsPerDay() const {
    const auto& n = settings_.spacedReview.newItemsPerDay;
    return n ? QString::number(*n) : QStringLiteral("auto");
}

void AppModel::setQuestionChoice(const QString& v) {
    if (auto c = questionChoiceFromText(v.toStdString())) {
        AppSettings s = settings_;
        s.questionChoice = *c;
        setSettings(s);
    }
}

void AppModel::setTargetRecall(const QString& percent) {
    bool ok = false;
    const double r = percent.toInt(&ok) / 100.0;
    if (!ok || r < kMinTargetRecall - 1e-9 || r > kMaxTargetRecall + 1e-9) return;
    AppSettings s = settings_;
    s.spacedReview.targetRecall = r;
    setSettings(s);
}

void AppModel::setNewItemsPerDay(const QString& value) {
    AppSettings s = settings_;
    if (value == "auto") {
        s.spacedReview.newItemsPerDay.reset();
    } else {
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok || n < 1 || n > 500) return;
        s.spacedReview.newItemsPerDay = n;
    }
    setSettings(s);
}

}  // namespace sorimo
