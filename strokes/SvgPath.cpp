/*
 * Turns SVG path text into polylines in two passes: the text is first cut at its command letters,
 * then each command's numbers are read and applied in order to a pen position. Line and curve
 * commands append to one growing polyline, which a moveto or a close finishes; curves go through
 * the flatten functions first. Malformed input raises no error: a token that does not convert
 * becomes 0 and an incomplete group of arguments is dropped.
 */
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "strokes/StrokeGeometry.h"

namespace sorimo {

namespace {

// The command letters, built once and shared by every parse.
const std::array<bool, 128>& pathCommandChars() {
    static const std::array<bool, 128> table = [] {
        std::array<bool, 128> t{};
        // The letter e is not in the set, so the exponent in 1e-5 stays with the arguments and
        // does not start a command.
        for (char c : std::string_view("MmLlHhVvCcSsQqTtAaZz")) t[static_cast<unsigned char>(c)] = true;
        return t;
    }();
    return table;
}

bool isCommand(char c) {
    auto u = static_cast<unsigned char>(c);
    // The range test comes first because bytes of non-ASCII text are 128 or more and would index
    // past the table.
    return u < 128 && pathCommandChars()[u];
}

double toNumber(const std::string& token) {
    // strtod follows the process locale; where that uses a decimal comma it would stop at the dot
    // of "1.5", and the length check below would turn the number into 0. The "C" locale is made
    // once and kept for the life of the process.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const char* s = token.c_str();
    char* end = nullptr;
    double d = strtod_l(s, &end, cLocale);
    // The whole token must convert as a decimal number; anything else is 0.
    // strtod also takes hex, inf and nan: the token alphabet (digits, sign,
    // dot, e) rules those out.
    if (end != s + token.size()) return 0.0;
    return d;
}

}  // namespace

// Splits on signs as well as separators, since path data may leave out the space: "10-5.5e-1"
// gives 10 and -0.55. A sign straight after an e belongs to the exponent and stays in the token.
// Runs of separators add nothing, because an empty token is not emitted, but a lone sign counts as
// a 0.
std::vector<double> svgNumbers(std::string_view text) {
    std::vector<double> out;
    std::string token;
    bool digitSeen = false;
    auto emit = [&] {
        if (!token.empty()) out.push_back(toNumber(token));
        token.clear();
        digitSeen = false;
    };
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            token += c;
            digitSeen = true;
        } else if (c == '+' || c == '-') {
            if (!token.empty() && (token.back() == 'e' || token.back() == 'E')) {
                token += c;
            } else {
                emit();
                token = c;
                digitSeen = false;
            }
        } else if (c == '.') {
            if (token.find('.') == std::string::npos) token += c;
        } else if (c == 'e' || c == 'E') {
            // An e is taken only after a digit; clearing the flag means another e needs a new
            // digit first. In "e5" the e is dropped and the number is 5.
            if (digitSeen) {
                token += c;
                digitSeen = false;
            }
        } else {
            emit();
        }
    }
    emit();
    return out;
}

// Evaluates the Bernstein form at t = 1/24 to 1. The start point is left out because the caller's
// polyline normally ends there already; at k = 24 the weights are 0, 0, 0, 1, so the last point is
// p3 itself.
Polyline flattenCubic(Point p0, Point p1, Point p2, Point p3) {
    Polyline out;
    out.reserve(24);
    for (int k = 1; k <= 24; ++k) {
        double t = k / 24.0, u = 1.0 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
    return out;
}

// The same scheme with 16 steps: for (0,0), (8,16), (16,0), k = 8 has weights 0.25, 0.5, 0.25 and
// gives (8,8).
Polyline flattenQuad(Point p0, Point p1, Point p2) {
    Polyline out;
    out.reserve(16);
    for (int k = 1; k <= 16; ++k) {
        double t = k / 16.0, u = 1.0 - t;
        double a = u * u, b = 2 * u * t, c = t * t;
        out.push_back({a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y});
    }
    return out;
}

std::vector<Polyline> parseSvgPath(std::string_view path) {
    struct Command {
        char letter;
        std::string_view args;
    };
    // The args are views into path, so nothing is copied. A command's args end where the next
    // letter stands; text before the first letter belongs to no command and is ignored.
    std::vector<Command> commands;
    size_t argStart = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (!isCommand(path[i])) continue;
        if (!commands.empty()) commands.back().args = path.substr(argStart, i - argStart);
        commands.push_back({path[i], {}});
        argStart = i + 1;
    }
    if (!commands.empty()) commands.back().args = path.substr(argStart);

    std::vector<Polyline> finished;
    Polyline current;
    Point cur{0, 0};
    Point subpathStart{0, 0};
    Point prevQuadControl{0, 0};
    bool havePrevQuad = false;

    for (const Command& cmd : commands) {
        std::vector<double> n = svgNumbers(cmd.args);
        char c = cmd.letter;
        bool relative = c >= 'a' && c <= 'z';
        char upper = relative ? static_cast<char>(c - 'a' + 'A') : c;
        bool quadCommand = upper == 'Q' || upper == 'T';
        auto at = [&](size_t i) { return n[i]; };
        // Reads cur at the time of the call. The curve cases move cur only after the whole
        // segment, so relative control points and the end point all count from the segment's
        // start.
        auto abs = [&](double x, double y) { return relative ? Point{cur.x + x, cur.y + y} : Point{x, y}; };
        switch (upper) {
        case 'M':
            // Only the first pair is a moveto; further pairs are treated as lineto, as SVG does.
            for (size_t g = 0; g + 2 <= n.size(); g += 2) {
                Point p = abs(at(g), at(g + 1));
                if (g == 0) {
                    if (!current.empty()) finished.push_back(std::move(current));
                    // A moved-from vector has an unspecified content, so it is cleared before the
                    // new subpath is added.
                    current.clear();
                    subpathStart = p;
                }
                current.push_back(p);
                cur = p;
            }
            break;
        case 'L':
            // The bound lets at() index without a check and drops a leftover number: "L1 2 3" adds
            // only (1,2).
            for (size_t g = 0; g + 2 <= n.size(); g += 2) {
                cur = abs(at(g), at(g + 1));
                current.push_back(cur);
            }
            break;
        case 'H':
            for (size_t g = 0; g + 1 <= n.size(); ++g) {
                cur.x = relative ? cur.x + at(g) : at(g);
                current.push_back(cur);
            }
            break;
        case 'V':
            for (size_t g = 0; g + 1 <= n.size(); ++g) {
                cur.y = relative ? cur.y + at(g) : at(g);
                current.push_back(cur);
            }
            break;
        case 'C':
            for (size_t g = 0; g + 6 <= n.size(); g += 6) {
                Point c1 = abs(at(g), at(g + 1)), c2 = abs(at(g + 2), at(g + 3)), end = abs(at(g + 4), at(g + 5));
                Polyline pts = flattenCubic(cur, c1, c2, end);
                current.insert(current.end(), pts.begin(), pts.end());
                cur = end;
            }
            break;
        case 'S':
            for (size_t g = 0; g + 4 <= n.size(); g += 4) {
                Point ctl = abs(at(g), at(g + 1)), end = abs(at(g + 2), at(g + 3));
                Polyline pts = flattenCubic(cur, ctl, ctl, end);
                current.insert(current.end(), pts.begin(), pts.end());
                cur = end;
            }
            break;
        case 'Q':
            for (size_t g = 0; g + 4 <= n.size(); g += 4) {
                Point ctl = abs(at(g), at(g + 1)), end = abs(at(g + 2), at(g + 3));
                Polyline pts = flattenQuad(cur, ctl, end);
                current.insert(current.end(), pts.begin(), pts.end());
                prevQuadControl = ctl;
                havePrevQuad = true;
                cur = end;
            }
            break;
        case 'T':
            for (size_t g = 0; g + 2 <= n.size(); g += 2) {
                // The control point is the previous one mirrored through the pen: with the pen at
                // (10,0) and the last control at (5,5) it is (15,-5). With no quadratic segment
                // before it, the control is the pen position and the curve is a straight line.
                Point ctl = havePrevQuad ? Point{2 * cur.x - prevQuadControl.x, 2 * cur.y - prevQuadControl.y} : cur;
                Point end = abs(at(g), at(g + 1));
                Polyline pts = flattenQuad(cur, ctl, end);
                current.insert(current.end(), pts.begin(), pts.end());
                prevQuadControl = ctl;
                havePrevQuad = true;
                cur = end;
            }
            break;
        case 'A':
            for (size_t g = 0; g + 7 <= n.size(); g += 7) {
                cur = abs(at(g + 5), at(g + 6));
                current.push_back(cur);
            }
            break;
        case 'Z':
            // With nothing collected there is nothing to close, so a second Z in a row has no
            // effect.
            if (!current.empty()) {
                current.push_back(subpathStart);
                finished.push_back(std::move(current));
                current.clear();
                cur = subpathStart;
            }
            break;
        default: break;
        }
        // A later T may mirror a control point only if the command just before it was a Q or T.
        if (!quadCommand) havePrevQuad = false;
    }
    if (!current.empty()) finished.push_back(std::move(current));
    std::vector<Polyline> out;
    out.reserve(finished.size());
    // A lone moveto such as "M5,5" leaves one point, which is no line, and is dropped here.
    for (Polyline& p : finished)
        if (p.size() >= 2) out.push_back(std::move(p));
    return out;
}

}  // namespace sorimo
