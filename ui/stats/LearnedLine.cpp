/*
 * Turns counts of learned items into a line with a pale area under it. learnedLinePoints does the
 * scaling without any painter, and paint joins its points. The baseline is drawn first, so it
 * shows even when there are no points or the item is too small for a line.
 */
#include "ui/stats/LearnedLine.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/shell/Palette.h"

namespace sorimo {

std::vector<QPointF> learnedLinePoints(double W, double H, const std::vector<LearnedPoint>& points, double margin) {
    std::vector<QPointF> out;
    if (points.empty() || W <= 2 * margin || H <= 2 * margin) return out;
    const std::int64_t first = points.front().day, last = points.back().day;
    // Starting at 1 keeps the division below valid when every count is 0.
    std::int64_t top = 1;
    for (const LearnedPoint& p : points) top = std::max(top, p.learned);
    const double w = W - 2 * margin, h = H - 2 * margin;
    for (const LearnedPoint& p : points) {
        // In a 104 x 54 box with margin 2, days 10, 15 and 20 with counts 0, 5 and 10 put the
        // middle point at (52, 27).
        const double fx = last > first ? static_cast<double>(p.day - first) / static_cast<double>(last - first) : 1.0;
        const double fy = static_cast<double>(std::max<std::int64_t>(p.learned, 0)) / static_cast<double>(top);
        out.emplace_back(margin + fx * w, margin + (1.0 - fy) * h);
    }
    return out;
}

LearnedLine::LearnedLine(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Repaint when the colour scheme switches.
    connect(static_cast<PaletteNotifier*>(Palette::notifier()), &PaletteNotifier::changed, this, [this] { update(); });
}

void LearnedLine::setPoints(const LearnedSeries& p) {
    if (p == points_) return;
    points_ = p;
    emit pointsChanged();
    update();
}

void LearnedLine::paint(QPainter* painter) {
    const std::vector<LearnedPoint>& points = points_.points;
    const double W = width(), H = height();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Palette::chartGrid(), 0.5));
    painter->drawLine(QPointF(0, H - 0.5), QPointF(W, H - 0.5));
    std::vector<QPointF> line = learnedLinePoints(W, H, points);
    if (line.empty()) return;
    QColor fill = Palette::itemGood();
    fill.setAlphaF(0.18);
    QPainterPath area;
    // The area starts and ends on the bottom edge, so closing it runs along the bottom and not
    // across the curve.
    area.moveTo(line.front().x(), H);
    for (const QPointF& p : line) area.lineTo(p);
    area.lineTo(line.back().x(), H);
    area.closeSubpath();
    painter->fillPath(area, fill);
    QPainterPath path;
    path.moveTo(line.front());
    for (size_t i = 1; i < line.size(); ++i) path.lineTo(line[i]);
    painter->setPen(QPen((Palette::isDark() ? Palette::itemGood().lighter(160) : Palette::itemGood().darker(130)), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    // A path with a single moveTo has no stroke to show, so one snapshot is drawn as a small ring.
    if (line.size() == 1) painter->drawEllipse(line.front(), 2.0, 2.0);
    else painter->drawPath(path);
}

}  // namespace sorimo
