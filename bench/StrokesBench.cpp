// Stroke matching and path parsing on real stroke data.
//   build/bin/strokes_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/BenchSupport.h"
#include "dictionary/Dictionary.h"
#include "strokecheck/StrokeGeometry.h"

using namespace sorimo;

namespace {

bench::DictionaryCopy& dictionary() {
    static bench::DictionaryCopy copy;
    return copy;
}

// A drawn stroke as a finger gives it: the path traced with a point every ~1.5 units.
Polyline traced(const std::string& path) {
    Polyline line = parseSvgPath(path).front();
    return samplePoints(line, 1.5);
}

void BM_StrokeMatchesPath(benchmark::State& state) {
    // 書's strokes: a typical kanji of middling complexity.
    auto strokes = Dictionary::of(dictionary().db()).getStrokes(0x66F8);
    std::vector<Polyline> drawn;
    for (auto& s : strokes) drawn.push_back(traced(s));
    size_t i = 0;
    for (auto _ : state) {
        size_t k = i++ % strokes.size();
        benchmark::DoNotOptimize(strokeMatchesPath(drawn[k], kStrokeBox, strokes[k]));
    }
}

// The check as the drawing test runs it, at each level (0 lenient, 1
// standard, 2 strict): the stroke drawn right (accepted), and drawn in the
// next stroke's place (rejected, with its reason worked out).
void BM_CheckStroke(benchmark::State& state) {
    auto strokes = Dictionary::of(dictionary().db()).getStrokes(0x66F8);
    const auto level = static_cast<StrokeStrictness>(state.range(0));
    const bool wrong = state.range(1) != 0;
    std::vector<Polyline> drawn;
    for (auto& s : strokes) drawn.push_back(traced(s));
    size_t i = 0;
    long accepted = 0, checks = 0;
    for (auto _ : state) {
        size_t k = i++ % strokes.size();
        const Polyline& d = wrong ? drawn[(k + 1) % drawn.size()] : drawn[k];
        StrokeCheck c = checkStroke(d, kStrokeBox, strokes[k], level);
        accepted += c.accepted;
        ++checks;
        benchmark::DoNotOptimize(c);
    }
    state.counters["accepted"] = checks ? static_cast<double>(accepted) / static_cast<double>(checks) : 0.0;
}

void BM_ParseWholeKanji(benchmark::State& state) {
    auto strokes = Dictionary::of(dictionary().db()).getStrokes(static_cast<std::int64_t>(state.range(0)));
    for (auto _ : state)
        for (auto& s : strokes) benchmark::DoNotOptimize(parseSvgPath(s));
    state.counters["strokes"] = static_cast<double>(strokes.size());
}

}  // namespace

BENCHMARK(BM_StrokeMatchesPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckStroke)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"level", "wrong"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseWholeKanji)->Arg(0x66F8)->Arg(0x9B31)->Unit(benchmark::kMicrosecond);  // 書, 鬱


