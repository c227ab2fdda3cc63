#pragma once

#include <QObject>
#include <QVariantMap>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <qqmlintegration.h>

#include "engine/TodaySummary.h"
#include "settings/AppModel.h"
#include "ui/shell/Route.h"

namespace sorimo {

// One section's reviews due now on the start page; a tap opens the section.
struct DueRow {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString count MEMBER count)
    Q_PROPERTY(sorimo::Route route MEMBER route)

public:
    QString key, title, count;
    Route route;
};

// The start page's "Today" card: the streak, today's answers, the reviews due
// now per section, and "Continue" into the quiz last started.
// Order: each reload reads on the read pool and only the newest is applied; a
// failed read keeps the figures shown and says why.
class TodayModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(sorimo::AppModel* app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // No answer yet: the card welcomes instead.
    Q_PROPERTY(bool firstStart READ firstStart NOTIFY changed)
    Q_PROPERTY(int streakDays READ streakDays NOTIFY changed)
    Q_PROPERTY(QString streakText READ streakText NOTIFY changed)
    Q_PROPERTY(bool practisedToday READ practisedToday NOTIFY changed)
    Q_PROPERTY(QString streakNote READ streakNote NOTIFY changed)
    Q_PROPERTY(QString answersText READ answersText NOTIFY changed)
    Q_PROPERTY(QVariantList dueRows READ dueRows NOTIFY changed)  // of DueRow; empty unless spaced review is on
    Q_PROPERTY(QString dueNote READ dueNote NOTIFY changed)
    // The same counts as the menu rows' badges, by section key ("kanji" to "12 due"; "" when none or off).
    Q_PROPERTY(QVariantMap dueTexts READ dueTexts NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool hasContinue READ hasContinue NOTIFY continueChanged)
    Q_PROPERTY(QString continueLabel READ continueLabel NOTIFY continueChanged)
    Q_PROPERTY(sorimo::Route continueSection READ continueSection NOTIFY continueChanged)
    Q_PROPERTY(sorimo::Route continueTest READ continueTest NOTIFY continueChanged)

public:
    explicit TodayModel(QObject* parent = nullptr) : QObject(parent) {}
    void classBegin() override {}
    void componentComplete() override;

    AppModel* app() const { return app_; }
    void setApp(AppModel* a);
    bool loaded() const { return loaded_; }
    bool firstStart() const { return loaded_ && !summary_.everPractised; }
    int streakDays() const { return summary_.streak.current; }
    QString streakText() const;
    bool practisedToday() const { return summary_.streak.practisedToday; }
    QString streakNote() const;
    QString answersText() const;
    QVariantList dueRows() const;
    QString dueNote() const;
    QVariantMap dueTexts() const;
    QString errorText() const { return error_; }
    bool hasContinue() const { return continue_.has_value(); }
    QString continueLabel() const { return continue_ ? continue_->label : QString(); }
    Route continueSection() const { return continue_ ? Route::toSection(continueSectionKind_) : Route(); }
    Route continueTest() const { return continue_ ? Route::toTest(continue_->label, continue_->testTypes) : Route(); }

    // Reads again (the menu comes back into view, a setting changed).
    Q_INVOKABLE void reload();
    // Applies a summary as a finished read would (tests; the reload's reply).
    void apply(const TodaySummary& s, bool spaced);


signals:
    void appChanged();
    void changed();
    void continueChanged();

private:
    void findContinue();

    QPointer<AppModel> app_;
    TodaySummary summary_;
    bool spaced_ = false;
    bool loaded_ = false;
    QString error_;
    std::optional<TestEntry> continue_;
    SectionKind continueSectionKind_ = SectionKind::hiragana;
    std::uint64_t serial_ = 0;
};

}  // namespace sorimo
