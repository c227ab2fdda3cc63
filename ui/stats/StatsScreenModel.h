#pragma once

#include <QDate>
#include <QObject>
#include <QQuickPaintedItem>
#include <QSet>
#include <QVariantList>
#include <optional>
#include <QQmlParserStatus>
#include <qqmlintegration.h>
#include <vector>

#include "engine/LearningDbView.h"
#include "engine/Sessions.h"

class QPainter;

namespace sorimo {

struct DayBar {
    std::int64_t day = 0;  // days since 1970 (UTC)
    std::int64_t asked = 0;
    std::int64_t correct = 0;
    friend bool operator==(const DayBar&, const DayBar&) = default;
};

// Sessions summed per UTC day, oldest first, the last 30 days with practice.
std::vector<DayBar> groupByDay(const std::vector<DayStatistics>& sessions);

// Where the daily activity chart puts everything.
struct ChartGeometry {
    struct Label {
        QString text;
        double y = 0;  // vertical centre of the text box, kept so the box lies inside the chart
    };
    struct Bar {
        double x = 0, width = 0, radius = 0;
        double askedTop = 0, correctTop = 0;
    };
    std::int64_t maxY = 1;
    std::vector<Label> labels;
    std::vector<Bar> bars;
};
// `labelHeight` is the height of a value label's text box.
ChartGeometry chartGeometry(double width, double height, const std::vector<DayBar>& days, double labelHeight = 12);

struct TypeStat {
    QString key, title;
    ViewStats stats;
    LongStats longStats;
};

struct SessionRow {
    std::int64_t id = 0;
    double startTime = 0.0;
    std::int64_t itemCount = 0, correctCount = 0, uniqueItemCount = 0, uniqueCorrectCount = 0;
};

struct StatsLoaded {
    std::vector<TypeStat> typeStats;
    std::vector<DayBar> dayStats;
    std::vector<SessionRow> sessions;
};
// The whole background load; throws on a database failure.
StatsLoaded loadStats(SorimoDatabase& db);

class StatsScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantList typeStats READ typeStats NOTIFY changed)
    Q_PROPERTY(QVariantList dayStats READ dayStats NOTIFY changed)
    Q_PROPERTY(QString firstDay READ firstDay NOTIFY changed)
    Q_PROPERTY(QString lastDay READ lastDay NOTIFY changed)
    Q_PROPERTY(QVariantList sessions READ sessions NOTIFY changed)

public:
    static constexpr int kSessionsShown = 20;

    explicit StatsScreenModel(QObject* parent = nullptr);
    // The screen loads once, when it is made.
    void classBegin() override {}
    void componentComplete() override { reload(); }
    bool loading() const { return loading_; }
    QVariantList typeStats() const;
    QVariantList dayStats() const;
    QString firstDay() const;
    QString lastDay() const;
    QVariantList sessions() const;
    const StatsLoaded& data() const { return data_; }

    // Loads everything in the background, on the write queue: the load closes
    // open sessions first.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void toggleExpanded(const QString& key);
    void apply(std::optional<StatsLoaded> result);

signals:
    void changed();
    void reloaded();

private:
    bool loading_ = true;
    StatsLoaded data_;
    QSet<QString> expanded_;
};

// The daily activity chart, painted from the chart geometry.
class ActivityChart : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList days READ days WRITE setDays NOTIFY daysChanged)

public:
    explicit ActivityChart(QQuickItem* parent = nullptr);
    QVariantList days() const { return days_; }
    void setDays(const QVariantList& d);
    void paint(QPainter* painter) override;

signals:
    void daysChanged();

private:
    QVariantList days_;
};

}  // namespace sorimo
