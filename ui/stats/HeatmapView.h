#pragma once

#include <QQuickPaintedItem>
#include <QRectF>
#include <QVariantList>
#include <qqmlintegration.h>

namespace sorimo {

// The year's calendar cells in one painted item: a few hundred QML cells, each
// with its own handlers, made the progress screen slow to open.
class HeatmapView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // [{week, weekday, level}] as the statistics screen gives them.
    Q_PROPERTY(QVariantList cells READ cells WRITE setCells NOTIFY cellsChanged)
    Q_PROPERTY(int weeks READ weeks WRITE setWeeks NOTIFY cellsChanged)
    // The tapped or hovered cell, drawn with a ring; -1 for none.
    Q_PROPERTY(int selected READ selected WRITE setSelected NOTIFY selectedChanged)

public:
    static constexpr double kGap = 1.5;
    explicit HeatmapView(QQuickItem* parent = nullptr);
    QVariantList cells() const { return cells_; }
    void setCells(const QVariantList& c);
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
    QVariantList cells_;
    int weeks_ = 53;
    int selected_ = -1;
};

}  // namespace sorimo
