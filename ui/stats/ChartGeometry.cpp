#include "ui/stats/ChartGeometry.h"

#include <algorithm>

namespace sorimo {

ChartGeometry chartGeometry(double W, double H, const std::vector<DayBar>& days, double labelHeight) {
    ChartGeometry g;
    if (days.empty()) return g;
    for (const DayBar& d : days) g.maxY = std::max(g.maxY, std::max<std::int64_t>(d.asked, 1));
    // A label sits just above its grid line, and never sticks out of the chart.
    auto y = [&](double fraction) {
        double centre = H * (1.0 - fraction) - 2.0 - labelHeight / 2;
        return std::clamp(centre, labelHeight / 2, std::max(labelHeight / 2, H - labelHeight / 2));
    };
    g.labels.push_back({QString::number(g.maxY), y(1.0)});
    g.labels.push_back({QString::number((g.maxY + 1) / 2), y(0.5)});
    double n = static_cast<double>(days.size());
    // A few days of data make slim bars at the right (the newest) end, not a
    // wall of colour across the chart.
    double slot = std::min(W / n, kMaxBarSlot);
    double offset = W - slot * n;
    double gap = slot * 0.15;
    double radius = std::min(slot * 0.35 * 0.5, 3.0);
    for (size_t i = 0; i < days.size(); ++i) {
        ChartGeometry::Bar b;
        b.x = offset + slot * static_cast<double>(i) + gap;
        b.width = slot - 2 * gap;
        b.radius = radius;
        b.askedTop = H - H * static_cast<double>(days[i].asked) / static_cast<double>(g.maxY);
        b.correctTop = H - H * static_cast<double>(days[i].correct) / static_cast<double>(g.maxY);
        g.bars.push_back(b);
    }
    return g;
}

}  // namespace sorimo
