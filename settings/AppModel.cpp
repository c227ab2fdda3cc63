/*
 * Holds the live settings and turns a change into a replacement of the whole record: a setter
 * copies it, alters one field and hands the copy to setSettings, which installs the interface
 * language, saves and then notifies. Setters for choices and switches go through change(), which
 * drops empty and unchanged values, while the two spaced review numbers check their own ranges.
 * The remembered quiz takes a separate path, with a direct save and its own signal.
 */
#include "settings/AppModel.h"

#include <cmath>

#include "settings/Translations.h"

namespace sorimo {

namespace {
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

AppModel::AppModel(QObject* parent) : QObject(parent), settings_(AppSettings::load()) {
    Translations::instance().apply(settings_.interfaceLanguage);
}

void AppModel::setSettings(const AppSettings& s) {
    settings_ = s;
    Translations::instance().apply(settings_.interfaceLanguage);
    // The new record is already live here, so a failed save loses nothing in memory. An empty
    // reason means success and clears the message of an earlier failure.
    const QString why = settings_.save();
    saveError_ = why.isEmpty() ? QString()
                               : tr("Your settings were not saved: %1 They apply until Sorimo closes; free some "
                                    "space, then tap Retry.")
                                     .arg(why);
    // Sent after a failed save too, because saveError is announced by this same signal.
    emit settingsChanged();
}

QString AppModel::language() const { return Translations::instance().language(); }

QString AppModel::systemLanguageName() const { return languages::ownName(languages::ofSystem()); }

// Hands the record to itself: no value changes, but the save runs again and observers get the new
// saveError.
void AppModel::retrySave() { setSettings(settings_); }

QString AppModel::locale() const { return q(text(settings_.locale)); }

namespace {
// `field` is a pointer to a member of AppSettings, so one template serves settings of different
// types. An empty `v` is a value that no choice has.
template <typename Field, typename Value>
void change(AppModel& m, Field field, std::optional<Value> v) {
    if (!v) return;
    AppSettings s = m.settings();
    s.*field = *v;
    // Setting the value already held neither writes the store nor notifies.
    if (!(s == m.settings())) m.setSettings(s);
}
}  // namespace

void AppModel::setMeaningsLanguage(Choices::MeaningsLanguage v) {
    change(*this, &AppSettings::locale, Choices::core(v));
}
void AppModel::setHideAnswers(bool v) { change(*this, &AppSettings::hideAnswers, std::optional(v)); }
void AppModel::setSingleButtonMode(bool v) { change(*this, &AppSettings::singleButtonMode, std::optional(v)); }
void AppModel::setKanaWords(bool v) { change(*this, &AppSettings::kanaWords, std::optional(v)); }
void AppModel::setFontType(Choices::Font v) { change(*this, &AppSettings::fontType, Choices::core(v)); }
void AppModel::setClassification(Choices::Classification v) {
    change(*this, &AppSettings::classification, Choices::core(v));
}
void AppModel::setStrokeChecking(Choices::StrokeChecking v) {
    change(*this, &AppSettings::strokeChecking, Choices::core(v));
}
void AppModel::setQuestionChoice(Choices::QuestionChoice v) {
    change(*this, &AppSettings::questionChoice, Choices::core(v));
}

void AppModel::setAppearance(Choices::Appearance v) { change(*this, &AppSettings::appearance, Choices::core(v)); }
void AppModel::setTextSize(Choices::TextSize v) { change(*this, &AppSettings::textSize, Choices::core(v)); }
void AppModel::setSpeakAfterAnswer(bool v) { change(*this, &AppSettings::speakAfterAnswer, std::optional(v)); }
void AppModel::setSpeechSpeed(Choices::SpeechSpeed v) { change(*this, &AppSettings::speechSpeed, Choices::core(v)); }
void AppModel::setInterfaceLanguage(Choices::InterfaceLanguage v) {
    change(*this, &AppSettings::interfaceLanguage, Choices::core(v));
}
void AppModel::setLastQuiz(const std::vector<TestType>& types) {
    // The comparison includes order: the same types in another order count as a new quiz.
    if (settings_.lastQuiz == types) return;
    settings_.lastQuiz = types;
    // A convenience, not a choice the user made: no settings-wide notice (the
    // menus would count again on every quiz start), and a failed save keeps
    // quiet; the next real change saves it with the rest.
    (void)settings_.save();
    emit lastQuizChanged();
}

// The record may hold a finer fraction than whole percents: 0.863 reads as 86.
int AppModel::targetRecall() const { return int(std::lround(settings_.spacedReview.targetRecall * 100)); }

int AppModel::newItemsPerDay() const { return settings_.spacedReview.newItemsPerDay.value_or(0); }

void AppModel::setTargetRecall(int percent) {
    const double r = percent / 100.0;
    // Both ends are accepted; the tolerance absorbs binary rounding in the division. An
    // out-of-range percent is dropped without a signal.
    if (r < kMinTargetRecall - 1e-9 || r > kMaxTargetRecall + 1e-9) return;
    AppSettings s = settings_;
    s.spacedReview.targetRecall = r;
    setSettings(s);
}

void AppModel::setNewItemsPerDay(int value) {
    // 0 is let through because it stands for no fixed number: it empties the optional, which the
    // record stores as "auto".
    if (value < 0 || value > 500) return;
    AppSettings s = settings_;
    if (value == 0) s.spacedReview.newItemsPerDay.reset();
    else s.spacedReview.newItemsPerDay = value;
    setSettings(s);
}

}  // namespace sorimo
