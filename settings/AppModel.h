#pragma once

#include <QObject>
#include <QString>

#include "settings/AppSettings.h"

namespace sorimo {

// The one application model: the live settings, saved on every change.
class AppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY settingsChanged)
    Q_PROPERTY(bool hideAnswers READ hideAnswers WRITE setHideAnswers NOTIFY settingsChanged)
    Q_PROPERTY(bool singleButtonMode READ singleButtonMode WRITE setSingleButtonMode NOTIFY settingsChanged)
    Q_PROPERTY(bool kanaWords READ kanaWords WRITE setKanaWords NOTIFY settingsChanged)
    Q_PROPERTY(QString fontType READ fontType WRITE setFontType NOTIFY settingsChanged)
    Q_PROPERTY(QString classification READ classification WRITE setClassification NOTIFY settingsChanged)
    // "lenient", "standard" or "strict"
    Q_PROPERTY(QString strokeChecking READ strokeChecking WRITE setStrokeChecking NOTIFY settingsChanged)
    // Why the last change could not be saved ("" once a save succeeds): the
    // settings still apply until Sorimo closes, and the next change saves them all.
    Q_PROPERTY(QString saveError READ saveError NOTIFY settingsChanged)
    // "adaptive" or "spaced"
    Q_PROPERTY(QString questionChoice READ questionChoice WRITE setQuestionChoice NOTIFY settingsChanged)
    // Spaced review's target recall in percent, "80" to "97".
    Q_PROPERTY(QString targetRecall READ targetRecall WRITE setTargetRecall NOTIFY settingsChanged)
    // New items a day: "auto" or a number.
    Q_PROPERTY(QString newItemsPerDay READ newItemsPerDay WRITE setNewItemsPerDay NOTIFY settingsChanged)

public:
    explicit AppModel(QObject* parent = nullptr);

    const AppSettings& settings() const { return settings_; }
    // Replaces the whole record: saved, and observers notified.
    void setSettings(const AppSettings& settings);

    QString locale() const;
    bool hideAnswers() const { return settings_.hideAnswers; }
    bool singleButtonMode() const { return settings_.singleButtonMode; }
    bool kanaWords() const { return settings_.kanaWords; }
    QString fontType() const;
    QString classification() const;
    QString strokeChecking() const;
    QString saveError() const { return saveError_; }
    QString questionChoice() const;
    QString targetRecall() const;
    QString newItemsPerDay() const;
    void setQuestionChoice(const QString& value);
    void setTargetRecall(const QString& percent);
    void setNewItemsPerDay(const QString& value);
    // Saves the settings again (the error bar's "Retry").
    Q_INVOKABLE void retrySave();

    // Unknown texts are ignored: the record only ever holds valid values.
    void setLocale(const QString& value);
    void setHideAnswers(bool value);
    void setSingleButtonMode(bool value);
    void setKanaWords(bool value);
    void setFontType(const QString& value);
    void setClassification(const QString& value);
    void setStrokeChecking(const QString& value);

signals:
    void settingsChanged();

private:
    AppSettings settings_;
    QString saveError_;
};

}  // namespace sorimo
