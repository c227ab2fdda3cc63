/*
 * Paints a series of days as bars. Setting an equal series does nothing; a different one emits
 * daysChanged and schedules a repaint, where paint lays the bars out for the item's current size.
 */
#pragma once

#include <QQuickPaintedItem>
#include <qqmlintegration.h>

#include "ui/stats/StatsRows.h"

class QPainter;

namespace sorimo {

// The daily activity chart, painted from the chart geometry.
class ActivityChart : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(sorimo::DayBarSeries days READ days WRITE setDays NOTIFY daysChanged)

public:
    explicit ActivityChart(QQuickItem* parent = nullptr);
    DayBarSeries days() const { return days_; }
    void setDays(const DayBarSeries& d);
    void paint(QPainter* painter) override;

signals:
    void daysChanged();

private:
    DayBarSeries days_;
};

}  // namespace sorimo
