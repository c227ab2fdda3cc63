/*
 * Draws calendar cells as a grid, one column a week and one row a weekday, and finds the cell
 * under a point. The setters store a changed value, emit a signal and schedule a repaint. Painting
 * and hit testing derive the same step from the item's width and week count, so a change to one
 * must be made in the other.
 */
#include "ui/stats/HeatmapView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/shell/Palette.h"

namespace sorimo {

HeatmapView::HeatmapView(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Repaint when the colour scheme switches.
    connect(static_cast<PaletteNotifier*>(Palette::notifier()), &PaletteNotifier::changed, this, [this] { update(); });
}

void HeatmapView::setCells(const HeatSeries& c) {
    if (c == cells_) return;
    cells_ = c;
    emit cellsChanged();
    update();
}

void HeatmapView::setWeeks(int w) {
    if (w < 1 || w == weeks_) return;
    weeks_ = w;
    emit cellsChanged();
    update();
}

void HeatmapView::setSelected(int s) {
    if (s == selected_) return;
    selected_ = s;
    emit selectedChanged();
    update();
}

QRectF HeatmapView::cellRect(double width, int weeks, int week, int weekday) {
    // A width of 530 and 53 weeks give a step of 10 and a side of 8.5, so week 2, weekday 3 starts
    // at (20, 30).
    const double step = std::max(4.0, width / std::max(weeks, 1));
    const double side = step - kGap;
    return {week * step, weekday * step, side, side};
}

QRectF HeatmapView::cellRect(int index) const {
    if (index < 0 || index >= cells_.count()) return {};
    const HeatCell& c = cells_.cells[static_cast<size_t>(index)];
    return cellRect(width(), weeks_, c.week, c.weekday);
}

int HeatmapView::cellAt(double x, double y) const {
    const double step = std::max(4.0, width() / std::max(weeks_, 1));
    if (x < 0 || y < 0) return -1;
    // The gap counts as part of the cell before it: with a step of 10, the point (29.5, 34) falls
    // in week 2, weekday 3.
    const int week = static_cast<int>(std::floor(x / step)), weekday = static_cast<int>(std::floor(y / step));
    if (weekday > 6) return -1;
    for (int i = 0; i < cells_.count(); ++i) {
        const HeatCell& c = cells_.cells[static_cast<size_t>(i)];
        if (c.week == week && c.weekday == weekday) return i;
    }
    return -1;
}

void HeatmapView::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor good = Palette::itemGood();
    // Four clearly different steps: pale to a deeper green than the palette's.
    const QColor levels[5] = {Palette::current().heatEmpty,
                              QColor::fromRgbF(good.redF(), good.greenF(), good.blueF(), 0.35f),
                              QColor::fromRgbF(good.redF(), good.greenF(), good.blueF(), 0.65f), good,
                              Palette::isDark() ? good.lighter(150) : good.darker(135)};
    painter->setPen(Qt::NoPen);
    for (const HeatCell& c : cells_.cells) {
        painter->setBrush(levels[std::clamp(c.level, 0, 4)]);
        painter->drawRoundedRect(cellRect(width(), weeks_, c.week, c.weekday), 1.5, 1.5);
    }
    // setCells leaves the selection alone, so the index can lie past the end of a shorter series;
    // no ring is drawn then.
    if (selected_ >= 0 && selected_ < cells_.count()) {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(Palette::current().heatSelected, 1.2));
        painter->drawRoundedRect(cellRect(selected_).adjusted(-0.6, -0.6, 0.6, 0.6), 2, 2);
    }
}

}  // namespace sorimo
