// The three checking levels and the reason a rejected stroke is given, on
// representative strokes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "strokecheck/StrokeGeometry.h"

using namespace sorimo;

namespace {

constexpr auto L = StrokeStrictness::lenient;
constexpr auto S = StrokeStrictness::standard;
constexpr auto X = StrokeStrictness::strict;
constexpr auto none = StrokeFault::none;

// The course of a path text, one point per unit, optionally moved, resized about
// the box centre and swaying across its way.
Polyline drawn(std::string_view path, double dx = 0, double dy = 0, double scale = 1, double sway = 0) {
    // The lines of a path text run together into this one polyline, so a text with several
    // subpaths would still give a single stroke.
    Polyline out;
    for (const Polyline& l : parseSvgPath(path))
        for (Point p : samplePoints(l, 1.0)) {
            // The phase follows the running count of points, so at one point per unit a full wave
            // takes about 31 points (2π times 5). The first point has phase 0 and is already
            // shifted by the full sway in y: the hook's start (50,15) with dx 14, dy -9, scale
            // 0.85 and sway 3 lands at about (64.7, 14.9).
            const double a = static_cast<double>(out.size()) / 5.0;
            out.push_back({54.5 + (p.x - 54.5) * scale + dx + sway * std::sin(a),
                           54.5 + (p.y - 54.5) * scale + dy + sway * std::cos(a)});
        }
    return out;
}

// The points stay the same and only their order turns, so a verdict that differs from the traced
// stroke's comes from direction alone.
Polyline reversed(Polyline p) { return {p.rbegin(), p.rend()}; }

}  // namespace

namespace sorimo {
// GoogleTest finds this printer through the argument's namespace, so it has to stand in sorimo
// itself and not in the unnamed namespace around it.
void PrintTo(const StrokeCheck& c, std::ostream* os) {
    *os << (c.accepted ? "accepted" : "rejected") << " \"" << text(c.fault) << "\"";
}
}  // namespace sorimo

namespace {

// Each row states the whole verdict for each level, the fault as well as the acceptance, so a
// stroke refused for another reason fails too.
TEST(StrokeCheck, LevelsAndReasons) {
    const char* horizontal = "M20,40 L90,40";                // ㇐
    // The way is 70 units down plus about 12.8 for the hook. The row that stops at y 48 covers
    // only 33 of these.
    const char* hook = "M50,15 L50,85 L40,77";               // ㇚, a vertical ending in a hook
    // The way down is 20 of 75 units, so a stroke ending at (80,30) is still only 20 from the true
    // end.
    const char* bend = "M25,30 L80,30 L80,50";               // ㇕ with a short way down
    // The ends are 16 units apart. Drawn backwards, each end still lies within the 27.25 that
    // strokeMatchesPath allows, which is why only the strict level can refuse it.
    const char* cup = "M40,30 C40,75 56,75 56,30";           // a curve whose ends are close
    // The ends are 10 units apart (6 across, 8 down), so the backwards dot passes the end test for
    // the same reason as the cup.
    const char* dot = "M50,50 L56,58";                       // ㇔
    struct Case {
        const char* name;
        const char* expected;
        Polyline stroke;
        // The three verdicts are filled by position, in this order, in each row below.
        StrokeCheck lenient, standard, strict;
    };
    const Case cases[] = {
        {"traced as written", hook, drawn(hook), {true, none}, {true, none}, {true, none}},
        {"a dot traced as written", dot, drawn(dot), {true, none}, {true, none}, {true, none}},
        {"a parallel stroke 12 units lower: in the band, but the wrong place when strict", horizontal,
         drawn(horizontal, 0, 12), {true, none}, {true, none}, {false, StrokeFault::wrongPlace}},
        {"a parallel stroke 30 units lower is the wrong place at every level", horizontal, drawn(horizontal, 0, 30),
         {false, StrokeFault::wrongPlace}, {false, StrokeFault::wrongPlace}, {false, StrokeFault::wrongPlace}},
        {"the hook drawn backwards", hook, reversed(drawn(hook)), {false, StrokeFault::wrongDirection},
         {false, StrokeFault::wrongDirection}, {false, StrokeFault::wrongDirection}},
        {"a curve drawn backwards passes the band; strict sees the direction", cup, reversed(drawn(cup)),
         {true, none}, {true, none}, {false, StrokeFault::wrongDirection}},
        {"a dot drawn backwards", dot, reversed(drawn(dot)), {true, none}, {true, none},
         {false, StrokeFault::wrongDirection}},
        {"the top of the bend alone: its way down is missing when strict", bend, drawn("M25,30 L80,30"),
         {true, none}, {true, none}, {false, StrokeFault::wrongShape}},
        {"stopped halfway down the hook", hook, drawn("M50,15 L50,48"), {false, StrokeFault::tooShort},
         {false, StrokeFault::tooShort}, {false, StrokeFault::tooShort}},
        {"the first third of a curve: short, not backwards", cup, drawn("M40,30 C40,45 41,52 43,58"),
         {false, StrokeFault::tooShort}, {false, StrokeFault::tooShort}, {false, StrokeFault::tooShort}},
        {"a short stroke of another course is not stopped short", hook, drawn("M40,30 L70,30"),
         {false, StrokeFault::wrongShape}, {false, StrokeFault::wrongShape}, {false, StrokeFault::wrongShape}},
        {"a different shape", horizontal, drawn("M55,10 L55,90"), {false, StrokeFault::wrongShape},
         {false, StrokeFault::wrongShape}, {false, StrokeFault::wrongShape}},
        {"the glyph 15 % smaller, moved and wobbly: lenient only", hook, drawn(hook, 14, -9, 0.85, 3),
         {true, none}, {false, StrokeFault::wrongPlace}, {false, StrokeFault::wrongPlace}},
    };
    // EXPECT does not stop the loop, so one run reports each failing row, named by its text and
    // level.
    for (const Case& c : cases) {
        EXPECT_EQ(checkStroke(c.stroke, kStrokeBox, c.expected, L), c.lenient) << c.name << " (lenient)";
        EXPECT_EQ(checkStroke(c.stroke, kStrokeBox, c.expected, S), c.standard) << c.name << " (standard)";
        EXPECT_EQ(checkStroke(c.stroke, kStrokeBox, c.expected, X), c.strict) << c.name << " (strict)";
        // The standard level is the designed rule, unchanged.
        EXPECT_EQ(checkStroke(c.stroke, kStrokeBox, c.expected, S).accepted,
                  strokeMatchesPath(c.stroke, kStrokeBox, c.expected))
            << c.name;
    }
}

// Only the acceptance is checked here; the fault given for unusable input is left open.
TEST(StrokeCheck, BadInputIsRejectedAtEveryLevel) {
    for (auto level : {L, S, X}) {
        EXPECT_FALSE(checkStroke({}, kStrokeBox, "M0,0 L10,0", level).accepted);
        EXPECT_FALSE(checkStroke({{0, 0}, {10, 0}}, kStrokeBox, "not a path", level).accepted);
        // The stroke equals the path exactly, so the zero width alone has to cause the refusal;
        // scaling by box over width has no usable result there.
        EXPECT_FALSE(checkStroke({{0, 0}, {10, 0}}, 0, "M0,0 L10,0", level).accepted);
        // Comparisons with NaN are false, so a plain test for "distance greater than the limit"
        // would let this point through.
        EXPECT_FALSE(checkStroke({{0, 0}, {std::nan(""), 0}}, kStrokeBox, "M0,0 L10,0", level).accepted);
        // A canvas three times the box: points are scaled first.
        EXPECT_TRUE(checkStroke({{60, 120}, {270, 120}}, 327, "M20,40 L90,40", level).accepted);
    }
    EXPECT_EQ(text(StrokeFault::wrongDirection), "wrong direction");
    EXPECT_EQ(text(StrokeFault::tooShort), "too short");
    // Text and level must convert back to each other, so a level whose text changes has to change
    // in both functions.
    for (auto level : {L, S, X}) EXPECT_EQ(strokeStrictnessFromText(text(level)), level);
    // Matching is case-sensitive: an unknown spelling gives no level instead of a default one.
    EXPECT_FALSE(strokeStrictnessFromText("Strict"));
}

}  // namespace
