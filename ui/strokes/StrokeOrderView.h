#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QQuickPaintedItem>
#include <QStringList>
#include <optional>
#include <qqmlintegration.h>

#include "ui/strokes/StrokeOrderGeometry.h"

namespace sorimo {

// The animated stroke order of a glyph, redrawn on every frame of the window.
class StrokeOrderView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList strokes READ strokes WRITE setStrokes NOTIFY strokesChanged)
    Q_PROPERTY(QString counter READ counter NOTIFY frameChanged)
    Q_PROPERTY(double cycleLength READ cycleLength NOTIFY strokesChanged)
    Q_PROPERTY(QColor accent MEMBER accent_ NOTIFY coloursChanged)
    Q_PROPERTY(QColor foreground MEMBER foreground_ NOTIFY coloursChanged)

public:
    explicit StrokeOrderView(QQuickItem* parent = nullptr);
    QStringList strokes() const { return paths_; }
    void setStrokes(const QStringList& paths);
    QString counter() const;
    double cycleLength() const { return geometry_.cycleLength; }
    const StrokeOrderGeometry& geometry() const { return geometry_; }

    void paint(QPainter* painter) override;
    // Starts the cycle again from the first stroke.
    Q_INVOKABLE void restart();
    // Called on every frame of the window: redraws from the elapsed time.
    Q_INVOKABLE void tick();
    // For tests: show the frame at a fixed time of the cycle instead of the clock.
    void setFixedTime(std::optional<double> t) { fixedTime_ = t; }

signals:
    void strokesChanged();
    void frameChanged();
    void coloursChanged();

private:
    double elapsed() const;

    QStringList paths_;
    StrokeOrderGeometry geometry_;
    QElapsedTimer anchor_;
    std::optional<double> fixedTime_;
    QColor accent_;
    QColor foreground_{0, 0, 0};
    // The ghost and completed strokes change only when a stroke completes:
    // drawn once into an image, then copied on each frame.
    QImage still_;
    std::int64_t stillCompleted_ = -1;
    QSize stillSize_;
    qreal stillRatio_ = 0;
};

}  // namespace sorimo
