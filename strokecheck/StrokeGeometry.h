#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace sorimo {

// A point in stroke units: the 109 x 109 box of the stroke data, origin top
// left, y downwards.
struct Point {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const Point&, const Point&) = default;
};
using Polyline = std::vector<Point>;

inline constexpr double kStrokeBox = 109.0;

// SVG path data to polylines; never fails (malformed text gives fewer or no
// polylines). Every returned polyline has at least two points.
std::vector<Polyline> parseSvgPath(std::string_view path);
std::vector<double> svgNumbers(std::string_view text);
Polyline flattenCubic(Point p0, Point p1, Point p2, Point p3);  // 24 points, without p0
Polyline flattenQuad(Point p0, Point p1, Point p2);             // 16 points, without p0

double polylineLength(const Polyline& line);
Polyline partialPolyline(const Polyline& line, double length);
Polyline samplePoints(const Polyline& line, double step);
Polyline scalePoints(const Polyline& line, double scale);

// The acceptance test of a drawn stroke against the expected one (the
// standard level of checkStroke).
bool strokeMatches(const Polyline& drawnSamples, const Polyline& expectedSamples);
bool strokeMatchesPath(const Polyline& drawn, double canvasWidth, std::string_view expectedPath);

// How strictly a drawn stroke is checked. Stored codes: never renumber.
enum class StrokeStrictness : int { lenient = 0, standard, strict };
std::string_view text(StrokeStrictness s);  // "lenient", "standard", "strict"
std::optional<StrokeStrictness> strokeStrictnessFromText(std::string_view text);

// Why a stroke was rejected.
enum class StrokeFault : int { none = 0, wrongDirection, wrongPlace, wrongShape, tooShort };
std::string_view text(StrokeFault f);  // "wrong direction", "wrong place", "wrong shape", "too short"; "" for none

struct StrokeCheck {
    bool accepted = false;
    StrokeFault fault = StrokeFault::wrongShape;  // none when accepted
    friend bool operator==(const StrokeCheck&, const StrokeCheck&) = default;
};

// The drawn stroke (points in a square canvas `canvasWidth` wide) against the
// expected stroke's path text:
// - standard: strokeMatchesPath exactly;
// - lenient: also accepts the stroke once its position is corrected by up to
//   15 % of the box and its size by up to 15 %, with a wider band for a wobbly line;
// - strict: the standard test, and the stroke's two ends where the expected
//   stroke's are, its overall and end directions of travel the expected ones,
//   and its course close to the expected course on average (a parallel
//   stroke drawn in the wrong place is rejected).
// A rejection says why: the stroke drawn backwards, a right shape in the wrong
// place, a stroke stopped short, else a wrong shape.
StrokeCheck checkStroke(const Polyline& drawn, double canvasWidth, std::string_view expectedPath,
                        StrokeStrictness strictness);
// The same on a drawn stroke already in stroke units and the expected path's
// first polyline.
StrokeCheck checkStrokeLine(const Polyline& drawnInBox, const Polyline& expected, StrokeStrictness strictness);

}  // namespace sorimo
