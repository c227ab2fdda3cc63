#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QSet>
#include <QVariantList>
#include <optional>
#include <QQmlParserStatus>
#include <qqmlintegration.h>
#include <vector>

#include "settings/AppModel.h"
#include "tasks/Background.h"
#include "ui/stats/ChartGeometry.h"
#include "ui/stats/StatsRows.h"

#include <QQuickWindow>

namespace sorimo {

// Order: one load on the write queue per opening (it closes open sessions first); a failure keeps what was shown.
class StatsScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList typeStats READ typeStats NOTIFY typeRowsChanged)  // of TypeStatRow
    Q_PROPERTY(sorimo::DayBarSeries dayStats READ dayStats NOTIFY changed)
    // Reviews due on each of the next 30 days, as the activity chart draws days.
    Q_PROPERTY(sorimo::DayBarSeries forecastDays READ forecastDays NOTIFY changed)
    Q_PROPERTY(QString forecastText READ forecastText NOTIFY changed)
    Q_PROPERTY(QString firstDay READ firstDay NOTIFY changed)
    Q_PROPERTY(QString lastDay READ lastDay NOTIFY changed)
    Q_PROPERTY(QVariantList sessions READ sessions NOTIFY changed)  // of SessionStatRow
    Q_PROPERTY(int currentStreak READ currentStreak NOTIFY changed)
    Q_PROPERTY(int longestStreak READ longestStreak NOTIFY changed)
    Q_PROPERTY(bool practisedToday READ practisedToday NOTIFY changed)
    Q_PROPERTY(QString todayText READ todayText NOTIFY changed)
    Q_PROPERTY(sorimo::HeatSeries heatCells READ heatCells NOTIFY calendarChanged)
    Q_PROPERTY(QVariantList monthLabels READ monthLabels NOTIFY calendarChanged)  // of MonthLabelRow
    Q_PROPERTY(int heatWeeks READ heatWeeks CONSTANT)
    Q_PROPERTY(int yearsBack READ yearsBack NOTIFY calendarChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY calendarChanged)
    Q_PROPERTY(QString heatTitle READ heatTitle NOTIFY calendarChanged)
    Q_PROPERTY(QString selectedDayText READ selectedDayText NOTIFY calendarChanged)
    Q_PROPERTY(int selectedCell READ selectedCell NOTIFY calendarChanged)
    // Where the meanings' language and the Japanese font come from.
    Q_PROPERTY(sorimo::AppModel* app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY appChanged)
    Q_PROPERTY(QStringList hardTabs READ hardTabs NOTIFY changed)
    Q_PROPERTY(QStringList weekdayLabels READ weekdayLabels NOTIFY changed)
    Q_PROPERTY(int hardTab READ hardTab WRITE setHardTab NOTIFY hardChanged)
    Q_PROPERTY(QVariantList hardItems READ hardItems NOTIFY hardChanged)  // of HardItemRow
    Q_PROPERTY(QVariant detailTarget READ detailTarget NOTIFY detailChanged)

public:
    static constexpr int kSessionsShown = 20;

    explicit StatsScreenModel(QObject* parent = nullptr);
    QString errorText() const { return errorText_; }
    Q_INVOKABLE void retry() { reload(); }
    // The screen loads once, when it is made.
    void classBegin() override {}
    void componentComplete() override { reload(); }
    bool loading() const { return loading_; }
    QVariantList typeStats() const;
    DayBarSeries dayStats() const { return {data_.dayStats}; }
    DayBarSeries forecastDays() const;
    QString forecastText() const;
    QString firstDay() const;
    QString lastDay() const;
    QVariantList sessions() const;
    const StatsLoaded& data() const { return data_; }

    int currentStreak() const { return streak_.current; }
    int longestStreak() const { return streak_.longest; }
    bool practisedToday() const { return streak_.practisedToday; }
    // "Today: 40 answers · 35 on an average day of practice"
    QString todayText() const;
    // The calendar's cells and its months.
    HeatSeries heatCells() const { return {cells_}; }
    QVariantList monthLabels() const;
    int heatWeeks() const { return kHeatWeeks; }
    int yearsBack() const { return yearsBack_; }
    bool canGoBack() const;
    QString heatTitle() const;
    // What a tapped or hovered cell says: its date and counts.
    QString selectedDayText() const;
    int selectedCell() const { return selectedCell_; }
    Q_INVOKABLE void selectCell(int index);
    Q_INVOKABLE void showEarlierYear();
    Q_INVOKABLE void showLaterYear();
    static QString dayCountsText(std::int64_t day, const DayCounts& counts);

    // Loads everything in the background, on the write queue: the load closes
    // open sessions first.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void toggleExpanded(const QString& key);

    AppModel* app() const { return app_; }
    void setApp(AppModel* a);
    QString fontFamily() const;
    // Hardest items: one tab per item type.
    QStringList hardTabs() const { return {tr("Hiragana"), tr("Katakana"), tr("Kanji"), tr("Words")}; }
    // The calendar's row labels, Monday first: every other day named, in the interface language.
    QStringList weekdayLabels() const;
    int hardTab() const { return hardTab_; }
    void setHardTab(int tab);
    QVariantList hardItems() const;
    // A tapped row opens the item's detail on top of the screen.
    Q_INVOKABLE void openHardItem(int index);
    Q_INVOKABLE void closeDetail();
    QVariant detailTarget() const;
    // With SORIMO_TIMING set, logs the time from the tap that opened the
    // screen to the first frame drawn with the loaded figures.
    Q_INVOKABLE void noteShown(QQuickWindow* window);
    // What was shown stays when a load fails; the error says why.
    void apply(Outcome<StatsLoaded> result);

signals:
    // Per section, so that a tap redraws only its own card: a load changes
    // them all; a day tapped or a year turned only the calendar; a tab only
    // the hardest items; a row opened only the type rows.
    void changed();
    void calendarChanged();
    void hardChanged();
    void typeRowsChanged();
    void reloaded();
    void appChanged();
    void detailChanged();

private:
    static constexpr int kHeatWeeks = 53;
    void rebuildCalendar();

    Streak streak_;
    std::vector<HeatCell> cells_;
    int yearsBack_ = 0;
    int selectedCell_ = -1;
    bool loading_ = true;
    QString errorText_;
    StatsLoaded data_;
    QSet<QString> expanded_;
    QPointer<AppModel> app_;
    int hardTab_ = 0;
    bool hardTabChosen_ = false;  // the user picked a tab: a reload keeps it
    std::optional<ItemData> detailTarget_;
    bool timed_ = false;
};

}  // namespace sorimo
