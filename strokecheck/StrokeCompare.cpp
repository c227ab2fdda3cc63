#include <algorithm>
#include <cmath>

#include "strokecheck/StrokeGeometry.h"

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

// The designed walk of the drawn samples along the expected ones, with the
// band as a parameter: the standard level uses 27.25, lenient a wider one.
bool matchesWithin(const Polyline& drawn, const Polyline& expected, double maxDistanceSq) {
    size_t n = drawn.size(), m = expected.size();
    if (m == 0 || n == 0) return false;
    size_t i = 0, a = 0;
    for (size_t j = 0; j < n; ++j) {
        // Written as "not within" so that a NaN distance rejects too.
        if (!(distSq(drawn[j], expected[i]) <= maxDistanceSq)) return false;
        if (i < m - 1 && distSq(drawn[j], expected[i + 1]) < distSq(drawn[j], expected[i])) {
            ++i;
            a = j;
        }
    }
    for (size_t k = a; k < n; ++k)
        for (size_t l = i; l < m; ++l)
            if (!(distSq(drawn[k], expected[l]) <= maxDistanceSq)) return false;
    return true;
}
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
    return matchesWithin(drawn, expected, kMaxDistanceSq);
}

std::string_view text(StrokeStrictness s) {
    switch (s) {
    case StrokeStrictness::lenient: return "lenient";
    case StrokeStrictness::strict: return "strict";
    case StrokeStrictness::standard: break;
    }
    return "standard";
}

std::optional<StrokeStrictness> strokeStrictnessFromText(std::string_view t) {
    if (t == "lenient") return StrokeStrictness::lenient;
    if (t == "standard") return StrokeStrictness::standard;
    if (t == "strict") return StrokeStrictness::strict;
    return std::nullopt;
}

std::string_view text(StrokeFault f) {
    switch (f) {
    case StrokeFault::none: return "";
    case StrokeFault::wrongDirection: return "wrong direction";
    case StrokeFault::wrongPlace: return "wrong place";
    case StrokeFault::wrongShape: return "wrong shape";
    case StrokeFault::tooShort: return "too short";
    }
    return "";
}

namespace {

// Lenient: how far a stroke may be moved and resized back onto the expected
// one (15 % of the box; 15 % of its size), and the wider band for a wobbly line.
constexpr double kLenientShift = 0.15 * kStrokeBox;
constexpr double kLenientScale = 0.15;
constexpr double kLenientDistanceSq = (1.1 * kExpectedStep) * (1.1 * kExpectedStep);
// Strict: each end within an eighth of the box of the expected end, the
// course within a twelfth of the box on average, and the directions of
// travel within 60 degrees (overall) and 75 degrees (the first and last
// thirds) of the expected ones.
constexpr double kStrictEnd = kStrokeBox / 8;
constexpr double kStrictMeanDistance = kStrokeBox / 12;
constexpr double kCos60 = 0.5;
constexpr double kCos75 = 0.2588190451;
// Shorter than this, a chord says nothing about direction (a dot drawn with a
// tremble).
constexpr double kMinChord = 4.0;
// A stroke is "too short" below this share of the expected length.
constexpr double kShortShare = 0.6;
// A stroke of the right shape is about as long as the expected one.
constexpr double kSameLength = 0.25;
// Fine steps for the strict checks.
constexpr double kFineStep = kDrawnStep;


Point centroid(const Polyline& samples) {
    Point c{0, 0};
    for (Point p : samples) {
        c.x += p.x;
        c.y += p.y;
    }
    const double n = static_cast<double>(std::max<size_t>(samples.size(), 1));
    return {c.x / n, c.y / n};
}

// Moves and scales `line` about its centroid `from` onto `to`.
Polyline fitted(const Polyline& line, Point from, Point to, double scale) {
    Polyline out;
    out.reserve(line.size());
    for (Point p : line) out.push_back({to.x + (p.x - from.x) * scale, to.y + (p.y - from.y) * scale});
    return out;
}

double pointSegmentDistSq(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = dx * dx + dy * dy;
    double t = len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return distSq(p, {a.x + t * dx, a.y + t * dy});
}

// Mean distance from the points to the polyline.
double meanDistance(const Polyline& points, const Polyline& line) {
    if (points.empty() || line.empty()) return INFINITY;
    double total = 0;
    for (Point p : points) {
        double best = distSq(p, line.front());
        for (size_t k = 1; k < line.size(); ++k) best = std::min(best, pointSegmentDistSq(p, line[k - 1], line[k]));
        total += std::sqrt(best);
    }
    return total / static_cast<double>(points.size());
}

// The direction from the point at arc fraction f0 to the one at f1.
Point chord(const Polyline& line, double total, double f0, double f1) {
    Polyline a = partialPolyline(line, total * f0), b = partialPolyline(line, total * f1);
    return {b.back().x - a.back().x, b.back().y - a.back().y};
}

// -1 when either chord is too short to have a direction; else the cosine between them.
double chordCosine(Point u, Point v, double minLength) {
    const double lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
    if (lu < minLength || lv < minLength) return 2.0;  // no verdict
    return (u.x * v.x + u.y * v.y) / (lu * lv);
}

struct Shapes {
    const Polyline& drawn;     // stroke units
    const Polyline& expected;  // the expected first polyline
    Polyline drawnSamples, expectedSamples;
    double drawnLength = 0, expectedLength = 0;
    // The expected stroke at the drawn step: only the lenient, strict and
    // rejection paths need it, each once.
    const Polyline& expectedFine() const {
        if (!fine) fine = samplePoints(expected, kFineStep);
        return *fine;
    }
    mutable std::optional<Polyline> fine;
};

bool strictHolds(const Shapes& s) {
    const Polyline& d = s.drawn;
    const Polyline& e = s.expected;
    if (!(distSq(d.front(), e.front()) <= kStrictEnd * kStrictEnd)) return false;
    if (!(distSq(d.back(), e.back()) <= kStrictEnd * kStrictEnd)) return false;
    if (chordCosine(chord(d, s.drawnLength, 0, 1), chord(e, s.expectedLength, 0, 1), kMinChord) < kCos60) return false;
    // The ends' directions (a hook's turn, a curve's way round) once both
    // strokes are long enough for a third of them to have one.
    const double minThird = 2 * kMinChord;
    if (chordCosine(chord(d, s.drawnLength, 0, 1.0 / 3), chord(e, s.expectedLength, 0, 1.0 / 3), minThird) < kCos75)
        return false;
    if (chordCosine(chord(d, s.drawnLength, 2.0 / 3, 1), chord(e, s.expectedLength, 2.0 / 3, 1), minThird) < kCos75)
        return false;
    if (!(meanDistance(s.drawnSamples, e) <= kStrictMeanDistance)) return false;
    if (!(meanDistance(s.expectedFine(), s.drawnSamples) <= kStrictMeanDistance)) return false;
    return true;
}

bool lenientHolds(const Shapes& s) {
    if (s.expectedLength <= 0 || s.drawnLength <= 0) return false;
    // Leniency is for place and size, never for the way the stroke goes: the
    // wider band would let a short stroke pass backwards.
    if (chordCosine(chord(s.drawn, s.drawnLength, 0, 1), chord(s.expected, s.expectedLength, 0, 1), kMinChord) < kCos60)
        return false;
    // Moved onto the expected stroke when within the allowed shift, and
    // resized by up to the allowed share: further off is the wrong place.
    const Point dc = centroid(s.drawnSamples), ec = centroid(s.expectedFine());
    if (!(distSq(dc, ec) <= kLenientShift * kLenientShift)) return false;
    const double scale = std::clamp(s.expectedLength / s.drawnLength, 1.0 - kLenientScale, 1.0 + kLenientScale);
    return matchesWithin(fitted(s.drawnSamples, dc, ec, scale), s.expectedSamples, kLenientDistanceSq);
}

StrokeFault faultOf(const Shapes& s) {
    const Polyline& d = s.drawn;
    const Polyline& e = s.expected;
    // Backwards: it runs against the expected way, or, drawn in full, the
    // reversed stroke fits (a short stroke fits the band either way round).
    const bool stoppedShort = s.drawnLength < kShortShare * s.expectedLength;
    if (chordCosine(chord(d, s.drawnLength, 0, 1), chord(e, s.expectedLength, 0, 1), 2 * kMinChord) < -kCos60)
        return StrokeFault::wrongDirection;
    Polyline reversed(s.drawnSamples.rbegin(), s.drawnSamples.rend());
    if (!stoppedShort && matchesWithin(reversed, s.expectedSamples, kMaxDistanceSq)) return StrokeFault::wrongDirection;
    // Stopped short: what was drawn follows the expected stroke's beginning.
    if (stoppedShort) {
        const Polyline begun = partialPolyline(e, s.drawnLength * 1.15);
        if (matchesWithin(s.drawnSamples, samplePoints(begun, kExpectedStep), kMaxDistanceSq) &&
            meanDistance(s.drawnSamples, begun) <= kStrictMeanDistance)
            return StrokeFault::tooShort;
    }
    // The right shape once moved onto the expected stroke: about its length,
    // and close to its course both ways.
    const Point dc = centroid(s.drawnSamples), ec = centroid(s.expectedFine());
    const Polyline moved = fitted(s.drawnSamples, dc, ec, 1.0);
    if (distSq(dc, ec) > 4.0 && std::abs(s.drawnLength / s.expectedLength - 1.0) <= kSameLength &&
        matchesWithin(moved, s.expectedSamples, kMaxDistanceSq) && meanDistance(moved, e) <= kStrictMeanDistance &&
        meanDistance(s.expectedFine(), moved) <= kStrictMeanDistance)
        return StrokeFault::wrongPlace;
    return StrokeFault::wrongShape;
}

}  // namespace

StrokeCheck checkStrokeLine(const Polyline& drawnInBox, const Polyline& expected, StrokeStrictness strictness) {
    if (expected.empty() || drawnInBox.empty()) return {false, StrokeFault::wrongShape};
    Shapes s{drawnInBox, expected, samplePoints(drawnInBox, kDrawnStep), samplePoints(expected, kExpectedStep),
             polylineLength(drawnInBox), polylineLength(expected)};
    if (!std::isfinite(s.drawnLength) || !std::isfinite(s.expectedLength)) return {false, StrokeFault::wrongShape};
    bool accepted = strokeMatches(s.drawnSamples, s.expectedSamples);
    if (strictness == StrokeStrictness::lenient && !accepted) accepted = lenientHolds(s);
    if (strictness == StrokeStrictness::strict && accepted) accepted = strictHolds(s);
    if (accepted) return {true, StrokeFault::none};
    return {false, faultOf(s)};
}

StrokeCheck checkStroke(const Polyline& drawnPoints, double canvasWidth, std::string_view expectedPath,
                        StrokeStrictness strictness) {
    if (!(canvasWidth > 0.0) || !std::isfinite(canvasWidth)) return {false, StrokeFault::wrongShape};
    std::vector<Polyline> lines = parseSvgPath(expectedPath);
    if (lines.empty()) return {false, StrokeFault::wrongShape};
    return checkStrokeLine(scalePoints(drawnPoints, kStrokeBox / canvasWidth), lines.front(), strictness);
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
