#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

#include "strokecheck/StrokeGeometry.h"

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

}  // namespace sorimo
