// Measures the stroke matcher on every stroke of the shipped dictionary, at
// each strictness level:
//   1. a stroke traced along its own path with up to +-2 units of jitter is accepted;
//   2. the glyph drawn 15 % larger or smaller, moved up to 8 units and with a
//      wobbly line (the trace with a slow sway of 2.5 units) is accepted;
//   3. the trace drawn backwards is rejected when its ends are more than 27.25 apart;
//   4. the glyph's other strokes drawn in place of the expected one are rejected.
// Prints the table of rates, then for the standard level the kinds of stroke
// pairs that pass the fourth check.
//   build/bin/stroke_rates [--kanjivg <dir with 0xxxx.svg files>]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>

#include "bench/BenchSupport.h"
#include "strokecheck/StrokeGeometry.h"

using namespace sorimo;

namespace {

constexpr StrokeStrictness kLevels[] = {StrokeStrictness::lenient, StrokeStrictness::standard,
                                        StrokeStrictness::strict};

// The glyph scaled about its centre by `scale`, moved by (dx, dy), each
// stroke swaying slowly across its course.
Polyline distorted(const Polyline& trace, double scale, double dx, double dy, double phase) {
    Polyline out;
    constexpr double c = kStrokeBox / 2, sway = 2.5, wavelength = 30.0;
    for (size_t k = 0; k < trace.size(); ++k) {
        const double a = 2 * M_PI * static_cast<double>(k) / wavelength + phase;
        out.push_back({c + (trace[k].x - c) * scale + dx + sway * std::sin(a),
                       c + (trace[k].y - c) * scale + dy + sway * std::cos(a * 0.7)});
    }
    return out;
}

Polyline trace(const std::vector<Polyline>& lines, std::mt19937_64& rng) {
    std::uniform_real_distribution<double> jitter(-2.0, 2.0);
    Polyline out;
    for (const Polyline& l : lines)
        for (Point p : samplePoints(l, 1.0)) out.push_back({p.x + jitter(rng), p.y + jitter(rng)});
    return out;
}

// Stroke types from the stroke data files, when given: one symbol per stroke.
std::vector<std::string> strokeTypes(const std::string& dir, std::int64_t id) {
    if (dir.empty()) return {};
    char name[16];
    std::snprintf(name, sizeof name, "/%05llx.svg", static_cast<unsigned long long>(id));
    std::ifstream in(dir + name);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    std::vector<std::string> types;
    static const std::regex re("kvg:type=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
        std::string t = (*it)[1];
        // The first symbol: "㇔/㇀" and "㇑a" are variants of their first symbol.
        size_t len = t.empty() ? 0 : (static_cast<unsigned char>(t[0]) >= 0xE0 ? 3 : 1);
        types.push_back(t.substr(0, len));
    }
    return types;
}

struct Rates {
    long ownOk = 0, distortedOk = 0, backwardRejected = 0, otherRejected = 0;
    std::map<StrokeFault, long> faults;  // why the other strokes and backward traces were rejected
};

// What every glyph's strokes did at each level.
struct Tally {
    std::map<StrokeStrictness, Rates> rates;
    long strokes = 0, backwardCases = 0, otherCases = 0;
    std::vector<std::string> forwardFailures, backwardFailures;
    std::map<std::string, long> passingPairs;
    std::map<std::string, long> passingGeometry;
};

// Stroke i of the glyph, traced, distorted and reversed, against its own path.
void checkOwnStroke(Tally& t, std::int64_t id, size_t i, const Polyline& trace, const Polyline& off,
                    const Polyline& first) {
    const Polyline back(trace.rbegin(), trace.rend());
    const double ends = std::hypot(first.back().x - first.front().x, first.back().y - first.front().y);
    for (StrokeStrictness level : kLevels) {
        Rates& r = t.rates[level];
        if (checkStrokeLine(trace, first, level).accepted) ++r.ownOk;
        else if (level == StrokeStrictness::standard)
            t.forwardFailures.push_back(std::to_string(id) + "#" + std::to_string(i + 1));
        if (checkStrokeLine(off, first, level).accepted) ++r.distortedOk;
        if (ends > 27.25) {
            StrokeCheck c = checkStrokeLine(back, first, level);
            if (!c.accepted) {
                ++r.backwardRejected;
                ++r.faults[c.fault];
            } else if (level == StrokeStrictness::standard) {
                t.backwardFailures.push_back(std::to_string(id) + "#" + std::to_string(i + 1));
            }
        }
    }
    if (ends > 27.25) ++t.backwardCases;
}

// The glyph's other strokes drawn where stroke i is expected: each should fail.
void checkOtherStrokes(Tally& t, size_t i, const std::vector<Polyline>& traces,
                       const std::vector<std::vector<Polyline>>& parsed, const std::vector<std::string>& types) {
    const Polyline& first = parsed[i].front();
    for (size_t j = 0; j < traces.size(); ++j) {
        if (j == i) continue;
        ++t.otherCases;
        for (StrokeStrictness level : kLevels) {
            StrokeCheck c = checkStrokeLine(traces[j], first, level);
            if (!c.accepted) {
                ++t.rates[level].otherRejected;
                ++t.rates[level].faults[c.fault];
                continue;
            }
            if (level != StrokeStrictness::standard) continue;
            if (types.size() == traces.size()) t.passingPairs[types[j] + " for " + types[i]]++;
            double li = polylineLength(first), lj = parsed[j].empty() ? 0.0 : polylineLength(parsed[j].front());
            std::string kind = li <= 27.25 && lj <= 27.25 ? "two short strokes (both <= 27.25)"
                               : li <= 27.25 || lj <= 27.25 ? "a short stroke and a longer one"
                                                            : "two long strokes on nearly the same course";
            t.passingGeometry[kind]++;
        }
    }
}

void report(const Tally& t, size_t glyphs) {
    auto pct = [](long a, long b) { return b ? 100.0 * static_cast<double>(a) / static_cast<double>(b) : 100.0; };
    std::printf("glyphs %zu, strokes %ld, backward cases (ends > 27.25) %ld, other-stroke cases %ld\n\n", glyphs,
                t.strokes, t.backwardCases, t.otherCases);
    std::printf("%-10s %14s %18s %18s %18s\n", "level", "own accepted", "distorted accepted", "reversed rejected",
                "others rejected");
    for (StrokeStrictness level : kLevels) {
        const Rates& r = t.rates.at(level);
        std::printf("%-10s %13.3f%% %17.3f%% %17.3f%% %17.3f%%\n", std::string(text(level)).c_str(),
                    pct(r.ownOk, t.strokes), pct(r.distortedOk, t.strokes), pct(r.backwardRejected, t.backwardCases),
                    pct(r.otherRejected, t.otherCases));
    }
    std::printf("\nreasons given for the rejected reversed and other strokes:\n");
    for (StrokeStrictness level : kLevels) {
        std::printf("   %-9s", std::string(text(level)).c_str());
        for (auto& [fault, n] : t.rates.at(level).faults) std::printf("  %s %ld", std::string(text(fault)).c_str(), n);
        std::printf("\n");
    }
    std::printf("\nstandard level:\n");
    for (size_t k = 0; k < t.forwardFailures.size() && k < 10; ++k)
        std::printf("   not accepted: %s\n", t.forwardFailures[k].c_str());
    for (size_t k = 0; k < t.backwardFailures.size() && k < 10; ++k)
        std::printf("   accepted backwards: %s\n", t.backwardFailures[k].c_str());
    std::printf("stroke pairs that pass (drawn for expected):\n");
    for (auto& [k, n] : t.passingGeometry) std::printf("   %-48s %ld\n", k.c_str(), n);
    std::vector<std::pair<long, std::string>> top;
    for (auto& [k, n] : t.passingPairs) top.emplace_back(n, k);
    std::sort(top.rbegin(), top.rend());
    for (size_t k = 0; k < top.size() && k < 15; ++k) std::printf("   %-20s %ld\n", top[k].second.c_str(), top[k].first);
}

}  // namespace

int main(int argc, char** argv) {
    std::string kanjivg;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--kanjivg") kanjivg = argv[i + 1];
    bench::DictionaryCopy dict;
    SQLiteDatabase& sql = dict.db().sql;
    std::mt19937_64 rng(20261216);

    std::map<std::int64_t, std::vector<std::string>> glyphs;
    for (auto& r : sql.rows("SELECT id_item, path FROM item_strokes WHERE id_item IN (SELECT id FROM kanas UNION "
                            "SELECT id FROM kanjis) ORDER BY id_item, ordinal"))
        glyphs[r[0].intValue()].push_back(r[1].textValue());

    Tally tally;
    for (StrokeStrictness level : kLevels) tally.rates[level];
    std::uniform_real_distribution<double> scaleOf(0.85, 1.15), shiftOf(-8.0, 8.0), phaseOf(0.0, 2 * M_PI);
    for (auto& [id, paths] : glyphs) {
        std::vector<std::vector<Polyline>> parsed;
        for (auto& p : paths) parsed.push_back(parseSvgPath(p));
        auto types = strokeTypes(kanjivg, id);
        std::vector<Polyline> traces;
        for (auto& lines : parsed) traces.push_back(trace(lines, rng));
        const double scale = scaleOf(rng), dx = shiftOf(rng), dy = shiftOf(rng);
        for (size_t i = 0; i < paths.size(); ++i) {
            ++tally.strokes;
            if (parsed[i].empty()) continue;
            const Polyline off = distorted(traces[i], scale, dx, dy, phaseOf(rng));
            checkOwnStroke(tally, id, i, traces[i], off, parsed[i].front());
            checkOtherStrokes(tally, i, traces, parsed, types);
        }
    }
    report(tally, glyphs.size());
    return 0;
}
