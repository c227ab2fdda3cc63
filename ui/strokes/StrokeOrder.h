#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QQuickPaintedItem>
#include <QStringList>
#include <optional>
#include <qqmlintegration.h>
#include <vector>

#include "strokes/StrokeGeometry.h"

class QPainter;

namespace sorimo {

// The geometry of a glyph's strokes, parsed once, and the timing of the
// stroke-order animation as pure functions of it.
struct StrokeOrderGeometry {
    struct Stroke {
        std::vector<Polyline> polylines;
        double length = 0.0;
        double drawDuration = 0.0;  // seconds: length / 240, within 0.16 ... 0.5
    };
    std::vector<Stroke> strokes;
    double cycleLength = 1.8;

    struct Phase {
        std::int64_t completed = 0;
        std::optional<std::int64_t> activeIndex;
        double progress = 0.0;
    };

    static StrokeOrderGeometry fromPaths(const std::vector<std::string>& paths);
    Phase phase(double t) const;
    // The phase shown e seconds after the cycle's anchor.
    Phase phaseAfter(double elapsed) const;
    // "3/8" while the third of eight strokes is drawn, "8/8" without an active stroke.
    QString counterText(const Phase& p) const;
    // Paints one frame into a surface of the given size.
    void draw(QPainter& painter, QSizeF size, const Phase& p, QColor foreground, QColor accent) const;
    // The parts of a frame, so that a view can keep the still ones between frames:
    // the ghost and the completed strokes, then the active stroke and its pen tip.
    void drawStill(QPainter& painter, QSizeF size, std::int64_t completed, QColor foreground) const;
    void drawActive(QPainter& painter, QSizeF size, const Phase& p, QColor accent) const;
};

// The animated stroke order of a glyph, redrawn on every frame of the window.
class StrokeOrderView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList strokes READ strokes WRITE setStrokes NOTIFY strokesChanged)
    Q_PROPERTY(QString counter READ counter NOTIFY frameChanged)
    Q_PROPERTY(double cycleLength READ cycleLength NOTIFY strokesChanged)
    Q_PROPERTY(QColor accent MEMBER accent_)
    Q_PROPERTY(QColor foreground MEMBER foreground_)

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
