#include "ui/stats/ActivityChart.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/shell/Palette.h"
#include "ui/stats/ChartGeometry.h"

namespace sorimo {

ActivityChart::ActivityChart(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Repaint when the colour scheme switches.
    connect(static_cast<PaletteNotifier*>(Palette::notifier()), &PaletteNotifier::changed, this, [this] { update(); });
}

void ActivityChart::setDays(const DayBarSeries& d) {
    if (d == days_) return;
    days_ = d;
    emit daysChanged();
    update();
}

void ActivityChart::paint(QPainter* painter) {
    const std::vector<DayBar>& days = days_.days;
    if (days.empty()) return;
    const double W = width(), H = height();
    QFont f(QString::fromLatin1(kUiFontFamily));
    f.setPixelSize(9);
    QFontMetricsF fm(f);
    ChartGeometry g = chartGeometry(W, H, days, fm.height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Palette::chartGrid(), 0.5));
    for (double y : {H, H * 0.5, 0.0}) painter->drawLine(QPointF(0, y), QPointF(W, y));
    QColor asked = Palette::itemBad();
    asked.setAlphaF(0.55);
    painter->setPen(Qt::NoPen);
    for (const auto& b : g.bars) {
        painter->setBrush(asked);
        painter->drawRoundedRect(QRectF(b.x, b.askedTop, b.width, H - b.askedTop), b.radius, b.radius);
        painter->setBrush(Palette::itemGood());
        painter->drawRoundedRect(QRectF(b.x, b.correctTop, b.width, H - b.correctTop), b.radius, b.radius);
    }
    // The value labels go over the bars, so that the first bar never hides them.
    painter->setFont(f);
    painter->setPen(Palette::current().secondaryLabel);
    for (const auto& label : g.labels) {
        // Baseline so that the text box (ascent + descent) is centred on label.y.
        painter->drawText(QPointF(2, label.y - fm.height() / 2 + fm.ascent()), label.text);
    }
}

}  // namespace sorimo
