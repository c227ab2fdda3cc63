/*
 * Turns SVG path text into polylines in three stages: the text is cut at its command letters, each
 * argument text becomes a list of numbers, and a tracer applies the commands in order. The tracer
 * carries the current point, the subpath start and the last quadratic control from one command to
 * the next, so the order of calls decides the result. Curves are flattened to a fixed number of
 * points. Collecting the result moves the polylines out, so it comes last and once per tracer.
 */
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "strokecheck/StrokeGeometry.h"

namespace sorimo {

namespace {

// The command letters, built once and shared by every parse.
const std::array<bool, 128>& pathCommandChars() {
    static const std::array<bool, 128> table = [] {
        std::array<bool, 128> t{};
        for (char c : std::string_view("MmLlHhVvCcSsQqTtAaZz")) t[static_cast<unsigned char>(c)] = true;
        return t;
    }();
    return table;
}

bool isCommand(char c) {
    auto u = static_cast<unsigned char>(c);
    // The range test keeps bytes of non-ASCII text from indexing past the table. The letter e is
    // not in the table, so an exponent such as 1e-3 stays inside its argument text.
    return u < 128 && pathCommandChars()[u];
}

double toNumber(const std::string& token) {
    // A fixed "C" locale keeps the dot as the decimal point whatever locale the process has set.
    // It is created on first use and kept for the life of the process.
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

std::vector<double> svgNumbers(std::string_view text) {
    std::vector<double> out;
    std::string token;
    bool digitSeen = false;
    auto emit = [&] {
        // An empty token adds nothing, so a run of spaces and commas produces no extra numbers.
        if (!token.empty()) out.push_back(toNumber(token));
        token.clear();
        digitSeen = false;
    };
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            token += c;
            digitSeen = true;
        } else if (c == '+' || c == '-') {
            // A sign right after the exponent letter belongs to the number; anywhere else it
            // starts a new one, so "10-5" reads as 10 and -5.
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
            if (digitSeen) {
                token += c;
                digitSeen = false;
            }
        } else {
            emit();
        }
    }
    // The last number has no separator after it to trigger this.
    emit();
    return out;
}

Polyline flattenCubic(Point p0, Point p1, Point p2, Point p3) {
    Polyline out;
    out.reserve(24);
    // Starts at 1 because the caller already holds p0 as its last point. At k = 24 the weight is
    // all on p3, so the curve ends on its end point.
    for (int k = 1; k <= 24; ++k) {
        double t = k / 24.0, u = 1.0 - t;
        double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
    return out;
}

Polyline flattenQuad(Point p0, Point p1, Point p2) {
    Polyline out;
    out.reserve(16);
    for (int k = 1; k <= 16; ++k) {
        double t = k / 16.0, u = 1.0 - t;
        // Halfway along, the weights are 1/4, 1/2 and 1/4: from (0,0) by (8,16) to (16,0), k = 8
        // gives (8,8).
        double a = u * u, b = 2 * u * t, c = t * t;
        out.push_back({a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y});
    }
    return out;
}

namespace {

// The path's commands with their argument texts, in order.
struct Command {
    char letter;
    std::string_view args;
};
// The argument texts are views into `path`, which must outlive the result. "M1,2L3,4" gives M with
// "1,2" and L with "3,4"; text before the first command letter is dropped.
std::vector<Command> splitCommands(std::string_view path) {
    std::vector<Command> commands;
    size_t argStart = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (!isCommand(path[i])) continue;
        // A command's arguments end where the next letter is found, so they are filled in one step
        // late.
        if (!commands.empty()) commands.back().args = path.substr(argStart, i - argStart);
        commands.push_back({path[i], {}});
        argStart = i + 1;
    }
    if (!commands.empty()) commands.back().args = path.substr(argStart);
    return commands;
}

// Follows a path's commands, one subpath after another.
class PathTracer {
public:
    void apply(char letter, const std::vector<double>& n) {
        const bool relative = letter >= 'a' && letter <= 'z';
        const char upper = relative ? static_cast<char>(letter - 'a' + 'A') : letter;
        // Must be set before the switch, since point() reads it to resolve coordinates.
        relative_ = relative;
        switch (upper) {
        case 'M': moveTo(n); break;
        case 'L':
            // Takes whole groups only: five numbers draw two lines and the fifth is ignored. The
            // other commands treat their leftovers the same way.
            for (size_t g = 0; g + 2 <= n.size(); g += 2) lineTo(point(n[g], n[g + 1]));
            break;
        case 'H':
            // Each line moves cur_, so relative values add up: "h5 5" from x = 0 reaches 5, then
            // 10.
            for (double x : n) lineTo({relative ? cur_.x + x : x, cur_.y});
            break;
        case 'V':
            for (double y : n) lineTo({cur_.x, relative ? cur_.y + y : y});
            break;
        case 'C':
            for (size_t g = 0; g + 6 <= n.size(); g += 6) {
                // Relative controls and end are all measured from the start of their group, so
                // they are resolved before curveTo moves cur_.
                const Point end = point(n[g + 4], n[g + 5]);
                curveTo(flattenCubic(cur_, point(n[g], n[g + 1]), point(n[g + 2], n[g + 3]), end), end);
            }
            break;
        case 'S':
            for (size_t g = 0; g + 4 <= n.size(); g += 4) {
                const Point ctl = point(n[g], n[g + 1]), end = point(n[g + 2], n[g + 3]);
                curveTo(flattenCubic(cur_, ctl, ctl, end), end);
            }
            break;
        case 'Q':
            for (size_t g = 0; g + 4 <= n.size(); g += 4) quadTo(point(n[g], n[g + 1]), point(n[g + 2], n[g + 3]));
            break;
        case 'T':
            for (size_t g = 0; g + 2 <= n.size(); g += 2) {
                // Mirrors the previous control through the current point: control (5,5) with
                // current point (10,0) gives (15,-5). With no quadratic just before, the control
                // is the current point and the curve runs straight.
                const Point ctl = havePrevQuad_ ? Point{2 * cur_.x - prevQuadControl_.x, 2 * cur_.y - prevQuadControl_.y} : cur_;
                quadTo(ctl, point(n[g], n[g + 1]));
            }
            break;
        case 'A':  // an arc, drawn as the line to its end
            for (size_t g = 0; g + 7 <= n.size(); g += 7) lineTo(point(n[g + 5], n[g + 6]));
            break;
        case 'Z': close(); break;
        default: break;
        }
        // Any other command breaks the chain, so a later T does not mirror a stale control.
        if (upper != 'Q' && upper != 'T') havePrevQuad_ = false;
    }

    // The polylines of two points or more.
    std::vector<Polyline> finish() {
        if (!current_.empty()) finished_.push_back(std::move(current_));
        std::vector<Polyline> out;
        out.reserve(finished_.size());
        // A subpath that is only a moveto has one point and is dropped here.
        for (Polyline& p : finished_)
            if (p.size() >= 2) out.push_back(std::move(p));
        return out;
    }

private:
    Point point(double x, double y) const { return relative_ ? Point{cur_.x + x, cur_.y + y} : Point{x, y}; }

    // Only the first pair is a moveto; further pairs are treated as lineto, as SVG does.
    void moveTo(const std::vector<double>& n) {
        for (size_t g = 0; g + 2 <= n.size(); g += 2) {
            const Point p = point(n[g], n[g + 1]);
            if (g == 0) {
                // A new moveto ends the open subpath without closing it.
                if (!current_.empty()) finished_.push_back(std::move(current_));
                current_.clear();
                subpathStart_ = p;
            }
            lineTo(p);
        }
    }
    void lineTo(Point p) {
        current_.push_back(p);
        cur_ = p;
    }
    void curveTo(const Polyline& pts, Point end) {
        current_.insert(current_.end(), pts.begin(), pts.end());
        cur_ = end;
    }
    void quadTo(Point ctl, Point end) {
        // Flattening reads cur_ as the curve's start, and curveTo overwrites it only afterwards.
        curveTo(flattenQuad(cur_, ctl, end), end);
        prevQuadControl_ = ctl;
        havePrevQuad_ = true;
    }
    void close() {
        // A close with nothing drawn since the last one adds no polyline.
        if (current_.empty()) return;
        current_.push_back(subpathStart_);
        finished_.push_back(std::move(current_));
        current_.clear();
        // A relative command after the close is measured from the subpath's start.
        cur_ = subpathStart_;
    }

    std::vector<Polyline> finished_;
    Polyline current_;
    Point cur_{0, 0};
    Point subpathStart_{0, 0};
    Point prevQuadControl_{0, 0};
    bool havePrevQuad_ = false;
    bool relative_ = false;
};

}  // namespace

std::vector<Polyline> parseSvgPath(std::string_view path) {
    PathTracer tracer;
    for (const Command& cmd : splitCommands(path)) tracer.apply(cmd.letter, svgNumbers(cmd.args));
    return tracer.finish();
}

}  // namespace sorimo
