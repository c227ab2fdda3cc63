#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "engine/ProgressStats.h"

namespace sorimo {

// Where the daily activity chart puts everything.
struct ChartGeometry {
    struct Label {
        QString text;
        double y = 0;  // vertical centre of the text box, kept so the box lies inside the chart
    };
    struct Bar {
        double x = 0, width = 0, radius = 0;
        double askedTop = 0, correctTop = 0;
    };
    std::int64_t maxY = 1;
    std::vector<Label> labels;
    std::vector<Bar> bars;
};
// A day's slot is at most this wide; the bar takes 70 % of it.
inline constexpr double kMaxBarSlot = 36.0;
// `labelHeight` is the height of a value label's text box.
ChartGeometry chartGeometry(double width, double height, const std::vector<DayBar>& days, double labelHeight = 12);

}  // namespace sorimo
