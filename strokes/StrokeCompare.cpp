#include <cmath>

#include "strokes/StrokeGeometry.h"

namespace sorimo {

namespace {
constexpr double kExpectedStep = 27.25;   // a quarter of the box
constexpr double kDrawnStep = 6.8125;     // a sixteenth
constexpr double kMaxDistanceSq = 742.5625;  // 27.25 squared

double dist(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }
double distSq(Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}
Point lerp(Point a, Point b, double f) { return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f}; }
}  // namespace

double polylineLength(const Polyline& line) {
    double total = 0.0;
    for (size_t i = 1; i < line.size(); ++i) total += dist(line[i - 1], line[i]);
    return total;
}

Polyline partialPolyline(const Polyline& line, double length) {
    if (line.empty()) return {};
    Polyline out{line.front()};
    if (length <= 0.0 || line.size() == 1) return out;
    double acc = 0.0;
    for (size_t k = 1; k < line.size(); ++k) {
        double seg = dist(line[k - 1], line[k]);
        if (length <= acc + seg) {
            out.push_back(lerp(line[k - 1], line[k], seg > 0.0 ? (length - acc) / seg : 0.0));
            return out;
        }
        out.push_back(line[k]);
        acc += seg;
    }
    return out;
}

Polyline samplePoints(const Polyline& line, double step) {
    if (line.empty()) return {};
    double total = polylineLength(line);
    if (total == 0.0) return {line.front()};
    Polyline out;
    // Guards for data no real stroke has: a step that would never advance, an
    // infinite length, or so many samples that the walk would take seconds (a
    // stroke drawn across the canvas twenty times still has fewer than 400).
    constexpr double kMaxSamples = 4096.0;
    if (!(step > 0.0) || !std::isfinite(total)) {
        out.push_back(line.front());
    } else {
        if (total / step > kMaxSamples) step = total / kMaxSamples;
        out.reserve(static_cast<size_t>(total / step) + 2);
        // One walk along the segments: the same points as looking each sample up
        // from the start (the running lengths are summed in the same order).
        size_t k = 1;
        double acc = 0.0;
        double seg = dist(line[0], line[1]);
        for (double d = 0.0; d < total; d += step) {
            if (d <= 0.0) {
                out.push_back(line.front());
                continue;
            }
            while (k < line.size() && acc + seg < d) {
                acc += seg;
                ++k;
                if (k < line.size()) seg = dist(line[k - 1], line[k]);
            }
            if (k >= line.size()) out.push_back(line.back());
            else out.push_back(lerp(line[k - 1], line[k], seg > 0.0 ? (d - acc) / seg : 0.0));
        }
    }
    out.push_back(line.back());
    return out;
}

Polyline scalePoints(const Polyline& line, double scale) {
    Polyline out;
    out.reserve(line.size());
    for (Point p : line) out.push_back({p.x * scale, p.y * scale});
    return out;
}

bool strokeMatches(const Polyline& drawn, const Polyline& expected) {
    size_t n = drawn.size(), m = expected.size();
    if (m == 0 || n == 0) return false;
    size_t i = 0, a = 0;
    for (size_t j = 0; j < n; ++j) {
        // Written as "not within" so that a NaN distance rejects too.
        if (!(distSq(drawn[j], expected[i]) <= kMaxDistanceSq)) return false;
        if (i < m - 1 && distSq(drawn[j], expected[i + 1]) < distSq(drawn[j], expected[i])) {
            ++i;
            a = j;
        }
    }
    for (size_t k = a; k < n; ++k)
        for (size_t l = i; l < m; ++l)
            if (!(distSq(drawn[k], expected[l]) <= kMaxDistanceSq)) return false;
    return true;
}

bool strokeMatchesPath(const Polyline& drawnPoints, double canvasWidth, std::string_view expectedPath) {
    if (!(canvasWidth > 0.0) || !std::isfinite(canvasWidth)) return false;
    Polyline drawn = scalePoints(drawnPoints, kStrokeBox / canvasWidth);
    std::vector<Polyline> lines = parseSvgPath(expectedPath);
    if (lines.empty()) return false;
    Polyline expectedSamples = samplePoints(lines.front(), kExpectedStep);
    Polyline drawnSamples = samplePoints(drawn, kDrawnStep);
    return strokeMatches(drawnSamples, expectedSamples);
}

}  // namespace sorimo
