#include <gtest/gtest.h>

#include <cmath>

#include "strokecheck/StrokeGeometry.h"

using namespace sorimo;

namespace {

void expectPoints(const Polyline& actual, const Polyline& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << "point " << i;
    }
}

TEST(SvgNumbers, ReaderRules) {
    struct Case {
        const char* text;
        std::vector<double> numbers;
    };
    const Case cases[] = {
        {"10-5", {10, -5}},        {"1e-5", {1e-5}},          {"1.5.5", {1.55}},
        {"1,2 3\t4\n5", {1, 2, 3, 4, 5}}, {"-.5+.5", {-0.5, 0.5}}, {"1e1", {10}},
        {"e5", {5}},               {"- .", {0, 0}},           {"1e", {0}},
        {"1e-", {0}},              {"3x4", {3, 4}},           {"日1", {1}},
        {"", {}},                  {"1E+2", {100}},
    };
    for (const Case& c : cases) EXPECT_EQ(svgNumbers(c.text), c.numbers) << c.text;
}

TEST(ParseSvgPath, CommandsAndGroups) {
    struct Case {
        const char* path;
        std::vector<Polyline> expected;
    };
    const Case cases[] = {
        {"", {}},
        {"10 20 30", {}},
        {"M10,20", {}},
        {"M10,20 L30,40", {{{10, 20}, {30, 40}}}},
        {"M10 20L30 40", {{{10, 20}, {30, 40}}}},
        {"M10,20,L30,40", {{{10, 20}, {30, 40}}}},
        {"M0 0 l10-5", {{{0, 0}, {10, -5}}}},
        {"M0 0 L1e1 2", {{{0, 0}, {10, 2}}}},
        {"M0 0 L10 0 L10 10 Z", {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}}},
        {"M0 0 L10 0 M20 0 L30 0", {{{0, 0}, {10, 0}}, {{20, 0}, {30, 0}}}},
        {"M0 0 A5 5 0 0 1 10 0", {{{0, 0}, {10, 0}}}},
        {"M0 0 a5 5 0 0 1 10 0 5 5 0 0 1 1 1", {{{0, 0}, {10, 0}, {11, 1}}}},
        {"M5 5 h10 v10 H0 V0", {{{5, 5}, {15, 5}, {15, 15}, {0, 15}, {0, 0}}}},
        {"m1 1 l1 1 1 1", {{{1, 1}, {2, 2}, {3, 3}}}},
        {"M0 0 L5 5 Z Z", {{{0, 0}, {5, 5}, {0, 0}}}},
        {"M0 0 L1 1 L2", {{{0, 0}, {1, 1}}}},
        {"M0 0 C1 2 3 4 5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto lines = parseSvgPath(c.path);
        ASSERT_EQ(lines.size(), c.expected.size());
        for (size_t i = 0; i < lines.size(); ++i) expectPoints(lines[i], c.expected[i]);
    }
}

TEST(ParseSvgPath, CurvesFlattenToFixedCounts) {
    auto cubic = parseSvgPath("M0 0 c0 0 10 0 10 10");
    ASSERT_EQ(cubic.size(), 1u);
    ASSERT_EQ(cubic[0].size(), 25u);
    EXPECT_EQ(cubic[0].back(), (Point{10, 10}));
    // Midpoint of the cubic at t = 1/2.
    EXPECT_NEAR(cubic[0][12].x, 0.375 * 10 + 0.125 * 10, 1e-12);

    auto quad = parseSvgPath("M0 0 q5 0 10 10");
    ASSERT_EQ(quad[0].size(), 17u);
    EXPECT_EQ(quad[0].back(), (Point{10, 10}));

    // 8 numbers draw one curve and ignore the rest.
    EXPECT_EQ(parseSvgPath("M0 0 C1 1 2 2 3 3 9 9")[0].size(), 25u);
    // S uses its one control point twice; T reflects the previous quadratic control.
    auto s = parseSvgPath("M0 0 S10 0 10 10");
    expectPoints({s[0][24]}, {{10, 10}});
    auto t = parseSvgPath("M0 0 Q5 -5 10 0 T20 0");
    ASSERT_EQ(t[0].size(), 33u);
    EXPECT_NEAR(t[0][24].y, 2.5 + 0.0, 1e-9);  // reflected control (15, 5): y at t=1/2 is 2.5
    auto tAlone = parseSvgPath("M0 0 L10 0 T20 0");
    EXPECT_NEAR(tAlone[0][10].y, 0.0, 1e-12);  // no previous quadratic: control is the current point
}

// Relative curves start from the current point, not the origin; Z returns the
// current point to the subpath start for a following relative move; a command
// between Q and T makes T forget the quadratic control point.
TEST(ParseSvgPath, RelativeCurvesFromTheCurrentPoint) {
    struct Case {
        const char* path;
        size_t polyline, index;
        Point expected;
        size_t size;
    };
    const Case cases[] = {
        {"M10 20 c0 0 10 0 10 10", 0, 12, {15, 21.25}, 25},           // cubic at t = 1/2
        {"M10 20 c0 0 10 0 10 10", 0, 24, {20, 30}, 25},
        {"M10 20 s10 0 10 10", 0, 12, {18.75, 21.25}, 25},          // one control point, used twice
        {"M10 20 q5 0 10 10", 0, 8, {15, 22.5}, 17},                // quadratic at t = 1/2
        {"M10 20 q5 -5 10 0 t10 0", 0, 24, {25, 22.5}, 33},          // t reflects (15, 15) about (20, 20)
        {"M10 20 q5 -5 10 0 t10 0", 0, 32, {30, 20}, 33},
        {"M10 10 L20 10 Z m5 5 l1 0", 0, 2, {10, 10}, 3},            // Z closes back to the start
        {"M10 10 L20 10 Z m5 5 l1 0", 1, 0, {15, 15}, 2},            // m is relative to that start
        {"M10 10 L20 10 Z m5 5 l1 0", 1, 1, {16, 15}, 2},
        {"M0 0 Q5 -5 10 0 L20 0 T30 0", 0, 25, {22.5, 0}, 34},       // L forgot the control: T is straight
        {"M0 0 Q5 -5 10 0 T20 0", 0, 24, {15, 2.5}, 33},            // without it, reflected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto lines = parseSvgPath(c.path);
        ASSERT_GT(lines.size(), c.polyline);
        ASSERT_EQ(lines[c.polyline].size(), c.size);
        expectPoints({lines[c.polyline][c.index]}, {c.expected});
    }
}

TEST(Polylines, LengthPartialSamplesAndScale) {
    EXPECT_EQ(polylineLength({{1, 1}}), 0.0);
    EXPECT_EQ(polylineLength({{0, 0}, {3, 4}, {3, 10}}), 11.0);
    Polyline l{{0, 0}, {10, 0}, {10, 10}};
    expectPoints(partialPolyline(l, 15), {{0, 0}, {10, 0}, {10, 5}});
    expectPoints(partialPolyline(l, 0), {{0, 0}});
    expectPoints(partialPolyline(l, -1), {{0, 0}});
    expectPoints(partialPolyline(l, 20), l);
    expectPoints(partialPolyline(l, 25), l);
    EXPECT_TRUE(partialPolyline({}, 5).empty());

    expectPoints(samplePoints({{0, 0}, {60, 0}}, 27.25), {{0, 0}, {27.25, 0}, {54.5, 0}, {60, 0}});
    expectPoints(samplePoints({{3, 3}, {3, 3}, {3, 3}}, 5), {{3, 3}});
    EXPECT_TRUE(samplePoints({}, 5).empty());
    expectPoints(scalePoints({{1, 2}}, 2.5), {{2.5, 5}});
}


TEST(StrokeMatch, AcceptanceCases) {
    const char* horizontal = "M10,50 L100,50";
    struct Case {
        const char* why;
        Polyline drawn;
        double width;
        bool accepted;
    };
    const Case cases[] = {
        {"traced within a few units", {{11, 52}, {40, 48}, {70, 53}, {99, 49}}, 109, true},
        {"traced backwards", {{100, 50}, {10, 50}}, 109, false},
        {"stopped halfway", {{10, 50}, {55, 50}}, 109, false},
        {"starts too far from the start", {{10, 80}, {10, 50}, {100, 50}}, 109, false},
        {"no points", {}, 109, false},
        {"scaled from a 327-wide canvas", {{30, 150}, {300, 150}}, 327, true},
        {"zero-width canvas", {{10, 50}, {100, 50}}, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(strokeMatchesPath(c.drawn, c.width, horizontal), c.accepted) << c.why;
    EXPECT_FALSE(strokeMatchesPath({{0, 0}, {1, 1}}, 109, "not a path"));
    // A short stroke (ends within 27.25) drawn backwards still matches: the test is directional only beyond that.
    EXPECT_TRUE(strokeMatchesPath({{30, 50}, {10, 50}}, 109, "M10,50 L30,50"));
}

TEST(StrokeMatch, CanvasPointsAreScaledIntoTheBox) {
    // A point at (81.75, 0) on a 327-wide canvas is compared at (27.25, 0).
    Polyline scaled = scalePoints({{81.75, 0}}, 109.0 / 327.0);
    EXPECT_NEAR(scaled[0].x, 27.25, 1e-12);
    EXPECT_TRUE(strokeMatchesPath({{81.75, 0}, {81.75, 0.5}}, 327, "M0,0 L1,0"));
    EXPECT_FALSE(strokeMatchesPath({{82.0, 0}, {82.0, 0.5}}, 327, "M0,0 L1,0"));
}

TEST(StrokeMatch, NonFiniteInputIsRejectedAndNeverHangs) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(strokeMatchesPath({{0, 0}, {inf, 0}}, 109, "M0,0 L10,0"));
    EXPECT_FALSE(strokeMatchesPath({{0, 0}, {std::nan(""), 0}}, 109, "M0,0 L10,0"));
    EXPECT_FALSE(strokeMatchesPath({{0, 0}, {10, 0}}, 109, "M0,0 L1e308,0 L-1e308,0"));
    EXPECT_LE(samplePoints({{0, 0}, {1e12, 0}}, 6.8125).size(), 4098u);
}

}  // namespace
