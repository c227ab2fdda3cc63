#pragma once

#include <QQuickPaintedItem>
#include <QVariantList>
#include <qqmlintegration.h>

class QPainter;

namespace sorimo {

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
