#pragma once

#include <QPointF>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QVector>
#include <qqmlintegration.h>

#include "ui/quiz/DrawingTestModel.h"

namespace sorimo {

// The square canvas: draws the accepted strokes, the hint, the given-up glyph,
// a rejected stroke's expected course with its reason, and the stroke being
// drawn (ink with a brush's taper), and captures strokes from mouse and touch.
class DrawingCanvas : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(sorimo::DrawingTestModel* model READ model WRITE setModel NOTIFY modelChanged)

public:
    explicit DrawingCanvas(QQuickItem* parent = nullptr);
    DrawingTestModel* model() const { return model_; }
    void setModel(DrawingTestModel* m);
    void paint(QPainter* painter) override;
    const QVector<QPointF>& inProgressPoints() const { return inProgress_; }

    // The capture steps, also used by tests: points in canvas units.
    void strokeMoved(QPointF p);
    void strokeEnded();

    // Widths along a brush stroke of `length`: full in the middle, pressed in
    // at the start and lifted off at the end. `live`: the end is still being drawn.
    static double brushWidth(double at, double length, double fullWidth, double scale, bool live);

signals:
    void modelChanged();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void touchEvent(QTouchEvent* e) override;

private:
    QPointF clamped(QPointF p) const;
    QPointer<DrawingTestModel> model_;
    QVector<QPointF> inProgress_;
};

}  // namespace sorimo
