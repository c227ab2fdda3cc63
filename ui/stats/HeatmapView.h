#pragma once

#include <QQuickPaintedItem>
#include <QRectF>
#include <qqmlintegration.h>

#include "ui/stats/StatsRows.h"

namespace sorimo {

// The year's calendar cells in one painted item: a few hundred QML cells, each
// with its own handlers, made the progress screen slow to open.
class HeatmapView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(sorimo::HeatSeries cells READ cells WRITE setCells NOTIFY cellsChanged)
    Q_PROPERTY(int weeks READ weeks WRITE setWeeks NOTIFY cellsChanged)
    // The tapped or hovered cell, drawn with a ring; -1 for none.
    Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY selectedChanged)

public:
    static constexpr double kGap = 1.5;
    explicit HeatmapView(QQuickItem* parent = nullptr);
    HeatSeries cells() const { return cells_; }
    void setCells(const HeatSeries& c);
    int weeks() const { return weeks_; }
    void setWeeks(int w);
    int selected() const { return selected_; }
    void setSelected(int s);

    // A cell's square, in the item's coordinates, for a width.
    static QRectF cellRect(double width, int weeks, int week, int weekday);
    Q_INVOKABLE QRectF cellRect(int index) const;
    // The cell under a point, or -1.
    Q_INVOKABLE int cellAt(double x, double y) const;
    void paint(QPainter* painter) override;

signals:
    void cellsChanged();
    void selectedChanged();

private:
    HeatSeries cells_;
    int weeks_ = 53;
    int selected_ = -1;
};

}  // namespace sorimo
