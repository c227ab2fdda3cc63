// Stroke matching and path parsing on real stroke data.
//   build/bin/strokes_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/BenchSupport.h"
#include "strokes/StrokeGeometry.h"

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
    auto strokes = dictionary().db().getStrokes(0x66F8);
    std::vector<Polyline> drawn;
    for (auto& s : strokes) drawn.push_back(traced(s));
    size_t i = 0;
    for (auto _ : state) {
        size_t k = i++ % strokes.size();
        benchmark::DoNotOptimize(strokeMatchesPath(drawn[k], kStrokeBox, strokes[k]));
    }
}

void BM_ParseWholeKanji(benchmark::State& state) {
    auto strokes = dictionary().db().getStrokes(static_cast<std::int64_t>(state.range(0)));
    for (auto _ : state)
        for (auto& s : strokes) benchmark::DoNotOptimize(parseSvgPath(s));
    state.counters["strokes"] = static_cast<double>(strokes.size());
}

}  // namespace

BENCHMARK(BM_StrokeMatchesPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseWholeKanji)->Arg(0x66F8)->Arg(0x9B31)->Unit(benchmark::kMicrosecond);  // 書, 鬱


