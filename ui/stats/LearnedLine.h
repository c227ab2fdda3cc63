#pragma once

#include <QPointF>
#include <QQuickPaintedItem>
#include <qqmlintegration.h>
#include <vector>

#include "ui/stats/ChartGeometry.h"
#include "ui/stats/StatsRows.h"

namespace sorimo {

// Where the line of learned items over time goes in a width x height box: x
// by day (the first snapshot at the left, the last at the right; a single
// snapshot sits at the right end), y from 0 at the bottom to the largest
// count at the top. A thin margin keeps the stroke inside.
std::vector<QPointF> learnedLinePoints(double width, double height, const std::vector<LearnedPoint>& points,
                                       double margin = 2.0);

// A small line of learned items per day, under an expanded knowledge row.
class LearnedLine : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(sorimo::LearnedSeries points READ points WRITE setPoints NOTIFY pointsChanged)

public:
    explicit LearnedLine(QQuickItem* parent = nullptr);
    LearnedSeries points() const { return points_; }
    void setPoints(const LearnedSeries& p);
    void paint(QPainter* painter) override;

signals:
    void pointsChanged();

private:
    LearnedSeries points_;
};

}  // namespace sorimo
