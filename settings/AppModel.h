#pragma once

#include <QObject>
#include <QString>

#include "settings/AppSettings.h"
#include "settings/Choices.h"

namespace sorimo {

// The one application model: the live settings, saved on every change. The
// interface language of the settings is installed when the model is made and
// whenever it changes, before observers hear of the change.
class AppModel : public QObject {
    Q_OBJECT
    // The meanings language as a choice, and as the code the dictionary reads take ("en").
    Q_PROPERTY(sorimo::Choices::MeaningsLanguage meaningsLanguage READ meaningsLanguage WRITE setMeaningsLanguage NOTIFY settingsChanged)
    Q_PROPERTY(QString locale READ locale NOTIFY settingsChanged)
    Q_PROPERTY(bool hideAnswers READ hideAnswers WRITE setHideAnswers NOTIFY settingsChanged)
    Q_PROPERTY(bool singleButtonMode READ singleButtonMode WRITE setSingleButtonMode NOTIFY settingsChanged)
    Q_PROPERTY(bool kanaWords READ kanaWords WRITE setKanaWords NOTIFY settingsChanged)
    Q_PROPERTY(sorimo::Choices::Font fontType READ fontType WRITE setFontType NOTIFY settingsChanged)
    Q_PROPERTY(sorimo::Choices::Classification classification READ classification WRITE setClassification NOTIFY settingsChanged)
    Q_PROPERTY(sorimo::Choices::StrokeChecking strokeChecking READ strokeChecking WRITE setStrokeChecking NOTIFY settingsChanged)
    // Why the last change could not be saved ("" once a save succeeds): the
    // settings still apply until Sorimo closes, and the next change saves them all.
    Q_PROPERTY(QString saveError READ saveError NOTIFY settingsChanged)
    Q_PROPERTY(sorimo::Choices::QuestionChoice questionChoice READ questionChoice WRITE setQuestionChoice NOTIFY settingsChanged)
    // Spaced review's target recall in percent, 80 to 97.
    Q_PROPERTY(int targetRecall READ targetRecall WRITE setTargetRecall NOTIFY settingsChanged)
    // New items a day; 0 is "Auto".
    Q_PROPERTY(int newItemsPerDay READ newItemsPerDay WRITE setNewItemsPerDay NOTIFY settingsChanged)
    Q_PROPERTY(sorimo::Choices::Appearance appearance READ appearance WRITE setAppearance NOTIFY settingsChanged)
    Q_PROPERTY(sorimo::Choices::TextSize textSize READ textSize WRITE setTextSize NOTIFY settingsChanged)
    Q_PROPERTY(bool speakAfterAnswer READ speakAfterAnswer WRITE setSpeakAfterAnswer NOTIFY settingsChanged)
    Q_PROPERTY(sorimo::Choices::SpeechSpeed speechSpeed READ speechSpeed WRITE setSpeechSpeed NOTIFY settingsChanged)
    // The interface's language as chosen (System follows the desktop), and the one in use ("fr").
    Q_PROPERTY(sorimo::Choices::InterfaceLanguage interfaceLanguage READ interfaceLanguage WRITE setInterfaceLanguage NOTIFY settingsChanged)
    Q_PROPERTY(QString language READ language NOTIFY settingsChanged)
    // What System stands for now: the desktop's language by its own name ("Français").
    Q_PROPERTY(QString systemLanguageName READ systemLanguageName CONSTANT)

public:
    explicit AppModel(QObject* parent = nullptr);

    const AppSettings& settings() const { return settings_; }
    // Replaces the whole record: saved, and observers notified.
    void setSettings(const AppSettings& settings);

    Choices::MeaningsLanguage meaningsLanguage() const { return Choices::choice(settings_.locale); }
    QString locale() const;
    bool hideAnswers() const { return settings_.hideAnswers; }
    bool singleButtonMode() const { return settings_.singleButtonMode; }
    bool kanaWords() const { return settings_.kanaWords; }
    Choices::Font fontType() const { return Choices::choice(settings_.fontType); }
    Choices::Classification classification() const { return Choices::choice(settings_.classification); }
    Choices::StrokeChecking strokeChecking() const { return Choices::choice(settings_.strokeChecking); }
    QString saveError() const { return saveError_; }
    Choices::QuestionChoice questionChoice() const { return Choices::choice(settings_.questionChoice); }
    Choices::Appearance appearance() const { return Choices::choice(settings_.appearance); }
    Choices::TextSize textSize() const { return Choices::choice(settings_.textSize); }
    bool speakAfterAnswer() const { return settings_.speakAfterAnswer; }
    Choices::SpeechSpeed speechSpeed() const { return Choices::choice(settings_.speechSpeed); }
    Choices::InterfaceLanguage interfaceLanguage() const { return Choices::choice(settings_.interfaceLanguage); }
    QString language() const;
    QString systemLanguageName() const;
    int targetRecall() const;
    int newItemsPerDay() const;
    // Saves the settings again (the error bar's "Retry").
    Q_INVOKABLE void retrySave();

    // Values no choice has are ignored: the record only ever holds valid values.
    void setMeaningsLanguage(Choices::MeaningsLanguage value);
    void setHideAnswers(bool value);
    void setSingleButtonMode(bool value);
    void setKanaWords(bool value);
    void setFontType(Choices::Font value);
    void setClassification(Choices::Classification value);
    void setStrokeChecking(Choices::StrokeChecking value);
    void setQuestionChoice(Choices::QuestionChoice value);
    void setTargetRecall(int percent);
    void setNewItemsPerDay(int value);
    void setAppearance(Choices::Appearance value);
    void setTextSize(Choices::TextSize value);
    void setSpeakAfterAnswer(bool value);
    void setSpeechSpeed(Choices::SpeechSpeed value);
    void setInterfaceLanguage(Choices::InterfaceLanguage value);
    // A quiz started: the start page's "Continue" reopens it.
    void setLastQuiz(const std::vector<TestType>& types);

signals:
    void settingsChanged();
    // Only the remembered quiz changed (settingsChanged is not sent for it).
    void lastQuizChanged();

private:
    AppSettings settings_;
    QString saveError_;
};

}  // namespace sorimo
