#pragma once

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

// The acceptance test of a drawn stroke against the expected one.
bool strokeMatches(const Polyline& drawnSamples, const Polyline& expectedSamples);
bool strokeMatchesPath(const Polyline& drawn, double canvasWidth, std::string_view expectedPath);

}  // namespace sorimo
