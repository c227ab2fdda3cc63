/*
 * Turns a glyph's SVG path strings into measured strokes, maps a time to a moment of the looping
 * animation, and paints that moment. fromPaths() fixes the stroke durations and the cycle length;
 * phaseAfter() wraps elapsed time into the cycle for phase(), whose result feeds both the counter
 * text and the drawing. Painting fits the square stroke box to the surface with frameFor(), then
 * paintStroke() draws as far as a length budget allows. Nothing is remembered between frames.
 */
#include "ui/strokes/StrokeOrderGeometry.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/shell/Palette.h"

namespace sorimo {

namespace {
constexpr double kSpeed = 240.0;  // stroke units per second
constexpr double kMinDuration = 0.16;
constexpr double kMaxDuration = 0.5;
constexpr double kPause = 0.12;
// Seconds added once, after the last stroke's pause, so the finished glyph stays for 1.92 s. It
// also keeps cycleLength above zero without strokes, which the fmod in phaseAfter() needs.
constexpr double kHold = 1.8;
}  // namespace

StrokeOrderGeometry StrokeOrderGeometry::fromPaths(const std::vector<std::string>& paths) {
    StrokeOrderGeometry g;
    g.cycleLength = 0.0;
    for (const std::string& p : paths) {
        Stroke s;
        s.polylines = parseSvgPath(p);
        for (const Polyline& l : s.polylines) s.length += polylineLength(l);
        // Lengths 120 and 24 give 0.5 s and, raised from 0.1, 0.16 s; with two pauses and the hold
        // the cycle lasts 2.7 s.
        s.drawDuration = std::min(std::max(s.length / kSpeed, kMinDuration), kMaxDuration);
        g.cycleLength += s.drawDuration + kPause;
        g.strokes.push_back(std::move(s));
    }
    g.cycleLength += kHold;
    return g;
}

// Walks the strokes, with start as the time each begins. A pause already belongs to the next
// stroke, with negative progress: for durations 0.5 and 0.16, t = 0.56 gives completed 1, active 1
// and progress (0.56 - 0.62) / 0.16 = -0.375. drawActive() relies on that sign to paint nothing.
StrokeOrderGeometry::Phase StrokeOrderGeometry::phase(double t) const {
    double start = 0.0;
    for (size_t i = 0; i < strokes.size(); ++i) {
        double d = strokes[i].drawDuration;
        if (t < start + d) return {static_cast<std::int64_t>(i), static_cast<std::int64_t>(i), (t - start) / d};
        start += d + kPause;
    }
    return {static_cast<std::int64_t>(strokes.size()), std::nullopt, 0.0};
}

StrokeOrderGeometry::Phase StrokeOrderGeometry::phaseAfter(double elapsed) const {
    double e = elapsed < 0.0 ? 0.0 : elapsed;
    return phase(std::fmod(e, cycleLength));
}

QString StrokeOrderGeometry::counterText(const Phase& p) const {
    auto n = static_cast<std::int64_t>(strokes.size());
    // Indices count from 0, hence the + 1. During a pause the number is already that of the coming
    // stroke.
    return QString::number(p.activeIndex ? *p.activeIndex + 1 : n) + "/" + QString::number(n);
}

namespace {

struct Frame {
    double s = 0, x0 = 0, y0 = 0;
    QPointF map(Point pt) const { return QPointF(x0 + s * pt.x, y0 + s * pt.y); }
};

struct Layer {
    QColor color;
    double width;
    double dot;
};
// The dot is a radius, not a diameter, and has its own minimum so that one-point polylines stay
// visible at small sizes.
Layer layer(QColor c, double w) { return Layer{c, w, std::max(w, 2.4)}; }

std::optional<Frame> frameFor(QSizeF size, bool hasStrokes) {
    double side = std::min(size.width(), size.height());
    if (side <= 0.0 || !hasStrokes) return std::nullopt;
    Frame f;
    f.s = side / kStrokeBox;
    // Centres the box along the longer side: a 200 x 100 surface gives x0 = 50 and y0 = 0.
    f.x0 = (size.width() - kStrokeBox * f.s) / 2;
    f.y0 = (size.height() - kStrokeBox * f.s) / 2;
    return f;
}

// Paints a stroke up to a length budget; returns the last painted point.
std::optional<QPointF> paintStroke(QPainter& painter, const Frame& f, const StrokeOrderGeometry::Stroke& stroke,
                                   const Layer& l, double budget) {
    std::optional<QPointF> last;
    QPen pen(l.color, l.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    for (const Polyline& line : stroke.polylines) {
        if (budget <= 0) break;
        if (line.size() == 1) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(l.color);
            painter.drawEllipse(f.map(line[0]), l.dot, l.dot);
            last = f.map(line[0]);
        } else {
            double len = polylineLength(line);
            // An infinite budget always takes the whole line, and stays infinite after the
            // subtraction below.
            Polyline piece = budget >= len ? line : partialPolyline(line, budget);
            if (piece.size() >= 2) {
                QPainterPath path(f.map(piece[0]));
                for (size_t k = 1; k < piece.size(); ++k) path.lineTo(f.map(piece[k]));
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawPath(path);
                last = f.map(piece.back());
            }
        }
        // Subtracts the full length even if only a part was drawn, so the budget drops below zero
        // and the next pass stops.
        budget -= polylineLength(line);
    }
    return last;
}

}  // namespace

void StrokeOrderGeometry::drawStill(QPainter& painter, QSizeF size, std::int64_t completed, QColor foreground) const {
    auto f = frameFor(size, !strokes.empty());
    if (!f) return;
    QColor ghostColor = foreground;
    ghostColor.setAlphaF(0.15);
    QColor doneColor = foreground;
    doneColor.setAlphaF(0.9);
    const Layer ghost = layer(ghostColor, std::max(1.9 * f->s, 1.5));
    const Layer done = layer(doneColor, std::max(2.15 * f->s, 2.2));
    painter.setRenderHint(QPainter::Antialiasing);
    const double unlimited = std::numeric_limits<double>::infinity();
    // All ghosts go down before any completed stroke, so that no ghost covers a finished one where
    // strokes cross.
    for (const Stroke& st : strokes) paintStroke(painter, *f, st, ghost, unlimited);
    for (std::int64_t i = 0; i < completed && i < static_cast<std::int64_t>(strokes.size()); ++i)
        paintStroke(painter, *f, strokes[static_cast<size_t>(i)], done, unlimited);
}

void StrokeOrderGeometry::drawActive(QPainter& painter, QSizeF size, const Phase& p, QColor accent) const {
    auto f = frameFor(size, !strokes.empty());
    if (!f || !p.activeIndex || *p.activeIndex >= static_cast<std::int64_t>(strokes.size())) return;
    const Layer active = layer(accent, std::max(3.1 * f->s, 3.2));
    const Stroke& st = strokes[static_cast<size_t>(*p.activeIndex)];
    double budget = p.progress * st.length;
    if (budget <= 0) return;  // nothing painted: no pen tip either
    painter.setRenderHint(QPainter::Antialiasing);
    if (auto tip = paintStroke(painter, *f, st, active, budget)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        // A radius of 0.7 widths against the line's half width of 0.5, so the tip stands out: 2.24
        // against 1.6 at the minimum width.
        double r = 0.7 * active.width;
        painter.drawEllipse(*tip, r, r);
    }
}

void StrokeOrderGeometry::draw(QPainter& painter, QSizeF size, const Phase& p, QColor foreground,
                               QColor accent) const {
    drawStill(painter, size, p.completed, foreground);
    drawActive(painter, size, p, accent);
}

}  // namespace sorimo
